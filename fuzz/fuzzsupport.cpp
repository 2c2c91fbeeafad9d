/*
 * Gives the fuzz targets one process-wide setup and a few helpers over a single temporary folder.
 * A target calls iniciar first, then passes its input through bytes and escribir to get a path
 * that a reader can open. Paths come from the folder held by temporal, which is made on first use.
 * A broken check, here or in a target, ends in fallo, which aborts the process.
 */
#include "fuzz/fuzzsupport.h"

#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

class Contestador : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        // Indexed by the button-set code: 2 answers Abort and 5 answers Retry, while a code
        // outside 0 to 5 gets OK.
        static const ui::Answer primeras[] = {ui::Answer::OK,    ui::Answer::OK,  ui::Answer::Abort,
                                              ui::Answer::Yes,   ui::Answer::Yes, ui::Answer::Retry};
        const int botones = int(r.buttons);
        return botones >= 0 && botones < 6 ? primeras[botones] : ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

QTemporaryDir* temporal() {
    // Never deleted, so the folder stays usable until the process ends and its destructor does not
    // remove it.
    static QTemporaryDir* dir = new QTemporaryDir();
    return dir;
}

}  // namespace

void iniciar() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    // QCoreApplication keeps references to argc and argv, so both must outlive this call.
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    static Contestador contestador;
    ui::setHandler(&contestador);
    for (const char* d : {"windows", "system", "temp"}) QDir(carpeta()).mkpath(QString::fromLatin1(d));
    qputenv("GQ130_WINDOWS_DIR", QFile::encodeName(ruta("windows")));
    qputenv("GQ130_SYSTEM_DIR", QFile::encodeName(ruta("system")));
    qputenv("GQ130_TEMP_DIR", QFile::encodeName(ruta("temp")));
    qputenv("GQ130_WORK_DIR", QFile::encodeName(ruta("work")));
}

QString carpeta() { return temporal()->path(); }

QString ruta(const QString& nombre) { return temporal()->filePath(nombre); }

QString escribir(const QString& nombre, const QByteArray& bytes) {
    const QString r = ruta(nombre);
    QFile f(r);
    // A short write counts as a failure too; f closes on return, which flushes the bytes before a
    // reader opens the path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fallo("cannot write the input file");
    return r;
}

QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void fallo(const char* que) {
    std::fprintf(stderr, "fuzz finding: %s\n", que);
    std::abort();
}

}  // namespace fuzz
