/*
 * Finds a field's definition by its normalised name, and shows a box when there is none.
 */
#include "libs/errors/clsDefObjeto.h"

#include "platform/ui/dialogs.h"

DefCampoPtr clsDefObjeto::objCampo(QString& p_strNombreCampo) const {
    p_strNombreCampo = p_strNombreCampo.trimmed().toUpper();
    // A null collection counts as a missing field and ends in the same box.
    if (colCampos) {
        if (const auto item = colCampos->find(p_strNombreCampo)) return item->value<DefCampoPtr>();
    }
    ui::msgBox(QStringLiteral("No existe el campo ") + p_strNombreCampo + QStringLiteral(" en el objeto ") +
                   strNombre.toUpper(),
               ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Propiedad Obtener Campo"));
    return nullptr;
}

DefCampoPtr clsDefObjeto::objCampo(const QString& p_strNombreCampo) const {
    // A non-const copy selects the overload above.
    QString nombre = p_strNombreCampo;
    return objCampo(nombre);
}
