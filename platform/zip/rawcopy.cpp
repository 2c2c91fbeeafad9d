// Entries copied from one archive into another by their raw bytes: the local
// header, the stored data and the central record as the source holds them,
// only the places changed. Nothing is decompressed, decrypted or checked
// against its checksum, so an entry no library would carry (encrypted, a
// second entry of one name, a checksum or size that does not hold) goes over
// as it is; only one whose bytes are not in the file at all cannot.

#include "platform/zip/archive.h"
#include "platform/zip/internal.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ziparchive {

namespace {

// Record signatures as le32 reads them from the file and put32 writes them back. The on-disk bytes
// run the other way: 0x04034b50 is stored as 50 4b 03 04.
constexpr quint32 kLocalSig = 0x04034b50;
constexpr quint32 kCentralSig = 0x02014b50;
constexpr quint32 kEndSig = 0x06054b50;
constexpr quint32 kEnd64Sig = 0x06064b50;
constexpr quint32 kLocator64Sig = 0x07064b50;
constexpr quint32 kDescriptorSig = 0x08074b50;
// Serves both as a mask for the low 32 bits and as the value a 32-bit field holds when the real
// number is kept in a ZIP64 field.
constexpr quint32 kMax32 = 0xFFFFFFFFu;

// The uchar casts matter: where char is signed, a byte of 0x80 or more would be sign-extended and
// spoil the upper bits. Bytes 34 12 give 0x1234.
quint16 le16(const char* p) { return quint16(uchar(p[0]) | uchar(p[1]) << 8); }
quint32 le32(const char* p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }
quint64 le64(const char* p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
void put64(QByteArray& b, quint64 v) {
    put32(b, quint32(v & kMax32));
    put32(b, quint32(v >> 32));
}
// Unlike put32, which appends, this overwrites four bytes already in place, so a copied record can
// be patched without shifting what follows.
void set32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}
void set64(char* p, quint64 v) {
    set32(p, quint32(v & kMax32));
    set32(p + 4, quint32(v >> 32));
}


// Must be called before anything else can change errno, since both the text and systemError come
// from it.
Result readFailure(const QString& what) {
    Result r{ZIP_ER_READ, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
    r.systemError = errno;
    return r;
}

// The central directory as its end record places it.
struct Directory {
    qint64 entries = 0;
    qint64 offset = 0;
    qint64 size = 0;
};

// Searches backwards for the end record, because a comment of unknown length may follow it. The
// offsets and counts given back are the ZIP64 ones when the plain record holds a marker and a
// ZIP64 locator stands right before it.
Result findDirectory(int fd, qint64 fileSize, Directory& d) {
    // The end record takes 22 bytes and its comment at most 65535, so the last 65557 bytes are
    // enough. In a file shorter than 22 bytes the search starts below zero and ends as
    // ZIP_ER_NOZIP.
    const qint64 tail = std::min<qint64>(fileSize, 22 + 65535);
    QByteArray b(tail, Qt::Uninitialized);
    if (detail::readAt(fd, b.data(), tail, fileSize - tail) != tail) return readFailure(QStringLiteral("archive"));
    qint64 at = tail - 22;
    while (at >= 0 && le32(b.constData() + at) != kEndSig) --at;
    if (at < 0) return Result{ZIP_ER_NOZIP, QStringLiteral("archive: no end of central directory")};
    const char* e = b.constData() + at;
    d.entries = le16(e + 10);
    d.size = le32(e + 12);
    d.offset = le32(e + 16);
    // From a position in the tail to one in the file: with 100000 bytes the tail starts at 34443,
    // so a record found at 65535 lies at 99978, exactly 22 bytes before the end.
    const qint64 endAt = fileSize - tail + at;
    // A full field may also be a true value, such as exactly 65535 entries. When no locator
    // signature is found the plain values therefore stand, and it is not an error.
    if ((d.entries == 0xFFFF || d.size == kMax32 || d.offset == kMax32) && endAt >= 20) {
        char loc[20];
        if (detail::readAt(fd, loc, 20, endAt - 20) != 20) return readFailure(QStringLiteral("archive"));
        if (le32(loc) == kLocator64Sig) {
            const qint64 at64 = qint64(le64(loc + 8));
            char e64[56];
            // 56 bytes is the fixed part of the ZIP64 end record, and the fields used below all
            // lie within it.
            if (at64 < 0 || at64 + 56 > fileSize || detail::readAt(fd, e64, 56, at64) != 56 || le32(e64) != kEnd64Sig)
                return Result{ZIP_ER_INCONS, QStringLiteral("archive: ZIP64 end record unreadable")};
            d.entries = qint64(le64(e64 + 32));
            d.size = qint64(le64(e64 + 40));
            d.offset = qint64(le64(e64 + 48));
        }
    }
    if (d.offset < 0 || d.size < 0 || d.offset + d.size > fileSize || d.entries < 0)
        return Result{ZIP_ER_INCONS, QStringLiteral("archive: central directory outside the file")};
    return {};
}

// A central record, its ZIP64 fields read.
struct Central {
    // Points into the buffer given to readCentral, so that buffer must outlive this struct and
    // stay unchanged.
    const char* at = nullptr;
    qint64 length = 0;
    quint16 flags = 0;
    quint64 compressed = 0;
    quint64 uncompressed = 0;
    quint64 localAt = 0;
    qint64 localAtField = -1;  // where in the record the offset is kept (for the new one)
};

// Parses one record at p with `left` bytes available, and refuses it when its signature is wrong
// or its variable parts run past them. The caller steps to the next record by `length`.
bool readCentral(const char* p, qint64 left, Central& c) {
    if (left < 46 || le32(p) != kCentralSig) return false;
    const quint16 nameLength = le16(p + 28), extraLength = le16(p + 30), commentLength = le16(p + 32);
    c.at = p;
    c.length = 46 + nameLength + extraLength + commentLength;
    if (c.length > left) return false;
    c.flags = le16(p + 8);
    c.compressed = le32(p + 20);
    c.uncompressed = le32(p + 24);
    c.localAt = le32(p + 42);
    c.localAtField = 42;
    const bool big = c.compressed == kMax32 || c.uncompressed == kMax32 || c.localAt == kMax32;
    if (!big) return true;
    // ZIP64 values sit in an extra field of id 1. The extra area is a chain of blocks, each with a
    // 2-byte id, a 2-byte size and that many bytes.
    const char* x = p + 46 + nameLength;
    const char* end = x + extraLength;
    while (x + 4 <= end) {
        const quint16 id = le16(x), size = le16(x + 2);
        if (x + 4 + size > end) break;
        if (id == 0x0001) {
            const char* f = x + 4;
            const char* fEnd = f + size;
            // The 64-bit values have no labels: each is present only if its 32-bit field is full,
            // always in the order uncompressed, compressed, offset. Testing them in another order
            // would read one as another. With a 5-byte name, this block first and only the offset
            // full, the offset lies at 46 + 5 + 4 = 55, which becomes localAtField.
            if (c.uncompressed == kMax32 && f + 8 <= fEnd) c.uncompressed = le64(f), f += 8;
            if (c.compressed == kMax32 && f + 8 <= fEnd) c.compressed = le64(f), f += 8;
            if (c.localAt == kMax32 && f + 8 <= fEnd) {
                c.localAt = le64(f);
                c.localAtField = f - p;
            }
            return true;
        }
        x += 4 + size;
    }
    return true;
}

// Output written a block at a time.
struct Writer {
    int fd;
    qint64 at = 0;
    QByteArray pending;
    int error = 0;
    // Writes at explicit offsets, so the descriptor's own file position is neither used nor moved.
    // With no descriptor the bytes are only counted, which keeps position() advancing.
    bool flush() {
        if (fd < 0) {
            at += pending.size();
            pending.clear();
            return true;
        }
        qint64 done = 0;
        while (done < pending.size()) {
            const ssize_t n = ::pwrite(fd, pending.constData() + done, size_t(pending.size() - done), off_t(at));
            // A signal may interrupt the call before anything is written; the same bytes are then
            // tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write of zero bytes sets no errno, so EIO stands in for it; going round again
                // could loop for ever.
                error = n < 0 ? errno : EIO;
                return false;
            }
            done += n;
            at += n;
        }
        pending.clear();
        return true;
    }
    // Gathers about 1 MiB before writing, so a disk error may surface only on a later call, and
    // the last bytes reach the file only through a final flush().
    bool write(const char* data, qint64 size) {
        pending.append(data, size);
        return pending.size() < (1 << 20) || flush();
    }
    // The place the next byte will take in the output, bytes still pending included. Local header
    // and directory offsets are taken from it.
    qint64 position() const { return at + pending.size(); }
};

}  // namespace

