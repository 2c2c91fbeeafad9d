/*
 * Drives a print surface: chooses the printer, sets scale and orientation, and paints backgrounds,
 * values and pictures. booInicializarImpresora must run before drawing, since positions are taken
 * as twips and it is Impresora_Preparar that sets that scale. Impresora_ImprimirValor serves both
 * outputs, drawing on the surface or passing the value to the PDF manager. Most errors are trapped
 * where they arise, and an error flag passed by reference is only ever raised, so the caller has
 * to start it at false.
 */
#include "libs/print/core/B_PRINTER.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsGestorImpresionPDF.h"
#include "platform/print/picture.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <cmath>

namespace B_PRINTER {

namespace {

// The bottom of a text line lies this far below the point it is printed at.
constexpr double kLineaTexto = 161.0;
// Extra space added below the text line, in twips like the line height above.
constexpr double kMargenTexto = 10.0;

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

void ponerFuenteValor(print::Surface& impresora, const ClsProcesadorImpresion& procesador) {
    impresora.setFontTransparent(true);
    impresora.setFontBold(false);
    impresora.setFontSize(float(procesador.dblTamanoLetra()));
    const QString pedida = procesador.strTipoLetra();
    impresora.setFontName(pedida);
    // Reading the name back shows whether the surface took the font. A longer name with the same
    // start is accepted, so asking for "Courier" is met by "Courier New"; any other name leads to
    // COURIER. An empty request matches everything and keeps the font in place.
    if (!impresora.fontName().trimmed().toUpper().startsWith(pedida.trimmed().toUpper())) {
        impresora.setFontSize(float(procesador.dblTamanoLetra()));
        impresora.setFontName(QStringLiteral("COURIER"));
    }
}

}  // namespace

bool booSeleccionarImpresora(print::Surface& impresora, const QString& nombre) {
    return ui::trapErrors(QStringLiteral("Error Impresora"), false, [&] {
        // Installed printers matter only when the surface targets one; a surface with another kind
        // of target passes even on a machine without printers.
        const bool hayImpresora = impresora.target().kind != print::Target::Kind::Printer || print::printers::any();
        if (!hayImpresora) return false;
        const QString buscado = nombre.trimmed().toUpper();
        if (buscado.isEmpty() || impresora.deviceName().trimmed().toUpper() == buscado) return true;
        // An unknown name leaves the current printer; callers offer installed printers only.
        if (const auto encontrado = print::printers::find(print::printers::names(), nombre))
            impresora.selectPrinter(*encontrado);
        return true;
    });
}

// Errors are swallowed, so the remaining settings may be missing after a failure without the
// caller knowing.
void Impresora_Preparar(print::Surface& impresora) {
    try {
        impresora.setScaleMode(print::ScaleMode::Twips);
        impresora.setFontTransparent(true);
        impresora.setFontBold(false);
    } catch (...) {
    }
}

void EstablecerOrientacion(print::Surface& impresora, qint32 orientacion) {
    ui::trapErrorsVoid(QStringLiteral("EstablecerOrientacion"), [&] {
        // The range test must come before the cast, which would otherwise make an enum value out
        // of any number.
        if (orientacion != 1 && orientacion != 2) return;
        const auto pedida = print::Orientation(orientacion);
        if (impresora.orientation() != pedida) impresora.setOrientation(pedida);
    });
}

// The printer is selected first, so that scale, font and orientation are set on the printer that
// will be used.
bool booInicializarImpresora(print::Surface& impresora, const QString& nombre, qint32 orientacion) {
    return ui::trapErrors(QStringLiteral("Inicializar Impresora"), false, [&] {
        if (!booSeleccionarImpresora(impresora, nombre)) return false;
        Impresora_Preparar(impresora);
        EstablecerOrientacion(impresora, orientacion);
        return true;
    });
}

void Impresora_ImprimirPreimpreso(print::Surface& impresora, const QString& ruta, bool& error) {
    // A missing file is reported but does not raise error, so the caller goes on and prints the
    // fields on a page without background. Only a failure while painting raises it.
    if (!BFG_FIC::booExisteFichero(ruta)) {
        avisar(QStringLiteral("Imprimir Preimpreso: No se encuentra: '") + ruta + QStringLiteral("'."));
        return;
    }
    if (!ui::trapErrors(QStringLiteral("Impresora_ImprimirPreimpreso"), false, [&] {
            impresora.paintPicture(ruta, 0, 0);
            return true;
        }))
        error = true;
}

// The pointer impresora stays null for a PDF, and each later drawing step tests it. If the font
// setup fails part way the pointer is already set, and the value is still printed with the
// settings reached so far.
void Impresora_ImprimirValor(ClsProcesadorImpresion& procesador, qint32 x, qint32 y, const QString& tipo,
                             const QString& valor, clsDocPDF* documentoPDF) {
    const QString titulo = QStringLiteral("Impresora_ImprimirValor");
    const QString clase = tipo.trimmed().toUpper();
    const bool enImpresora = documentoPDF == nullptr;
    print::Surface* impresora = nullptr;
    if (enImpresora) {
        ui::trapErrorsVoid(titulo, [&] {
            impresora = &procesador.superficie();
            ponerFuenteValor(*impresora, procesador);
            // Moves the start up or down so that the text's bottom stays put whatever the font
            // height. With y 1000 and a height of 200, ajuste is -39, printing starts at 971 and
            // ends at 1171. It is measured in the processor's font, before "MBO" changes to its
            // own.
            const qint32 ajuste = vb::CLng(kLineaTexto - impresora->textHeight(QStringLiteral("[")));
            impresora->setCurrentX(x);
            impresora->setCurrentY(y + ajuste + kMargenTexto);
            if (clase == QLatin1String("MBO")) {
                impresora->setForeColor(QColor(128, 128, 128));
                impresora->setFontSize(14);
                impresora->setFontName(QStringLiteral("Impact"));
            }
        });
    }
    QString texto = valor;
    if (clase == QLatin1String("BMP")) {
        // A picture's value is a path, so it is only trimmed: the exchange of # for an apostrophe
        // applies to text alone. The picture is placed at the shifted position set above, not at y
        // itself.
        texto = valor.trimmed();
        if (impresora && !texto.isEmpty())
            Impresora_ImprimirImagen(*impresora, texto, impresora->currentX(), std::round(impresora->currentY()));
    } else {
        texto.replace(u'#', u'\'');
        if (impresora) ui::trapErrorsVoid(titulo, [&] { impresora->print(texto, false); });
    }
    // The font is set anew for each value but the colour is not, so without this reset later
    // values would print in grey.
    if (impresora && clase == QLatin1String("MBO")) impresora->setForeColor(Qt::black);
    // The PDF manager gets x and y as they came, without the shift used on the printer.
    if (!enImpresora && procesador.objGestorImpresionPDF())
        procesador.objGestorImpresionPDF()->booImprimirValor(documentoPDF, x, y, texto, clase == QLatin1String("BMP"),
                                                             0.0);
}

void Impresora_ImprimirImagen(print::Surface& impresora, const QString& ruta, double x, double y) {
    if (!BFG_FIC::booExisteFichero(ruta)) {
        avisar(QStringLiteral("Imprimir Imagen: '") + ruta + QStringLiteral("'."));
        return;
    }
    ui::trapErrorsVoid(QStringLiteral("Impresora_ImprimirImagen"), [&] {
        // The size comes from the file through booDimensionesImpresionBMP, whose result is not
        // tested; a size it leaves at 0 is passed on as 0.
        qint32 ancho = 0;
        qint32 alto = 0;
        B_FUN_IMAGEN::booDimensionesImpresionBMP(ruta, ancho, alto);
        impresora.paintPicture(ruta, x, y, ancho, alto);
    });
}

void Impresora_ImprimirPictureConTransparencia(print::Surface& impresora, const QString& ruta, double x, double y) {
    ui::trapErrorsVoid(QStringLiteral("Impresora_ImprimirPictureConTransparencia"), [&] {
        impresora.paintPicture(ruta, x, y, 0, 0, print::PictureMode::WhiteTransparent);
    });
}

void Impresora_NuevaPagina(print::Surface& impresora, bool& error) {
    if (!ui::trapErrors(QStringLiteral("Impresora_NuevaPagina"), false, [&] {
            impresora.newPage();
            return true;
        }))
        error = true;
    // Run even when the page change fails, so that what follows is still placed in twips with a
    // transparent, regular font.
    Impresora_Preparar(impresora);
}

// Errors are trapped and not returned, so a caller cannot tell from this call whether the job was
// sent.
void Impresora_FinDocumento(print::Surface& impresora) {
    ui::trapErrorsVoid(QStringLiteral("Impresora_FinDocumento"), [&] { impresora.endDoc(); });
}

}  // namespace B_PRINTER
