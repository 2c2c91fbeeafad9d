// Compression and decompression throughput of the DCL codec on a 20 MB file of mixed
// content (text, database-like records, random bytes, runs), beside zlib's deflate at
// its default level (6) and at the level whose output is closest in size to the
// codec's (found once per mode, outside the timing), on the same bytes. In memory, explode is weighed against inflate in memory;
// from file to file, against inflate from file to file written the same way
// (QSaveFile: a temporary file synced to disk, then renamed over the destination).
// Each pair of sides runs several times, taking turns: median (min-max).
//
//   dcl_bench [file]      without a file, the mixed sample is made in a temporary folder

#include "bench/veces.h"
#include "platform/dcl/explode.h"
#include "platform/dcl/files.h"
#include "platform/dcl/implode.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kSampleSize = 20u * 1024 * 1024;
constexpr int kRepeats = 5;

void appendText(Bytes &out, std::size_t size, std::mt19937 &engine)
{
    static constexpr std::string_view kWords[] = {
        "declaracion", "ejercicio", "trimestre", "rendimiento", "actividad", "importe", "retenciones",
        "NIF", "pagos", "fraccionados", "130", "2015", "el", "de", "la", "y", "en", "base", "cuota",
        "resultado", "a ingresar", "periodo", "1T", "2T", "3T", "4T", "0,00", "1.234,56"};
    const std::size_t end = out.size() + size;
    while (out.size() < end) {
        const auto word = kWords[engine() % std::size(kWords)];
        out.insert(out.end(), word.begin(), word.end());
        out.push_back(engine() % 10 == 0 ? '\n' : ' ');
    }
    out.resize(end);
}

// Fixed-width records with small numbers and padding, as in a database page.
void appendRecords(Bytes &out, std::size_t size, std::mt19937 &engine)
{
    const std::size_t end = out.size() + size;
    std::uint32_t id = 1000;
    while (out.size() < end) {
        const std::uint32_t amount = engine() % 100000;
        const std::uint8_t record[32] = {
            static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), 0, 0, 0x13, 0x82, 0, 0,
            static_cast<std::uint8_t>(amount), static_cast<std::uint8_t>(amount >> 8),
            static_cast<std::uint8_t>(amount >> 16), 0, static_cast<std::uint8_t>(engine() % 4), 0, 0, 0,
            'A', 'L', 'T', 'A', ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        out.insert(out.end(), std::begin(record), std::end(record));
        ++id;
    }
    out.resize(end);
}

Bytes mixedSample()
{
    std::mt19937 engine(130);
    Bytes out;
    out.reserve(kSampleSize);
    constexpr std::size_t kSegment = 64 * 1024;
    while (out.size() < kSampleSize) {
        switch (engine() % 10) {
        case 0: case 1: case 2: case 3: appendText(out, kSegment, engine); break;
        case 4: case 5: case 6: appendRecords(out, kSegment, engine); break;
        case 7: case 8:
            for (std::size_t i = 0; i < kSegment; ++i) {
                out.push_back(static_cast<std::uint8_t>(engine()));
            }
            break;
        default: out.insert(out.end(), kSegment, static_cast<std::uint8_t>(engine())); break;
        }
    }
    out.resize(kSampleSize);
    return out;
}

bool deflateAll(const Bytes &in, Bytes &out, int level = 6)
{
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) {
        return false;
    }
    out.resize(deflateBound(&z, in.size()));
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool inflateAll(const Bytes &in, Bytes &out, std::size_t size)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return false;
    }
    out.resize(size);
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

Bytes readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

bool writeFile(const QString &path, const Bytes &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
           && f.write(reinterpret_cast<const char *>(data.data()), static_cast<qint64>(data.size()))
                  == static_cast<qint64>(data.size());
}

// The zlib level (1 to 9) whose output is closest in size to `size`.
int closestLevel(const Bytes &input, std::size_t size)
{
    int best = 6;
    std::size_t bestGap = SIZE_MAX;
    for (int level = 1; level <= 9; ++level) {
        Bytes out;
        if (!deflateAll(input, out, level)) {
            continue;
        }
        const std::size_t gap = out.size() > size ? out.size() - size : size - out.size();
        if (gap < bestGap) {
            bestGap = gap;
            best = level;
        }
    }
    return best;
}

