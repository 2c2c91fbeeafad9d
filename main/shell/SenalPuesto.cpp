#include "main/shell/SenalPuesto.h"

#include "platform/fs/filelock.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This boot of this machine and the process numbers this process sees
// ("<boot>:<namespace>"): a process number means the same only to those that
// share both (a container beside this one has the boot but numbers of its
// own). Empty where /proc cannot be read.
QString arranqueMaquina() {
    static const QString id = [] {
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        struct stat espacio {};
        if (!f.open(QIODevice::ReadOnly) || ::stat("/proc/self/ns/pid", &espacio) != 0) return QString();
        const QString arranque = QString::fromLatin1(f.readAll()).trimmed();
        return arranque.isEmpty() ? QString() : arranque + u':' + QString::number(qulonglong(espacio.st_ino));
    }();
    return id;
}

// When the process `pid` started (in clock ticks since the boot), or nothing
// (errno says why: ENOENT for no such process).
std::optional<qulonglong> inicioProceso(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        if (errno == 0) errno = ENOENT;
        return std::nullopt;
    }
    const QByteArray texto = f.read(4096);
    const qsizetype cierre = texto.lastIndexOf(')');
    if (cierre < 0) return std::nullopt;
    // After the name come the state (field 3) and the rest; the start is field 22.
    const QList<QByteArray> campos = texto.mid(cierre + 2).split(' ');
    if (campos.size() < 20) return std::nullopt;
    bool ok = false;
    const qulonglong inicio = campos.at(19).toULongLong(&ok);
    return ok ? std::optional<qulonglong>(inicio) : std::nullopt;
}

// A sign's file is one block, rewritten whole at each renewal.
constexpr int kTamano = 256;
const QByteArray kCabecera = QByteArrayLiteral("GQ130-SENAL ");
const QByteArray kIda = QByteArrayLiteral("GQ130-SENAL IDA\n");

QByteArray bloque(quint64 cuenta, const QString& puesto, const QString& marca, qint64 desde) {
    QByteArray texto = kCabecera + QByteArray::number(cuenta) + '\n' +
                       (puesto.isEmpty() ? QStringLiteral("-") : puesto).toUtf8() + ' ' +
                       (marca.isEmpty() ? QStringLiteral("-") : marca).toUtf8() + ' ' + QByteArray::number(desde) +
                       ' ' + IdentidadPuesto::propia().texto().toUtf8() + '\n';
    if (texto.size() < kTamano) texto.append(QByteArray(kTamano - texto.size(), ' '));
    return texto;
}

