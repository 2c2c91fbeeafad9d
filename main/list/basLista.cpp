/*
 * Gives the list control and its dialogs their common helpers: the error box, fitting text to a
 * column, and writing a listing line to a printer or a file. strAjustar yields the fixed-width
 * pieces such a line can be made of. Both forms of ImprimirCadena run inside silent steps, so a
 * failure there does not reach the caller.
 */
#include "main/list/basLista.h"

#include "platform/print/surface.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QIODevice>
#include "platform/vb/error.h"

#include <exception>

void basLista::MostrarError(const QString& lugar) {
    ui::msgBox(ui::currentExceptionText() + u'\n' + lugar + u'\n', ui::Icon::Information, ui::Buttons::OK,
               QStringLiteral("Error"));
}

qint32 basLista::lngMax(qint32 a, qint32 b) { return a >= b ? a : b; }
qint32 basLista::lngMin(qint32 a, qint32 b) { return a <= b ? a : b; }

// For kind 33, alignment 1 and width 6, "-123" loses its sign and becomes "000123". The sign is
// dropped before the length is measured, so it takes up no place.
QString basLista::strAjustar(const QString& texto, qint16 tipo, qint16 alineacion, qint32 ancho) {
    QString t = vb::Trim(texto);
    if (ancho <= 0) return QString();
    if (tipo == 33 && !t.isEmpty() && (t.startsWith(u'+') || t.startsWith(u'-'))) t = vb::Trim(t.mid(1));
    // The cut can leave a blank at the end, which is trimmed too: "AB CD" at width 3 becomes "AB",
    // and the padding below then fills the third place.
    if (t.size() > ancho) t = vb::Trim(tipo == 33 ? t.right(ancho) : t.left(ancho));
    const qsizetype falta = ancho - t.size();
    if (falta <= 0) return t;
    const QChar relleno = tipo == 33 ? u'0' : u' ';
    switch (alineacion) {
    case 0: return t + QString(falta, relleno);
    case 1: return QString(falta, relleno) + t;
    // With 5 places missing, 2 go on the left and 3 on the right.
    case 2: return QString(falta / 2, relleno) + t + QString(falta - falta / 2, relleno);
    default: return t;
    }
}

void basLista::ImprimirCadena(bool negrita, const QString& texto, qint32 tamano, print::Surface& impresora) {
    // One step per setting, so a device that refuses one still gets the others and the text.
    booPasoSilencioso([&] { impresora.setScaleMode(print::ScaleMode::Twips); });
    booPasoSilencioso([&] { impresora.setFontTransparent(true); });
    booPasoSilencioso([&] { impresora.setFontName(QStringLiteral("Courier new")); });
    booPasoSilencioso([&] { impresora.setFontSize(float(tamano)); });
    booPasoSilencioso([&] { impresora.setFontBold(negrita); });
    // The font name is read back because the device may have put another in its place.
    booPasoSilencioso([&] {
        if (!vb::UCase(vb::Trim(impresora.fontName())).startsWith(u"COURIER NEW")) {
            impresora.setFontSize(float(tamano));
            impresora.setFontName(QStringLiteral("Courier"));
            impresora.setFontBold(negrita);
        }
    });
    booPasoSilencioso([&] { impresora.print(texto); });
}

void basLista::ImprimirCadena(const QString& texto, QIODevice& fichero) {
    booPasoSilencioso([&] {
        // ASCII and the Latin-1 letters and signs (from U+00A0 on) have the
        // same codes in the ANSI code page: a line of only those is its own
        // Latin-1 text, and only another line is converted character by character.
        bool latino = true;
        for (const QChar c : texto)
            if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) {
                latino = false;
                break;
            }
        const QByteArray linea = (latino ? texto.toLatin1() : win::toAnsi(texto)) + "\r\n";
        if (fichero.write(linea) != linea.size())
            throw vb::Error(57, QStringLiteral("Error de E/S en el dispositivo"));
    });
}
