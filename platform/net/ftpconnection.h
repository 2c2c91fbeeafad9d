#pragma once
// An FTP session over libcurl for the peers that only speak FTP: log in with a
// user and password (given to libcurl as its login options, never in the
// address), change folder, fetch files into local paths, close. The session's
// control connection is kept between calls. Each call answers true or false
// and leaves the server's last response code and text.

#include <QString>

#include <memory>

namespace net {

class FtpConnection {
public:
    FtpConnection();
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    bool connect(const QString& host, int port, const QString& user, const QString& password);
    bool changeFolder(const QString& folder);
    bool fetch(const QString& remoteName, const QString& localFile);
    void close();

    bool isConnected() const { return m_connected; }
    bool isBusy() const { return m_busy; }
    QString folder() const { return m_folder; }
    int responseCode() const { return m_code; }
    QString responseText() const { return m_text; }

    long connectTimeoutMs = 30000;
    long stallSeconds = 60;

private:
    bool run(const QString& path, const QString& localFile, bool listOnly);

    struct Curl;
    std::unique_ptr<Curl> m_curl;
    QString m_host, m_user, m_password;
    int m_port = 21;
    QString m_folder = QStringLiteral("/");
    bool m_connected = false;
    bool m_busy = false;
    int m_code = 0;
    QString m_text;
};

}  // namespace net
