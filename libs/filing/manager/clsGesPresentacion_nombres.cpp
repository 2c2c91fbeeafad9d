// The names of the filing and PDF files of a presentation run.
#include "libs/filing/manager/clsGesPresentacion.h"

#include "common/BFG_FIC.h"
#include "platform/ui/dialogs.h"

#include <QDate>

namespace {

// Turns the data of a run into a full path for its filing or PDF file. PartesNombre normalises
// year, periodicity, period and NIF into a stem and a declarant's part, and strNombreLibre adds
// the ending, checks the name and, for several declarations, looks for a free number. An empty
// result means that no name could be given and the user has been told, so callers have to test for
// it. This constant is the last number tried.
constexpr int kUltimaSecuencia = 4999;

// The stem (year, periodicity, period, kind) and the declarant's part, after the checks.
struct Partes {
    // Ends in "i" for a single declaration and in "c" for any other count, as in "2014T01i".
    QString raiz;
    QString declarante;
};

Partes PartesNombre(qint16 ejercicio, const QString& periodicidad, qint16 periodo, qint32 numDeclaraciones,
                    const QString& nif) {
    QString letra = periodicidad.trimmed().toUpper();
    int anio = ejercicio;
    // The name has four places for the year, so a value that does not fit is replaced by the
    // current one and the run goes on.
    if (ejercicio < 0 || ejercicio > 9999) {
        anio = QDate::currentDate().year();
        ui::msgBox(QStringLiteral("Ejercicio incorrecto '%1' se asume '%2'").arg(ejercicio).arg(anio));
    }
    const bool una = numDeclaraciones == 1;
    Partes partes;
    // Cut to eight characters: "12345678Z" gives "12345678". With several declarations it stays
    // empty, and the sequence number stands in its place.
    if (una) partes.declarante = nif.trimmed().toUpper().left(8);
    if (letra != QLatin1String("M") && letra != QLatin1String("T") && letra != QLatin1String("S") &&
        letra != QLatin1String("A")) {
        ui::msgBox(QStringLiteral("Periodicidad para el nombre del fichero de internet incorrecta: '") + letra +
                   QLatin1Char('\''));
        // No check by letter matches "X", so the period is then held only to 0 to 12: period 7
        // gives "X07".
        letra = QStringLiteral("X");
    }
    int numero = periodo;
    if (periodo < 0 || periodo > 12) {
        ui::msgBox(QStringLiteral("Número de periodo erróneo '%1' se asume 0").arg(periodo));
        numero = 0;
    } else {
        bool aviso = false;
        // Period 0 passes the general range above and is caught here for "M", "T" and "S". For "A"
        // the given period is dropped without a box and "00" is written.
        if (letra == QLatin1String("M")) aviso = periodo < 1 || periodo > 12;
        else if (letra == QLatin1String("T")) aviso = periodo < 1 || periodo > 4;
        else if (letra == QLatin1String("S")) aviso = periodo < 1 || periodo > 2;
        else if (letra == QLatin1String("A")) numero = 0;
        if (aviso) {
            ui::msgBox(QStringLiteral("Número de periodo erróneo '%1' para una periodicidad '%2'.(Se asume 0).")
                           .arg(periodo)
                           .arg(letra));
            numero = 0;
        }
    }
    // Zero padding keeps the parts at fixed places: year 2014, "T", period 1 and one declaration
    // give "2014T01i".
    partes.raiz = QStringLiteral("%1").arg(anio, 4, 10, QLatin1Char('0')) + letra +
                  QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0')) +
                  (una ? QStringLiteral("i") : QStringLiteral("c"));
    return partes;
}

// The folder and the name; for several declarations the first free sequence
// number. Every number taken gives an empty name after a box: the run would
// otherwise overwrite an earlier file.
// A name built from data (a NIF that came from a restore or last year's
// database was never validated) must name a file of its folder: no separator,
// no line break or other control character, not "." or "..".
bool booNombrePlano(const QString& nombre) {
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..")) return false;
    for (const QChar c : nombre)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

bool booNombreAdmitido(const QString& nombre, const QString& clase) {
    if (booNombrePlano(nombre)) return true;
    // Control characters are shown as U+FFFD, so that a line break in the name cannot break up the
    // message.
    QString visible = nombre;
    for (QChar& c : visible)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar(0xFFFD);
    ui::msgBox(QStringLiteral("Nombre de fichero ") + clase + QStringLiteral("incorrecto: '") + visible + QLatin1Char('\''),
               ui::Icon::Exclamation);
    return false;
}

QString strNombreLibre(const QString& ruta, const QString& raiz, const QString& declarante, const QString& fin,
                       bool una) {
    // A single declaration has one fixed name, returned whether or not the file exists.
    if (una) {
        if (!booNombreAdmitido(raiz + declarante + fin, QString())) return QString();
        return BFG_FIC::strComponerRuta(ruta, raiz + declarante + fin);
    }
    // One check before the loop is enough, as the candidates differ only in their digits.
    if (!booNombreAdmitido(raiz + QStringLiteral("E000001") + fin, QString())) return QString();
    for (int n = 1; n <= kUltimaSecuencia; ++n) {
        const QString candidato =
            BFG_FIC::strComponerRuta(ruta, raiz + QStringLiteral("E%1").arg(n, 6, 10, QLatin1Char('0')) + fin);
        // Gaps are used: with E000001 and E000003 present the result is E000002. Nothing is
        // created here, so the number stays free until the caller writes the file.
        if (!BFG_FIC::booExisteFichero(candidato)) return candidato;
    }
    ui::msgBox(QStringLiteral("No queda ningún número libre para el fichero en la carpeta '") + ruta +
                   QStringLiteral("'."),
               ui::Icon::Exclamation);
    return QString();
}

}  // namespace

QString clsGesPresentacion::strNombreFicheroInternet(qint16 p_intEjercicio, const QString& p_strPeriodicidad,
                                                     qint16 p_intNumeroPeriodo, qint32 p_lngNumDeclaraciones,
                                                     const QString& p_strNif, const QString& p_strModelo,
                                                     const QString& p_strRuta) const {
    const Partes partes =
        PartesNombre(p_intEjercicio, p_strPeriodicidad, p_intNumeroPeriodo, p_lngNumDeclaraciones, p_strNif);
    // Model "130" gives "2014T01i12345678.130" for one declaration and "2014T01cE000001.130" for
    // the first of several.
    const QString fin = QLatin1Char('.') + p_strModelo.trimmed().toUpper();
    return strNombreLibre(p_strRuta, partes.raiz, partes.declarante, fin, p_lngNumDeclaraciones == 1);
}

QString clsGesPresentacion::strNombreFicheroPDF(qint16 p_intEjercicio, const QString& p_strPeriodicidad,
                                                qint16 p_intNumeroPeriodo, qint32 p_lngNumDeclaraciones,
                                                const QString& p_strNif, const QString& p_strModelo,
                                                const QString& p_strRuta, bool p_booImpColectiva,
                                                const QString& p_strPrefijo) const {
    const bool una = p_lngNumDeclaraciones == 1;
    if (p_booImpColectiva) {
        // Taken as the caller passed them: a separator would lead the name out of its folder.
        for (const QString& parte : {p_strPrefijo, p_strNif})
            if (!parte.isEmpty() && !booNombreAdmitido(parte, QStringLiteral("PDF "))) return QString();
        // Year and period play no part here and the NIF is used whole: prefix "AB" and "12345678Z"
        // give "AB_12345678Z.PDF", several declarations "AB_E000001.PDF".
        return strNombreLibre(p_strRuta, p_strPrefijo + QLatin1Char('_'), una ? p_strNif : QString(),
                              QStringLiteral(".PDF"), una);
    }
    const Partes partes =
        PartesNombre(p_intEjercicio, p_strPeriodicidad, p_intNumeroPeriodo, p_lngNumDeclaraciones, p_strNif);
    // The model moves before the extension, as in "2014T01i12345678_130.PDF".
    const QString fin = QLatin1Char('_') + p_strModelo.trimmed().toUpper() + QStringLiteral(".PDF");
    return strNombreLibre(p_strRuta, partes.raiz, partes.declarante, fin, una);
}
