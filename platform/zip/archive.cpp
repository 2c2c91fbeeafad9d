/*
 * Reads, checks, rewrites and unpacks zip archives through libzip, held in memory, behind an open
 * descriptor or under a path. Each operation opens its archive into an ArchivePtr, which discards
 * it on every early return. New entries are only registered at first: zip_close does the reading,
 * packing and writing, so the buffers, descriptors and source archives behind them must live until
 * it returns. After a successful zip_close the pointer is released, because libzip has freed the
 * archive by then. Failures travel back as Result values, with libzip's codes or this module's
 * own.
 */
#include "platform/zip/archive.h"
#include "platform/zip/internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ziparchive {

// Repeats pread until `size` bytes are in, so a short count means the end of the file and nothing
// else: asking for 1000 bytes at 900 in a file of 950 returns 50. A failed read returns -1 even
// when earlier rounds brought bytes. The descriptor's own position is not used or moved.
qint64 detail::readAt(int fd, char* into, qint64 size, qint64 at) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

namespace {

Result failure(int code, const QString& message) { return Result{code, message}; }

// Turns a libzip error into a Result. The text belongs to `error`, so this has to run before
// zip_error_fini or before the archive or entry that owns the error is closed.
Result libzipFailure(zip_error_t* error, const QString& what) {
    const int code = zip_error_code_zip(error);
    // A libzip code of 0 would read as success, so it is replaced: what comes out of here carries
    // a non-zero code.
    Result r = failure(code == 0 ? ZIP_ER_INTERNAL : code,
                       what + QStringLiteral(": ") + QString::fromLocal8Bit(zip_error_strerror(error)));
    // The system code is an errno only for errors of the system type; for zlib errors the same
    // field holds a zlib code, so it is not passed on.
    if (zip_error_system_type(error) == ZIP_ET_SYS) r.systemError = zip_error_code_system(error);
    return r;
}

Result archiveFailure(zip_t* za, const QString& what) { return libzipFailure(zip_get_error(za), what); }

// `src` added as the entry `name`, deflated, with its time where given; on a
// failure the source is freed if the archive did not take it.
Result addEntry(zip_t* za, zip_source_t* src, const QString& name, const QDateTime& modified) {
    const QByteArray n = name.toUtf8();
    // Without ZIP_FL_OVERWRITE libzip refuses a name the archive already has, so a duplicate ends
    // in a failure and does not replace the earlier entry.
    const zip_int64_t index = zip_file_add(za, n.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return archiveFailure(za, name);
    }
    // From here on the archive owns the source. A failure below must not free it again: discarding
    // the archive does that.
    if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0 ||
        (modified.isValid() && zip_file_set_mtime(za, zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0) < 0))
        return archiveFailure(za, name);
    return {};
}

// Discards without writing, so an archive dropped on an error path changes nothing under its path.
// This is also what frees the archive after a failed zip_close, which leaves it allocated.
struct Closer {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, Closer>;

// Opens by path. `out` is set only on success, and the caller's flags decide between reading and
// starting a new archive.
Result openArchive(const QString& archive, int flags, ArchivePtr& out) {
    int errorCode = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), flags, &errorCode);
    if (!za) {
        zip_error_t error;
        // zip_open reports a bare number. Building a full error from it also picks up errno for
        // system errors, so no other call may come between the two.
        zip_error_init_with_code(&error, errorCode);
        const Result r = libzipFailure(&error, archive);
        zip_error_fini(&error);
        return r;
    }
    out.reset(za);
    return {};
}

// Opens without ZIP_CHECKCONS, unlike the strict opens over buffers and descriptors, so libzip's
// extra consistency checks are not made for archives read by path.
Result openForReading(const QString& archive, ArchivePtr& out) { return openArchive(archive, ZIP_RDONLY, out); }

// Registers a file under its bare name, without its folder. The file is looked for here but its
// content is read during zip_close, so it has to stay in place until then.
Result addFile(zip_t* za, const QString& path, const QByteArray& password) {
    if (!QFileInfo(path).isFile()) return failure(ZIP_ER_NOENT, path + QStringLiteral(": no such file"));
    zip_source_t* src = zip_source_file(za, QFile::encodeName(path).constData(), 0, -1);
    if (!src) return archiveFailure(za, path);
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    // ZIP_FL_OVERWRITE makes the last one win when two paths end in the same file name: "a/x.txt"
    // and then "b/x.txt" leave one entry, "x.txt", with the content of the second.
    const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        return archiveFailure(za, path);
    }
    if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0)
        return archiveFailure(za, path);
    // An empty password means no encryption. Otherwise the entry is encrypted with AES-256, and
    // the name stays readable in the directory.
    if (!password.isEmpty() &&
        zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) < 0)
        return archiveFailure(za, path);
    return {};
}

