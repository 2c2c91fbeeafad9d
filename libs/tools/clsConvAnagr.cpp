/*
 * Turns a personal name into a short code in three stages. strSustituirNombres cleans the text,
 * booDescomponerNombre cuts it into three parts while dropping particles, and booGenerarAnagrama
 * rejoins the parts, splits them again at punctuation and takes the leading letters. The stages
 * build on one another and keep no state, so a change in the cleaning can alter the final codes.
 * "GARCIA LOPEZ MARIA" gives "GARC", "LOP" and "M", so "GARCLOPM".
 */
#include "libs/tools/clsConvAnagr.h"

#include "common/BFG_STR.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/collection.h"
#include "platform/vb/conversion.h"

#include <QStringList>

namespace {

const QStringList kParticulas{"Y", "DE", "LA", "DEL", "EL", "LOS", "LAS", "AL", "L@S"};

// Paired by position with kDestino: the two strings must keep the same length, since
// strEquivalencias runs over this one and reads the other at the same index.
const QString kOrigen = QStringLiteral(
    "âäàáãåéêëèíîïìÂÄÀÁÃÅñÉÊËÈÍÎÏÌÝôöòóõûüùúÿÔÖÒÓÕÛÜÙÚÂÄÀÁÃÅÉÊËÈÍÎÏÌÂÄÀÁÃÅÑÉÊËÈÍÎÏÌÝÔÖÒÓÕÛÜÙÚYÔÖÒÓÕÛÜÙÚ");
const QString kDestino = QStringLiteral(
    "AAAAAAEEEEIIIIAAAAAAÑEEEEIIIIYOOOOOUUUUYOOOOOUUUUAAAAAAEEEEIIIIAAAAAAÑEEEEIIIIYOOOOOUUUUYOOOOOUUUU");

// Characters that stand for "Ñ" where a keyboard or code page lacked it.
const QString kEnes = QStringLiteral("#$Ï´¦|Ð¥§¯{}\\");

const std::pair<const char*, const char*> kAbreviaturas[] = {
    {"ALREZ", "ALVAREZ"},   {"DGUEZ", "DOMINGUEZ"}, {"FDEZ", "FERNANDEZ"}, {"FEDEZ", "FERNANDEZ"},
    {"GLEZ", "GONZALEZ"},   {"GRREZ", "GUTIERREZ"}, {"HDEZ", "HERNANDEZ"}, {"JNEZ", "JIMENEZ"},
    {"MNEZ", "MARTINEZ"},   {"MTNEZ", "MARTINEZ"},  {"MDEZ", "MENENDEZ"},  {"RREZ", "RAMIREZ"},
    {"RGUEZ", "RODRIGUEZ"}, {"SCHEZ", "SANCHEZ"},   {"VQUEZ", "VAZQUEZ"},  {"FCO", "FRANCISCO"}};

bool esParticula(const QString& palabra) { return kParticulas.contains(palabra.toUpper()); }

QString mayusculas(const QString& texto) {
    QString out = texto;
    for (QChar& c : out) c = c.toUpper();  // character by character: the length never changes
    return out;
}

QString sinBlancosIniciales(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' ')) ++i;
    return texto.mid(i);
}

bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A "/" is kept between blanks, beside a digit or in "S/N"; elsewhere it stood
// for an "Ñ".
bool barraValida(const QString& t, qsizetype i) {
    // Needs i above 0; strSustituirNombres tests that before calling. At the end of the text
    // despues is a null character, which is neither a blank nor a digit.
    const QChar antes = t.at(i - 1);
    const QChar despues = i + 1 < t.size() ? t.at(i + 1) : QChar();
    if (antes == QLatin1Char(' ') && despues == QLatin1Char(' ')) return true;
    if (esDigito(antes) || esDigito(despues)) return true;
    return t.mid(i - 1, 3) == QLatin1String("S/N");
}