// The codec in one mode against zlib on the same bytes: compress against
// deflate at the default level and at the level closest in size, explode
// against inflate, all in memory.
bool benchDcl(const Bytes &input, const Bytes &zlibPacked, dcl::Mode mode, unsigned dictionary, const char *label)
{
    Bytes packed;
    Bytes unpacked;
    Bytes zPacked;
    Bytes zUnpacked;
    bool ok = dcl::implode(input, packed, mode, dictionary) == dcl::Status::Ok;
    const int level = closestLevel(input, packed.size());
    Bytes closest;
    ok &= deflateAll(input, closest, level);
    veces::Lado implode, deflate, implode2, deflateClosest, explode, inflate;
    veces::alternar(kRepeats, implode, [&] { ok &= dcl::implode(input, packed, mode, dictionary) == dcl::Status::Ok; },
                    deflate, [&] { ok &= deflateAll(input, zPacked); });
    veces::alternar(kRepeats, implode2, [&] { ok &= dcl::implode(input, packed, mode, dictionary) == dcl::Status::Ok; },
                    deflateClosest, [&] { ok &= deflateAll(input, zPacked, level); });
    veces::alternar(kRepeats, explode, [&] { ok &= dcl::explode(packed, unpacked) == dcl::Status::Ok; }, inflate,
                    [&] { ok &= inflateAll(zlibPacked, zUnpacked, input.size()); });
    if (!ok || unpacked != input || zUnpacked != input) {
        std::printf("%s: round trip FAILED\n", label);
        return false;
    }
    const auto percent = [&](std::size_t n) { return 100.0 * static_cast<double>(n) / static_cast<double>(input.size()); };
    std::printf("%s: packed to %.1f%% (zlib level 6 %.1f%%, level %d %.1f%%)\n", label, percent(packed.size()),
                percent(zlibPacked.size()), level, percent(closest.size()));
    char closestName[48];
    std::snprintf(closestName, sizeof closestName, "zlib deflate %d (closest size)", level);
    veces::informe("  compress", implode, deflate, "zlib deflate 6");
    veces::informe("  compress", implode2, deflateClosest, closestName);
    veces::informe("  decompress", explode, inflate, "zlib inflate");
    return true;
}

// Inflates the zlib stream in file `source` into `destination` in blocks of 64 KB,
// through QSaveFile as dcl::extractFile writes.
bool inflateFile(const QString &source, const QString &destination)
{
    QFile in(source);
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        return false;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return false;
    }
    std::vector<char> inBuffer(64 * 1024);
    std::vector<char> outBuffer(64 * 1024);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const qint64 got = in.read(inBuffer.data(), static_cast<qint64>(inBuffer.size()));
            if (got <= 0) {
                break;
            }
            z.next_in = reinterpret_cast<Bytef *>(inBuffer.data());
            z.avail_in = static_cast<uInt>(got);
        }
        z.next_out = reinterpret_cast<Bytef *>(outBuffer.data());
        z.avail_out = static_cast<uInt>(outBuffer.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            break;
        }
        const auto produced = static_cast<qint64>(outBuffer.size() - z.avail_out);
        if (out.write(outBuffer.data(), produced) != produced) {
            break;
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && out.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    QString sample = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("sample.bin"));
    if (argc <= 1 && !writeFile(sample, mixedSample())) {
        std::fprintf(stderr, "cannot write the sample\n");
        return 1;
    }
    const Bytes input = readFile(sample);
    Bytes zlibPacked;
    if (!deflateAll(input, zlibPacked)) {
        return 1;
    }
    std::printf("%zu bytes; %d runs each side, taking turns (alternating which goes first): median (min-max)\n",
                input.size(), kRepeats);
    bool ok = true;
    ok &= benchDcl(input, zlibPacked, dcl::Mode::Binary, 4096, "dcl binary 4096");
    ok &= benchDcl(input, zlibPacked, dcl::Mode::Ascii, 4096, "dcl ascii 4096");
    ok &= benchDcl(input, zlibPacked, dcl::Mode::Binary, 1024, "dcl binary 1024");

    // From file to file, both written through QSaveFile (synced, renamed in).
    const QString packed = folder.filePath(QStringLiteral("sample.dcl"));
    const QString unpacked = folder.filePath(QStringLiteral("sample.out"));
    const QString zPath = folder.filePath(QStringLiteral("sample.z"));
    const QString zOut = folder.filePath(QStringLiteral("sample.zout"));
    if (!writeFile(zPath, zlibPacked) || dcl::compressFile(sample, packed) != dcl::Status::Ok) {
        return 1;
    }
    bool files = true;
    veces::Lado extract, inflate;
    veces::alternar(kRepeats, extract, [&] { files &= dcl::extractFile(packed, unpacked) == dcl::Status::Ok; },
                    inflate, [&] { files &= inflateFile(zPath, zOut); });
    if (!files || readFile(unpacked) != input || readFile(zOut) != input) {
        std::printf("dcl files: round trip FAILED\n");
        return 1;
    }
    std::printf("dcl binary 4096, file>file\n");
    veces::informe("  decompress", extract, inflate, "zlib inflate file>file");
    return ok ? 0 : 1;
}
