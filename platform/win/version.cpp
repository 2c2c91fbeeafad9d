/*
 * Splits the version text set by the build into numbers, which decide whether this is a test
 * build, and derives the program's name from its executable.
 */
#include "platform/win/version.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#ifndef GQ_VERSION
#error "GQ_VERSION must be set by the build"
#endif

namespace win {

Version programVersion() {
    // A missing or non-numeric part counts as 0: "1.30" gives 1, 30, 0, so no test build.
    const QStringList parts = QStringLiteral(GQ_VERSION).split(u'.');
    Version v;
    v.major = parts.value(0).toInt();
    v.minor = parts.value(1).toInt();
    v.revision = parts.value(2).toInt();
    return v;
}

QString versionText(const Version& version) {
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
}

bool isTestBuild(const Version& version) { return version.revision > 0; }

bool isTestBuild() { return isTestBuild(programVersion()); }

QString exeName() {
    // applicationFilePath() needs the application object; before it exists, the kernel's link
    // names the executable.
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(path).completeBaseName();
}

}  // namespace win