QStringList palabras(const QString& texto) {
    const auto partes = vb::Collection::create();
    // Each word trimmed on its own: two blanks in a row leave an empty word
    // between them, which takes a part of the name.
    BFG_STR::DescomponerCadena(texto, QStringLiteral(" "), partes, 0, false, false);
    QStringList out;
    for (const QVariant& v : *partes) out << vb::CStr(v).trimmed();
    return out;
}

}  // namespace

QString clsConvAnagr::strEquivalencias(const QString& texto) const {
    return ui::trapErrors(QStringLiteral("strEquivalencias"), QString(), [&] {
        QString out = texto;
        for (qsizetype n = 0; n < kOrigen.size(); ++n) out.replace(kOrigen.at(n), kDestino.at(n));
        return out;
    });
}

QString clsConvAnagr::strSustituirNombres(const QString& texto) const {
    return ui::trapErrors(QStringLiteral("strSustituirNombres"), QString(), [&] {
        QString t = strEquivalencias(mayusculas(sinBlancosIniciales(texto)));
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            // Tested before the codes below 40, because "#" (35) and "$" (36) would otherwise
            // become blanks. The next test blanks tabs, quotes, "&" and apostrophes.
            if (kEnes.contains(c, Qt::CaseInsensitive)) t[i] = QChar(0x00D1);
            else if (c.unicode() < 40) t[i] = QLatin1Char(' ');
            else if (c == QLatin1Char('/') && i > 0 && !barraValida(t, i)) t[i] = QChar(0x00D1);
        }
        for (const auto& [abreviatura, nombre] : kAbreviaturas)
            t.replace(QLatin1String(abreviatura), QLatin1String(nombre));
        return t;
    });
}

bool clsConvAnagr::booDescomponerNombre(const QString& nombre, QString& tercera, QString& primera,
                                        QString& segunda) const {
    return ui::trapErrors(QStringLiteral("booDescomponerNombre"), false, [&] {
        const QString normal = strSustituirNombres(nombre);
        if (normal.isEmpty()) return false;
        QString partes[3];
        int actual = 0;
        // A particle does not advance actual, so the next word overwrites it: "DE LA CRUZ" leaves
        // only "CRUZ" in the first part. Words that come after the third part is filled are
        // dropped.
        for (const QString& palabra : palabras(normal)) {
            if (actual > 2) break;
            partes[actual] = palabra + QLatin1Char(' ');
            if (palabra.isEmpty() || !esParticula(palabra)) ++actual;
        }
        // With two parts the last one is the third, not the second: "JUAN PEREZ" gives primera
        // "JUAN" and tercera "PEREZ", each with a trailing blank, and an empty segunda.
        if (partes[2].isEmpty() && !partes[1].isEmpty()) {
            partes[2] = partes[1];
            partes[1].clear();
        }
        primera = partes[0];
        segunda = partes[1];
        tercera = partes[2];
        return true;
    });
}

bool clsConvAnagr::booGenerarAnagrama(const QString& nombre, QString& codigo) const {
    codigo.clear();
    return ui::trapErrors(QStringLiteral("booGenerarAnagrama"), false, [&] {
        QString tercera, primera, segunda;
        if (!booDescomponerNombre(nombre, tercera, primera, segunda)) return false;
        QString junto = primera + QLatin1Char(' ') + segunda + QLatin1Char(' ') + tercera;
        // The split at punctuation comes after the decomposition, so one part can yield two words:
        // "GARCIA-LOPEZ PEREZ ANA" uses GARCIA, LOPEZ and PEREZ, and the code is "GARCLOPP".
        for (QChar sep : QStringLiteral("*-_,;.:\"")) junto.replace(sep, QLatin1Char(' '));
        QStringList usadas;
        for (const QString& p : junto.split(QLatin1Char(' '))) {
            const QString palabra = mayusculas(p.trimmed());
            if (!palabra.isEmpty() && !esParticula(palabra)) usadas << palabra;
        }
        const int largos[] = {4, 3, 1};
        QString resultado;
        // Short words are not padded: "ANA RUIZ" gives "ANARUI".
        for (int n = 0; n < 3 && n < usadas.size(); ++n) resultado += usadas.at(n).left(largos[n]);
        codigo = resultado;
        return true;
    });
}
