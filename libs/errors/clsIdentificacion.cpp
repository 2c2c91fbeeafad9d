/*
 * Keeps values under names in one collection and reads them back. Both methods trim and upper-case
 * the name before using the collection, so a value added under " codigo " is found as "CODIGO".
 */
#include "libs/errors/clsIdentificacion.h"

#include "platform/ui/dialogs.h"

bool clsIdentificacion::booAgregarClave(const QString& p_strCampo, const QString& p_strValorCampo) {
    return ui::trapErrors(QStringLiteral("Agregar Clave"), false, [&] {
        const QString nombre = p_strCampo.trimmed().toUpper();
        if (colValoresClave->Exists(nombre)) {
            ui::msgBox(QStringLiteral("La clave ") + nombre + QStringLiteral(" ya existe en la lista de claves"),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Agregar Clave"));
            return false;
        }
        colValoresClave->Add(p_strValorCampo.trimmed().toUpper(), nombre);
        return true;
    });
}

QString clsIdentificacion::strValorClave(const QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("Valor Clave"), QString(), [&] {
        const QString nombre = p_strCampo.trimmed().toUpper();
        // A value stored as "" and a missing name both come back as an empty string; only the box
        // tells them apart.
        if (const auto valor = colValoresClave->find(nombre)) return valor->toString();
        ui::msgBox(QStringLiteral("La clave ") + nombre + QStringLiteral(" no existe en la lista de claves"),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Valor Clave"));
        return QString();
    });
}
