// Time of the labels and PDF417 block of N declarations (default 1,000) through
// clsVovCode1D and clsPDF, against libzint encoding the same record texts (as
// Code 128) and the same compressed bytes (PDF417)
// straight to bitmap files. Prints both times and their ratio.

#include "libs/tools/clsCompresorPkware.h"
#include "libs/tools/clsPDF.h"
#include "libs/tools/clsVovCode1D.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zint.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

QByteArray declaration(int n) {
    QByteArray t;
    for (int i = 0; i < 30; ++i)
        t += "<T13001000> " + QByteArray::number(10000000 + n) + "Z CONTRIBUYENTE " + QByteArray::number(n) +
             " 2015 1T " + QByteArray::number(i * 7919 + n) + "\r\n";
    return t;
}

bool zintFile(int symbology, const QByteArray& data, const QString& file, int option3 = 0) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = symbology;
    s->input_mode = DATA_MODE;
    if (option3) s->option_3 = option3;
    std::strncpy(s->outfile, QFile::encodeName(file).constData(), sizeof(s->outfile) - 1);
    const int rc = ZBarcode_Encode_and_Print(s, reinterpret_cast<const unsigned char*>(data.constData()),
                                             int(data.size()), 0);
    ZBarcode_Delete(s);
    return rc < ZINT_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir tmp, win;
    qputenv("GQ130_TEMP_DIR", QFile::encodeName(tmp.path()));
    qputenv("GQ130_WINDOWS_DIR", QFile::encodeName(win.path()));

    QList<QStringList> records;
    QList<QByteArray> compressed;
    clsVovCode1D labels;
    auto start = Clock::now();
    for (int n = 0; n < count; ++n) {
        QString r1, b1, r2, b2, r3, b3;
        if (!labels.booGenerarEtiquetas("130", QString("%1Z").arg(10000000 + n), true, "GARCIA LOPEZ JUAN", 2015,
                                        "1T", vb::Currency(n), r1, b1, r2, b2, r3, b3)) {
            std::fprintf(stderr, "labels failed at %d\n", n);
            return 1;
        }
        const QString doc = QDir(tmp.path()).filePath("decl.txt");
        QFile f(doc);
        f.open(QIODevice::WriteOnly);
        f.write(declaration(n));
        f.close();
        clsPDF pdf;
        pdf.intFormato(24);
        pdf.strNF_Origen(doc);
        if (!pdf.booGenerar()) {
            std::fprintf(stderr, "PDF417 failed at %d\n", n);
            return 1;
        }
        records << QStringList{r1, "900177502401" + r2.mid(0, 12), r3};
        for (const QString& b : {b1, b2, b3}) QFile::remove(b);
    }
    const double ours = seconds(start);

    // The same bytes the PDF417 blocks carry, made outside the timing.
    for (int n = 0; n < count; ++n) {
        const QString doc = QDir(tmp.path()).filePath("decl.txt");
        const QString pk = QDir(tmp.path()).filePath("decl.pk");
        QFile f(doc);
        f.open(QIODevice::WriteOnly);
        f.write(declaration(n));
        f.close();
        clsCompresorPkware().bPKWCompress(doc, pk);
        QFile p(pk);
        p.open(QIODevice::ReadOnly);
        compressed << p.readAll();
    }

    start = Clock::now();
    const QString out = QDir(tmp.path()).filePath("z.bmp");
    for (int n = 0; n < count; ++n) {
        for (const QString& r : records.at(n))
            zintFile(BARCODE_CODE128, r.toLatin1(), out);
        zintFile(BARCODE_PDF417, compressed.at(n), out, 24);
    }
    const double theirs = seconds(start);
    std::printf("%d declarations: ours %.3f s, libzint %.3f s, ratio %.2f\n", count, ours, theirs, ours / theirs);
    return 0;
}
