// The personal selection settings: the sort order and the filter values,
// remembered in the settings file between uses.
#include "libs/filing/manager/clsGesPresentacion.h"

#include "common/BFG_FINI.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

// Saving and restoring mirror each other: the main section holds the two counts and the numbered
// sort fields, and each field has a section with its name and chosen value. The section and key
// texts are the contract between the two methods, so a change in one has to be made in the other.
// Restoring finds fields by their stored name, not by position, so m_campos has to be filled
// first.
QString clsGesPresentacion::strSeccionPrincipal() const {
    return QStringLiteral("Gestion de Presentaciones - ") + m_nombre;
}

void clsGesPresentacion::GuardarConfiguracionPersonal() {
    ui::trapErrorsVoid(QStringLiteral("Guardar Configuracion Personal"), [&] {
        // Every value in one write of the file, not one write (and one wait
        // for the disk) each.
        const QString principal = strSeccionPrincipal();
        QList<win::profile::Entry> valores;
        valores.append({principal, QStringLiteral("Numero Campos"), QString::number(m_campos->Count())});
        for (qsizetype n = 1; n <= m_campos->Count(); ++n) {
            const CampoConsultaPtr campo = CampoDe(m_campos->Item(n));
            // With m_nombre "X" the first field goes to the section "X - Campo 1"; numbering
            // starts at 1, as the collection does.
            const QString seccion = m_nombre + QStringLiteral(" - Campo ") + QString::number(n);
            valores.append({seccion, QStringLiteral("Nombre"), campo->strNombre});
            valores.append({seccion, QStringLiteral("Valor Seleccion"), campo->strValorSeleccion});
        }
        valores.append({principal, QStringLiteral("Numero Campos Ordenacion"), QString::number(m_orden->Count())});
        for (qsizetype n = 1; n <= m_orden->Count(); ++n)
            valores.append({principal, QStringLiteral("Campo Ordenacion ") + QString::number(n),
                            CampoDe(m_orden->Item(n))->strNombre});
        // Reached only when the whole list was built, so an error while gathering leaves the file
        // as it was.
        BFG_FINI::EscribirValoresINI(m_ficConfiguracion, valores);
    });
}

void clsGesPresentacion::CargarConfiguracionPersonal() {
    // Only names of loaded fields are taken: a name that is none stops the restore.
    ui::trapErrorsVoid(QStringLiteral("Cargar Configuracion Personal"), [&] {
        const QString principal = strSeccionPrincipal();
        auto leer = [&](const QString& seccion, const QString& clave, const QString& defecto) {
            return BFG_FINI::strLeerValorINI(m_ficConfiguracion, seccion, clave, defecto);
        };
        const qint32 orden = vb::CLng(vb::Val(leer(principal, QStringLiteral("Numero Campos Ordenacion"), "0")));
        // A file without the count gives the default "0", and the sort order already in m_orden
        // stays.
        if (orden > 0) {
            m_orden->Clear();
            for (qint32 n = 1; n <= orden; ++n) {
                const QString nombre = leer(principal, QStringLiteral("Campo Ordenacion ") + QString::number(n), {});
                const CampoConsultaPtr campo = CampoDe(m_campos->Item(nombre));
                // Keyed by the field's own name, so the order can be asked by name as m_campos is.
                m_orden->Add(QVariant::fromValue(campo), campo->strNombre);
            }
        }
        const qint32 campos = vb::CLng(vb::Val(leer(principal, QStringLiteral("Numero Campos"), "0")));
        for (qint32 n = 1; n <= campos; ++n) {
            const QString seccion = m_nombre + QStringLiteral(" - Campo ") + QString::number(n);
            const QString nombre = leer(seccion, QStringLiteral("Nombre"), {});
            const QString valor = leer(seccion, QStringLiteral("Valor Seleccion"), {});
            // Set on the field object that m_campos holds, where the query's condition looks for
            // it.
            CampoDe(m_campos->Item(nombre))->strValorSeleccion = valor;
        }
    });
}
