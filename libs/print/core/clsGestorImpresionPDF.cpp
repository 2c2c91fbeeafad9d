/*
 * Keeps the PDF libraries in memory and uses them to turn page image names into library pages and
 * twips into millimetres. Initialising loads the libraries, then their pages, then checks the
 * definitions against them; each stage needs the one before. Afterwards a document is started on a
 * library, whose code is recorded in the document and limits the later page lookups to that
 * library. Pages and values then go to the document's writer, and a null document is accepted as
 * nothing to do.
 */
#include "libs/print/core/clsGestorImpresionPDF.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/F_IMAGEN.h"
#include "libs/print/core/clsBibliotecaPDF.h"
#include "libs/print/core/clsDocPDF.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

namespace {

const QString kTablaPaginas = QStringLiteral("MI_BIBLIOTECAS_PDF_METAFILES");

// The same key is used to store a page and to look it up, so the two must change together; case
// and outer blanks do not count.
QString clavePagina(const QString& fichero) { return BFG_FIC::strExtraerNombreSinExtension(fichero).trimmed().toUpper(); }

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

}  // namespace

clsGestorImpresionPDF::clsGestorImpresionPDF() : m_bibliotecas(vb::Collection::create()) {}

// Defined here because the header only declares F_IMAGEN, and the unique_ptr needs the complete
// type to destroy it. The form exists only if a picture had to be measured with it.
clsGestorImpresionPDF::~clsGestorImpresionPDF() {
    if (m_frmImagen) m_frmImagen->Descargar();
}

// Linear scale plus a margin: 0 twips gives 6 mm and 10755 twips gives 196 mm. The conversion to
// double comes first, so no fraction is lost to integer division.
double clsGestorImpresionPDF::dblConvertirX(qint32 twips) { return double(twips) * 190.0 / 10755.0 + 6.0; }
// Same scheme down the page: 0 twips gives 9 mm and 15755 twips gives 286 mm.
double clsGestorImpresionPDF::dblConvertirY(qint32 twips) { return double(twips) * 277.0 / 15755.0 + 9.0; }

bool clsGestorImpresionPDF::booInicializar(const BFG_BAS::DatabasePtr& p_Dtb, const QString& p_strCarpetaOrigen) {
    // The collection is replaced, not emptied: after a failed call the former libraries are gone
    // from the manager, while a pointer obtained earlier still holds the old set.
    m_bibliotecas = vb::Collection::create();
    if (!BFG_FIC::booExisteCarpeta(p_strCarpetaOrigen)) {
        avisar(QStringLiteral("No se encuentra la carpeta origen de Bibliotecas PDF: '") + p_strCarpetaOrigen +
               QStringLiteral("'."));
        return false;
    }
    // The && chain stops at the first stage that fails, so the definitions are checked only
    // against fully loaded pages.
    return booCargarBibliotecas(p_Dtb, p_strCarpetaOrigen) && booCargarPaginas(p_Dtb) &&
           booComprobarMetafiles(p_Dtb);
}

bool clsGestorImpresionPDF::booCargarBibliotecas(const BFG_BAS::DatabasePtr& db, const QString& carpetaOrigen) {
    auto filas = vb::Collection::create();
    if (!BFG_BAS::booConsultaBaseDatos(db, filas,
                                       QStringLiteral("SELECT CODIGO,DESCRIPCION,BIBLIOTECA_PDF,"
                                                      "DESA_CARPETA_BIBLIOTECA_PDF FROM MI_BIBLIOTECAS_PDF_MAESTRO")))
        return false;
    return ui::trapErrors(QStringLiteral("booInicializar"), false, [&] {
        for (const QVariant& item : *filas) {
            const auto fila = vb::toCollection(item);
            auto biblioteca = std::make_shared<clsBibliotecaPDF>();
            biblioteca->strCodigo = fila->Item("CODIGO").toString();
            biblioteca->strDescripcion = fila->Item("DESCRIPCION").toString();
            biblioteca->strFicheroPDF = BFG_FIC::strComponerRuta(
                BFG_FIC::strComponerRuta(carpetaOrigen, fila->Item("DESA_CARPETA_BIBLIOTECA_PDF").toString()),
                fila->Item("BIBLIOTECA_PDF").toString());
            // The code is the key by which the page load and booIniciarDocPDF find the library. An
            // error here ends the load with false, and the libraries already added stay in the
            // collection.
            m_bibliotecas->Add(QVariant::fromValue(biblioteca), biblioteca->strCodigo);
        }
        return true;
    });
}

