/*
 * Keeps one libcurl easy handle between calls, so that login, folder changes and downloads can use
 * the same control connection. Each operation becomes a complete ftp address given to run: connect
 * and changeFolder list a folder to prove it can be reached, while fetch downloads a file. The
 * current folder is remembered here as an absolute path ending in a slash and put before each file
 * name. A successful connect has to come first; without it the other two return false at once.
 */
#include "platform/net/ftpconnection.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

namespace net {

// The handle is null while the session is closed.
struct FtpConnection::Curl {
    CURL* easy = nullptr;
    ~Curl() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

struct Target {
    QSaveFile* file = nullptr;
    bool failed = false;
};

// Claiming the full count for a listing lets libcurl carry on; returning 0 makes it stop with a
// write error.
size_t toFile(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Target*>(user);
    const size_t n = size * count;
    if (!t->file) return n;  // a listing: discarded
    if (t->file->write(data, qint64(n)) != qint64(n)) {
        t->failed = true;
        return 0;
    }
    return n;
}

// The server's reply lines come through the header callback: keep the last one.
size_t reply(char* data, size_t size, size_t count, void* user) {
    auto* text = static_cast<QString*>(user);
    const QString line = QString::fromLatin1(data, qsizetype(size * count)).trimmed();
    // A line without a leading digit, as can occur inside a multi-line reply, does not replace the
    // last coded one.
    if (line.size() >= 3 && line.at(0).isDigit()) *text = line;
    return size * count;
}

}  // namespace

FtpConnection::FtpConnection() : m_curl(std::make_unique<Curl>()) {}

FtpConnection::~FtpConnection() { close(); }

bool FtpConnection::connect(const QString& host, int port, const QString& user, const QString& password) {
    close();
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return false;
    m_curl->easy = curl_easy_init();
    m_host = host;
    m_port = port;
    m_user = user;
    m_password = password;
    m_folder = QStringLiteral("/");
    // Listing the root is what tests the login; run does not check m_connected, so it can work
    // before the flag is set.
    m_connected = run(m_folder, QString(), true);
    if (!m_connected) close();
    return m_connected;
}

bool FtpConnection::changeFolder(const QString& folder) {
    if (!m_connected) return false;
    // From "/", "libs" becomes "/libs/"; a name starting with a slash replaces the whole path.
    // m_folder changes only after the listing succeeds, so a failure keeps the old folder.
    QString next = folder.startsWith(QLatin1Char('/')) ? folder : m_folder + folder;
    if (!next.endsWith(QLatin1Char('/'))) next += QLatin1Char('/');
    if (!run(next, QString(), true)) return false;
    m_folder = next;
    return true;
}

bool FtpConnection::fetch(const QString& remoteName, const QString& localFile) {
    if (!m_connected) return false;
    return run(m_folder + remoteName, localFile, false);
}

// The last code and text stay, so a caller can still read why connect failed.
void FtpConnection::close() {
    if (m_curl->easy) {
        curl_easy_cleanup(m_curl->easy);
        m_curl->easy = nullptr;
    }
    m_connected = false;
}

bool FtpConnection::run(const QString& path, const QString& localFile, bool listOnly) {
    m_busy = true;
    CURL* c = m_curl->easy;
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    const QByteArray address = url.toEncoded();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    std::unique_ptr<QSaveFile> file;
    if (!localFile.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // download leaves an existing file as it was.
        file = std::make_unique<QSaveFile>(localFile);
        if (!file->open(QIODevice::WriteOnly)) {
            m_busy = false;
            m_text = localFile + QStringLiteral(": cannot be written");
            return false;
        }
    }
    Target target{file.get(), false};
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, listOnly ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &toFile);
    // Points at a local of this call, so it must be set anew each time the kept handle is used.
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &reply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &m_text);
    const CURLcode rc = curl_easy_perform(c);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    m_code = int(code);
    m_busy = false;
    if (rc != CURLE_OK || target.failed) {
        // On a transfer error libcurl's general text takes the place of the reply line; the
        // server's number remains in m_code.
        if (m_text.isEmpty() || rc != CURLE_OK) m_text = QString::fromLatin1(curl_easy_strerror(rc));
        return false;
    }
    return !file || file->commit();
}

}  // namespace net