bool escribir(int fd, const QByteArray& texto) {
    const ssize_t n = ::pwrite(fd, texto.constData(), size_t(texto.size()), 0);
    if (n != texto.size()) {
        if (n >= 0) errno = ENOSPC;
        return false;
    }
    // Where the folder is another machine's, what is written reaches it now.
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

const IdentidadPuesto& IdentidadPuesto::propia() {
    static const IdentidadPuesto yo = [] {
        IdentidadPuesto i;
        i.cuenta = qint64(::geteuid());
        i.arranque = arranqueMaquina();
        i.pid = qint64(::getpid());
        const auto inicio = inicioProceso(i.pid);
        i.inicio = inicio ? *inicio : 0ULL;
        i.maquina = QSysInfo::machineHostName().simplified().replace(u' ', u'_');
        return i;
    }();
    return yo;
}

QString IdentidadPuesto::texto() const {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(cuenta)
        .arg(arranque.isEmpty() ? QStringLiteral("-") : arranque)
        .arg(pid)
        .arg(inicio)
        .arg(maquina.isEmpty() ? QStringLiteral("-") : maquina);
}

IdentidadPuesto IdentidadPuesto::leer(const QStringList& palabras, qsizetype i) {
    IdentidadPuesto t;
    if (palabras.size() < i + 5) return t;
    bool ok = false;
    const qint64 cuenta = palabras.at(i).toLongLong(&ok);
    t.cuenta = ok ? cuenta : -1;
    t.arranque = palabras.at(i + 1) == QLatin1String("-") ? QString() : palabras.at(i + 1);
    t.pid = palabras.at(i + 2).toLongLong();
    t.inicio = palabras.at(i + 3).toULongLong();
    t.maquina = palabras.at(i + 4) == QLatin1String("-") ? QString() : palabras.at(i + 4);
    return t;
}

ProcesoPuesto procesoPuesto(const IdentidadPuesto& t) {
    const QString aqui = arranqueMaquina();
    if (aqui.isEmpty() || t.arranque != aqui || t.pid <= 0) return ProcesoPuesto::Desconocido;
    errno = 0;
    const auto inicio = inicioProceso(t.pid);
    if (!inicio) {
        // Gone, where this machine shows every account's processes.
        struct stat primero {};
        const bool todos = ::geteuid() == 0 || t.cuenta == qint64(::geteuid()) || ::stat("/proc/1", &primero) == 0;
        return errno == ENOENT && todos ? ProcesoPuesto::Muerto : ProcesoPuesto::Desconocido;
    }
    return *inicio == t.inicio ? ProcesoPuesto::Vivo : ProcesoPuesto::Muerto;
}

namespace senal {

std::chrono::milliseconds periodo() {
    bool ok = false;
    const qint64 ms = qEnvironmentVariable("GQ130_VIGENCIA_PUESTO_MS").toLongLong(&ok);
    return std::chrono::milliseconds(ok && ms > 0 ? ms : 5000);
}

qint64 msCallada() { return 3 * periodo().count(); }
qint64 msLapso() { return 12 * periodo().count(); }

qint64 ahoraMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
std::atomic<qint64 (*)()> relojVida{nullptr};
}

qint64 vidaMs() {
    if (qint64 (*reloj)() = relojVida.load()) return reloj();
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void setRelojVida(qint64 (*reloj)()) { relojVida = reloj; }

bool esNombre(const QString& nombre) {
    static const QRegularExpression patron(QStringLiteral("^Senal_[A-Za-z0-9]{6}\\.TXT$"));
    return patron.match(nombre).hasMatch();
}

}  // namespace senal

QList<SenalLeida> VigiaPuestos::leer(const fs::Folder& carpeta, const QString& propia) const {
    QList<SenalLeida> senales;
    if (!carpeta.valid()) return senales;
    for (const QString& nombre : carpeta.names()) {
        if (!senal::esNombre(nombre) || nombre == propia) continue;
        const int fd = carpeta.openExisting(nombre, fs::Use::Read);
        if (fd < 0) continue;
        SenalLeida s;
        s.fichero = nombre;
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            s.dev = st.st_dev;
            s.ino = st.st_ino;
        }
        const int cerrojo = fs::takeLock(fd, fs::LockKind::Exclusive);
        s.retenida = cerrojo == EWOULDBLOCK || cerrojo == EAGAIN;
        char leido[kTamano + 1];
        const ssize_t n = ::pread(fd, leido, sizeof leido, 0);
        ::close(fd);
        if (n <= 0) {
            // Born a moment ago, not yet written: a start's, alive while held.
            if (!s.retenida) continue;
        } else {
            s.contenido = QByteArray(leido, int(n));
        }
        s.dadaPorIda = s.contenido.startsWith(kIda);
        const QList<QByteArray> lineas = s.contenido.split('\n');
        if (lineas.size() >= 2 && lineas.first().startsWith(kCabecera)) {
            const QStringList palabras = QString::fromUtf8(lineas.at(1)).split(u' ', Qt::SkipEmptyParts);
            if (palabras.size() >= 3) {
                s.puesto = palabras.at(0) == QLatin1String("-") ? QString() : palabras.at(0);
                s.marca = palabras.at(1) == QLatin1String("-") ? QString() : palabras.at(1);
                s.desde = palabras.at(2).toLongLong();
                s.quien = IdentidadPuesto::leer(palabras, 3);
            }
        }
        senales << s;
    }
    return senales;
}

Vida VigiaPuestos::juzgar(const SenalLeida& s) {
    const qint64 ahora = senal::ahoraMs();
    auto it = m_vistos.find(s.fichero);
    if (it == m_vistos.end()) {
        it = m_vistos.insert(s.fichero, Visto{s.contenido, ahora, false});
    } else if (it->contenido != s.contenido) {
        it->contenido = s.contenido;
        it->desde = ahora;
        it->cambio = true;
    }
    if (s.retenida) return Vida::Viva;
    if (s.dadaPorIda) return Vida::Ida;
    switch (procesoPuesto(s.quien)) {
    case ProcesoPuesto::Vivo: return Vida::Viva;
    case ProcesoPuesto::Muerto: return Vida::Ida;
    case ProcesoPuesto::Desconocido: break;
    }
    const qint64 quieta = ahora - it->desde;
    if (quieta >= senal::msLapso()) return Vida::Ida;
    if (quieta >= senal::msCallada()) return Vida::Callada;
    return it->cambio ? Vida::Viva : Vida::Incierta;
}

qint64 VigiaPuestos::msSinCambio(const SenalLeida& s) const {
    const auto it = m_vistos.constFind(s.fichero);
    return it == m_vistos.cend() ? 0 : senal::ahoraMs() - it->desde;
}

