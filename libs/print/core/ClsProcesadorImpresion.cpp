/*
 * Starts the print engine's processor and answers queries about its state, pages and settings.
 * booIniciar packs its arguments into an Inicio, and booIniciarObjeto loads or takes over the PDF
 * manager, the pages and the messages, so page lookups find nothing until a start has filled the
 * collections. Title, surface, XML factory, random draw and watermark pictures live in Comun, so a
 * change made through one processor reaches those holding the same Comun. Page and field lookups
 * answer a failure with an empty, null or zero result.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "libs/print/core/ClsProcesadorImpresion_comun.h"
#include "libs/print/core/F_IMAGENES.h"
#include "libs/print/core/F_PROCESADOR_DOC.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsGestorImpresionPDF.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "common/BFG_FIC.h"
#include "common/clsGesMSG.h"
#include "platform/dao/database.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

}  // namespace

double ClsProcesadorImpresion::Comun::sortear() {
    // An injected draw replaces the built-in sequence completely; semilla does not advance while
    // it is set.
    if (sorteo) return sorteo();
    // VB's Rnd without Randomize: the same sequence in every run.
    semilla = (semilla * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    // The mask leaves 24 bits and the divisor is 2^24, so the largest seed, 16777215, still gives
    // a result just below 1.
    return double(semilla) / 16777216.0;
}

// The page collection exists, empty, from the start, while the normal and annex collections stay
// null until a definition is loaded or handed over.
ClsProcesadorImpresion::ClsProcesadorImpresion()
    : m_comun(std::make_shared<Comun>()),
      m_carpetasTemporales(vb::Collection::create()),
      m_paginas(vb::Collection::create()) {}

// Defined here because the header only forward-declares F_PROCESADOR_DOC, and destroying its
// unique_ptr needs the complete type.
ClsProcesadorImpresion::~ClsProcesadorImpresion() = default;

bool ClsProcesadorImpresion::booModoGeneracionFicXML() const {
    return m_procesadorDOC && m_procesadorDOC->booModoGeneracionFicXML();
}

// Pads each number to at least two digits: major 3 and minor 7 give "V0307". A longer number is
// not cut, so 12 and 104 give "V12104".
QString ClsProcesadorImpresion::strVersionAplicacion() const {
    const auto dosCifras = [](qint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return u'V' + dosCifras(m_major) + dosCifras(m_minor);
}

bool ClsProcesadorImpresion::booIniciar(const BFG_BAS::DatabasePtr& p_Dtb, const QString& p_strIdioma,
                                        const QString& p_strDocumento, const QString& p_strCarpetaWMF,
                                        const QString& p_strCodigoAplicacion, qint32 p_lngAppMajor,
                                        qint32 p_lngAppMinor, qint32 p_lngAppRevision,
                                        const QString& p_strTablaImpresosDocumentos,
                                        const QString& p_strTablaImpresosPaginas,
                                        const QString& p_strTablaImpresosCampos,
                                        const QString& p_strTablaImpresosListas, const QString& p_strTablaMensajes,
                                        const QString& p_strTablaPartidasMaestro) {
    strGrupo.clear();
    strIDContenido.clear();
    Inicio inicio;
    inicio.idioma = p_strIdioma;
    inicio.documento = p_strDocumento;
    inicio.db = p_Dtb;
    inicio.carpetaWMF = p_strCarpetaWMF;
    inicio.codigoAplicacion = p_strCodigoAplicacion;
    inicio.major = p_lngAppMajor;
    inicio.minor = p_lngAppMinor;
    inicio.revision = p_lngAppRevision;
    inicio.tablas = {p_strTablaImpresosDocumentos, p_strTablaImpresosPaginas, p_strTablaImpresosCampos,
                     p_strTablaImpresosListas, p_strTablaMensajes, p_strTablaPartidasMaestro};
    return ui::trapErrors(QStringLiteral("booIniciar"), false, [&] { return booIniciarObjeto(inicio); });
}

// Runs the start in stages, with fallo gathering the result. The PDF and page stages both run even
// if the first fails; the message and folder stages run only while nothing has failed. Mode, group
// and content id are reset whatever the outcome.
bool ClsProcesadorImpresion::booIniciarObjeto(const Inicio& inicio) {
    bool fallo = false;
    m_modo = ModoNinguno;
    strGrupo.clear();
    strIDContenido.clear();
    m_mensajes.reset();
    const auto& t = inicio.tablas;
    // A manager from an earlier start is kept. Otherwise the one in inicio is shared, and only
    // without either is a new one created and initialised.
    if (!m_gestorPDF) {
        if (inicio.gestorPDF) {
            m_gestorPDF = inicio.gestorPDF;
        } else {
            m_gestorPDF = std::make_shared<clsGestorImpresionPDF>();
            fallo |= !m_gestorPDF->booInicializar(inicio.db, BFG_FIC::strExtraerRuta(inicio.carpetaWMF));
        }
    }
    // Pages handed over in inicio are used as they are, together with their messages, so the
    // database definition is not read again.
    if (!inicio.paginas) {
        if (!booCargarDefinicionImpresos(inicio.db, inicio.idioma, inicio.documento, t.documentos, t.paginas,
                                         t.campos, t.listas, t.partidas)) {
            avisar(QStringLiteral("Error en la carga de la definición de los impresos de '") +
                   (inicio.db ? inicio.db->Name() : QString()) + QStringLiteral("'."));
            fallo = true;
        }
    } else {
        m_paginas = inicio.paginas;
        m_paginasNormales = inicio.paginasNormales;
        m_paginasAnexo = inicio.paginasAnexo;
        m_mensajes = inicio.mensajes;
    }
    // m_mensajes was reset above, so it is set here only if it came in with the handed-over pages.
    if (!fallo && !m_mensajes) {
        auto mensajes = std::make_shared<clsGesMSG>();
        mensajes->strTabla(t.mensajes);
        mensajes->strIdioma(inicio.idioma);
        if (mensajes->booCargar(inicio.db)) {
            m_mensajes = mensajes;
        } else {
            avisar(QStringLiteral("No se pudo cargar el gestor de mensajes"));
            fallo = true;
        }
    }
    if (!fallo) {
        if (BFG_FIC::booExisteCarpeta(inicio.carpetaWMF)) {
            m_carpetaWMF = inicio.carpetaWMF;
        } else {
            avisar(QStringLiteral("No se encuentra la carpeta '") + inicio.carpetaWMF + QStringLiteral("'."));
            fallo = true;
        }
    }
    // These settings are adopted only after every stage has succeeded; a failed start leaves their
    // former values.
    if (!fallo) {
        m_codigoAplicacion = inicio.codigoAplicacion.trimmed().toUpper();
        m_major = inicio.major;
        m_minor = inicio.minor;
        m_revision = inicio.revision;
        m_db = inicio.db;
        m_tablaDocumentos = t.documentos;
        m_tablaPaginas = t.paginas;
        m_tablaCampos = t.campos;
        m_tablaListas = t.listas;
        m_tablaMensajes = t.mensajes;
        m_tablaPartidas = t.partidas;
        m_idioma = inicio.idioma;
        m_documento = inicio.documento;
    }
    return !fallo;
}

// Accepts 1 and 2 only. Any other value is reported and the current orientation stays.
void ClsProcesadorImpresion::lngOrientacion(qint32 valor) {
    if (valor < 1 || valor > 2) {
        avisar(QStringLiteral("Código de orientación de página incorrecto: ") + QString::number(valor));
        return;
    }
    m_orientacion = valor;
}

// The member starts as "COURIER NEW", so "COURIER" appears only after TipoLetra was given an empty
// or blank name.
QString ClsProcesadorImpresion::strTipoLetra() const {
    return m_tipoLetra.isEmpty() ? QStringLiteral("COURIER") : m_tipoLetra;
}

// Empty text sets the size to 0, while text that CDbl rejects keeps the former one: from the
// initial 8, "abc" leaves 8.
void ClsProcesadorImpresion::TamanoLetra(const QString& valor) {
    if (valor.isEmpty()) {
        m_tamanoLetra = 0;
        return;
    }
    try {
        m_tamanoLetra = vb::CDbl(valor);
    } catch (...) {
    }
}

// Follows the same rule as TamanoLetra: empty gives 0, and a failed conversion keeps the former
// count.
void ClsProcesadorImpresion::Copias(const QString& valor) {
    if (valor.isEmpty()) {
        m_copias = 0;
        return;
    }
    try {
        m_copias = vb::CLng(QVariant(valor));
    } catch (...) {
    }
}

qint32 ClsProcesadorImpresion::lngNumPaginas() const { return m_paginas ? qint32(m_paginas->Count()) : 0; }

// Gives 0 without a message for an unknown page or a failed field load. The code is looked up as
// given, whereas objPagina trims and uppercases it first.
qint32 ClsProcesadorImpresion::lngNumCampos(const QString& p_strCodigo) {
    try {
        const auto pagina = m_paginas->Item(p_strCodigo).value<PaginaImpresionPtr>();
        const auto campos = pagina->colCampos(*this);
        return campos ? qint32(campos->Count()) : 0;
    } catch (...) {
        return 0;
    }
}

// Looks up by position, not by key; a position outside the collection gives an empty string.
QString ClsProcesadorImpresion::strCodigoPagina(qint16 p_intPagina) const {
    try {
        return m_paginas->Item(qsizetype(p_intPagina)).value<PaginaImpresionPtr>()->strCodigo;
    } catch (...) {
        return QString();
    }
}

// Trims and uppercases the code before the lookup, so " p1 " finds "P1". A missing page is
// reported to the user and returned as null, which callers must test.
std::shared_ptr<clsPaginaImpresion> ClsProcesadorImpresion::objPagina(const QString& p_strCodigo) const {
    PaginaImpresionPtr pagina;
    try {
        if (const auto item = m_paginas->find(p_strCodigo.trimmed().toUpper())) pagina = item->value<PaginaImpresionPtr>();
    } catch (...) {
    }
    if (!pagina) ui::msgBox(QStringLiteral("No se pudo recuperar la página '") + p_strCodigo + QStringLiteral("'."));
    return pagina;
}

vb::CollectionPtr ClsProcesadorImpresion::colCamposPagina(const QString& p_strCodigo) {
    return ui::trapErrors(QStringLiteral("colCamposPagina"), vb::CollectionPtr(), [&]() -> vb::CollectionPtr {
        const auto pagina = objPagina(p_strCodigo);
        if (!pagina) return nullptr;
        const auto campos = pagina->colCampos(*this);
        // A missing page was already reported by objPagina, so only missing fields are announced
        // here.
        if (!campos)
            avisar(QStringLiteral("No se pudo recuperar la lista de campos de la página '") + p_strCodigo +
                   QStringLiteral("'."));
        return campos;
    });
}

QString ClsProcesadorImpresion::strFicheroDOC() const {
    return m_procesadorDOC ? m_procesadorDOC->strFicheroDOC() : QString();
}

QString ClsProcesadorImpresion::strTituloAplicacion() const { return m_comun->titulo; }

void ClsProcesadorImpresion::strTituloAplicacion(const QString& titulo) {
    // Stored before the surface is touched, so the title is kept even when the printer cannot be
    // opened or refuses the job name.
    m_comun->titulo = titulo;
    try {
        superficie().setJobName(titulo);
    } catch (...) {
    }
}

void ClsProcesadorImpresion::setSuperficie(std::shared_ptr<print::Surface> superficie) {
    m_comun->superficie = std::move(superficie);
}

// Creates the default printer surface on first use, so setSuperficie must come earlier to avoid
// opening it. A reference obtained here should not be held across a later setSuperficie, which may
// release that surface.
print::Surface& ClsProcesadorImpresion::superficie() {
    if (!m_comun->superficie) m_comun->superficie = std::make_shared<print::Surface>(print::Target::printer());
    return *m_comun->superficie;
}

void ClsProcesadorImpresion::setFabricaFicFC_XML(std::function<std::unique_ptr<IFicFC_XML>()> fabrica) {
    m_comun->fabricaXML = std::move(fabrica);
}

// Returns null when no factory was set, so callers must check before using the writer.
std::unique_ptr<IFicFC_XML> ClsProcesadorImpresion::objNuevoFicFC_XML() const {
    return m_comun->fabricaXML ? m_comun->fabricaXML() : nullptr;
}

void ClsProcesadorImpresion::setSorteo(std::function<double()> sorteo) { m_comun->sorteo = std::move(sorteo); }

// Gives false, not an error, when no start has yet provided a PDF manager.
bool ClsProcesadorImpresion::booIniciarImpresionPDF(const QString& codigoBiblioteca, clsDocPDF& documento) {
    return ui::trapErrors(QStringLiteral("booIniciarImpresionPDF"), false,
                          [&] { return m_gestorPDF && m_gestorPDF->booIniciarDocPDF(documento, codigoBiblioteca); });
}

// Can fill the pictures from a const method because they sit behind the m_comun pointer. Comun
// keeps ownership, so the caller must not delete the result.
const F_IMAGENES* ClsProcesadorImpresion::objImagenes() const {
    if (!m_comun->imagenes) m_comun->imagenes = std::make_shared<F_IMAGENES>();
    return m_comun->imagenes.get();
}

QImage ClsProcesadorImpresion::picEjemplarNoValido() const {
    return objImagenes()->picEjemplarNoValido();
}

QImage ClsProcesadorImpresion::picEjemplarNoValidoDesarrollo() const {
    return objImagenes()->picEjemplarNoValidoDesarrollo();
}
