/*
 * Makes new processors out of a started one and runs their printing, into a print file in a
 * temporary folder of its own or straight to a printer. A copy is first started with its master's
 * data; then one of the two booIniciarDOC methods sets m_modo, which later calls test to choose
 * between m_procesadorDOC and the printer surface. The page methods look a page up by its code and
 * hand it this processor to draw with. FinalizarDocumento ends the document, and Cerrar_DOC then
 * releases the file one.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/B_PRINTER.h"
#include "libs/print/core/ClsProcesadorImpresion_comun.h"
#include "libs/print/core/F_PROCESADOR_DOC.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "common/BFG_FIC.h"
#include "platform/ui/dialogs.h"

#include <QDir>

namespace {

// Attempts 0 to 1000 name candidates; the last one takes four digits.
constexpr qint32 kUltimoIntento = 1000;

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

}  // namespace

std::unique_ptr<ClsProcesadorImpresion> ClsProcesadorImpresion::objCopiaProcesadorImpresion() {
    return ui::trapErrors(QStringLiteral("objCopiaProcesadorImpresion"), std::unique_ptr<ClsProcesadorImpresion>(),
                          [&]() -> std::unique_ptr<ClsProcesadorImpresion> {
        auto copia = std::make_unique<ClsProcesadorImpresion>();
        // Both processors hold the same block from here on, so a preview factory set through
        // either one serves both.
        copia->m_comun = m_comun;
        copia->strGrupo.clear();
        copia->strIDContenido.clear();
        Inicio inicio;
        inicio.idioma = m_idioma;
        inicio.documento = m_documento;
        inicio.db = m_db;
        inicio.paginas = m_paginas;
        inicio.paginasNormales = m_paginasNormales;
        inicio.paginasAnexo = m_paginasAnexo;
        inicio.mensajes = m_mensajes;
        inicio.gestorPDF = m_gestorPDF;
        inicio.carpetaWMF = m_carpetaWMF;
        inicio.codigoAplicacion = m_codigoAplicacion;
        inicio.major = m_major;
        inicio.minor = m_minor;
        inicio.revision = m_revision;
        inicio.tablas = {m_tablaDocumentos, m_tablaPaginas, m_tablaCampos, m_tablaListas, m_tablaMensajes,
                         m_tablaPartidas};
        // The start has a trap of its own, so an error in it ends as false under its own title;
        // the half-made copy is then destroyed and the caller gets null.
        if (!ui::trapErrors(QStringLiteral("booIniciar"), false, [&] { return copia->booIniciarObjeto(inicio); }))
            return nullptr;
        // The pointer is copied, not the list: a folder taken by the copy is also on the master's
        // list, and either one can remove it in DestruirCarpetasTemporales.
        copia->m_carpetasTemporales = m_carpetasTemporales;
        copia->m_impresora = m_impresora;
        copia->m_orientacion = m_orientacion;
        copia->m_tipoLetra = m_tipoLetra;
        copia->m_tamanoLetra = m_tamanoLetra;
        return copia;
    });
}

std::unique_ptr<ClsProcesadorImpresion> ClsProcesadorImpresion::objProcesadorImpresion_ModoFichero(
    const QString& p_strTipoEjemplar, const QString& p_strReferenciaDocumento, bool p_booSoloDatos,
    const QString& p_strFicheroImpresionXML, const vb::CollectionPtr& p_colValoresObjetoPropiedad) {
    return ui::trapErrors(QStringLiteral("objProcesadorImpresion_ModoFichero"),
                          std::unique_ptr<ClsProcesadorImpresion>(), [&]() -> std::unique_ptr<ClsProcesadorImpresion> {
        auto copia = objCopiaProcesadorImpresion();
        // The test for null comes first because a failed copy cannot be started. A copy whose
        // document does not start is destroyed on return, so the caller gets either a ready
        // processor or null.
        if (!copia || !copia->booIniciarDOC_ModoFichero(p_strTipoEjemplar, p_strReferenciaDocumento, p_booSoloDatos,
                                                       p_strFicheroImpresionXML, p_colValoresObjetoPropiedad))
            return nullptr;
        return copia;
    });
}

std::unique_ptr<ClsProcesadorImpresion> ClsProcesadorImpresion::objProcesadorImpresion_ModoImpresion(
    const QString& p_strImpresora) {
    return ui::trapErrors(QStringLiteral("objProcesadorImpresion_ModoImpresion"),
                          std::unique_ptr<ClsProcesadorImpresion>(), [&]() -> std::unique_ptr<ClsProcesadorImpresion> {
        auto copia = objCopiaProcesadorImpresion();
        if (!copia || !copia->booIniciarDOC_ModoImpresora(p_strImpresora)) return nullptr;
        return copia;
    });
}

QString ClsProcesadorImpresion::strNombreCarpetaTemporal(const QString& base, qint32 intento) {
    // For a draw from 0 up to but not including 1 this gives 1 to 999: a draw of 0.5 makes 500.5,
    // cut to 500. With attempt 0 the name is then P500000, and with attempt 12 it would be
    // P500012. The draw is repeated on each call, so both parts of the name can change between
    // attempts.
    const qint32 r = qint32(999.0 * m_comun->sortear() + 1.0);
    const QString nombre = u'P' + QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')) +
                           QStringLiteral("%1").arg(intento, 3, 10, QLatin1Char('0'));
    return BFG_FIC::strComponerRuta(BFG_FIC::strComponerRuta(base, QStringLiteral("VOV")), nombre);
}

// A folder is taken only when this call creates it: one that exists belongs to
// another print run, which would otherwise write into the same print file.
bool ClsProcesadorImpresion::booTomarCarpetaTemporal(QString& carpeta) {
    const QString base = BFG_FIC::strDirectorioTemporal();
    for (qint32 intento = 0; intento <= kUltimoIntento; ++intento) {
        carpeta = strNombreCarpetaTemporal(base, intento);
        if (BFG_FIC::booExisteCarpeta(carpeta)) continue;
        const QString padre = BFG_FIC::strExtraerRuta(carpeta);
        // mkpath accepts a parent that is already there, but mkdir fails on a folder that exists.
        // That failure is what shows that this call did not create the folder, so the last step
        // must stay mkdir.
        if (!QDir().mkpath(padre) || !QDir().mkdir(carpeta)) {
            // Another run may have created the folder between the check above and mkdir; then the
            // next name is tried. If the folder is still absent, creation failed for another
            // reason, and the loop stops with a message instead of repeating it up to a thousand
            // times.
            if (BFG_FIC::booExisteCarpeta(carpeta)) continue;
            avisar(QStringLiteral("No se pudo crear '") + carpeta + QStringLiteral("'."));
            return false;
        }
        // Listed as soon as it exists, so the folder can still be removed if starting the document
        // fails afterwards.
        m_carpetasTemporales->Add(carpeta);
        return true;
    }
    avisar(QStringLiteral("Iniciar impresión a fichero: No se pudo crear la carpeta temporal."));
    return false;
}

bool ClsProcesadorImpresion::booIniciarDOC_ModoFichero(const QString& tipoEjemplar, const QString& referencia,
                                                       bool soloDatos, const QString& ficheroXML,
                                                       const vb::CollectionPtr& valores) {
    return ui::trapErrors(QStringLiteral("booIniciarDOC_ModoFichero"), false, [&] {
        strGrupo.clear();
        strIDContenido.clear();
        QString carpeta;
        if (!booTomarCarpetaTemporal(carpeta)) return false;
        m_procesadorDOC = std::make_unique<F_PROCESADOR_DOC>();
        if (!m_procesadorDOC->booIniciarDOC(carpeta, tipoEjemplar, referencia, soloDatos ? 1 : 2, *this, ficheroXML,
                                            valores))
            return false;
        // Set last: when the folder or the document fails, m_modo keeps its earlier value.
        m_modo = ModoFichero;
        return true;
    });
}

bool ClsProcesadorImpresion::booIniciarDOC_ModoImpresora(const QString& impresora) {
    return ui::trapErrors(QStringLiteral("booIniciarDOC_ModoImpresora"), false, [&] {
        strGrupo.clear();
        strIDContenido.clear();
        strImpresora(impresora);
        // The printer is selected before it is initialised with the orientation, and a refusal at
        // either step leaves m_modo as it was.
        if (!B_PRINTER::booSeleccionarImpresora(superficie(), m_impresora)) return false;
        if (!B_PRINTER::booInicializarImpresora(superficie(), impresora, m_orientacion)) return false;
        m_modo = ModoImpresora;
        return true;
    });
}

void ClsProcesadorImpresion::EstablecerOrientacion(qint32 p_lngOrientacion) {
    ui::trapErrorsVoid(QStringLiteral("Establecer Orientación"), [&] {
        if (m_modo != ModoImpresora) return;
        // An argument of -1 means the processor's own orientation: with m_orientacion at 2, -1
        // sends 2, while an argument of 1 sends 1. Outside printer mode the call does nothing.
        B_PRINTER::EstablecerOrientacion(superficie(), p_lngOrientacion == -1 ? m_orientacion : p_lngOrientacion);
    });
}

// Can be called again after a successful close, since the pointer is then null and the call
// returns at once. m_modo is not reset, so FinalizarDocumento relies on its own null test
// afterwards. If Cerrar throws, the exception ends here and m_procesadorDOC is kept.
void ClsProcesadorImpresion::Cerrar_DOC() {
    try {
        if (m_modo != ModoFichero || !m_procesadorDOC) return;
        m_procesadorDOC->Cerrar();
        m_procesadorDOC.reset();
    } catch (...) {
    }
}

// An unknown code gives a message and null, so callers just return on null without telling the
// user again.
std::shared_ptr<clsPaginaImpresion> ClsProcesadorImpresion::paginaParaImprimir(const QString& codigo) const {
    if (const auto item = m_paginas->find(codigo)) return item->value<PaginaImpresionPtr>();
    ui::msgBox(QStringLiteral("No se encuentra la página cuyo código es '") + codigo + u'\'', ui::Icon::Information,
               ui::Buttons::OK, QString());
    return nullptr;
}

void ClsProcesadorImpresion::ImprimirPagina(const vb::CollectionPtr& p_Datos, const QString& p_strPagina,
                                            const QString& p_strTitulo, bool p_booImprimirSiempre,
                                            const vb::CollectionPtr& p_colDatosImpresionListas, bool* p_booImpresa) {
    // The application title is changed just for this page. The exception is swallowed below so
    // that the line restoring the title is reached on failure too.
    const QString titulo = strTituloAplicacion();
    strTituloAplicacion(p_strTitulo);
    try {
        MAC_ImprimirPagina(p_Datos, p_strPagina, p_booImprimirSiempre, p_colDatosImpresionListas, p_booImpresa);
    } catch (...) {
    }
    strTituloAplicacion(titulo);
}

void ClsProcesadorImpresion::MAC_ImprimirPagina(const vb::CollectionPtr& p_Datos, const QString& p_strPagina,
                                                bool p_booImprimirSiempre,
                                                const vb::CollectionPtr& p_colDatosImpresionListas,
                                                bool* p_booImpresa) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Documento"), [&] {
        const auto pagina = paginaParaImprimir(p_strPagina);
        if (!pagina) return;
        bool impresa = false;
        pagina->ImprimirPag(*this, p_Datos, p_booImprimirSiempre, p_colDatosImpresionListas, impresa);
        // Written only after ImprimirPag has returned. If the page is missing or drawing throws,
        // the caller's variable keeps its value, so it should be set beforehand; a null pointer
        // means the caller does not want the answer.
        if (p_booImpresa) *p_booImpresa = impresa;
    });
}

void ClsProcesadorImpresion::COL_ImprimirAnexo(const vb::CollectionPtr& p_Datos, const QString& p_strPagina) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Documento"), [&] {
        const auto pagina = paginaParaImprimir(p_strPagina);
        if (!pagina) return;
        // The inner trap confines a drawing error to the annex, so the new page below is still
        // asked for.
        ui::trapErrorsVoid(QStringLiteral("Imprimir Documento"), [&] { pagina->ImprimirAnexo(*this, p_Datos); });
        B_Impresion::ImprimirNuevaPagina(*this);
    });
}

void ClsProcesadorImpresion::ImprimirDePrueba(const QString& p_strPagina) {
    ui::trapErrorsVoid(QStringLiteral("Impresion de prueba"), [&] {
        const auto pagina = paginaParaImprimir(p_strPagina);
        if (!pagina) return;
        // Trapped apart from the rest so that the document is ended even when the test page fails
        // half way.
        ui::trapErrorsVoid(QStringLiteral("Impresion de prueba"), [&] { pagina->ImprimirPaginaPrueba(*this); });
        FinalizarDocumento();
    });
}

void ClsProcesadorImpresion::FinalizarDocumento() {
    ui::trapErrorsVoid(QStringLiteral("FinalizarDocumento"), [&] {
        // File mode with no open document matches neither branch, so ending after Cerrar_DOC does
        // nothing.
        if (m_modo == ModoFichero && m_procesadorDOC) m_procesadorDOC->FinDocumento();
        else if (m_modo == ModoImpresora) B_PRINTER::Impresora_FinDocumento(superficie());
    });
}