qint64 VigiaPuestos::msHastaIda(const SenalLeida& s) const { return std::max<qint64>(0, senal::msLapso() - msSinCambio(s)); }

void VigiaPuestos::quitar(const fs::Folder& carpeta, const SenalLeida& s) {
    const QByteArray nombre = QFile::encodeName(s.fichero);
    struct stat st {};
    if (::fstatat(carpeta.fd(), nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != s.dev ||
        st.st_ino != s.ino || !S_ISREG(st.st_mode))
        return;
    if (::unlinkat(carpeta.fd(), nombre.constData(), 0) == 0 || (errno != EPERM && errno != EACCES) || s.dadaPorIda)
        return;
    const int fd = carpeta.openExisting(s.fichero, fs::Use::Write);
    if (fd < 0) return;
    struct stat abierto {};
    if (::fstat(fd, &abierto) == 0 && abierto.st_dev == s.dev && abierto.st_ino == s.ino) {
        QByteArray marca = kIda;
        marca.append(QByteArray(kTamano - marca.size(), ' '));
        escribir(fd, marca);
    }
    ::close(fd);
}

// The renewals of this workstation's sign, on a thread of their own: they go
// on whatever the main thread does (a box, a wait for the print module, a
// database held by another). What they found is kept in atomics, so that
// whoever asks never waits for a renewal's I/O (a write stuck on a server
// that does not answer). Each renewal first looks at its sign: a name no
// longer leading to its file is put back at once, a content written over
// (a looker's mark that judged it gone) is written again, and either is
// kept as an interruption for the next who asks.
class SenalPropia::Hilo {
public:
    Hilo(fs::Folder carpeta, QString nombre, int fd, QByteArray escrito)
        : m_carpeta(std::move(carpeta)), m_nombre(std::move(nombre)), m_fd(fd), m_escrito(std::move(escrito)),
          m_publicado(m_escrito), m_cuenta(quint64(senal::ahoraMs()) << 16), m_ultima(senal::vidaMs()), m_hilo([this] { Correr(); }) {}
    ~Hilo() {
        {
            const std::lock_guard<std::mutex> cerrojo(m_mutex);
            m_parar = true;
        }
        m_aviso.notify_all();
        if (m_hilo.joinable()) m_hilo.join();
        const QByteArray nombre = QFile::encodeName(m_nombre);
        if (fs::stillNamed(m_fd, m_carpeta.fd(), nombre.constData())) ::unlinkat(m_carpeta.fd(), nombre.constData(), 0);
        ::close(m_fd);
    }

    void Nombrar(const QString& puesto, const QString& marca, qint64 desde) {
        const std::lock_guard<std::mutex> cerrojo(m_mutex);
        m_puesto = puesto;
        m_marca = marca;
        m_desde = desde;
        Renovar();
    }
    bool SigueNombrada() const {
        const std::lock_guard<std::mutex> cerrojo(m_nombreMutex);
        return fs::stillNamed(m_fd, m_carpeta.fd(), QFile::encodeName(m_nombre).constData());
    }
    qint64 TomarMayorHueco() {
        // A stretch still under way counts as far as it has gone.
        const qint64 hueco =
            std::max(m_mayorHueco.exchange(0, std::memory_order_acq_rel), senal::vidaMs() - m_ultima.load());
        return hueco;
    }
    bool TomarInterrupcion() { return m_interrumpida.exchange(false, std::memory_order_acq_rel); }
    bool SigueSiendoPropia() const {
        const std::lock_guard<std::mutex> cerrojo(m_nombreMutex);
        if (!fs::stillNamed(m_fd, m_carpeta.fd(), QFile::encodeName(m_nombre).constData())) return false;
        char leido[kTamano];
        const ssize_t n = ::pread(m_fd, leido, sizeof leido, 0);
        const QByteArray visto(leido, int(std::max<ssize_t>(n, 0)));
        return n < 0 || visto == m_publicado || visto == m_anterior;
    }
    QString Nombre() const {
        const std::lock_guard<std::mutex> cerrojo(m_nombreMutex);
        return m_nombre;
    }

private:
    void Correr() {
        std::unique_lock<std::mutex> cerrojo(m_mutex);
        for (;;) {
            if (m_aviso.wait_for(cerrojo, senal::periodo(), [this] { return m_parar; })) return;
            Renovar();
        }
    }
    // Its name and content as this workstation left them; put back where not.
    // Under m_mutex.
    void Comprobar() {
        const QByteArray nombre = QFile::encodeName(m_nombre);
        if (!fs::stillNamed(m_fd, m_carpeta.fd(), nombre.constData())) {
            m_interrumpida = true;
            Reponer();
            return;
        }
        char leido[kTamano];
        const ssize_t n = ::pread(m_fd, leido, sizeof leido, 0);
        if (n >= 0 && QByteArray(leido, int(n)) != m_escrito) m_interrumpida = true;
    }
    // Born again under its name, or, where another file stands there, under a
    // new one. The old file is let go once the new one is held.
    void Reponer() {
        QString hecho;
        const QByteArray primero = bloque(++m_cuenta, m_puesto, m_marca, m_desde);
        const auto birth = fs::Birth::shared().held(fs::LockKind::Exclusive).filledBy(
            [&primero](int f) { return escribir(f, primero); });
        int fd = m_carpeta.createNew(fs::oneName(m_nombre), birth, &hecho);
        if (fd < 0 && errno == EEXIST) fd = m_carpeta.createNew(fs::randomNames(QStringLiteral("Senal_XXXXXX.TXT")), birth, &hecho);
        if (fd < 0) return;
        ::close(m_fd);
        {
            const std::lock_guard<std::mutex> cerrojo(m_nombreMutex);
            m_fd = fd;
            m_nombre = hecho;
            m_publicado = primero;
        }
        m_escrito = primero;
    }
    // Under m_mutex.
    void Renovar() {
        Comprobar();
        ++m_cuenta;
        const QByteArray texto = bloque(m_cuenta, m_puesto, m_marca, m_desde);
        // Known as written before it is: whoever looks meanwhile finds it
        // one or the other, both its own.
        {
            const std::lock_guard<std::mutex> cerrojo(m_nombreMutex);
            m_anterior = m_publicado;
            m_publicado = texto;
        }
        if (!escribir(m_fd, texto)) return;
        m_escrito = texto;
        const qint64 ahora = senal::vidaMs();
        const qint64 hueco = ahora - m_ultima.load();
        qint64 mayor = m_mayorHueco.load();
        while (hueco > mayor && !m_mayorHueco.compare_exchange_weak(mayor, hueco)) {
        }
        m_ultima = ahora;
    }

    fs::Folder m_carpeta;
    mutable std::mutex m_nombreMutex;  // its name and file, read by the main thread
    QString m_nombre;
    int m_fd;
    QByteArray m_escrito;  // what the last renewal wrote
    QByteArray m_publicado, m_anterior;  // under m_nombreMutex: the renewal under way (or the last) and the one before
    std::mutex m_mutex;    // held across a renewal's I/O
    std::condition_variable m_aviso;
    bool m_parar = false;
    quint64 m_cuenta;
    QString m_puesto, m_marca;
    qint64 m_desde = 0;
    std::atomic<qint64> m_ultima;          // the last renewal written
    std::atomic<qint64> m_mayorHueco{0};   // the longest stretch between two renewals since asked
    std::atomic<bool> m_interrumpida{false};
    std::thread m_hilo;  // last: it starts once the rest is made
};

SenalPropia::SenalPropia() = default;
SenalPropia::~SenalPropia() = default;

bool SenalPropia::publicar(const fs::Folder& carpeta) {
    m_hilo.reset();
    QString hecho;
    const QByteArray primero = bloque(quint64(senal::ahoraMs()) << 16, QString(), QString(), 0);
    const int fd = carpeta.createNew(
        fs::randomNames(QStringLiteral("Senal_XXXXXX.TXT")),
        fs::Birth::shared().held(fs::LockKind::Exclusive).filledBy([&primero](int f) { return escribir(f, primero); }),
        &hecho);
    if (fd < 0) return false;
    m_hilo = std::make_unique<Hilo>(carpeta.duplicate(), hecho, fd, primero);
    return true;
}

bool SenalPropia::publicada() const { return m_hilo != nullptr; }

QString SenalPropia::fichero() const { return m_hilo ? m_hilo->Nombre() : QString(); }

void SenalPropia::nombrar(const QString& puesto, const QString& marca, qint64 desde) {
    if (m_hilo) m_hilo->Nombrar(puesto, marca, desde);
}

bool SenalPropia::sigueNombrada() const { return m_hilo && m_hilo->SigueNombrada(); }

qint64 SenalPropia::tomarMayorHueco() { return m_hilo ? m_hilo->TomarMayorHueco() : 0; }

bool SenalPropia::tomarInterrupcion() { return m_hilo && m_hilo->TomarInterrupcion(); }

bool SenalPropia::sigueSiendoPropia() const { return !m_hilo || m_hilo->SigueSiendoPropia(); }

void SenalPropia::retirar() { m_hilo.reset(); }
