#include "libs/tools/clsCompresorPkware.h"

#include "platform/dcl/files.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QFile>

#include <exception>

namespace {

constexpr unsigned kDictionary = 4096;
// The "compression type" as the stored streams number it in their first byte:
// 0 writes literals as they are, 1 writes them with the coded-literal (ASCII)
// table. Text packs smaller with 1, which keeps a declaration's PDF417 block to
// one symbol more often.
constexpr int kCompressionType = 1;

dcl::Mode modeOfType(int type) { return type == 1 ? dcl::Mode::Ascii : dcl::Mode::Binary; }

// An unexpected failure shows its description in a plain box and fails the call.
template <typename F>
bool guarded(F&& body) {
    try {
        return body();
    } catch (const vb::Error& e) {
        ui::msgBox(e.description());
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace

bool clsCompresorPkware::bPKWCompress(const QString& sSource, const QString& sDestiny) const {
    return guarded([&] {
        return dcl::compressFile(sSource, sDestiny, modeOfType(kCompressionType), kDictionary) ==
               dcl::Status::Ok;
    });
}

bool clsCompresorPkware::bPKWCompressTrabajo(const QString& sSource, const QString& sDestiny) const {
    return guarded([&] {
        QFile origen(sSource);
        if (!origen.open(QIODevice::ReadOnly)) return false;
        QFile destino(sDestiny);
        if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        const bool hecho = dcl::compressDevice(origen, destino, modeOfType(kCompressionType), kDictionary) ==
                               dcl::Status::Ok &&
                           destino.flush();
        destino.close();
        if (!hecho || destino.error() != QFileDevice::NoError) {
            destino.remove();
            return false;
        }
        return true;
    });
}

bool clsCompresorPkware::bPKWExtract(const QString& sSource, const QString& sDestiny) const {
    return guarded([&] { return dcl::extractFile(sSource, sDestiny) == dcl::Status::Ok; });
}