// The order of the query matters: pages must arrive by library and ascending number for the
// sequence check to hold.
bool clsGestorImpresionPDF::booCargarPaginas(const BFG_BAS::DatabasePtr& db) {
    auto filas = vb::Collection::create();
    if (!BFG_BAS::booConsultaBaseDatos(db, filas,
                                       "SELECT BIBLIOTECA,NUM_PAGINA,FICHERO_WMF FROM " + kTablaPaginas +
                                           " ORDER BY BIBLIOTECA,NUM_PAGINA"))
        return false;
    for (const QVariant& item : *filas) {
        const auto fila = vb::toCollection(item);
        const QString codigo = fila->Item("BIBLIOTECA").toString();
        const auto biblioteca = ui::trapErrors(QStringLiteral("booInicializar"), BibliotecaPDFPtr(), [&] {
            return m_bibliotecas->Item(codigo).value<BibliotecaPDFPtr>();
        });
        if (!biblioteca) {
            avisar(QStringLiteral("No se pudo obtener la biblioteca '") + codigo + QStringLiteral("'."));
            return false;
        }
        const qint32 n = vb::CLng(vb::Val(fila->Item("NUM_PAGINA").toString()));
        // Pages must run 1, 2, 3 without gaps or repeats in each library. With two pages loaded 3
        // is expected, so a row numbered 2 or 4 stops the whole load.
        const qint32 esperada = qint32(biblioteca->colPaginas()->Count()) + 1;
        if (n != esperada) {
            avisar(QStringLiteral("Error de control en la carga de la tabla '") + kTablaPaginas +
                   QStringLiteral("'.\r\nBiblioteca '") + biblioteca->strCodigo +
                   QStringLiteral("' : Se va a cargar la página ") + QString::number(n) +
                   QStringLiteral(" antes de que se haya cargado la página ") + QString::number(esperada));
            return false;
        }
        const bool anadida = ui::trapErrors(QStringLiteral("booInicializar"), false, [&] {
            // The whole row is stored under its image key; booObtenerReferenciaPDF later reads the
            // number and the file name from it. If the row cannot be added, the load ends.
            biblioteca->colPaginas()->Add(fila, clavePagina(fila->Item("FICHERO_WMF").toString()));
            return true;
        });
        if (!anadida) return false;
    }
    return true;
}

// Goes through every definition page instead of stopping at the first gap, so each missing image
// is named in its own box. Blank names are skipped, and the blank library code makes the search
// cover all libraries.
bool clsGestorImpresionPDF::booComprobarMetafiles(const BFG_BAS::DatabasePtr& db) {
    auto filas = vb::Collection::create();
    if (!BFG_BAS::booConsultaBaseDatos(db, filas, QStringLiteral("SELECT FIC_CAS,FIC_EUS FROM MI_DEFIMP_PAGINAS")))
        return false;
    bool correcto = true;
    for (const QVariant& item : *filas) {
        const auto fila = vb::toCollection(item);
        for (const char* columna : {"FIC_CAS", "FIC_EUS"}) {
            const QString fichero = fila->Item(columna).toString().trimmed().toUpper();
            qint32 pagina = 0;
            if (fichero.isEmpty() || booObtenerReferenciaPDF(fichero, QString(), pagina)) continue;
            avisar(QStringLiteral("No se encuentra el impreso '") + fichero + QStringLiteral("' en la biblioteca PDF."));
            correcto = false;
        }
    }
    return correcto;
}

// Searches the libraries in loading order and stops at the first match. A blank code matches any
// library; otherwise codes are compared without regard to case. On false, numPagina and
// imagenPagina keep the values the caller gave them.
bool clsGestorImpresionPDF::booObtenerReferenciaPDF(const QString& fichero, const QString& codigoBiblioteca,
                                                    qint32& numPagina, QString* imagenPagina) const {
    const QString clave = clavePagina(fichero);
    for (const QVariant& item : *m_bibliotecas) {
        const auto biblioteca = item.value<BibliotecaPDFPtr>();
        if (!codigoBiblioteca.isEmpty() && biblioteca->strCodigo.compare(codigoBiblioteca, Qt::CaseInsensitive) != 0)
            continue;
        const auto fila = biblioteca->colPaginas()->find(clave);
        if (!fila) continue;
        const auto pagina = vb::toCollection(*fila);
        numPagina = vb::CLng(vb::Val(pagina->Item("NUM_PAGINA").toString()));
        if (imagenPagina)
            *imagenPagina = BFG_FIC::strComponerRuta(biblioteca->strFicheroPDF, pagina->Item("FICHERO_WMF").toString());
        return true;
    }
    return false;
}