// Unpacks one entry through a QSaveFile, which writes to a temporary file and renames it over
// `target` in commit(). Until then a file already there keeps its content, and an entry that fails
// halfway leaves it unchanged.
Result extractEntry(zip_t* za, zip_uint64_t index, const QString& target) {
    zip_file_t* zf = zip_fopen_index(za, index, 0);
    if (!zf) return archiveFailure(za, target);
    QSaveFile out(target);
    Result r;
    if (!out.open(QIODevice::WriteOnly)) {
        r = failure(WriteFailed, target + QStringLiteral(": ") + out.errorString());
    } else {
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(zf, buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, n) != n) {
                r = failure(WriteFailed, target + QStringLiteral(": ") + out.errorString());
                break;
            }
        }
        // The loop ends with n at 0 at the end of the entry and below 0 on a read error, a
        // checksum mismatch or a wrong password included. This must be tested before commit(), or
        // damaged data would take the target's place.
        if (r.ok() && n < 0) r = libzipFailure(zip_file_get_error(zf), target);
        if (r.ok() && !out.commit()) r = failure(WriteFailed, target + QStringLiteral(": ") + out.errorString());
    }
    zip_fclose(zf);
    return r;
}

// The archive over the source `src` (nullptr when it could not be made,
// `error` saying why): read only (checked whole), or a new one written there.
// The source is the archive's once open, freed when not; `error` is done with.
Result openSource(zip_source_t* src, zip_error_t& error, bool write, ArchivePtr& out) {
    zip_t* za =
        src ? zip_open_from_source(src, write ? (ZIP_CREATE | ZIP_TRUNCATE) : (ZIP_RDONLY | ZIP_CHECKCONS), &error)
            : nullptr;
    if (src && !za) zip_source_free(src);
    // The Result takes its text from `error`, so it is built before the zip_error_fini below.
    const Result r = za ? Result{} : libzipFailure(&error, QStringLiteral("archive"));
    zip_error_fini(&error);
    if (za) out.reset(za);
    return r;
}

// An archive over bytes in memory: read only, or (bytes empty and `write`)
// a new one whose bytes the buffer keeps after zip_close.
Result openBuffer(const QByteArray& bytes, bool write, ArchivePtr& out, zip_source_t** kept = nullptr) {
    zip_error_t error;
    zip_error_init(&error);
    // The last argument but one is 0: libzip neither copies nor frees the bytes. The caller's
    // array must stay alive and unchanged for as long as the archive is open.
    zip_source_t* src = zip_source_buffer_create(bytes.isEmpty() ? nullptr : bytes.constData(),
                                                 zip_uint64_t(bytes.size()), 0, &error);
    const Result r = openSource(src, error, write, out);
    if (r.ok() && kept) {
        // The archive drops its reference when it is closed. This second one keeps the buffer, and
        // the finished archive in it, readable afterwards; the caller has to give it back with
        // zip_source_free.
        zip_source_keep(src);
        *kept = src;
    }
    return r;
}

// All the bytes a buffer source holds.
bool sourceBytes(zip_source_t* src, QByteArray& out) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is usable only when its bit in `valid` is set. The open comes last in the chain, so
    // no failure before it leaves the source open.
    if (zip_source_stat(src, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(src) < 0) return false;
    out.resize(qsizetype(st.size));
    qint64 done = 0;
    while (done < out.size()) {
        const zip_int64_t n = zip_source_read(src, out.data() + done, zip_uint64_t(out.size() - done));
        if (n <= 0) break;
        done += n;
    }
    zip_source_close(src);
    // A source that ends early or fails makes this false, with `out` already at its full size: the
    // bytes count only when the result is true.
    return done == out.size();
}

