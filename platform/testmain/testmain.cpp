// The main of every test program: a headless Qt application, a handler that
// turns any unexpected message box or dialog (and any asked while a write
// transaction is open) into a test failure, and special
// folders in a private temporary folder so that no test touches the user's own.
#include "platform/held/held.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void useFolder(const char* variable, const QString& path) {
    if (qEnvironmentVariableIsSet(variable)) return;
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir sandbox;
    useFolder("GQ130_WINDOWS_DIR", sandbox.filePath("windows"));
    useFolder("GQ130_SYSTEM_DIR", sandbox.filePath("windows/system"));
    useFolder("GQ130_TEMP_DIR", sandbox.filePath("temp"));

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("GQ130 tests"));

    ui::ScriptedHandler::setFailureHook([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    // No box waits for the user while this process holds a database's write lock.
    ui::ScriptedHandler::setHeldProbe([] {
        const int open = held::count();
        return open > 0 ? QStringLiteral("%1 write transaction(s) were open").arg(open) : QString();
    });
    ui::ScriptedHandler strict;
    ui::setHandler(&strict);

    return RUN_ALL_TESTS();
}