bool clsGestorImpresionPDF::booIniciarDocPDF(clsDocPDF& p_objPDF, const QString& p_strCodigo) {
    QString codigo = p_strCodigo;
    // A blank code is resolved only when there is exactly one library; with none or several it
    // stays blank and goes to the lookup as it is.
    if (codigo.isEmpty() && m_bibliotecas->Count() == 1)
        codigo = m_bibliotecas->Item(1).value<BibliotecaPDFPtr>()->strCodigo;
    const auto biblioteca = ui::trapErrors(QStringLiteral("booIniciarDocPDF"), BibliotecaPDFPtr(), [&] {
        return m_bibliotecas->Item(codigo).value<BibliotecaPDFPtr>();
    });
    // The code is recorded only once the document has started, because booNuevaPagina passes it on
    // as the library to search. An unknown code and a refused start both end in the box below.
    if (biblioteca && p_objPDF.booIniciarDocumento(biblioteca->strFicheroPDF)) {
        p_objPDF.strCodigoBiblioteca(biblioteca->strCodigo);
        p_objPDF.strFicheroBiblioteca(biblioteca->strFicheroPDF);
        return true;
    }
    ui::msgBox(QStringLiteral("No se encuentra la biblioteca de impresos '") + codigo + QStringLiteral("': "));
    return false;
}

bool clsGestorImpresionPDF::booNuevaPagina(clsDocPDF* p_objPDF, const QString& p_strFicheroWMF,
                                           const QString& p_strOrientacion) {
    // Only an exact "H" or "V" is kept; anything else, lower case included, becomes "H".
    const QString orientacion =
        (p_strOrientacion == QLatin1String("H") || p_strOrientacion == QLatin1String("V")) ? p_strOrientacion : "H";
    // Without a document the call succeeds before the image name is looked up, so an unknown name
    // goes unreported here.
    if (!p_objPDF) return true;
    qint32 numero = 0;
    QString imagen;
    if (!booObtenerReferenciaPDF(p_strFicheroWMF, p_objPDF->strCodigoBiblioteca(), numero, &imagen)) {
        avisar(QStringLiteral("No se pudo obtener la página '") + p_strFicheroWMF + u'\'');
        return false;
    }
    return p_objPDF->booNuevaPagina(orientacion, numero, imagen);
}

bool clsGestorImpresionPDF::booImprimirValor(clsDocPDF* p_objPDF, qint32 p_lngX, qint32 p_lngY,
                                             const QString& p_strValor, bool p_booImagen, double p_dblRotacion) {
    if (!p_objPDF) return true;
    return ui::trapErrors(QStringLiteral("booImprimirValor"), false, [&] {
        ComponentePDF* componente = p_objPDF->objComponentePDF();
        const double x = dblConvertirX(p_lngX);
        const double y = dblConvertirY(p_lngY);
        if (!p_booImagen) {
            componente->EscribirTexto(x, y, p_strValor, p_dblRotacion);
            return true;
        }
        qint32 ancho = 0;
        qint32 alto = 0;
        double anchoMm = 0;
        double altoMm = 0;
        if (B_FUN_IMAGEN::booDimensionesImpresionBMP(p_strValor, ancho, alto)) {
            // The measured size is divided by 57 to get millimetres: 570 by 1140 is drawn as 10 by
            // 20 mm.
            anchoMm = ancho / 57.0;
            altoMm = alto / 57.0;
        } else {
            // A picture that cannot be read measures 0 by 0 after the measurer's own box;
            // drawing it then reports the failure.
            if (!m_frmImagen) m_frmImagen = std::make_unique<F_IMAGEN>();
            double anchoPx = 0;
            double altoPx = 0;
            m_frmImagen->booObtenerDimensiones(p_strValor, anchoPx, altoPx);
            // Pixels are scaled by a fixed ratio on each axis: 719 pixels across become 190 mm and
            // 1039 down become 275 mm.
            anchoMm = anchoPx / 719.0 * 190.0;
            altoMm = altoPx / 1039.0 * 275.0;
        }
        // A picture goes kAlturaTexto higher than a text printed at the same field position.
        componente->DibujarImagen(p_strValor, x, y - ComponentePDF::kAlturaTexto, anchoMm, altoMm);
        return true;
    });
}