// Loads the source's central directory whole before touching the output, then copies entry by
// entry, gathering the patched central records to write after the last entry's data. An entry is
// checked for its place in the file before its first byte is written, so one left out leaves no
// trace in the output.
Result copyEntriesRaw(int from, const QList<qint64>& indices, int to, QList<qint64>& unreadable,
                      const QByteArray& comment) {
    unreadable.clear();
    struct stat st {};
    if (::fstat(from, &st) != 0) return readFailure(QStringLiteral("archive"));
    const qint64 fileSize = st.st_size;
    Directory d;
    if (const Result r = findDirectory(from, fileSize, d); !r.ok()) return r;
    QByteArray directory(d.size, Qt::Uninitialized);
    if (detail::readAt(from, directory.data(), d.size, d.offset) != d.size) return readFailure(QStringLiteral("archive"));

    // Where each record starts, by its place.
    QList<qint64> starts;
    // The entry count comes from the file and may be absurd. A record takes at least 46 bytes, so
    // the directory's size caps what is reserved.
    starts.reserve(qsizetype(std::min<qint64>(d.entries, d.size / 46 + 1)));
    for (qint64 at = 0; at < d.size && starts.size() < d.entries;) {
        Central c;
        // Records can only be found one after another, so the first bad one ends the list; places
        // after it are then reported as unreadable.
        if (!readCentral(directory.constData() + at, d.size - at, c)) break;
        starts << at;
        at += c.length;
    }

    // Comes after the source's directory is read, so a source without a usable one leaves `to` as
    // it was. The two descriptors must be of different files, since entry data is still read from
    // `from` after this.
    if (to >= 0 && ::ftruncate(to, 0) != 0) {
        Result r{ZIP_ER_WRITE, QStringLiteral("archive: ") + QString::fromLocal8Bit(std::strerror(errno))};
        r.systemError = errno;
        return r;
    }
    Writer out{to, 0, {}, 0};
    QByteArray central;
    qint64 count = 0;
    QByteArray header;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Uses the error kept by the writer, not errno, which later calls may have changed.
    auto writeFailure = [&] {
        Result r{ZIP_ER_WRITE, QStringLiteral("archive: ") + QString::fromLocal8Bit(std::strerror(out.error))};
        r.systemError = out.error;
        return r;
    };
    // An index given twice is copied twice, each copy with its own local header and central
    // record.
    for (const qint64 i : indices) {
        Central c;
        if (i < 0 || i >= starts.size() ||
            !readCentral(directory.constData() + starts.at(i), d.size - starts.at(i), c)) {
            unreadable << i;
            continue;
        }
        // The local header, within the file, then the data within it.
        char fixed[30];
        const qint64 localAt = qint64(c.localAt);
        // The unsigned comparison comes first: a 64-bit offset too large for qint64 would turn
        // negative once cast and pass the second test.
        if (c.localAt > quint64(fileSize) || localAt + 30 > fileSize || detail::readAt(from, fixed, 30, localAt) != 30 ||
            le32(fixed) != kLocalSig) {
            unreadable << i;
            continue;
        }
        // The lengths come from the local header and not from the central record, as the two may
        // carry different extra fields.
        const qint64 headerLength = 30 + le16(fixed + 26) + le16(fixed + 28);
        const qint64 dataAt = localAt + headerLength;
        // Also catches a header whose name or extra field runs past the end, even for an entry
        // with no data.
        if (c.compressed > quint64(fileSize) || dataAt + qint64(c.compressed) > fileSize) {
            unreadable << i;
            continue;
        }
        header.resize(headerLength);
        if (detail::readAt(from, header.data(), headerLength, localAt) != headerLength) {
            unreadable << i;
            continue;
        }
        // Whether the local header has a ZIP64 field decides if the sizes after the data take 8
        // bytes or 4, which a reader has to know to step over them.
        bool local64 = false;
        for (qint64 x = 30 + le16(fixed + 26); x + 4 <= headerLength;) {
            const quint16 id = le16(header.constData() + x), size = le16(header.constData() + x + 2);
            if (id == 0x0001) local64 = true;
            x += 4 + size;
        }
        const qint64 newAt = out.position();
        if (!out.write(header.constData(), headerLength)) return writeFailure();
        for (qint64 done = 0; to >= 0 && done < qint64(c.compressed);) {
            const qint64 n = std::min<qint64>(buffer.size(), qint64(c.compressed) - done);
            // The range was checked above, so a short read here is a failure of the file itself.
            // Part of the entry may already be out, so the whole call fails instead of skipping
            // it.
            if (detail::readAt(from, buffer.data(), n, dataAt + done) != n) return readFailure(QStringLiteral("archive"));
            if (!out.write(buffer.constData(), n)) return writeFailure();
            done += n;
        }
        // Sizes and checksum after the data, as its flag says, written anew
        // from the central record.
        if (c.flags & 0x0008) {
            QByteArray descriptor;
            put32(descriptor, kDescriptorSig);
            put32(descriptor, le32(c.at + 16));
            if (local64) {
                put64(descriptor, c.compressed);
                put64(descriptor, c.uncompressed);
            } else {
                put32(descriptor, quint32(c.compressed));
                put32(descriptor, quint32(c.uncompressed));
            }
            if (!out.write(descriptor.constData(), descriptor.size())) return writeFailure();
        }
        // The central record as it was, at its new place.
        QByteArray record(c.at, c.length);
        // An existing ZIP64 offset is rewritten where it stands, its 32-bit field left full.
        // Otherwise the plain field is enough, but only below 0xFFFFFFFF, as that value itself
        // means "see ZIP64".
        if (c.localAtField != 42 || quint64(newAt) < kMax32) {
            if (c.localAtField == 42)
                set32(record.data() + 42, quint32(newAt));
            else
                set64(record.data() + c.localAtField, quint64(newAt));
        } else {
            // Beyond 4 GiB and no ZIP64 place for it: one added.
            const quint16 nameLength = le16(c.at + 28), extraLength = le16(c.at + 30);
            QByteArray extra;
            put16(extra, 0x0001);
            put16(extra, 8);
            put64(extra, quint64(newAt));
            record.insert(46 + nameLength + extraLength, extra);
            set32(record.data() + 42, kMax32);
            const quint16 longer = quint16(extraLength + extra.size());
            record[30] = char(longer & 0xFF);
            record[31] = char(longer >> 8);
        }
        central += record;
        ++count;
    }
    const qint64 directoryAt = out.position();
    if (!out.write(central.constData(), central.size())) return writeFailure();
    central.clear();
    const qint64 directorySize = out.position() - directoryAt;
    // The limits themselves count as too big, because a plain field holding 0xFFFF or 0xFFFFFFFF
    // is read as a marker. 70000 entries need the ZIP64 records; 65534 in a small archive do not.
    const bool big = count >= 0xFFFF || directoryAt >= qint64(kMax32) || directorySize >= qint64(kMax32);
    QByteArray end;
    if (big) {
        const qint64 end64At = out.position();
        put32(end, kEnd64Sig);
        // The record's size leaves out its own signature and this 8-byte field: 56 - 12 = 44. The
        // 45 that follows twice is version 4.5, the one that brought ZIP64.
        put64(end, 44);
        put16(end, 45);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(end, quint64(count));
        put64(end, quint64(count));
        put64(end, quint64(directorySize));
        put64(end, quint64(directoryAt));
        // The locator has to stand directly before the plain end record, as findDirectory looks
        // for it exactly 20 bytes ahead of that.
        put32(end, kLocator64Sig);
        put32(end, 0);
        put64(end, quint64(end64At));
        put32(end, 1);
    }
    // The length field has 16 bits, so a longer comment is cut to 65535 bytes.
    const QByteArray note = comment.left(0xFFFF);
    put32(end, kEndSig);
    put16(end, 0);
    put16(end, 0);
    // With ZIP64 in use all the plain fields are filled with markers, even those whose value would
    // fit, so a reader takes every number from the ZIP64 record.
    put16(end, big ? 0xFFFF : quint16(count));
    put16(end, big ? 0xFFFF : quint16(count));
    put32(end, big ? kMax32 : quint32(directorySize));
    put32(end, big ? kMax32 : quint32(directoryAt));
    put16(end, quint16(note.size()));
    end += note;
    if (!out.write(end.constData(), end.size()) || !out.flush()) return writeFailure();
    return {};
}

Result archiveComment(int fd, QByteArray& comment) {
    comment.clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return readFailure(QStringLiteral("archive"));
    const qint64 fileSize = st.st_size;
    const qint64 tail = std::min<qint64>(fileSize, 22 + 65535);
    QByteArray b(tail, Qt::Uninitialized);
    if (detail::readAt(fd, b.data(), tail, fileSize - tail) != tail) return readFailure(QStringLiteral("archive"));
    for (qint64 at = tail - 22; at >= 0; --at) {
        if (le32(b.constData() + at) != kEndSig) continue;
        const quint16 length = le16(b.constData() + at + 20);
        // The signature may also occur by chance inside the comment, so a match counts only if its
        // comment ends exactly at the end of the file. With the 5-byte comment "marca" the record
        // starts 27 bytes before the end.
        if (at + 22 + length != tail) continue;
        comment = b.mid(at + 22, length);
        return {};
    }
    return Result{ZIP_ER_NOZIP, QStringLiteral("archive: no end of central directory")};
}

}  // namespace ziparchive
