#include "platform/dao/names.h"

namespace dao {

QString unbracketed(const QString& name) {
    const QString t = name.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2);
    return t;
}

bool sameName(const QString& a, const QString& b) {
    return unbracketed(a).compare(unbracketed(b), Qt::CaseInsensitive) == 0;
}

QString bracketed(const QString& name) {
    // SQLite's brackets cannot hold a closing bracket; such a name goes between double quotes.
    if (!name.contains(QLatin1Char(']'))) return QLatin1Char('[') + name + QLatin1Char(']');
    QString inner = name;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace dao
