// Reads a generated report of the given size (20 MB by default) with the
// report reader and with a plain read of its bytes, and prints both times and
// their ratio. The reader compares only the tail of what it read with each
// tag, so its time grows with the size of the file, not with its square.
#include "libs/print/formats/clsParserXML.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// The process's resident size now and at its peak, from /proc.
long campoStatus(const char* nombre) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(nombre)) return linea.mid(int(std::strlen(nombre))).trimmed().split(' ').value(0).toLong();
    return 0;
}
long rssKiB() { return campoStatus("VmRSS:"); }
long picoKiB() { return campoStatus("VmHWM:"); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.xrp"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write("<REPORT>\r\n<FIELDS>\r\n");
    // One field with a long value, then many short ones.
    f.write("<FIELD NAME=\"LARGO\"><VALUE>");
    f.write(QByteArray(megas * 1024 * 1024 / 4, 'x'));
    f.write("</VALUE></FIELD>\r\n");
    for (qint64 i = 0; f.size() < megas * 1024 * 1024; ++i)
        f.write("<FIELD NAME=\"C" + QByteArray::number(i) + "\"><VALUE>" + QByteArray::number(i * 7) +
                "</VALUE></FIELD>\r\n");
    f.write("</FIELDS>\r\n</REPORT>\r\n");
    f.close();

    QElapsedTimer t;
    t.start();
    QFile plano(ruta);
    plano.open(QIODevice::ReadOnly);
    qint64 bytes = 0;
    while (!plano.atEnd()) bytes += plano.read(1000).size();
    const double msPlano = double(t.nsecsElapsed()) / 1e6;

    const long antes = rssKiB();
    t.restart();
    vb::CollectionPtr log;
    const vb::CollectionPtr campos = clsParserXML().colObtenerDatosXRP(ruta, log);
    const double msLector = double(t.nsecsElapsed()) / 1e6;

    std::printf("report %lld bytes, %lld fields\n", bytes, campos ? qint64(campos->Count()) : -1LL);
    std::printf("plain read %.1f ms, report reader %.1f ms, ratio %.1f\n", msPlano, msLector, msLector / msPlano);
    const double mb = double(picoKiB() - antes) / 1024.0;
    std::printf("reader's memory (peak over the process's size before it) %.1f MB, %.1f times the report\n", mb,
                mb * 1024.0 * 1024.0 / double(bytes));
    return campos ? 0 : 1;
}
