// Time of the labels and PDF417 block of N declarations (default 1,000) through
// clsVovCode1D and clsPDF, against libzint encoding the same record texts (as
// Code 128) and the same declaration compressed by the DCL codec as clsPDF
// compresses it (file to file through plain files, coded literals, a 4 KB
// dictionary, nothing synced) straight to bitmap files, the compression inside
// both timings. Prints both times and their ratio, the first run apart, then
// runs taking turns.

#include "libs/tools/clsPDF.h"
#include "libs/tools/clsVovCode1D.h"
#include "bench/veces.h"
#include "platform/dcl/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zint.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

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
    clsVovCode1D labels;
    const auto ours = [&] {
        records.clear();
        for (int n = 0; n < count; ++n) {
            QString r1, b1, r2, b2, r3, b3;
            if (!labels.booGenerarEtiquetas("130", QString("%1Z").arg(10000000 + n), true, "GARCIA LOPEZ JUAN", 2015,
                                            "1T", vb::Currency(n), r1, b1, r2, b2, r3, b3)) {
                std::fprintf(stderr, "labels failed at %d\n", n);
                std::exit(1);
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
                std::exit(1);
            }
            records << QStringList{r1, "900177502401" + r2.mid(0, 12), r3};
            for (const QString& b : {b1, b2, b3}) QFile::remove(b);
        }
    };
    // The same declaration written and compressed as clsPDF compresses it
    // (without the control record it puts in front), inside the timing as on
    // our side; the label texts are those our side made (their making is not
    // counted: a lower bound).
    const auto theirs = [&] {
        const QString doc = QDir(tmp.path()).filePath("decl2.txt");
        const QString pk = QDir(tmp.path()).filePath("decl2.pk");
        const QString out = QDir(tmp.path()).filePath("z.bmp");
        for (int n = 0; n < count; ++n) {
            QFile f(doc);
            f.open(QIODevice::WriteOnly);
            f.write(declaration(n));
            f.close();
            {
                QFile origen(doc), destino(pk);
                if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    dcl::compressDevice(origen, destino, dcl::Mode::Ascii, 4096) != dcl::Status::Ok) {
                    std::fprintf(stderr, "compression failed at %d\n", n);
                    std::exit(1);
                }
            }
            QFile p(pk);
            p.open(QIODevice::ReadOnly);
            const QByteArray compressed = p.readAll();
            for (const QString& r : records.at(n)) zintFile(BARCODE_CODE128, r.toLatin1(), out);
            zintFile(BARCODE_PDF417, compressed, out, 24);
        }
    };
    const veces::Comparacion medidas = veces::comparar(5, ours, theirs);
    std::printf("%d declarations a run; 5 runs each side after a first, taking turns (alternating which goes "
                "first): median (min-max)\n",
                count);
    veces::informe("labels and PDF417", medidas, "libzint (lower bound)");
    return 0;
}