// A source over a descriptor the caller holds: read with pread and, for a
// new archive, written with pwrite, so that the descriptor's own place never
// moves and nothing is opened again by a name. The descriptor is never closed
// here.
struct DescriptorSource {
    int fd = -1;
    zip_uint64_t readAt = 0;
    zip_uint64_t writeAt = 0;
    zip_uint64_t written = 0;  // the end of what this write put in
    // The file's size while it is read (an archive read is held by its
    // reader, and changes only by a write through this source).
    zip_int64_t knownSize = -1;
    // Small reads (a directory read record by record, local headers) served
    // from one block read ahead, while the file is only read.
    QByteArray ahead;
    // File offset of the first byte in `ahead`. The block covers the bytes from aheadAt up to, but
    // not including, aheadAt + ahead.size().
    zip_uint64_t aheadAt = 0;
    zip_error_t error{};

    // libzip calls back through a plain function pointer; `state` is the object given to
    // zip_source_function_create.
    static zip_int64_t call(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        return static_cast<DescriptorSource*>(state)->run(data, len, cmd);
    }

    // Takes errno as it stands, so it has to follow the failed system call directly. The error
    // kept here is what libzip fetches with ZIP_SOURCE_ERROR.
    zip_int64_t fail(int ze) {
        zip_error_set(&error, ze, errno);
        return -1;
    }

