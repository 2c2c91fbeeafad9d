#include "main/program/CopiaAutomatica.h"

#include "common/BFG_FIC.h"
#include "common/MensajesPrograma.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"
#include "platform/win/workfiles.h"
#include "platform/zip/archive.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace CopiaAutomatica {

namespace {

using Msg = MensajesPrograma::Id;
using Reloj = std::chrono::steady_clock;

Resultado fallo(const QString& idioma, const QString& motivo) {
    Resultado r;
    r.mensaje = MensajesPrograma::texto(idioma, Msg::CopiaAutomaticaNoEjecutada, {motivo});
    return r;
}

QString strSistema(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The archive's place: its folder, held, and its name there.
struct Lugar {
    fs::Folder carpeta;
    QString nombre;
    QString ruta() const { return carpeta.pathOf(nombre); }
};

// Where the archive's name leads: a link at it (and at each name it leads
// to) followed by the file layer's one rule, so that the user's own link
// takes the copies where it points, an existing file or a name not yet made.
// A link a co-worker could have put is refused: `refusado` names it.
// Nothing when a folder on the way cannot be opened (`error` says why).
std::optional<Lugar> lugarDelArchivo(const QString& archivo, int& error, QString& refusado) {
    Lugar l{fs::Folder::open(QFileInfo(archivo).absolutePath(), fs::Kind::AsFound), QFileInfo(archivo).fileName()};
    for (int saltos = 0;; ++saltos) {
        if (!l.carpeta.valid()) {
            error = l.carpeta.error();
            refusado = l.carpeta.refusedLink();
            return std::nullopt;
        }
        struct stat st {};
        if (!l.carpeta.look(l.nombre, st) || !S_ISLNK(st.st_mode)) return l;
        if (!fs::followsLink(l.carpeta.fd(), st) || saltos >= 40) {
            error = ELOOP;
            refusado = l.ruta();
            return std::nullopt;
        }
        char destino[PATH_MAX + 1];
        const ssize_t n =
            ::readlinkat(l.carpeta.fd(), QFile::encodeName(l.nombre).constData(), destino, sizeof destino - 1);
        if (n <= 0) {
            error = n < 0 ? errno : ENOENT;
            return std::nullopt;
        }
        QString ruta = QFile::decodeName(QByteArray(destino, int(n)));
        if (QFileInfo(ruta).isRelative()) ruta = l.carpeta.currentPath() + QLatin1Char('/') + ruta;
        const QFileInfo info(QDir::cleanPath(ruta));
        l = Lugar{fs::Folder::open(info.absolutePath(), fs::Kind::AsFound), info.fileName()};
    }
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// This run's own folder beside the archive (0700, held), removed with all it
// holds however the run ends; one a killed run left goes with the next tidy.
struct CarpetaPropia {
    const fs::Folder& padre;
    fs::Folder carpeta;
    QString nombre;
    explicit CarpetaPropia(const fs::Folder& p) : padre(p) {
        carpeta = padre.makeWorkFolder(win::workNameTemplate(QStringLiteral("CSA")), &nombre);
    }
    ~CarpetaPropia() {
        if (carpeta.valid()) padre.removeWorkFolder(nombre, carpeta);
    }
};

// The name of the copy taken at `momento`: the database's name and the
// moment, so that the names sort as the copies were taken; one more mark when
// the archive already holds that name.
QString strNombreCopia(const QString& baseDatos, const QDateTime& momento, const QStringList& existentes) {
    const QFileInfo info(baseDatos);
    const QString raiz = info.completeBaseName() + QLatin1Char('_') +
                         momento.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString nombre = raiz + extension;
    for (int n = 2; existentes.contains(nombre); ++n) nombre = raiz + QStringLiteral("_%1").arg(n) + extension;
    return nombre;
}

// Whether the database copy passes the engine's integrity check; `motivo`
// says why not.
bool booCopiaIntegra(const dao::DBEngine& motor, const QString& ruta, QString& estado) {
    auto bd = motor.OpenDatabase(ruta, false, true);
    bd->DistrustSchema();
    auto rs = bd->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), dao::dbOpenSnapshot, dao::dbReadOnly);
    estado = rs->Eof() ? QString() : rs->value(0).toString();
    rs->Close();
    bd->Close();
    return estado == u"ok";
}

// An entry's name as a box can show it: its bytes as UTF-8 where they are,
// else each byte past ASCII as "\xNN".
QString strNombreVisible(const QByteArray& nombre) {
    const QString texto = QString::fromUtf8(nombre);
    if (texto.toUtf8() == nombre) return texto;
    QString visible;
    for (const char c : nombre) {
        const uchar b = uchar(c);
        visible += b < 0x80 && b >= 0x20
                       ? QString(QLatin1Char(c))
                       : QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return visible;
}

// Whether this account may replace the archive `st` in `carpeta`: in a
// sticky folder only the file's owner, the folder's, or root may (`fallo`:
// asked after the system refused, root included).
bool booPuedeSustituir(const fs::Folder& carpeta, const struct stat& st, bool fallo = false) {
    struct stat stCarpeta {};
    if (::fstat(carpeta.fd(), &stCarpeta) != 0 || !(stCarpeta.st_mode & S_ISVTX)) return true;
    const uid_t yo = ::geteuid();
    return st.st_uid == yo || stCarpeta.st_uid == yo || (yo == 0 && !fallo);
}

// A copy of this database the archive holds: its entry, the moment its name
// gives and its mark ("_2" of two taken in one millisecond).
struct CopiaPropia {
    qint64 indice = -1;
    QString nombre;
    QDateTime tomada;
    int marca = 1;
    bool operator<(const CopiaPropia& o) const {
        return tomada != o.tomada ? tomada < o.tomada : marca < o.marca;
    }
};

// An archive's entries sorted out: this database's copies, newest first, and
// the rest.
struct Contenido {
    QList<CopiaPropia> propias;
    QList<ziparchive::EntryInfo> ajenas;
};

// A copy's date may stand this far ahead of the run's clock (the names are
// local time: the hour repeated when summer time ends, and another
// workstation's clock a little ahead): beyond it, it is no copy of this run's kind.
constexpr qint64 kAdelantoMs = 65 * 60 * 1000;
// How far an entry's own date may stand from its name's moment: the archive
// dates entries to two seconds.
constexpr qint64 kFechaEntradaMs = 3000;

// The entry `e` as one of the copies of `baseDatos` this program makes: its
// name as strNombreCopia gives it, in plain UTF-8, dated by the archive as
// its name says, and not taken after `momento`.
std::optional<CopiaPropia> copiaPropia(const ziparchive::EntryInfo& e, const QString& baseDatos,
                                       const QDateTime& momento) {
    const QString nombre = QString::fromUtf8(e.rawName);
    if (nombre.toUtf8() != e.rawName) return std::nullopt;
    const QFileInfo info(baseDatos);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    static const QRegularExpression forma(QStringLiteral("^(.*)_(\\d{8}_\\d{6}_\\d{3})(?:_([2-9]|[1-9]\\d{1,3}))?$"));
    if (!nombre.endsWith(extension)) return std::nullopt;
    const QRegularExpressionMatch m = forma.match(nombre.left(nombre.size() - extension.size()));
    if (!m.hasMatch() || m.captured(1) != info.completeBaseName()) return std::nullopt;
    CopiaPropia c;
    c.indice = e.index;
    c.nombre = nombre;
    c.tomada = QDateTime::fromString(m.captured(2), QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    c.marca = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    if (!c.tomada.isValid() || !e.modified.isValid()) return std::nullopt;
    if (std::abs(e.modified.msecsTo(c.tomada)) > kFechaEntradaMs) return std::nullopt;
    if (momento.msecsTo(c.tomada) > kAdelantoMs) return std::nullopt;
    return c;
}

Contenido clasificar(const QList<ziparchive::EntryInfo>& entradas, const QString& baseDatos, const QDateTime& momento) {
    Contenido c;
    for (const ziparchive::EntryInfo& e : entradas) {
        if (const auto propia = copiaPropia(e, baseDatos, momento))
            c.propias << *propia;
        else
            c.ajenas << e;
    }
    std::sort(c.propias.begin(), c.propias.end(), [](const CopiaPropia& a, const CopiaPropia& b) { return b < a; });
    return c;
}

// The entries at `indices` of the archive on `fd` written, as they are
// stored, into a new archive beside it named after it and the run's moment,
// with its mode; its name, or empty (errno) when it could not be.
QString strApartar(const fs::Folder& carpeta, const QString& nombre, int fd, const QList<qint64>& indices,
                   const QDateTime& momento, const struct stat& stArchivo, bool tolerante) {
    const QString raiz = QFileInfo(nombre).completeBaseName() + QStringLiteral("_apartadas_") +
                         momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    win::WorkFileHold obra =
        win::WorkFileHold::create(carpeta, raiz, fs::Birth::replacing(&stArchivo, fs::Birth::shared()));
    if (!obra.held()) return QString();
    auto dejar = [&] {
        const int e = errno;
        obra.folder().remove(obra.name());
        errno = e;
        return QString();
    };
    const ziparchive::Result r = ziparchive::writeArchiveKeeping(fd, indices, {}, obra.fd(), {}, tolerante);
    if (!r.ok()) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(carpeta.pathOf(raiz), r.message);
        errno = r.systemError;
        return dejar();
    }
    if (::fsync(obra.fd()) != 0) return dejar();
    const QString puesto = obra.folder().renameToFree(obra.name(), carpeta, [&](int intento) {
        if (intento >= 100) return QString();
        return raiz + (intento ? QStringLiteral("_%1").arg(intento + 1) : QString()) + QStringLiteral(".zip");
    });
    if (puesto.isEmpty()) return dejar();
    return puesto;
}

}  // namespace

QString strIdioma(const QString& ini) {
    // As the start reads it: a settings file that names none speaks the system's.
    const QString idioma =
        win::profile::readString(ini, QStringLiteral("Opciones"), QStringLiteral("Idioma")).trimmed().toUpper();
    if (idioma.isEmpty()) return MensajesPrograma::strIdiomaSistema();
    return idioma == u"E" ? QStringLiteral("E") : QStringLiteral("C");
}

bool guardarResultado(const QString& fichero, const QDateTime& inicio, const QString& mensaje) {
    const QFileInfo info(fichero);
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    if (!carpeta.valid()) {
        errno = carpeta.error();
        return false;
    }
    win::WorkFileHold obra = win::WorkFileHold::create(carpeta, info.fileName());
    if (!obra.held()) return false;
    const QByteArray texto = (inicio.toString(Qt::ISODate) + QLatin1Char('\n') + mensaje).toUtf8();
    qsizetype hecho = 0;
    while (hecho < texto.size()) {
        const ssize_t n = ::write(obra.fd(), texto.constData() + hecho, size_t(texto.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        hecho += n;
    }
    if (hecho != texto.size() || ::fsync(obra.fd()) != 0 || !obra.folder().rename(obra.name(), carpeta, info.fileName())) {
        const int e = errno;
        obra.folder().remove(obra.name());
        errno = e;
        return false;
    }
    carpeta.sync();
    return true;
}

Resultado agregarCopia(const QString& ini, const Avance& avance) {
    const QString idioma = strIdioma(ini);
    if (!QFileInfo(ini).isFile())
        return fallo(idioma, MensajesPrograma::strFicheroNoLegible(ini, strSistema(ENOENT), idioma));
    const QString archivo = win::profile::readString(ini, QStringLiteral("CSA"), QStringLiteral("ArchivoCSA")).trimmed();
    const QString baseDatos =
        win::profile::readString(ini, QStringLiteral("CSA_AGREGAR"), QStringLiteral("Archivo")).trimmed();
    if (archivo.isEmpty() || baseDatos.isEmpty())
        return fallo(idioma, MensajesPrograma::strFicheroNoLegible(ini, QStringLiteral("no archive or database named"),
                                                                  idioma));
    return agregarCopia(archivo, baseDatos, QDateTime::currentDateTime(), idioma, kCopias, avance);
}

Resultado agregarCopia(const QString& archivoDado, const QString& baseDatosDada, const QDateTime& momento,
                       const QString& idioma, int copias, const Avance& avance) {
    const QString baseDatos = BFG_FIC::strRutaSistema(baseDatosDada);
    // Told only when it moves: the copy up to half, the archive's writing up to nine tenths.
    int dicho = -1;
    auto decirAvance = [&](int porcentaje) {
        if (avance && porcentaje != dicho) avance(dicho = porcentaje);
    };
    auto decir = [&](Msg id, const QStringList& valores) {
        return fallo(idioma, MensajesPrograma::texto(idioma, id, valores));
    };

    // The archive's place, a link of the user's followed.
    int errorLugar = 0;
    QString refusado;
    const std::optional<Lugar> lugar = lugarDelArchivo(BFG_FIC::strRutaSistema(archivoDado), errorLugar, refusado);
    if (!lugar) {
        if (errorLugar == ELOOP && !refusado.isEmpty()) return decir(Msg::EnlaceNoSeguido, {refusado});
        qWarning().noquote() << QStringLiteral("%1: %2").arg(archivoDado, strSistema(errorLugar));
        return decir(Msg::CsaArchivoNoEscribible, {archivoDado});
    }
    const fs::Folder& carpeta = lugar->carpeta;
    const QString& nombre = lugar->nombre;
    const QString archivo = lugar->ruta();
    const QByteArray nombreLocal = QFile::encodeName(nombre);
    // Why the archive could not be written, by the system's error.
    auto noEscribible = [&](int e, const QString& detalle) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(archivo, detalle.isEmpty() ? strSistema(e) : detalle);
        if (e == ENOSPC || e == EDQUOT) return decir(Msg::CsaDiscoLleno, {archivo});
        return decir(Msg::CsaArchivoNoEscribible, {archivo});
    };

    // What a run killed before its end left here goes now, unless held.
    win::removeStaleWorkFiles(carpeta);

    dao::DBEngine motor;
    motor.setBusyTimeoutMs(kEsperaMs);
    const auto limite = Reloj::now() + std::chrono::milliseconds(kEsperaMs);

    // An archive that could not be read at all, set aside under this name.
    QString ilegibleApartado;
    // Tried again only when another run made the first archive meanwhile.
    for (int vuelta = 0;; ++vuelta) {
        // The archive before, held: a second run waits here for this one.
        Descriptor anterior;
        struct stat stAnterior {};
        for (;;) {
            anterior.fd = carpeta.openExisting(nombre, fs::Use::Update);
            if (anterior.fd < 0) {
                if (errno == ENOENT) break;
                return noEscribible(errno, QString());
            }
            const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now());
            const int e = fs::takeLock(anterior.fd, fs::LockKind::Exclusive,
                                       std::max(queda, std::chrono::milliseconds(0)));
            if (e == EWOULDBLOCK) return decir(Msg::CsaArchivoRetenido, {archivo});
            if (e != 0) return noEscribible(e, QString());
            if (fs::stillNamed(anterior.fd, carpeta.fd(), nombreLocal.constData())) break;
            // Replaced by the run this one waited for: the new one is the one to add to.
            ::close(anterior.fd);
            anterior.fd = -1;
        }
        // What the archive holds: this database's own copies, recognised by
        // their names and times, each read back; everything else is set
        // aside, never read.
        QList<ziparchive::EntryInfo> entradas;
        bool entero = true;
        bool ilegible = false;
        if (anterior.fd >= 0) {
            if (::fstat(anterior.fd, &stAnterior) != 0) return noEscribible(errno, QString());
            // In a sticky folder only the archive's account (or the folder's)
            // may replace it: said as such before any work.
            if (!booPuedeSustituir(carpeta, stAnterior))
                return decir(Msg::CsaArchivoDeOtraCuenta,
                             {archivo, fs::accountName(stAnterior.st_uid), carpeta.path()});
            const ziparchive::Result r = ziparchive::listArchive(anterior.fd, entradas, &entero);
            if (!r.ok()) {
                qWarning().noquote() << QStringLiteral("%1: %2").arg(archivo, r.message);
                if (r.code == ZIP_ER_READ) return decir(Msg::CsaArchivoNoLegible, {archivo});
                // No copy in it can be read here: it is set aside whole, as it
                // is, once the new archive is ready, and a new one begun.
                ilegible = true;
                entero = true;
            }
            if (!entero) qWarning().noquote() << QStringLiteral("%1: central directory inconsistent").arg(archivo);
        }
        Contenido contenido = clasificar(entradas, baseDatos, momento);
        QStringList nombres, descartadas;
        for (const ziparchive::EntryInfo& e : std::as_const(entradas)) nombres << e.name;
        // Each read back whole: one that no longer matches its checksum could
        // not be restored, and is dropped and said.
        QList<CopiaPropia> guardadasPropias;
        if (!contenido.propias.isEmpty()) {
            QList<qint64> leer;
            for (const CopiaPropia& c : std::as_const(contenido.propias)) leer << c.indice;
            QList<ziparchive::EntryCheck> leidas;
            const ziparchive::Result r = ziparchive::checkEntries(anterior.fd, leer, leidas, !entero);
            if (!r.ok()) {
                qWarning().noquote() << QStringLiteral("%1: %2").arg(archivo, r.message);
                return decir(r.code == ZIP_ER_READ ? Msg::CsaArchivoNoLegible : Msg::CsaArchivoDanado, {archivo});
            }
            for (qsizetype i = 0; i < leidas.size(); ++i) {
                const ziparchive::EntryCheck& e = leidas.at(i);
                if (!e.intact) {
                    descartadas << e.info.name;
                    qWarning().noquote() << QStringLiteral("%1: %2: %3").arg(archivo, e.info.name, e.fault);
                } else if (!e.head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
                    // Named as a copy, but no database: not one of this run's.
                    contenido.ajenas << e.info;
                } else if (guardadasPropias.size() < copias - 1) {
                    // The newest first: the older ones beyond the number kept go.
                    guardadasPropias << contenido.propias.at(i);
                }
            }
        }
        // The copies kept, oldest first, as they were taken.
        std::sort(guardadasPropias.begin(), guardadasPropias.end());
        QList<qint64> guardadas;
        QStringList conservadas;
        for (const CopiaPropia& c : std::as_const(guardadasPropias)) {
            guardadas << c.indice;
            conservadas << c.nombre;
        }

        // The copy of the database, in this run's own folder.
        const CarpetaPropia propia(carpeta);
        if (!propia.carpeta.valid())
            return fallo(idioma, MensajesPrograma::texto(idioma, Msg::CarpetaTrabajoNoCreada, {carpeta.path()}));
        const QString nombreBD = QFileInfo(baseDatos).fileName();
        Descriptor copia;
        copia.fd = propia.carpeta.createNew(fs::oneName(nombreBD), fs::Birth::privateFile());
        if (copia.fd < 0)
            return fallo(idioma, MensajesPrograma::texto(idioma, Msg::TemporalNoCreado, {carpeta.path()}));
        try {
            auto origen = motor.OpenDatabase(baseDatos, false, true);
            origen->BackupTo(propia.carpeta.throughHandle(nombreBD), propia.carpeta.pathOf(nombreBD),
                             [&](qint64 hecho, qint64 total) { decirAvance(int(50 * hecho / std::max<qint64>(total, 1))); });
            origen->Close();
            fs::atStep("csa.copied", propia.carpeta.pathOf(nombreBD));
            QString estado;
            if (!booCopiaIntegra(motor, propia.carpeta.throughHandle(nombreBD), estado)) {
                qWarning().noquote() << QStringLiteral("%1: %2").arg(baseDatos, estado);
                return fallo(idioma, baseDatos + QLatin1Char(' ') + MensajesPrograma::texto(idioma, Msg::BDIntegridadFallida));
            }
            // What the engine wrote and checked by its name is the copy this
            // run holds and archives, or nothing is archived.
            if (!fs::stillNamed(copia.fd, propia.carpeta.fd(), QFile::encodeName(nombreBD).constData()))
                return fallo(idioma, MensajesPrograma::texto(idioma, Msg::TemporalNoCreado, {carpeta.path()}));
        } catch (const vb::Error& e) {
            // The copy's own file is beside the archive: its disk is the archive's.
            if (e.number() == dao::jet::DiskFull && dao::errorFile(e) == propia.carpeta.pathOf(nombreBD))
                return noEscribible(ENOSPC, e.description());
            return fallo(idioma, MensajesPrograma::strMotivoBD(e, baseDatos, idioma));
        }

        Resultado hecho;
        hecho.ok = true;
        hecho.entrada = strNombreCopia(baseDatos, momento, nombres);
        hecho.descartadas = descartadas;

        // Written beside the archive, then renamed over it: with the old one's
        // mode when it was this account's, else the folder's sharing (another
        // account may have given its archive any mode at all).
        win::WorkFileHold obra = win::WorkFileHold::create(
            carpeta, nombre, fs::Birth::replacing(anterior.fd >= 0 ? &stAnterior : nullptr, fs::Birth::shared()));
        if (!obra.held()) return noEscribible(errno, QString());
        auto dejarObra = [&] {
            const int e = errno;
            obra.folder().remove(obra.name());
            errno = e;
        };
        ziparchive::Result r =
            ziparchive::writeArchiveKeeping(anterior.fd, guardadas, {{hecho.entrada, copia.fd, momento}}, obra.fd(),
                                     [&](double parte) { decirAvance(50 + int(40 * parte)); }, !entero);
        if (!r.ok()) {
            dejarObra();
            return noEscribible(r.systemError, r.message);
        }
        if (::fsync(obra.fd()) != 0) {
            dejarObra();
            return noEscribible(errno, QString());
        }
        // Read back: every entry whole, the new one as taken.
        QList<ziparchive::EntryCheck> nuevas;
        r = ziparchive::checkArchive(obra.fd(), nuevas, hecho.entrada, copia.fd);
        const bool sana = r.ok() && nuevas.size() == guardadas.size() + 1 &&
                          std::all_of(nuevas.cbegin(), nuevas.cend(), [](const auto& e) { return e.intact; });
        if (!sana) {
            dejarObra();
            return noEscribible(r.systemError, r.ok() ? QStringLiteral("read back other than written") : r.message);
        }
        // What is not this database's copies goes into an archive of its own
        // beside this one, before this one lets it go.
        QString apartado;
        if (!contenido.ajenas.isEmpty()) {
            QList<qint64> ajenas;
            for (const ziparchive::EntryInfo& e : std::as_const(contenido.ajenas)) ajenas << e.index;
            std::sort(ajenas.begin(), ajenas.end());
            apartado = strApartar(carpeta, nombre, anterior.fd, ajenas, momento, stAnterior, !entero);
            if (apartado.isEmpty()) {
                dejarObra();
                return noEscribible(errno, QStringLiteral("entries not set aside"));
            }
        }
        if (ilegible) {
            const QFileInfo info(nombre);
            const QString raiz = info.completeBaseName() + QStringLiteral("_danado_") +
                                 momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));
            const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
            const QString puestoAparte = carpeta.renameToFree(nombre, carpeta, [&](int intento) {
                if (intento >= 100) return QString();
                return raiz + (intento ? QStringLiteral("_%1").arg(intento + 1) : QString()) + extension;
            });
            if (puestoAparte.isEmpty()) {
                qWarning().noquote() << QStringLiteral("%1: %2").arg(archivo, strSistema(errno));
                dejarObra();
                return decir(Msg::CsaArchivoDanado, {archivo});
            }
            ilegibleApartado = carpeta.pathOf(puestoAparte);
        }
        fs::atStep("csa.rename", archivo);
        const bool puesto = anterior.fd >= 0 && !ilegible ? obra.folder().rename(obra.name(), carpeta, nombre)
                                                          : obra.folder().renameFree(obra.name(), carpeta, nombre);
        if (!puesto) {
            const int e = errno;
            dejarObra();
            if (!apartado.isEmpty()) carpeta.remove(apartado);
            if ((e == EPERM || e == EACCES) && anterior.fd >= 0 && !booPuedeSustituir(carpeta, stAnterior, true))
                return decir(Msg::CsaArchivoDeOtraCuenta,
                             {archivo, fs::accountName(stAnterior.st_uid), carpeta.path()});
            if (e == EEXIST && vuelta < 2) continue;
            return noEscribible(e, QString());
        }
        carpeta.sync();
        auto decirTambien = [&](const QString& dicho) {
            if (!hecho.mensaje.isEmpty()) hecho.mensaje += QStringLiteral("\r\n");
            hecho.mensaje += dicho;
        };
        if (!ilegibleApartado.isEmpty())
            decirTambien(MensajesPrograma::texto(idioma, Msg::CsaArchivoIlegibleApartado, {archivo, ilegibleApartado}));
        if (!entero)
            decirTambien(MensajesPrograma::texto(
                idioma, Msg::CsaArchivoRecuperado,
                {archivo, conservadas.isEmpty() ? QStringLiteral("-") : conservadas.join(QStringLiteral(", "))}));
        for (const QString& d : std::as_const(descartadas))
            decirTambien(MensajesPrograma::texto(idioma, Msg::CsaCopiaDescartada, {d, archivo}));
        if (!apartado.isEmpty()) {
            QStringList nombradas;
            for (const ziparchive::EntryInfo& e : std::as_const(contenido.ajenas)) {
                if (nombradas.size() == kNombradas) break;
                nombradas << QStringLiteral("\"%1\"").arg(strNombreVisible(e.rawName));
            }
            QString lista = nombradas.join(QStringLiteral(", "));
            if (contenido.ajenas.size() > kNombradas)
                lista += MensajesPrograma::texto(idioma, Msg::CsaYOtras,
                                                 {QString::number(contenido.ajenas.size() - kNombradas)});
            hecho.apartadas = contenido.ajenas.size();
            hecho.apartado = carpeta.pathOf(apartado);
            decirTambien(MensajesPrograma::texto(idioma, Msg::CsaEntradasApartadas,
                                                 {archivo, QString::number(contenido.ajenas.size()), lista,
                                                  hecho.apartado}));
        }
        return hecho;
    }
}

}  // namespace CopiaAutomatica
