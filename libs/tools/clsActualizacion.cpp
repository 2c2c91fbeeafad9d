/*
 * Loads an update descriptor, a text file in bracketed sections, and answers questions about the
 * version and reports it holds. The loader replaces the report collection, has the parser fill it
 * and the fields, and then checks the result, stopping at the first failure. The parser reports
 * trouble by throwing, which the loader turns into a message and a false result. The version texts
 * and report lookup work on what was loaded last.
 */
#include "libs/tools/clsActualizacion.h"

#include "common/BFG_FIC.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"

#include <QFile>

#include <limits>

qint32 clsActualizacion::lngNumero(const QString& valor) {
    QString numero;
    bool punto = false;
    for (QChar c : valor) {
        // Only ASCII digits count, and a leading space or minus sign ends the scan at once, giving
        // 0. "3.7x" is read as 3.7 and becomes 4.
        if (c.isDigit() && c.unicode() < 128) numero += c;
        else if (c == QLatin1Char('.') && !punto) {
            punto = true;
            numero += c;
        } else break;
    }
    const double v = numero.toDouble();
    // A number too large for 32 bits becomes 0 before the conversion is tried.
    if (v > std::numeric_limits<qint32>::max()) return 0;
    return vb::CLng(v);
}

void clsActualizacion::leer(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) throw vb::Error::standard(vb::err::FileNotFound);
    enum { Ninguna, Version, Informe } seccion = Ninguna;
    vb::CollectionPtr informe;
    while (!f.atEnd()) {
        QByteArray bytes = f.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        const QString linea = win::fromAnsi(bytes);
        // The brackets must be the first and last characters of the line, so a header with a
        // trailing space is taken as ordinary content.
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            const QString cabecera = linea.trimmed().toUpper();
            if (cabecera == QLatin1String("[CURRENT VERSION]")) {
                seccion = Version;
            } else if (cabecera.startsWith(QLatin1String("[INF/"))) {
                informe = vb::Collection::create();
                // The key is the one character after the five of "[INF/", so "[INF/C]" is stored
                // under "C".
                m_informes->Add(informe, cabecera.mid(5, 1));  // a second report of a language raises 457
                seccion = Informe;
            } else {
                seccion = Ninguna;
            }
            continue;
        }
        if (seccion == Informe) {
            informe->Add(linea);
        } else if (seccion == Version) {
            const qsizetype igual = linea.indexOf(QLatin1Char('='));
            // A line without "=", or with nothing before it, is skipped. Only the first "="
            // splits, so a value may contain others.
            if (igual <= 0) continue;
            const QString clave = linea.left(igual).trimmed().toUpper();
            const QString valor = linea.mid(igual + 1);
            // The value is kept untrimmed and compared exactly later, so a space after "=" makes
            // the check fail.
            if (clave == QLatin1String("CHECK")) strCheck = valor;
            else if (clave == QLatin1String("APPMAJOR")) lngAppMajor = lngNumero(valor);
            else if (clave == QLatin1String("APPMINOR")) lngAppMinor = lngNumero(valor);
            else if (clave == QLatin1String("APPREVISION")) lngAppRevision = lngNumero(valor);
            else if (clave == QLatin1String("FILE")) strFile = valor.trimmed();
            else if (clave == QLatin1String("SIZE")) lngSize = lngNumero(valor);
            else if (clave == QLatin1String("CONTROL")) strControl = valor;
            else if (clave == QLatin1String("SHA256")) strSha256 = valor;
            else if (clave == QLatin1String("DATE")) strDate = valor;
        }
    }
}

bool clsActualizacion::booCargarArchivoIAV(const QString& p_strArchivo) {
    m_informes = vb::Collection::create();
    // A missing file is announced in a box; the failures below leave their text in strMensajeError
    // instead.
    if (!BFG_FIC::booExisteFichero(p_strArchivo)) {
        ui::msgBox(QStringLiteral("No se encuentra el archivo '%1'.").arg(p_strArchivo), ui::Icon::Information);
        return false;
    }
    try {
        leer(p_strArchivo);
    } catch (const vb::Error& e) {
        strMensajeError = QStringLiteral("Error de Ejecución: ") + e.description();
        return false;
    }
    if (strCheck != QLatin1String(kCheck)) {
        strMensajeError = QStringLiteral("Check incorrecto : '%1 '.").arg(strCheck);
        return false;
    }
    if (m_informes->Count() < 2) {
        strMensajeError = QStringLiteral("Número de informes incorrecto: '%1'.").arg(m_informes->Count());
        return false;
    }
    // Unreadable numbers load as 0, so this also catches a version that could not be parsed.
    if (lngAppMajor == 0 && lngAppMinor == 0) {
        strMensajeError = QStringLiteral("Versión incorrecta: %1.%2.%3").arg(lngAppMajor).arg(lngAppMinor).arg(lngAppRevision);
        return false;
    }
    if (strDate.isEmpty()) {
        strMensajeError = QStringLiteral("No se pudo recuperar el campo fecha.");
        return false;
    }
    return true;
}

vb::CollectionPtr clsActualizacion::colInforme(const QString& p_strIdioma) const {
    const QString idioma = p_strIdioma.trimmed().toUpper();
    if (const auto hallado = m_informes->find(idioma)) return hallado->value<vb::CollectionPtr>();
    // The recursion goes one level deep at most, because "C" itself goes on to the first report.
    if (idioma != QLatin1String("C")) return colInforme(QStringLiteral("C"));
    if (m_informes->Count() == 0) return nullptr;
    return m_informes->Item(1).value<vb::CollectionPtr>();
}

QString clsActualizacion::strDescripcionVersion_Numero() const {
    QString t = QStringLiteral("%1.%2").arg(lngAppMajor).arg(lngAppMinor);
    // A zero revision is left out: 2.5.0 reads "2.5" and 2.5.1 reads "2.5.1".
    if (lngAppRevision != 0) t += QStringLiteral(".%1").arg(lngAppRevision);
    return t;
}

QString clsActualizacion::strDescripcionVersion() const {
    return QStringLiteral("v") + strDescripcionVersion_Numero() + QLatin1Char(' ') + strDate;
}

qint32 clsActualizacion::lngVersionUnica() const {
    // Computed in 64 bits so that the range test sees the true value; out of range gives 0. 2.5.1
    // gives 20501, while 1.100.0 and 2.0.0 both give 20000.
    const qint64 v = qint64(lngAppMajor) * 10000 + qint64(lngAppMinor) * 100 + lngAppRevision;
    return v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min() ? 0 : qint32(v);
}
