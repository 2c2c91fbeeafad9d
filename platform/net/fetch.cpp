/*
 * Downloads one address into one local file, keeping the calling thread until the transfer ends,
 * fails or is cancelled. A Sink on the stack carries the target path to the write callback, which
 * opens the file when the first data comes. The loop takes turns between moving data, asking the
 * progress callback and waiting briefly; after it, the outcome is read from the multi handle's
 * messages and turned into a Result. The CA path is shared by the whole process and read at the
 * start of a fetch.
 */
#include "platform/net/fetch.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>

namespace net {

namespace {

QString g_caFile;

struct Sink {
    QString path;
    std::unique_ptr<QFile> file;
    bool failed = false;
};

// libcurl ends the transfer with a write error when the return value differs from the bytes
// offered, so 0 stops it after a failed open or a short write.
size_t write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Opening only now leaves a file already at that path untouched when the transfer is refused
    // before any data.
    if (!sink->file) {
        sink->file = std::make_unique<QFile>(sink->path);
        if (!sink->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            sink->failed = true;
            return 0;
        }
    }
    return sink->file->write(data, qint64(bytes)) == qint64(bytes) ? bytes : 0;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

QByteArray protocols(const Options& o) {
    QByteArray p = "https";
    if (o.allowHttp) p += ",http";
    if (o.allowFtp) p += ",ftp";
    return p;
}

}  // namespace

void setCaFile(const QString& path) { g_caFile = path; }
QString caFile() { return g_caFile; }

Result fetch(const QString& url, const QString& file, const Options& options) {
    // Runs once per process; if it fails, later calls get the same failure without another try.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Result r;
    if (!initialised) {
        r.message = QStringLiteral("libcurl could not start");
        return r;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    Sink sink{file, nullptr, false};
    const QByteArray address = url.toUtf8();
    const QByteArray allowed = protocols(options);
    const QByteArray ca = QFile::encodeName(g_caFile);
    const QByteArray user = options.user.toUtf8();
    const QByteArray password = options.password.toUtf8();
    char error[CURL_ERROR_SIZE] = {0};
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, allowed.constData());
    // allowHttp and allowFtp widen only the first address, not where a redirect may lead.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    // A status of 400 or above becomes an error, so the server's error page is not saved as the
    // file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_multi_add_handle(multi.get(), c);

    int running = 1;
    CURLcode code = CURLE_OK;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (options.progress) {
            curl_off_t received = 0, total = -1;
            curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &received);
            curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            // Asked after the last step too: a false answer then still counts as cancelled, though
            // the data may be complete.
            if (!options.progress(qint64(received), qint64(total))) {
                r.cancelled = true;
                break;
            }
        }
        if (running) curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    int left = 0;
    // curl_multi_perform reports only on the multi handle; the transfer's own result comes in its
    // DONE message.
    while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
        if (m->msg == CURLMSG_DONE) code = m->data.result;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_multi_remove_handle(multi.get(), c);
    if (sink.file) sink.file->close();

    r.curlCode = int(code);
    // Must come before the code is judged: a cancelled transfer may have no DONE message, leaving
    // code at CURLE_OK.
    if (r.cancelled) {
        r.message = QStringLiteral("cancelled");
        return r;
    }
    r.writeFailed = sink.failed;
    if (code != CURLE_OK || sink.failed) {
        r.message = QString::fromLocal8Bit(error[0] ? error : curl_easy_strerror(code));
        return r;
    }
    // No data opened the sink, so the file is created, or an old one emptied, here.
    if (!sink.file) {  // an empty answer
        QFile empty(file);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            r.message = file + QStringLiteral(": cannot be written");
            return r;
        }
    }
    r.ok = true;
    return r;
}

}  // namespace net
