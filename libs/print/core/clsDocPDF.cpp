/*
 * Builds one PDF through a replaceable ComponentePDF writer, from opening a library folder to
 * appending pages and saving to a path. Pages are accepted only after a start on an existing,
 * non-empty folder has succeeded, and only appended pages are counted. Both public ways to
 * generate end in the same private method, one with the stored file name and the other with the
 * name it is given. Failures come back as false after a message box.
 */
#include "libs/print/core/clsDocPDF.h"

#include "common/B_API.h"
#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

clsDocPDF::clsDocPDF() : m_componente(std::make_unique<ComponentePDF>()) {}

void clsDocPDF::ReNew() { m_componente = std::make_unique<ComponentePDF>(); }

bool clsDocPDF::booIniciarDocumento(const QString& p_strBiblioteca) {
    // Both are reset before any check, so a refused start leaves the document not started even if
    // it was started before.
    m_numPaginas = 0;
    m_iniciado = false;
    if (p_strBiblioteca.isEmpty()) return true;
    if (!BFG_FIC::booExisteCarpeta(p_strBiblioteca)) {
        ui::msgBox(QStringLiteral("Error al iniciar el documento. No existe la biblioteca: '") + p_strBiblioteca +
                       QStringLiteral("'."),
                   ui::Icon::Information);
        return false;
    }
    return ui::trapErrors(QStringLiteral("booIniciarDocumento"), false, [&] {
        m_componente->AbrirBiblioteca(p_strBiblioteca);
        m_iniciado = true;
        return true;
    });
}

bool clsDocPDF::booNuevaPagina(const QString& orientacion, qint32 numPagina, const QString& imagenPagina) {
    if (!m_iniciado) {
        ui::msgBox(QStringLiteral("No se puede cargar la página ya que no se ha iniciado el documento."),
                   ui::Icon::Information);
        return false;
    }
    const bool anadida = ui::trapErrors(QStringLiteral("booNuevaPagina"), false, [&] {
        // A number outside 1 to 32767 raises standard error 6 (overflow) inside the trap, so the
        // page is neither appended nor counted.
        if (numPagina < 1 || numPagina > 32767) throw vb::Error::standard(6);
        m_componente->NuevaPagina(orientacion == QLatin1String("H") ? 2 : 1, imagenPagina);
        m_componente->SeleccionarFuente(QStringLiteral("Courier New"), 8.0);
        return true;
    });
    if (anadida) ++m_numPaginas;
    return anadida;
}

bool clsDocPDF::boo_GenerarDocumentoPDF(const QString& ruta, bool abrir) {
    // A document its folder refused is said with the cause, under a title the user reads.
    QString motivo;
    const bool escrito = ui::trapErrors(QStringLiteral("boo_GenerarDocumentoPDF"), false, [&] {
        if (ruta.trimmed().isEmpty() || !m_componente->Guardar(ruta)) {
            // With a reason from the writer the trap ends in a plain false and the box below
            // explains it; without one, the throw makes the trap itself report error 75.
            motivo = m_componente->strMotivo();
            if (!motivo.isEmpty()) return false;
            throw vb::Error(75, QStringLiteral("No se pudo escribir el fichero PDF '") + ruta + QStringLiteral("'."));
        }
        return true;
    });
    if (!motivo.isEmpty()) {
        const QString idioma = BotonesEstandar::strIdiomaInstalado();
        ui::msgBox(MensajesPrograma::texto(idioma, MensajesPrograma::Id::PDFNoEscrito, {ruta, motivo}),
                   ui::Icon::Information, ui::Buttons::OK,
                   MensajesPrograma::texto(idioma, MensajesPrograma::Id::TituloDocumentoPDF));
    }
    // The file is opened only after a successful write and a check that it exists; the outcome of
    // opening it does not change the result.
    if (escrito && abrir && BFG_FIC::booExisteFichero(ruta)) {
        QString parametros;
        QString carpeta;
        B_API::booAbrirConProgramaAsociado(nullptr, ruta, parametros, carpeta);
    }
    return escrito;
}

bool clsDocPDF::booGenerarDocumentoPDF(bool p_booAbrir) {
    if (m_nombreFichero.isEmpty()) {
        ui::msgBox(QStringLiteral("Debe asignar el nombre del fichero a generar."), ui::Icon::Information);
        return false;
    }
    return boo_GenerarDocumentoPDF(m_nombreFichero, p_booAbrir);
}

bool clsDocPDF::booGenerarDocumentoPDF_Como(const QString& p_strNombre, bool p_booAbrir) {
    return boo_GenerarDocumentoPDF(p_strNombre, p_booAbrir);
}
