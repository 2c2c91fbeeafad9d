// Packs a folder of help pages into a help-page package at build time:
//   gq_cinbuild <folder of pages> <package> <private Windows folder>
// The builder only runs behind the development guard and asks before it
// writes; here the guard lives in a folder of the build tree and every
// question is answered Yes. Any other message fails the build.

#include "libs/tools/clsInstalacionCIN.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

class BuildHandler : public ui::Handler {
public:
    bool failed = false;
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        if (r.buttons == ui::Buttons::YesNo) return ui::Answer::Yes;
        std::fprintf(stderr, "gq_cinbuild: %s\n", qPrintable(r.text));
        failed = true;
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: gq_cinbuild <folder of pages> <package> <windows folder>\n");
        return 2;
    }
    const QString pages = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString package = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
    const QString windows = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[3]));
    qputenv("GQ130_WINDOWS_DIR", QFile::encodeName(windows));
    const QString guard = QDir(windows).filePath(clsInstalacionCIN::kCarpetaDesarrollo);
    QDir().mkpath(guard);
    QFile(QDir(guard).filePath(clsInstalacionCIN::kFicheroDesarrollo)).open(QIODevice::WriteOnly);
    QDir().mkpath(QFileInfo(package).path());
    QFile::remove(package);

    BuildHandler handler;
    ui::setHandler(&handler);
    const bool ok = clsInstalacionCIN().booGenerarPaquete_CIN(package, pages);
    ui::setHandler(nullptr);
    return ok && !handler.failed ? 0 : 1;
}
