/*
 * Fills a set of identifiers from a text file, one per line, and answers whether a given one is in
 * it. Storing and asking both pass through normalizar, so " ab1" in the file matches "AB1" in a
 * query; blank lines and blank identifiers count as not marked.
 */
#include "libs/tools/clsGestorMarImpMI.h"

#include "common/BFG_FINI.h"
#include "platform/ui/dialogs.h"
#include "platform/win/codepage.h"

#include <QFile>

QString clsGestorMarImpMI::normalizar(const QString& id) {
    QString t = id.toUpper();
    qsizetype a = 0, b = t.size();
    while (a < b && t.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && t.at(b - 1) == QLatin1Char(' ')) --b;
    return t.mid(a, b - a);
}

void clsGestorMarImpMI::AgregarIdentificador(const QString& p_strID) {
    const QString id = normalizar(p_strID);
    if (!id.isEmpty()) m_marcados.insert(id);
}

bool clsGestorMarImpMI::booMarcado(const QString& p_strID) const {
    const QString id = normalizar(p_strID);
    return !id.isEmpty() && m_marcados.contains(id);
}

bool clsGestorMarImpMI::booCargarFicheroMarcas(const QString& p_strFicheroParametros) {
    const QString fichero =
        BFG_FINI::strLeerValorINI(p_strFicheroParametros, QStringLiteral("VOV"),
                                  QStringLiteral("FicheroMarcasImportacion"), QString())
            .left(255)
            .trimmed();
    // Emptied before the file is opened, so a file that cannot be opened leaves no marks from an
    // earlier load. With no file named, the result is True and nothing is marked.
    m_marcados.clear();
    if (fichero.isEmpty()) return true;
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::msgBox(QStringLiteral("No se puede acceder al fichero '%1'.").arg(fichero), ui::Icon::Information);
        return false;
    }
    return ui::trapErrors(QStringLiteral("booCargarFicheroMarcas"), false, [&] {
        while (!f.atEnd()) {
            QByteArray linea = f.readLine();
            while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
            AgregarIdentificador(win::fromAnsi(linea));
        }
        return true;
    });
}
