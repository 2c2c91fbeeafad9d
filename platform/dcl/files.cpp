#include "platform/dcl/files.h"

#include "platform/dcl/explode.h"
#include "platform/dcl/implode.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace dcl {
namespace {

bool validArguments(Mode mode, unsigned dictionarySize, Status &status)
{
    if (mode != Mode::Binary && mode != Mode::Ascii) {
        status = Status::InvalidMode;
        return false;
    }
    if (std::find(std::begin(kDictionarySizes), std::end(kDictionarySizes), dictionarySize)
        == std::end(kDictionarySizes)) {
        status = Status::InvalidDictionarySize;
        return false;
    }
    return true;
}

// Opens both files and runs `convert` between them. The output goes to a temporary
// file that only replaces the destination once everything was written, so that a
// failure never leaves half a file under the destination's name.
template <typename Convert>
Status betweenFiles(const QString &source, const QString &destination, Convert convert)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return Status::OpenFailed;
    }
    QSaveFile out(destination);
    // A folder that does not let us create the temporary file may still let us
    // replace the destination in place.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly)) {
        return Status::CreateFailed;
    }
    const Status status = convert(in, out);
    if (status != Status::Ok) {
        out.cancelWriting();
        return status;
    }
    return out.commit() ? Status::Ok : Status::WriteFailed;
}

} // namespace

ByteSource deviceSource(QIODevice &device)
{
    return [&device](std::uint8_t *buffer, std::size_t capacity) -> std::ptrdiff_t {
        const qint64 got = device.read(reinterpret_cast<char *>(buffer), static_cast<qint64>(capacity));
        return got < 0 ? -1 : static_cast<std::ptrdiff_t>(got);
    };
}

ByteSink deviceSink(QIODevice &device)
{
    return [&device](const std::uint8_t *data, std::size_t size) {
        return device.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size))
               == static_cast<qint64>(size);
    };
}

Status compressDevice(QIODevice &source, QIODevice &destination, Mode mode, unsigned dictionarySize)
{
    return implode(deviceSource(source), deviceSink(destination), mode, dictionarySize);
}

Status extractDevice(QIODevice &source, QIODevice &destination)
{
    return explode(deviceSource(source), deviceSink(destination));
}

Status compressFile(const QString &source, const QString &destination, Mode mode, unsigned dictionarySize)
{
    Status status = Status::Ok;
    if (!validArguments(mode, dictionarySize, status)) {
        return status;
    }
    return betweenFiles(source, destination, [&](QIODevice &in, QIODevice &out) {
        return compressDevice(in, out, mode, dictionarySize);
    });
}

Status extractFile(const QString &source, const QString &destination)
{
    return betweenFiles(source, destination, [](QIODevice &in, QIODevice &out) {
        return extractDevice(in, out);
    });
}

} // namespace dcl
