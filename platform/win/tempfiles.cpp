#include "platform/win/tempfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace win {
namespace {

QString formName(const QString& folder, const QString& prefix, quint32 number) {
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir + prefix.left(3) + QString::number(number & 0xFFFF, 16).toUpper() + QStringLiteral(".TMP");
}

}  // namespace

quint32 GetTempFileName(const QString& folder, const QString& prefix, quint32 unique, QString& fileName) {
    fileName.clear();
    if (unique != 0) {
        fileName = formName(folder, prefix, unique);
        return unique & 0xFFFF;
    }
    // Like Windows: start from a number that changes with time and take the
    // first one whose file can be created new.
    const quint32 start = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()) & 0xFFFF;
    for (quint32 i = 0; i < 0x10000; ++i) {
        const quint32 number = (start + i) & 0xFFFF;
        if (number == 0) continue;
        const QString name = formName(folder, prefix, number);
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            fileName = name;
            return number;
        }
        if (f.exists()) continue;
        return 0;  // the folder is missing or cannot be written
    }
    return 0;
}

QString GetShortPathName(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

}  // namespace win
