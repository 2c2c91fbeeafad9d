/*
 * Shows a stored page in a picture box: it finds the pre-printed form, loads it and draws the
 * page's fields over it. booCargarImpresoEnPictureBox drives the work; for a page without a given
 * picture path it asks booEstablecerPreimpreso, which tries booObtenerPreimpreso and then a
 * substitute picture. CargarCamposPic walks the fields, sending bitmaps to dibujarImagenCampo and
 * texts to EscribirValorEnPicBox. Use of the substitute travels along as a flag, so that a notice
 * can be drawn on the page.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/PictureBox.h"
#include "platform/print/picture.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

namespace B_FUN_IMAGEN {

namespace {

// Texts stand in fixed columns: the advance of one 8-point Courier New character.
constexpr qint32 kPasoCaracter = 96;
// A text's top goes this far above its point, so that it sits on the box's line.
constexpr qint32 kElevacionTexto = 40;

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

QString recortado(const QString& texto) { return texto.trimmed().toUpper(); }

void dibujarImagenCampo(PictureBox& caja, const QString& ruta, qint32 x, qint32 y) {
    // A field whose bitmap is missing is skipped without a message, while a file that exists but
    // cannot be loaded raises 481, VB's invalid picture, which CargarCamposPic traps.
    if (!BFG_FIC::booExisteFichero(ruta)) return;
    print::Picture imagen;
    if (!imagen.load(ruta)) throw vb::Error::standard(481);
    qint32 ancho = 0;
    qint32 alto = 0;
    // The result needs no check here: a name without a size leaves 0 and 0, which are passed on as
    // they are.
    booDimensionesImpresionBMP(ruta, ancho, alto);
    caja.PaintPicture(imagen, x, y, ancho, alto, ruta);
}

}  // namespace

void EscribirValorEnPicBox(PictureBox& caja, qint32 x, qint32 y, const QString& texto, const QString& tipo) {
    ui::trapErrorsVoid(QStringLiteral("EscribirValorEnPicBox"), [&] {
        if (recortado(tipo) == QLatin1String("MBO")) {
            caja.setFont({QStringLiteral("Impact"), 14.0});
            caja.setForeColor(QColor(128, 128, 128));
            caja.setCurrentX(x);
            caja.setCurrentY(y - kElevacionTexto);
            caja.Print(texto);
            return;
        }
        caja.setFont({QStringLiteral("Courier New"), 8.0});
        caja.setForeColor(Qt::black);
        caja.setFontTransparent(true);
        QString visible = texto;
        // A value written by booGenerarRegistro cannot hold an apostrophe, since it is blanked
        // there; a # is drawn as one instead. The MBO branch above prints its text unchanged.
        visible.replace(u'#', u'\'');
        for (qsizetype i = 0; i < visible.size(); ++i) {
            // Characters are placed one by one, so the columns do not depend on the font's real
            // width: the third character, i = 2, goes to x + 192.
            caja.setCurrentX(x + qint32(i) * kPasoCaracter);
            caja.setCurrentY(y - kElevacionTexto);
            caja.Print(visible.at(i));
        }
    });
}

QString strSubRutaFicheroImagen(const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina) {
    return ui::trapErrors(QStringLiteral("strSubRutaFicheroImagen"), QString(), [&] {
        // Trimming and upper-casing give the path one spelling, so " m100" becomes M100. A missing
        // property shows its box and leaves its part empty.
        const QString codigo = recortado(strPropiedadObjeto(propiedadesDOC, QStringLiteral("CODIGO_APLICACION")));
        const QString version = recortado(strPropiedadObjeto(propiedadesDOC, QStringLiteral("VERSION_APLICACION")));
        const QString fichero =
            recortado(BFG_FIC::strExtraerNombreFichero(strPropiedadPagina(pagina, QStringLiteral("PREIMPRESO_WMF"))));
        return BFG_FIC::strComponerRuta(BFG_FIC::strComponerRuta(codigo, version), fichero);
    });
}

bool booObtenerPreimpreso(const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina,
                          const QString& carpetaBiblioteca, QString& rutaEncontrada, bool soloBiblioteca) {
    rutaEncontrada.clear();
    return ui::trapErrors(QStringLiteral("booObtenerPreimpreso"), false, [&] {
        if (!soloBiblioteca) {
            // The path stored in the page is tried first, unless soloBiblioteca rules it out. The
            // library search below takes only the file name from it.
            const QString guardada = strPropiedadPagina(pagina, QStringLiteral("PREIMPRESO_WMF"));
            if (BFG_FIC::booExisteFichero(guardada)) {
                rutaEncontrada = guardada;
                return true;
            }
        }
        const QString enBiblioteca =
            BFG_FIC::strComponerRuta(carpetaBiblioteca, strSubRutaFicheroImagen(propiedadesDOC, pagina));
        if (!BFG_FIC::booExisteFichero(enBiblioteca)) return false;
        rutaEncontrada = enBiblioteca;
        return true;
    });
}

bool booEstablecerPreimpreso(const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina,
                             const QString& carpetaBiblioteca, const QString& imagenSustituta, QString& rutaImagen,
                             bool& sustitutoUsado, bool soloBiblioteca) {
    rutaImagen.clear();
    sustitutoUsado = false;
    return ui::trapErrors(QStringLiteral("booEstablecerPreimpreso"), false, [&] {
        if (booObtenerPreimpreso(propiedadesDOC, pagina, carpetaBiblioteca, rutaImagen, soloBiblioteca)) return true;
        // The notice comes before the substitute is tried, so it appears even when the call then
        // succeeds.
        avisar(QStringLiteral("No se pudo localizar el preimpreso '") +
               strSubRutaFicheroImagen(propiedadesDOC, pagina) + QStringLiteral("'."));
        if (!BFG_FIC::booExisteFichero(imagenSustituta)) return false;
        rutaImagen = imagenSustituta;
        sustitutoUsado = true;
        return true;
    });
}

bool booCargarImpresoEnPictureBox(PictureBox& caja, const vb::CollectionPtr& propiedadesDOC,
                                  const QString& rutaImagen, const vb::CollectionPtr& pagina,
                                  const QString& carpetaBiblioteca, const QString& imagenSustituta,
                                  bool soloBiblioteca) {
    return ui::trapErrors(QStringLiteral("booCargarImpresoEnPictureBox"), false, [&] {
        // soloBiblioteca discards the given path, so the page's own form is searched for. Without
        // a page there is nothing to search by, and the given path is the only source.
        const QString dada = soloBiblioteca ? QString() : rutaImagen;
        QString imagen = dada;
        bool sustitutoUsado = false;
        if (pagina && dada.isEmpty() &&
            !booEstablecerPreimpreso(propiedadesDOC, pagina, carpetaBiblioteca, imagenSustituta, imagen,
                                     sustitutoUsado, soloBiblioteca))
            return false;
        if (!BFG_FIC::booExisteFichero(imagen)) {
            avisar(QStringLiteral("No se encuentra la imagen a cargar: '") + dada + QStringLiteral("'."));
            return false;
        }
        caja.Cls();
        caja.setAutoRedraw(true);
        // As in VB, AutoSize makes the box take the size of the picture loaded next, and
        // AutoRedraw keeps what is drawn from being lost on a repaint.
        caja.setAutoSize(true);
        caja.LoadPicture(imagen);
        // Fields come after the picture because they are drawn over it. CargarCamposPic reports
        // nothing back, so a field that fails does not change the result.
        if (pagina) CargarCamposPic(caja, propiedadesDOC, pagina, sustitutoUsado);
        return true;
    });
}

void CargarCamposPic(PictureBox& caja, const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina,
                     bool sustitutoUsado) {
    const QString titulo = QStringLiteral("CargarCamposPic");
    vb::CollectionPtr campos;
    if (!ui::trapErrors(titulo, false, [&] { campos = pagina->collection(QStringLiteral("CAMPOS")); return true; }))
        return;
    for (const QVariant& item : *campos) {
        // The trap stands inside the loop, so a field that fails shows its error and the next one
        // is still drawn.
        ui::trapErrorsVoid(titulo, [&] {
            const vb::CollectionPtr campo = vb::toCollection(item);
            // Val reads the leading number and gives 0 for text without one, so an empty PX puts
            // the field at x = 0.
            const qint32 x = vb::CLng(vb::Val(strPropiedadObjeto(campo, QStringLiteral("PX"))));
            const qint32 y = vb::CLng(vb::Val(strPropiedadObjeto(campo, QStringLiteral("PY"))));
            const QString valor = strPropiedadObjeto(campo, QStringLiteral("VALOR"));
            const QString tipo = strPropiedadObjeto(campo, QStringLiteral("TIPO"));
            // TIPO must be exactly BMP for VALOR to be taken as a picture path; other kinds are
            // drawn as text.
            if (tipo == QLatin1String("BMP")) dibujarImagenCampo(caja, valor, x, y);
            else EscribirValorEnPicBox(caja, x, y, valor, tipo);
        });
    }
    // The notice always takes the ordinary text style, so that it reads whatever
    // kind of value was drawn last.
    if (sustitutoUsado)
        EscribirValorEnPicBox(caja, 10, 10,
                              QStringLiteral("Preimpreso no localizado: ") +
                                  strSubRutaFicheroImagen(propiedadesDOC, pagina) + QStringLiteral("."),
                              QStringLiteral("TXT"));
}

bool booDimensionesImpresionBMP(const QString& ruta, qint32& ancho, qint32& alto) {
    ancho = 0;
    alto = 0;
    try {
        const QString nombre = recortado(BFG_FIC::strExtraerNombreSinExtension(ruta));
        if (!nombre.startsWith(QLatin1String("VOVBMPRBC"))) return false;
        const QStringList partes = nombre.split(u'_');
        // VOVBMPRBC_123_2400_600_1 splits into width 2400 at index 2 and height 600 at index 3;
        // the serial may be absent. The code must hold no underscore, which would shift both
        // numbers.
        if (partes.size() < 4) return false;
        ancho = vb::CLng(vb::Val(partes.at(2).trimmed()));
        alto = vb::CLng(vb::Val(partes.at(3).trimmed()));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace B_FUN_IMAGEN