    // As many bytes from `at` as there are, up to `size`; -1 on a failed read.
    qint64 fill(char* into, qint64 size, zip_uint64_t at) const {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(at + zip_uint64_t(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            done += n;
        }
        return done;
    }

    // Asks the file system each time and on failure sets the error itself, so callers just pass
    // the -1 on.
    zip_int64_t size() {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return fail(ZIP_ER_READ);
        return zip_int64_t(st.st_size);
    }

    zip_int64_t run(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            readAt = 0;
            // A known size marks the source as being read, which turns the read-ahead on and
            // spares an fstat for each seek.
            knownSize = size();
            return knownSize < 0 ? -1 : 0;
        case ZIP_SOURCE_READ: {
            constexpr zip_uint64_t kBlock = 1 << 16;
            // Reads under 16384 bytes go through a block of 65536; larger ones go straight to
            // pread, since copying them through the block would gain nothing.
            if (knownSize >= 0 && len < kBlock / 4) {
                // The block is refilled unless it covers the whole request. With readAt at 100000
                // and 46 bytes wanted, a block from 100000 is read; the next 30 bytes, at 100046,
                // then come from memory.
                if (readAt < aheadAt || readAt + len > aheadAt + zip_uint64_t(ahead.size())) {
                    ahead.resize(qsizetype(kBlock));
                    const qint64 n = fill(ahead.data(), qint64(kBlock), readAt);
                    if (n < 0) return fail(ZIP_ER_READ);
                    ahead.resize(qsizetype(n));
                    aheadAt = readAt;
                }
                // Near the end of the file the block is shorter than the request. With 10 bytes
                // left and 30 wanted this returns 10, and the next read gets 0, which libzip takes
                // as the end.
                const zip_uint64_t n = std::min<zip_uint64_t>(len, aheadAt + zip_uint64_t(ahead.size()) - readAt);
                std::memcpy(data, ahead.constData() + (readAt - aheadAt), size_t(n));
                readAt += n;
                return zip_int64_t(n);
            }
            for (;;) {
                // One pread may return less than asked for. libzip accepts a short count and asks
                // again, so only an interrupted call is repeated here.
                const ssize_t n = ::pread(fd, data, size_t(len), off_t(readAt));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return fail(ZIP_ER_READ);
                readAt += zip_uint64_t(n);
                return n;
            }
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // The macro checks that `len` has room for the structure and sets `error` when it has
            // not. Only the size is filled in and marked valid, so an entry's time has to be set
            // separately, as addEntry does.
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
            if (!st) return -1;
            const zip_int64_t n = size();
            if (n < 0) return -1;
            zip_stat_init(st);
            st->size = zip_uint64_t(n);
            st->valid = ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t n = knownSize >= 0 ? knownSize : size();
            if (n < 0) return -1;
            // Works out the new position from the offset and origin in `data` and refuses one
            // outside 0 to n, so readAt stays within the file.
            const zip_int64_t at = zip_source_seek_compute_offset(readAt, zip_uint64_t(n), data, len, &error);
            if (at < 0) return -1;
            readAt = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return zip_int64_t(readAt);
        case ZIP_SOURCE_BEGIN_WRITE:
            // Writing makes the known size and the block stale. With the size at -1, reads bypass
            // the block and seeks ask for the size afresh.
            knownSize = -1;
            ahead.clear();
            // The old content goes here, before the first byte is written, so a write that fails
            // later cannot bring it back.
            if (::ftruncate(fd, 0) != 0) return fail(ZIP_ER_WRITE);
            writeAt = written = 0;
            return 0;
        case ZIP_SOURCE_WRITE: {
            zip_uint64_t done = 0;
            // pwrite may take only part of the data, so it is repeated until all `len` bytes are
            // written; libzip is given either the full count or an error.
            while (done < len) {
                const ssize_t n = ::pwrite(fd, static_cast<const char*>(data) + done, size_t(len - done),
                                           off_t(writeAt + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return fail(ZIP_ER_WRITE);
                done += zip_uint64_t(n);
            }
            writeAt += done;
            // Going back to patch a header must not shorten the archive. After 130 bytes, a seek
            // to 0 and a rewrite of 30 leave writeAt at 30 and `written` at 130.
            written = std::max(written, writeAt);
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            // The limit is `written`, not the file's size: libzip can go back over what it wrote
            // but not leave a gap beyond it.
            const zip_int64_t at = zip_source_seek_compute_offset(writeAt, written, data, len, &error);
            if (at < 0) return -1;
            writeAt = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return zip_int64_t(writeAt);
        case ZIP_SOURCE_COMMIT_WRITE:
            // Whatever an earlier content left beyond this one's end goes.
            if (::ftruncate(fd, off_t(written)) != 0) return fail(ZIP_ER_WRITE);
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // There is no saved copy to put back, so the file keeps what had been written before
            // the failure.
            return 0;
        case ZIP_SOURCE_REMOVE:
            // Removing empties the file: there is only a descriptor here, no name to unlink.
            if (::ftruncate(fd, 0) != 0) return fail(ZIP_ER_WRITE);
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&error);
            // Nothing may touch the object after this, neither in this function nor through the
            // source.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // libzip decides from this list whether the source can seek and be written. A command
            // handled above but left out here counts as unsupported, and one listed needs its
            // case. The -1 ends the variable arguments.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE,
                ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        default:
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// A source (freed by libzip, or by the caller when libzip never took it) over `fd`.
zip_source_t* descriptorSource(int fd, zip_error_t* error) {
    // Until the source exists nobody else owns this state, so a failed creation deletes it below.
    // Afterwards ZIP_SOURCE_FREE does.
    auto* state = new DescriptorSource;
    state->fd = fd;
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function_create(&DescriptorSource::call, state, error);
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
    }
    return src;
}

// The archive on `fd`: read only (checked whole unless `tolerant`), or a new
// one written there.
Result openDescriptor(int fd, bool write, ArchivePtr& out, bool tolerant = false) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = descriptorSource(fd, &error);
    // Tolerance applies to reading only; a new archive has nothing to check. The tolerant path
    // below follows openSource step by step but leaves out ZIP_CHECKCONS.
    if (!tolerant || write) return openSource(src, error, write, out);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    if (src && !za) zip_source_free(src);
    const Result r = za ? Result{} : libzipFailure(&error, QStringLiteral("archive"));
    zip_error_fini(&error);
    if (za) out.reset(za);
    return r;
}

using detail::readAt;

// The entries of `source` at `keep` added to `za` as they are stored
// (nothing is packed again), each under its name's own bytes and with its time.
Result carryOver(zip_t* za, zip_t* source, const QList<qint64>& keep) {
    for (const qint64 i : keep) {
        // The raw name is copied byte for byte, so an old name that is not UTF-8 survives the
        // rewrite. The decoded form serves only for error messages.
        const char* raw = zip_get_name(source, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw) return failure(EntryOutOfRange, QStringLiteral("archive: no entry %1").arg(i));
        const QByteArray n(raw);
        const QString name = QString::fromUtf8(n);
        // ZIP_FL_COMPRESSED hands over the packed bytes as they lie in `source`. They are read
        // during zip_close of `za`, so `source` must still be open then.
        zip_source_t* src = zip_source_zip(za, source, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        if (!src) return archiveFailure(za, name);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(source, zip_uint64_t(i), 0, &st);
        // Its bytes as they are: marked UTF-8 only where they are.
        const zip_int64_t index = zip_file_add(za, n.constData(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(src);
            return archiveFailure(za, name);
        }
        // With no recorded time, or after a failed stat, the bit is unset in the zeroed structure
        // and no time is set.
        if ((st.valid & ZIP_STAT_MTIME) && zip_file_set_mtime(za, zip_uint64_t(index), st.mtime, 0) < 0)
            return archiveFailure(za, name);
    }
    return {};
}

// The places of the entries named `keep` in `source`.
Result placesOf(zip_t* source, const QStringList& keep, QList<qint64>& places) {
    for (const QString& name : keep) {
        // Resolves names to indexes in the order of `keep`. The first name not found ends the
        // search with an error, so nothing is dropped from the new archive unnoticed.
        const zip_int64_t i = zip_name_locate(source, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (i < 0) return failure(EntryOutOfRange, QStringLiteral("archive: no entry \"%1\"").arg(name));
        places << i;
    }
    return {};
}

// The entry at `i`, as listed.
Result entryInfo(zip_t* za, zip_uint64_t i, EntryInfo& e) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, ZIP_FL_ENC_GUESS, &st) < 0) return archiveFailure(za, QStringLiteral("archive"));
    e.name = QString::fromUtf8(st.name);
    // The name above may have been converted to UTF-8 by libzip; this one is the stored bytes, for
    // telling apart names that look alike once decoded.
    const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    e.rawName = raw ? QByteArray(raw) : QByteArray();
    e.index = qint64(i);
    e.size = qint64(st.size);
    if (st.valid & ZIP_STAT_MTIME) e.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
    // An entry counts as encrypted only when libzip knows its method and that method is not
    // "none".
    e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    return {};
}

// The entry at `i` read whole into `e` (see checkArchive); fails only when
// the file itself cannot be read.
Result readWhole(zip_t* za, zip_uint64_t i, EntryCheck& e, bool compared, int compareFd, QByteArray& buffer,
                 QByteArray& other) {
    zip_file_t* zf = zip_fopen_index(za, i, 0);
    if (!zf) {
        // Two kinds of failure part here. ZIP_ER_READ means the archive file could not be read and
        // ends the whole check; any other error concerns this entry, goes into `fault`, and lets
        // the caller go on to the next.
        zip_error_t* error = zip_get_error(za);
        if (zip_error_code_zip(error) == ZIP_ER_READ) return archiveFailure(za, e.info.name);
        e.fault = QString::fromLocal8Bit(zip_error_strerror(error));
        // The error would otherwise stay on the archive and could be taken for that of a later
        // entry.
        zip_error_clear(za);
        return {};
    }
    qint64 at = 0;
    bool same = true;
    zip_int64_t n = 0;
    // The checksum is compared as the last bytes are read: a mismatch fails that read.
    while ((n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        // Gathers the first 16 bytes, across several reads if they come in small pieces: after 10
        // bytes, only 6 more are taken.
        if (e.head.size() < 16) e.head.append(buffer.constData(), std::min<qsizetype>(16 - e.head.size(), n));
        // After the first difference the other file is no longer read, but the entry is still read
        // to its end so that its checksum gets tested.
        if (compared && same) {
            const qint64 m = readAt(compareFd, other.data(), n, at);
            same = m == n && std::memcmp(buffer.constData(), other.constData(), size_t(n)) == 0;
        }
        at += n;
    }
    if (n < 0) {
        zip_error_t* error = zip_file_get_error(zf);
        if (zip_error_code_zip(error) == ZIP_ER_READ) {
            const Result r = libzipFailure(error, e.info.name);
            zip_fclose(zf);
            return r;
        }
        e.fault = QString::fromLocal8Bit(zip_error_strerror(error));
    } else if (at != e.info.size) {
        // The checksum held, but not the size the directory records.
        e.fault = QStringLiteral("%1 bytes read, %2 recorded").arg(at).arg(e.info.size);
    } else if (compared && (!same || readAt(compareFd, other.data(), 1, at) != 0)) {
        e.fault = QStringLiteral("read back other than written");
    } else {
        e.intact = true;
    }
    zip_fclose(zf);
    return {};
}

}  // namespace

// Lists from the directory alone, without unpacking. The strict open comes first, so an
// inconsistent archive gives an error and an empty list.
Result listEntries(const QByteArray& bytes, QList<EntryInfo>& entries) {
    entries.clear();
    ArchivePtr za;
    if (const Result r = openBuffer(bytes, false, za); !r.ok()) return r;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0)
            return archiveFailure(za.get(), QStringLiteral("archive"));
        EntryInfo e;
        e.name = QString::fromUtf8(st.name);
        e.size = qint64(st.size);
        if (st.valid & ZIP_STAT_MTIME) e.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        entries << e;
    }
    return {};
}

// Builds the new archive in memory: kept entries first, in the order of `keep`, then the added
// ones. `out` is filled only after zip_close has succeeded and stays empty on the failures before
// that.
Result rewriteArchive(const QByteArray& from, const QStringList& keep, const QList<NewEntry>& add, QByteArray& out) {
    out.clear();
    // libzip writes no archive at all when there are no entries, so this case is refused
    // beforehand.
    if (keep.isEmpty() && add.isEmpty()) return failure(NothingToPack, QStringLiteral("archive: no entries"));
    // Declared before `za` so that it is destroyed after it: the carried entries of `za` read from
    // this archive. With nothing to keep it stays null, and `from` may be empty.
    ArchivePtr source;
    if (!keep.isEmpty())
        if (const Result r = openBuffer(from, false, source); !r.ok()) return r;
    zip_source_t* kept = nullptr;
    ArchivePtr za;
    if (const Result r = openBuffer(QByteArray(), true, za, &kept); !r.ok()) return r;
    // Gives back the extra reference taken by openBuffer on every way out, including the
    // successful one.
    struct Freer {
        zip_source_t* src;
        ~Freer() { zip_source_free(src); }
    } freer{kept};
    QList<qint64> places;
    if (source)
        if (const Result r = placesOf(source.get(), keep, places); !r.ok()) return r;
    if (const Result r = carryOver(za.get(), source.get(), places); !r.ok()) return r;
    for (const NewEntry& e : add) {
        zip_source_t* src = zip_source_buffer(za.get(), e.data.constData(), zip_uint64_t(e.data.size()), 0);
        if (!src) return archiveFailure(za.get(), e.name);
        if (const Result r = addEntry(za.get(), src, e.name, e.modified); !r.ok()) return r;
    }
    if (zip_close(za.get()) < 0) return archiveFailure(za.get(), QStringLiteral("archive"));
    // zip_close has freed the archive, so the pointer must let go without discarding it a second
    // time.
    za.release();
    if (!sourceBytes(kept, out)) return failure(ZIP_ER_INTERNAL, QStringLiteral("archive: not written"));
    return {};
}

// Unpacks every entry, not only the one named, so that each checksum is tested. With an empty
// `name` it is a pure check and `data` stays empty.
Result readBack(const QByteArray& bytes, const QString& name, QByteArray& data) {
    data.clear();
    ArchivePtr za;
    if (const Result r = openBuffer(bytes, false, za); !r.ok()) return r;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    bool found = name.isEmpty();
    QByteArray buffer(65536, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const bool wanted = !name.isEmpty() && raw && QString::fromUtf8(raw) == name;
        zip_file_t* zf = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
        if (!zf) return archiveFailure(za.get(), raw ? QString::fromUtf8(raw) : QStringLiteral("archive"));
        zip_int64_t n = 0;
        // The checksum is compared as the last bytes are read: a mismatch fails that read.
        while ((n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            if (wanted) data.append(buffer.constData(), qsizetype(n));
        Result r;
        if (n < 0) r = libzipFailure(zip_file_get_error(zf), QString::fromUtf8(raw));
        zip_fclose(zf);
        if (!r.ok()) return r;
        found = found || wanted;
    }
    if (!found) return failure(EntryOutOfRange, QStringLiteral("archive: no entry \"%1\"").arg(name));
    return {};
}

// Reads each entry in full and records its state in `entries`; a damaged entry does not make the
// Result fail. Entries called `compareName` are also compared with the file behind `compareFd`. A
// negative descriptor or an empty name turns the comparison off.
Result checkArchive(int fd, QList<EntryCheck>& entries, const QString& compareName, int compareFd) {
    entries.clear();
    ArchivePtr za;
    if (const Result r = openDescriptor(fd, false, za); !r.ok()) return r;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    QByteArray other(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        EntryCheck e;
        if (const Result r = entryInfo(za.get(), zip_uint64_t(i), e.info); !r.ok()) return r;
        const bool compared = compareFd >= 0 && !compareName.isEmpty() && e.info.name == compareName;
        if (const Result r = readWhole(za.get(), zip_uint64_t(i), e, compared, compareFd, buffer, other); !r.ok())
            return r;
        entries << e;
    }
    return {};
}

// Passing `whole` allows a second, tolerant open when the strict one fails, and tells the caller
// which of the two succeeded. Without it only a consistent archive is listed.
Result listArchive(int fd, QList<EntryInfo>& entries, bool* whole) {
    entries.clear();
    ArchivePtr za;
    Result r = openDescriptor(fd, false, za);
    if (whole) *whole = r.ok();
    // Read failures are the disk's: nothing more to try.
    if (!r.ok() && whole && r.code != ZIP_ER_READ) {
        const Result again = openDescriptor(fd, false, za, true);
        // When both opens fail, the strict one's error is returned, as it says what is wrong with
        // the archive.
        if (!again.ok()) return r;
        r = again;
    }
    if (!r.ok()) return r;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        EntryInfo e;
        if (const Result f = entryInfo(za.get(), zip_uint64_t(i), e); !f.ok()) return f;
        entries << e;
    }
    return {};
}

Result checkEntries(int fd, const QList<qint64>& indices, QList<EntryCheck>& entries, bool tolerant) {
    entries.clear();
    ArchivePtr za;
    if (const Result r = openDescriptor(fd, false, za, tolerant); !r.ok()) return r;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Stays empty: readWhole writes to it only when comparing, which is off here.
    QByteArray other;
    for (const qint64 i : indices) {
        EntryCheck e;
        if (const Result r = entryInfo(za.get(), zip_uint64_t(i), e.info); !r.ok()) return r;
        if (const Result r = readWhole(za.get(), zip_uint64_t(i), e, false, -1, buffer, other); !r.ok()) return r;
        entries << e;
    }
    return {};
}

// Turns the names into indexes, closes the archive again and leaves the writing to
// writeArchiveKeeping. The indexes hold only while the file behind `from` is unchanged between the
// two opens.
Result writeArchive(int from, const QStringList& keep, const QList<NewFileEntry>& add, int to,
                    const std::function<void(double)>& progress) {
    QList<qint64> places;
    if (!keep.isEmpty()) {
        ArchivePtr source;
        if (const Result r = openDescriptor(from, false, source); !r.ok()) return r;
        if (const Result r = placesOf(source.get(), keep, places); !r.ok()) return r;
    }
    return writeArchiveKeeping(from, places, add, to, progress);
}

// Writes kept and new entries to `to`, picking the kept ones by index, which also works for
// entries whose names are equal or unreadable. `from` and `to` must be different files: `to` is
// emptied when writing begins, while the kept entries are still being read from `from`.
Result writeArchiveKeeping(int from, const QList<qint64>& keep, const QList<NewFileEntry>& add, int to,
                    const std::function<void(double)>& progress, bool tolerant) {
    if (keep.isEmpty() && add.isEmpty()) return failure(NothingToPack, QStringLiteral("archive: no entries"));
    ArchivePtr source;
    if (!keep.isEmpty())
        if (const Result r = openDescriptor(from, false, source, tolerant); !r.ok()) return r;
    ArchivePtr za;
    if (const Result r = openDescriptor(to, true, za); !r.ok()) return r;
    if (const Result r = carryOver(za.get(), source.get(), keep); !r.ok()) return r;
    for (const NewFileEntry& e : add) {
        zip_error_t error;
        zip_error_init(&error);
        // Each file is read from its start, wherever its descriptor stands, and only during
        // zip_close, so the descriptors in `add` must stay open until this function returns.
        zip_source_t* src = descriptorSource(e.fd, &error);
        if (!src) {
            const Result r = libzipFailure(&error, e.name);
            zip_error_fini(&error);
            return r;
        }
        zip_error_fini(&error);
        if (const Result r = addEntry(za.get(), src, e.name, e.modified); !r.ok()) return r;
    }
    // libzip calls back during zip_close, with a fraction from 0 to 1 and in steps of at least
    // 0.01. It keeps only the address of `progress`, which is valid because the archive is closed
    // or discarded before this function returns.
    if (progress)
        zip_register_progress_callback_with_state(
            za.get(), 0.01, [](zip_t*, double done, void* state) { (*static_cast<const std::function<void(double)>*>(state))(done); },
            nullptr, const_cast<std::function<void(double)>*>(&progress));
    if (zip_close(za.get()) < 0) return archiveFailure(za.get(), QStringLiteral("archive"));
    za.release();
    return {};
}

// Backslashes count as separators, so "a\..\b" is refused like "a/../b". Absolute paths and drive
// letters such as "C:x" are refused too. Only a whole part equal to ".." is rejected: "a..b"
// passes.
bool isSafeEntryName(const QString& entryName) {
    if (entryName.isEmpty()) return false;
    QString n = entryName;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/'))) return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return false;
    for (const QString& part : n.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return false;
    return true;
}

QString plainEntryName(const QString& entryName) {
    if (!isSafeEntryName(entryName)) return QString();
    QString n = entryName;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Keeps what follows the last slash: "docs/a.txt" gives "a.txt", and the folder entry "docs/"
    // gives an empty name, which extractAll skips.
    const QString base = n.section(QLatin1Char('/'), -1);
    return base == QLatin1String(".") ? QString() : base;
}

// Packs files under a path, all with the same password or with none.
Result writeArchive(const QString& archive, const QStringList& files, const QString& password) {
    if (files.isEmpty()) return failure(NothingToPack, archive + QStringLiteral(": no files to pack"));
    ArchivePtr za;
    if (const Result r = openArchive(archive, ZIP_CREATE | ZIP_TRUNCATE, za); !r.ok()) return r;
    const QByteArray pass = password.toUtf8();
    for (const QString& file : files) {
        const Result r = addFile(za.get(), file, pass);
        if (!r.ok()) return r;  // discarded: an existing archive stays as it was
    }
    // libzip writes a temporary file beside the archive and renames it in.
    if (zip_close(za.get()) < 0) return archiveFailure(za.get(), archive);
    za.release();
    return {};
}

Result countEntries(const QString& archive, int& count) {
    // Stays at -1 when the archive cannot be opened, which tells a failure from an empty archive's
    // 0.
    count = -1;
    ArchivePtr za;
    const Result r = openForReading(archive, za);
    if (!r.ok()) return r;
    count = int(zip_get_num_entries(za.get(), 0));
    return {};
}

Result entryName(const QString& archive, int index, QString& name) {
    name.clear();
    ArchivePtr za;
    const Result r = openForReading(archive, za);
    if (!r.ok()) return r;
    if (index < 0 || index >= zip_get_num_entries(za.get(), 0))
        return failure(EntryOutOfRange, archive + QStringLiteral(": no entry %1").arg(index));
    // ZIP_FL_ENC_GUESS has libzip convert a name in the old DOS code page to UTF-8, which is what
    // fromUtf8 below expects.
    const char* raw = zip_get_name(za.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    if (!raw) return archiveFailure(za.get(), archive);
    name = QString::fromUtf8(raw);
    return {};
}

// Works in two passes: every name is checked before the first file is written, so one refused name
// leaves the folder untouched. A failure in the second pass stops there and keeps the files
// already unpacked.
Result extractAll(const QString& archive, const QString& folder, const QString& password) {
    ArchivePtr za;
    Result r = openForReading(archive, za);
    if (!r.ok()) return r;
    if (!QFileInfo(folder).isDir()) return failure(FolderMissing, folder + QStringLiteral(": no such folder"));
    if (!password.isEmpty()) zip_set_default_password(za.get(), password.toUtf8().constData());
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeEntryName(name))
            return failure(UnsafeEntryName, archive + QStringLiteral(": unsafe entry name \"%1\"").arg(name));
        names << name;
    }
    const QDir dir(folder);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString plain = plainEntryName(names.at(int(i)));
        if (plain.isEmpty()) continue;  // a folder entry
        // Folders inside the archive are not recreated: "docs/a.txt" is written as "a.txt"
        // directly in `folder`, replacing a file of that name.
        r = extractEntry(za.get(), zip_uint64_t(i), dir.filePath(plain));
        if (!r.ok()) return r;
    }
    return {};
}

}  // namespace ziparchive
