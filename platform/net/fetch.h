#pragma once
// Fetches an address into a local file with libcurl, on the calling thread: the
// transfer runs in libcurl's multi interface and calls the caller back between
// waits, at least every 100 ms, so the caller can let window events run, show
// progress and cancel. https only, with the peer's certificate and host name
// checked and redirects only to https; plain http and ftp only where the caller
// allows them. A connect time-out and a stalled-transfer limit end a transfer
// that would otherwise hang.

#include <QString>

#include <functional>

namespace net {

struct Options {
    bool allowHttp = false;  // plain http (test mode only)
    bool allowFtp = false;   // ftp (the peers that only speak it)
    QString user;            // credentials, as libcurl's login options
    QString password;
    long connectTimeoutMs = 30000;
    long stallSeconds = 60;  // no byte for this long ends the transfer
    // Called between waits with the bytes received and the total (-1 unknown);
    // false cancels.
    std::function<bool(qint64 received, qint64 total)> progress;
};

struct Result {
    bool ok = false;
    bool cancelled = false;
    bool writeFailed = false;  // the local file could not be written
    int curlCode = 0;    // CURLcode
    long status = 0;     // the server's response code
    QString message;     // why it failed
};

// The file is written as data arrives (a cancelled transfer leaves what came);
// a transfer refused before any data writes nothing. An empty answer gives an
// empty file.
Result fetch(const QString& url, const QString& file, const Options& options = Options());

// The test hook: a CA file trusted besides the system's (empty: the system's only).
void setCaFile(const QString& path);
QString caFile();

}  // namespace net
