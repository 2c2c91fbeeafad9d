/*
 * Gathers the queries, paths, language and titles for a backup report, copies them into a report
 * window, runs it modally and keeps the user's answer. The queries must be added before the window
 * is shown, because the list is copied at that moment.
 */
#include "libs/backup/ClsLLamarInforme.h"

#include "libs/backup/F_INFORME_CS.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

bool ClsLLamarInforme::booAgregarConsultas(const QString& p_strNombreConsultas) {
    // Names differing only in case count as duplicates: the second is reported and the list stays
    // unchanged.
    for (const QString& c : std::as_const(m_consultas))
        if (c.compare(p_strNombreConsultas, Qt::CaseInsensitive) == 0) {
            ui::msgBox(vb::Error::standard(457).description(), ui::Icon::Information, ui::Buttons::OK,
                       QStringLiteral("Agregar Consultas"));
            return false;
        }
    m_consultas << p_strNombreConsultas;
    return true;
}

// The window is run through the dialog layer: its local event loop is the wait.
void ClsLLamarInforme::MostrarFormularioInforme() {
    // Reset first, so a failure before the last assignment leaves the backup not accepted.
    booAceptar = false;
    ui::trapErrorsVoid(QStringLiteral("Mostrar Formulario Imforme"), [&] {
        F_INFORME_CS ventana;
        ventana.strBDE = strBDE;
        ventana.strBDL = strBDL;
        ventana.strConfiguracion = strConfiguracion;
        ventana.strRutaCs = m_strRutaCs;
        ventana.strIdioma(strIdioma);
        ventana.colConsultas = m_consultas;
        ventana.strTituloListaElementos(strTituloListaElementos);
        ventana.strTituloNumElementos(strTituloNumElementos);
        ventana.Form_Load();
        ui::execDialog(ventana);
        booAceptar = ventana.booAceptar;
    });
}
