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
#include <QSet>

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
// moment in universal time, marked "Z", the same on every workstation
// whatever its clock's time zone; one more mark when the archive already
// holds that name.
QString strNombreCopia(const QString& baseDatos, const QDateTime& momento, const QSet<QString>& existentes) {
    const QFileInfo info(baseDatos);
    const QString raiz = info.completeBaseName() + QLatin1Char('_') +
                         momento.toUTC().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) + QLatin1Char('Z');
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

// How much of one entry's name a message shows, and how long a whole
// message may grow: a box shows it whole, at once.
constexpr qsizetype kLargoNombre = 80;
constexpr qsizetype kLargoMensaje = 4000;

// An entry's name as a box can show it on one line: its characters where
// its bytes are UTF-8 and printable, else each byte as "\xNN"; no more than
// kLargoNombre of them, "…" where it was cut.
QString strNombreVisible(const QByteArray& nombre) {
    QString visible;
    auto escapar = [&](uchar b) {
        visible += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    qsizetype i = 0;
    while (i < nombre.size() && visible.size() < kLargoNombre) {
        const uchar b = uchar(nombre.at(i));
        if (b < 0x80) {
            if (b >= 0x20 && b < 0x7F)
                visible += QLatin1Char(char(b));
            else
                escapar(b);
            ++i;
            continue;
        }
        const int largo = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        const QByteArray trozo = largo && i + largo <= nombre.size() ? nombre.mid(i, largo) : QByteArray();
        const QString caracter = QString::fromUtf8(trozo);
        const char32_t punto = caracter.isEmpty() ? 0 : caracter.toUcs4().value(0);
        const bool imprimible = !trozo.isEmpty() && caracter.toUtf8() == trozo && QChar::isPrint(punto) &&
                                QChar::category(punto) != QChar::Separator_Line &&
                                QChar::category(punto) != QChar::Separator_Paragraph;
        if (imprimible) {
            visible += caracter;
            i += largo;
        } else {
            escapar(b);
            ++i;
        }
    }
    if (i < nombre.size()) visible += QChar(0x2026);
    return visible;
}

// How much of the result file a run reads and keeps.
constexpr qsizetype kLargoResultados = 64 * 1024;

// A message no longer than a box shows at once.
QString strAcotado(const QString& mensaje) {
    return mensaje.size() <= kLargoMensaje ? mensaje : mensaje.left(kLargoMensaje) + QChar(0x2026);
}

// At most kNombradas of `nombres` (each as strNombreVisible shows it, in
// quotes), the rest counted.
QString strListaNombrada(const QList<QByteArray>& nombres, const QString& idioma) {
    QStringList nombradas;
    for (const QByteArray& n : nombres) {
        if (nombradas.size() == kNombradas) break;
        nombradas << QStringLiteral("\"%1\"").arg(strNombreVisible(n));
    }
    QString lista = nombradas.join(QStringLiteral(", "));
    if (nombres.size() > kNombradas)
        lista += MensajesPrograma::texto(idioma, MensajesPrograma::Id::CsaYOtras,
                                         {QString::number(nombres.size() - kNombradas)});
    return lista;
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

// A copy of this database the archive holds: its entry and its name.
struct CopiaPropia {
    qint64 indice = -1;
    QString nombre;
};

// An archive's entries sorted out: this database's copies, in the order the
// archive holds them (the order they were added in: every run writes the
// copies it keeps as they were, then its own), and the rest.
struct Contenido {
    QList<CopiaPropia> propias;
    QList<ziparchive::EntryInfo> ajenas;
};

// How far an entry's own date may stand from its name's moment: the archive
// dates entries to two seconds.
constexpr qint64 kFechaEntradaMs = 3000;

// Whether an entry's date `fecha` is that of a copy taken at `tomada`. A
// name in local time (the older copies) is its maker's local time as its
// date is: the same moment to the reader, whatever its zone, but for the
// hour repeated when summer time ends. A name in universal time is dated in
// its maker's local time, whose zone the archive does not keep: it differs
// by a zone's offset (whole quarters of an hour, at most fourteen hours).
bool booFechaDeCopia(const QDateTime& fecha, const QDateTime& tomada, bool universal) {
    if (!fecha.isValid() || !tomada.isValid()) return false;
    const qint64 diferencia = std::abs(fecha.msecsTo(tomada));
    const qint64 hora = 3600 * 1000;
    if (!universal) return diferencia <= kFechaEntradaMs || std::abs(diferencia - hora) <= kFechaEntradaMs;
    if (diferencia > 14 * hora + kFechaEntradaMs) return false;
    const qint64 resto = diferencia % (hora / 4);
    return resto <= kFechaEntradaMs || resto >= hora / 4 - kFechaEntradaMs;
}

// The entry `e` as one of the copies of `baseDatos` this program makes: its
// name as strNombreCopia gives it (or as the older local names were), in
// plain UTF-8, not encrypted, dated as its name says. No clock is asked.
// The database's name apart: its name without the extension, and its extension with its dot.
struct NombreBD {
    QString raiz;
    QString extension;
    explicit NombreBD(const QString& baseDatos) {
        const QFileInfo info(baseDatos);
        raiz = info.completeBaseName();
        extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    }
};

std::optional<CopiaPropia> copiaPropia(const ziparchive::EntryInfo& e, const NombreBD& bd) {
    if (e.encrypted || !e.rawName.startsWith(bd.raiz.toUtf8())) return std::nullopt;
    const QString nombre = QString::fromUtf8(e.rawName);
    if (nombre.toUtf8() != e.rawName) return std::nullopt;
    static const QRegularExpression forma(
        QStringLiteral("^(.*)_(\\d{8}_\\d{6}_\\d{3})(Z?)(?:_([2-9]|[1-9]\\d{1,3}))?$"));
    if (!nombre.endsWith(bd.extension)) return std::nullopt;
    const QRegularExpressionMatch m = forma.match(nombre.left(nombre.size() - bd.extension.size()));
    if (!m.hasMatch() || m.captured(1) != bd.raiz) return std::nullopt;
    const bool universal = !m.captured(3).isEmpty();
    QDateTime tomada = QDateTime::fromString(m.captured(2), QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    if (universal) tomada = QDateTime(tomada.date(), tomada.time(), Qt::UTC);
    if (!booFechaDeCopia(e.modified, tomada, universal)) return std::nullopt;
    return CopiaPropia{e.index, nombre};
}

// A second entry of one name is no copy of this run's (the one added last
// is): the archive keeps each name once.
Contenido clasificar(const QList<ziparchive::EntryInfo>& entradas, const QString& baseDatos) {
    Contenido c;
    QSet<QString> vistas;
    const NombreBD bd(baseDatos);
    for (qsizetype i = entradas.size() - 1; i >= 0; --i) {
        const ziparchive::EntryInfo& e = entradas.at(i);
        const auto propia = copiaPropia(e, bd);
        if (propia && !vistas.contains(propia->nombre)) {
            vistas.insert(propia->nombre);
            c.propias.prepend(*propia);
        } else {
            c.ajenas.prepend(e);
        }
    }
    return c;
}

// What one run works with: its language, the archive's place, how it tells.
struct Ejecucion {
    QString idioma;
    QString baseDatos;
    QDateTime momento;
    int copias = kCopias;
    fs::Folder carpeta;
    QString nombre;  // the archive's, in `carpeta`
    QString archivo;  // its path, for messages
    std::function<void(int)> decirAvance;

    Resultado decir(Msg id, const QStringList& valores) const {
        return fallo(idioma, MensajesPrograma::texto(idioma, id, valores));
    }
    // Why the archive could not be written, by the system's error.
    Resultado noEscribible(int e, const QString& detalle) const {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(archivo, detalle.isEmpty() ? strSistema(e) : detalle);
        if (e == ENOSPC || e == EDQUOT) return decir(Msg::CsaDiscoLleno, {archivo});
        // A folder where no name can be given without replacing (an SFTP mount).
        if (e == EOPNOTSUPP) return decir(Msg::CsaNombreNoReservable, {archivo});
        return decir(Msg::CsaArchivoNoEscribible, {archivo});
    }
};

// The archive's place, a link of the user's followed (see lugarDelArchivo).
std::optional<Resultado> situar(Ejecucion& ej, const QString& archivoDado) {
    int errorLugar = 0;
    QString refusado;
    std::optional<Lugar> lugar = lugarDelArchivo(BFG_FIC::strRutaSistema(archivoDado), errorLugar, refusado);
    if (!lugar) {
        if (errorLugar == ELOOP && !refusado.isEmpty()) return ej.decir(Msg::EnlaceNoSeguido, {refusado});
        qWarning().noquote() << QStringLiteral("%1: %2").arg(archivoDado, strSistema(errorLugar));
        return ej.decir(Msg::CsaArchivoNoEscribible, {archivoDado});
    }
    ej.archivo = lugar->ruta();
    ej.carpeta = std::move(lugar->carpeta);
    ej.nombre = lugar->nombre;
    return std::nullopt;
}

// The archive before, held: a second run waits here for this one within
// `limite`. No descriptor when there is none yet.
struct Anterior {
    Descriptor fd;
    struct stat st {};
};
std::optional<Resultado> tomarAnterior(const Ejecucion& ej, Reloj::time_point limite, Anterior& anterior) {
    const QByteArray nombreLocal = QFile::encodeName(ej.nombre);
    for (;;) {
        anterior.fd.fd = ej.carpeta.openExisting(ej.nombre, fs::Use::Update);
        if (anterior.fd.fd < 0) {
            if (errno == ENOENT) return std::nullopt;
            return ej.noEscribible(errno, QString());
        }
        const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now());
        const int e = fs::takeLock(anterior.fd.fd, fs::LockKind::Exclusive, std::max(queda, std::chrono::milliseconds(0)));
        if (e == EWOULDBLOCK) return ej.decir(Msg::CsaArchivoRetenido, {ej.archivo});
        if (e != 0) return ej.noEscribible(e, QString());
        if (fs::stillNamed(anterior.fd.fd, ej.carpeta.fd(), nombreLocal.constData())) break;
        // Replaced by the run this one waited for: the new one is the one to add to.
        ::close(anterior.fd.fd);
        anterior.fd.fd = -1;
    }
    if (::fstat(anterior.fd.fd, &anterior.st) != 0) return ej.noEscribible(errno, QString());
    // In a sticky folder only the archive's account (or the folder's) may
    // replace it: said as such before any work.
    if (!booPuedeSustituir(ej.carpeta, anterior.st))
        return ej.decir(Msg::CsaArchivoDeOtraCuenta,
                        {ej.archivo, fs::accountName(anterior.st.st_uid), ej.carpeta.path()});
    return std::nullopt;
}

// What the archive before holds, listed, none read. `entero` false when its
// central directory disagrees with its entries (listed all the same);
// `ilegible` when it cannot be listed at all (set aside whole later).
struct Listado {
    QList<ziparchive::EntryInfo> entradas;
    bool entero = true;
    bool ilegible = false;
};
std::optional<Resultado> listar(const Ejecucion& ej, const Anterior& anterior, Listado& l) {
    if (anterior.fd.fd < 0) return std::nullopt;
    const ziparchive::Result r = ziparchive::listArchive(anterior.fd.fd, l.entradas, &l.entero);
    if (!r.ok()) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(ej.archivo, r.message);
        if (r.code == ZIP_ER_READ) return ej.decir(Msg::CsaArchivoNoLegible, {ej.archivo});
        l.ilegible = true;
        l.entero = true;
    }
    if (!l.entero) qWarning().noquote() << QStringLiteral("%1: central directory inconsistent").arg(ej.archivo);
    return std::nullopt;
}

// The copies kept: each read back whole (one that no longer matches its
// checksum or its recorded size could not be restored: dropped and named),
// the newest ones that are databases, oldest first; one named as a copy but
// no database is no copy (set aside with the rest).
struct Leidas {
    QList<qint64> guardadas;
    QStringList conservadas;
    QStringList descartadas;
};
std::optional<Resultado> leerPropias(const Ejecucion& ej, const Anterior& anterior, Contenido& contenido,
                                     Leidas& l) {
    if (contenido.propias.isEmpty()) return std::nullopt;
    QList<qint64> leer;
    for (const CopiaPropia& c : std::as_const(contenido.propias)) leer << c.indice;
    QList<ziparchive::EntryCheck> leidas;
    // The listing checked the archive whole: each copy is still checked by its checksum.
    const ziparchive::Result r = ziparchive::checkEntries(anterior.fd.fd, leer, leidas, true);
    if (!r.ok()) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(ej.archivo, r.message);
        return ej.decir(r.code == ZIP_ER_READ ? Msg::CsaArchivoNoLegible : Msg::CsaArchivoDanado, {ej.archivo});
    }
    // A record whose stored bytes run past the file's end reads back (the
    // packed stream ends before) but could not be carried as stored.
    QList<qint64> fuera;
    if (!ziparchive::copyEntriesRaw(anterior.fd.fd, leer, -1, fuera).ok()) fuera.clear();
    const QSet<qint64> fueraDelArchivo(fuera.cbegin(), fuera.cend());
    // The newest first: the older ones beyond the number kept go.
    for (qsizetype i = leidas.size() - 1; i >= 0; --i) {
        const ziparchive::EntryCheck& e = leidas.at(i);
        if (!e.intact || fueraDelArchivo.contains(e.info.index)) {
            l.descartadas.prepend(e.info.name);
            qWarning().noquote() << QStringLiteral("%1: %2: %3")
                                        .arg(ej.archivo, e.info.name,
                                             e.intact ? QStringLiteral("stored bytes past the end of the file") : e.fault);
        } else if (!e.head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
            contenido.ajenas << e.info;
        } else if (l.guardadas.size() < ej.copias - 1) {
            l.guardadas.prepend(contenido.propias.at(i).indice);
            l.conservadas.prepend(contenido.propias.at(i).nombre);
        }
    }
    return std::nullopt;
}

// The copy of the database, taken into this run's own folder on `copia`,
// checked.
std::optional<Resultado> tomarCopia(const Ejecucion& ej, const dao::DBEngine& motor, const CarpetaPropia& propia,
                                    Descriptor& copia) {
    if (!propia.carpeta.valid())
        return fallo(ej.idioma, MensajesPrograma::texto(ej.idioma, Msg::CarpetaTrabajoNoCreada, {ej.carpeta.path()}));
    const QString nombreBD = QFileInfo(ej.baseDatos).fileName();
    copia.fd = propia.carpeta.createNew(fs::oneName(nombreBD), fs::Birth::privateFile());
    if (copia.fd < 0)
        return fallo(ej.idioma, MensajesPrograma::texto(ej.idioma, Msg::TemporalNoCreado, {ej.carpeta.path()}));
    try {
        auto origen = motor.OpenDatabase(ej.baseDatos, false, true);
        origen->BackupTo(propia.carpeta.throughHandle(nombreBD), propia.carpeta.pathOf(nombreBD),
                         [&](qint64 hecho, qint64 total) { ej.decirAvance(int(50 * hecho / std::max<qint64>(total, 1))); });
        origen->Close();
        fs::atStep("csa.copied", propia.carpeta.pathOf(nombreBD));
        QString estado;
        if (!booCopiaIntegra(motor, propia.carpeta.throughHandle(nombreBD), estado)) {
            qWarning().noquote() << QStringLiteral("%1: %2").arg(ej.baseDatos, estado);
            return fallo(ej.idioma, ej.baseDatos + QLatin1Char(' ') +
                                        MensajesPrograma::texto(ej.idioma, Msg::BDIntegridadFallida));
        }
        // What the engine wrote and checked by its name is the copy this
        // run holds and archives, or nothing is archived.
        if (!fs::stillNamed(copia.fd, propia.carpeta.fd(), QFile::encodeName(nombreBD).constData()))
            return fallo(ej.idioma, MensajesPrograma::texto(ej.idioma, Msg::TemporalNoCreado, {ej.carpeta.path()}));
    } catch (const vb::Error& e) {
        // The copy's own file is beside the archive: its disk is the archive's.
        if (e.number() == dao::jet::DiskFull && dao::errorFile(e) == propia.carpeta.pathOf(nombreBD))
            return ej.noEscribible(ENOSPC, e.description());
        return fallo(ej.idioma, MensajesPrograma::strMotivoBD(e, ej.baseDatos, ej.idioma));
    }
    return std::nullopt;
}

// The new archive written into a work file beside the old one (with the old
// one's mode when it was this account's, else the folder's sharing: another
// account may have given its archive any mode at all) and read back: every
// entry whole, the new one as taken. `r` says why it could not be, the
// system's error in it where the disk or the folder is the cause.
win::WorkFileHold escribirArchivo(const Ejecucion& ej, const Anterior& anterior, const QList<qint64>& guardadas,
                                  const QString& entrada, int copia, ziparchive::Result& r) {
    win::WorkFileHold obra = win::WorkFileHold::create(
        ej.carpeta, ej.nombre, fs::Birth::replacing(anterior.fd.fd >= 0 ? &anterior.st : nullptr, fs::Birth::shared()));
    if (!obra.held()) {
        r = ziparchive::Result{ZIP_ER_OPEN, strSistema(errno), errno};
        return obra;
    }
    auto dejar = [&](ziparchive::Result motivo) {
        const int e = errno;
        obra.folder().remove(obra.name());
        errno = e;
        r = std::move(motivo);
        return win::WorkFileHold();
    };
    r = ziparchive::writeArchiveKeeping(anterior.fd.fd, guardadas, {{entrada, copia, ej.momento}}, obra.fd(),
                                        [&](double parte) { ej.decirAvance(50 + int(40 * parte)); }, true);
    if (!r.ok()) return dejar(r);
    if (::fsync(obra.fd()) != 0) return dejar(ziparchive::Result{ZIP_ER_WRITE, strSistema(errno), errno});
    QList<ziparchive::EntryCheck> nuevas;
    const ziparchive::Result leido = ziparchive::checkArchive(obra.fd(), nuevas, entrada, copia);
    const bool sana = leido.ok() && nuevas.size() == guardadas.size() + 1 &&
                      std::all_of(nuevas.cbegin(), nuevas.cend(), [](const auto& e) { return e.intact; });
    if (!sana)
        return dejar(leido.ok() ? ziparchive::Result{ZIP_ER_INCONS, QStringLiteral("read back other than written")}
                                : leido);
    return obra;
}

// The new archive as escribirArchivo writes it, with the copies kept; when
// libzip will not carry one of them as it is stored (and neither the disk
// nor the folder is the cause), with the new copy alone, those kept going
// aside with the rest (into `contenido`).
std::optional<Resultado> escribirNuevo(const Ejecucion& ej, const Anterior& anterior, const Listado& listado,
                                       const QString& entrada, int copia, Leidas& leidas, Contenido& contenido,
                                       win::WorkFileHold& obra) {
    ziparchive::Result escrito;
    obra = escribirArchivo(ej, anterior, leidas.guardadas, entrada, copia, escrito);
    if (!obra.held() && escrito.systemError == 0 && !leidas.guardadas.isEmpty()) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(ej.archivo, escrito.message);
        for (const qint64 i : std::as_const(leidas.guardadas)) contenido.ajenas << listado.entradas.at(i);
        leidas.guardadas.clear();
        leidas.conservadas.clear();
        obra = escribirArchivo(ej, anterior, {}, entrada, copia, escrito);
    }
    if (!obra.held()) return ej.noEscribible(escrito.systemError, escrito.message);
    return std::nullopt;
}

// What marks a set-aside archive as made from the archive `st` (the comment
// it carries): a run killed after making it and before replacing the
// archive leaves both, and the next run finds it instead of making another.
QByteArray marcaApartado(const struct stat& st) {
    return QStringLiteral("GQ130 %1:%2:%3:%4.%5")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .toLatin1();
}

// The entries that are not this database's copies, copied by their raw
// bytes (as they were, whatever they are) into an archive of their own beside
// this one, named after it and the run's moment, with its mode: its name in
// `nombre`; those whose bytes are not in the file, left out, in `ilegibles`.
struct Apartado {
    QString nombre;
    QList<qint64> ilegibles;
};
std::optional<Resultado> apartar(const Ejecucion& ej, const Anterior& anterior, const QList<qint64>& indices,
                                 Apartado& a) {
    if (indices.isEmpty()) return std::nullopt;
    const QString raiz = QFileInfo(ej.nombre).completeBaseName() + QStringLiteral("_apartadas_");
    const QByteArray marca = marcaApartado(anterior.st);
    // One made from this very archive by a run that did not end: it holds them.
    for (const QString& n : ej.carpeta.names()) {
        if (!n.startsWith(raiz) || !n.endsWith(QStringLiteral(".zip"))) continue;
        Descriptor hecho;
        hecho.fd = ej.carpeta.openExisting(n, fs::Use::Read);
        QByteArray comentario;
        if (hecho.fd >= 0 && ziparchive::archiveComment(hecho.fd, comentario).ok() && comentario == marca) {
            a.nombre = n;
            // Those left out then are left out now.
            if (!ziparchive::copyEntriesRaw(anterior.fd.fd, indices, -1, a.ilegibles).ok()) a.ilegibles.clear();
            return std::nullopt;
        }
    }
    const QString base = raiz + ej.momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    win::WorkFileHold obra =
        win::WorkFileHold::create(ej.carpeta, base, fs::Birth::replacing(&anterior.st, fs::Birth::shared()));
    if (!obra.held()) return ej.noEscribible(errno, QString());
    auto dejar = [&](int e, const QString& detalle) {
        obra.folder().remove(obra.name());
        return ej.noEscribible(e, ej.carpeta.pathOf(base) + QStringLiteral(": ") + detalle);
    };
    const ziparchive::Result r = ziparchive::copyEntriesRaw(anterior.fd.fd, indices, obra.fd(), a.ilegibles, marca);
    if (!r.ok() && r.code == ZIP_ER_WRITE) return dejar(r.systemError, r.message);
    if (!r.ok()) {
        // Its directory cannot be walked here: none of them can be carried.
        qWarning().noquote() << QStringLiteral("%1: %2").arg(ej.archivo, r.message);
        a.ilegibles = indices;
    }
    if (a.ilegibles.size() == indices.size()) {
        obra.folder().remove(obra.name());
        return std::nullopt;
    }
    if (::fsync(obra.fd()) != 0) return dejar(errno, strSistema(errno));
    a.nombre = obra.folder().renameToFree(obra.name(), ej.carpeta, [&](int intento) {
        if (intento >= 100) return QString();
        return base + (intento ? QStringLiteral("_%1").arg(intento + 1) : QString()) + QStringLiteral(".zip");
    });
    if (a.nombre.isEmpty()) return dejar(errno, strSistema(errno));
    return std::nullopt;
}

// An archive that could not be read at all, renamed aside whole (never
// replacing): its new path.
std::optional<Resultado> apartarIlegible(const Ejecucion& ej, QString& puesto) {
    const QFileInfo info(ej.nombre);
    const QString raiz = info.completeBaseName() + QStringLiteral("_danado_") +
                         ej.momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString nombre = ej.carpeta.renameToFree(ej.nombre, ej.carpeta, [&](int intento) {
        if (intento >= 100) return QString();
        return raiz + (intento ? QStringLiteral("_%1").arg(intento + 1) : QString()) + extension;
    });
    if (nombre.isEmpty()) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(ej.archivo, strSistema(errno));
        return ej.decir(Msg::CsaArchivoDanado, {ej.archivo});
    }
    puesto = ej.carpeta.pathOf(nombre);
    return std::nullopt;
}

// The new archive renamed over the old one (or given the name while it is
// free, where there was none or it was set aside). `otraVez` when another
// run made the first archive meanwhile: the run starts over on it.
std::optional<Resultado> ponerEnSuSitio(const Ejecucion& ej, const Anterior& anterior, bool nuevo,
                                        win::WorkFileHold& obra, bool& otraVez) {
    otraVez = false;
    fs::atStep("csa.rename", ej.archivo);
    const bool puesto = !nuevo ? obra.folder().rename(obra.name(), ej.carpeta, ej.nombre)
                               : obra.folder().renameFree(obra.name(), ej.carpeta, ej.nombre);
    if (puesto) {
        ej.carpeta.sync();
        return std::nullopt;
    }
    const int e = errno;
    obra.folder().remove(obra.name());
    if ((e == EPERM || e == EACCES) && anterior.fd.fd >= 0 && !booPuedeSustituir(ej.carpeta, anterior.st, true))
        return ej.decir(Msg::CsaArchivoDeOtraCuenta,
                        {ej.archivo, fs::accountName(anterior.st.st_uid), ej.carpeta.path()});
    if (e == EEXIST) otraVez = true;
    return ej.noEscribible(e, QString());
}

// What the box says of a run that added its copy.
QString strMensajeHecho(const Ejecucion& ej, const Listado& listado, const Leidas& leidas,
                        const QString& ilegibleApartado, const QList<QByteArray>& apartadas,
                        const QString& apartado, const QList<QByteArray>& ilegibles) {
    QStringList dicho;
    const QString& idioma = ej.idioma;
    if (!ilegibleApartado.isEmpty())
        dicho << MensajesPrograma::texto(idioma, Msg::CsaArchivoIlegibleApartado, {ej.archivo, ilegibleApartado});
    if (!listado.entero)
        dicho << MensajesPrograma::texto(
            idioma, Msg::CsaArchivoRecuperado,
            {ej.archivo, leidas.conservadas.isEmpty() ? QStringLiteral("-") : leidas.conservadas.join(QStringLiteral(", "))});
    for (const QString& d : leidas.descartadas)
        dicho << MensajesPrograma::texto(idioma, Msg::CsaCopiaDescartada, {strNombreVisible(d.toUtf8()), ej.archivo});
    if (!apartadas.isEmpty()) {
        const QString lista = strListaNombrada(apartadas, idioma);
        dicho << (apartadas.size() == 1
                      ? MensajesPrograma::texto(idioma, Msg::CsaEntradaApartada, {ej.archivo, lista, apartado})
                      : MensajesPrograma::texto(idioma, Msg::CsaEntradasApartadas,
                                                {ej.archivo, QString::number(apartadas.size()), lista, apartado}));
    }
    if (!ilegibles.isEmpty()) {
        const QString lista = strListaNombrada(ilegibles, idioma);
        dicho << (ilegibles.size() == 1
                      ? MensajesPrograma::texto(idioma, Msg::CsaEntradaIlegible, {ej.archivo, lista})
                      : MensajesPrograma::texto(idioma, Msg::CsaEntradasIlegibles,
                                                {ej.archivo, QString::number(ilegibles.size()), lista}));
    }
    return strAcotado(dicho.join(QStringLiteral("\r\n")));
}

}  // namespace

QString strIdioma(const QString& ini) {
    // As the start reads it: a settings file that names none speaks the system's.
    const QString idioma =
        win::profile::readString(ini, QStringLiteral("Opciones"), QStringLiteral("Idioma")).trimmed().toUpper();
    if (idioma.isEmpty()) return MensajesPrograma::strIdiomaSistema();
    return idioma == u"E" ? QStringLiteral("E") : QStringLiteral("C");
}

bool guardarResultado(const QString& fichero, const QDateTime& inicio, const QString& mensaje, const QString& marca) {
    const QFileInfo info(fichero);
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    if (!carpeta.valid()) {
        errno = carpeta.error();
        return false;
    }
    // What other runs left there that no start took yet stays, before this
    // one's (never read through a link, and only so much of it).
    QByteArray antes;
    {
        Descriptor fd;
        fd.fd = carpeta.asShared().openExisting(info.fileName(), fs::Use::Read);
        char bloque[4096];
        while (fd.fd >= 0 && antes.size() < kLargoResultados) {
            const ssize_t n = ::read(fd.fd, bloque, size_t(std::min<qsizetype>(sizeof bloque, kLargoResultados - antes.size())));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            antes.append(bloque, n);
        }
        // Whole records only, the newest kept where they are too many.
        while (antes.size() > kLargoResultados / 2) {
            const qsizetype corte = antes.indexOf('\f', 1);
            antes = corte < 0 ? QByteArray() : antes.mid(corte);
        }
    }
    QString cabecera = inicio.toString(Qt::ISODate);
    if (!marca.isEmpty()) cabecera += QLatin1Char(' ') + marca;
    QByteArray texto = (cabecera + QLatin1Char('\n') + strAcotado(mensaje)).toUtf8();
    if (!antes.isEmpty()) texto = antes + (antes.endsWith('\n') ? "" : "\n") + "\f\n" + texto;
    win::WorkFileHold obra = win::WorkFileHold::create(carpeta, info.fileName());
    if (!obra.held()) return false;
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
    Resultado r = agregarCopia(archivo, baseDatos, QDateTime::currentDateTime(), idioma, kCopias, avance);
    // Names of files (the settings' own) bounded too.
    r.mensaje = strAcotado(r.mensaje);
    return r;
}

Resultado agregarCopia(const QString& archivoDado, const QString& baseDatosDada, const QDateTime& momento,
                       const QString& idioma, int copias, const Avance& avance) {
    Ejecucion ej;
    ej.idioma = idioma;
    ej.baseDatos = BFG_FIC::strRutaSistema(baseDatosDada);
    ej.momento = momento;
    ej.copias = copias;
    // Told only when it moves: the copy up to half, the archive's writing up to nine tenths.
    int dicho = -1;
    ej.decirAvance = [&](int porcentaje) {
        if (avance && porcentaje != dicho) avance(dicho = porcentaje);
    };

    if (auto f = situar(ej, archivoDado)) return *f;

    // What a run killed before its end left here goes now, unless held.
    win::removeStaleWorkFiles(ej.carpeta);

    dao::DBEngine motor;
    motor.setBusyTimeoutMs(kEsperaMs);
    const auto limite = Reloj::now() + std::chrono::milliseconds(kEsperaMs);

    // Tried again only when another run made the first archive meanwhile.
    for (int vuelta = 0;; ++vuelta) {
        Anterior anterior;
        if (auto f = tomarAnterior(ej, limite, anterior)) return *f;
        Listado listado;
        if (auto f = listar(ej, anterior, listado)) return *f;
        Contenido contenido = clasificar(listado.entradas, ej.baseDatos);
        Leidas leidas;
        if (auto f = leerPropias(ej, anterior, contenido, leidas)) return *f;

        const CarpetaPropia propia(ej.carpeta);
        Descriptor copia;
        if (auto f = tomarCopia(ej, motor, propia, copia)) return *f;

        Resultado hecho;
        hecho.ok = true;
        QSet<QString> nombres;
        for (const ziparchive::EntryInfo& e : std::as_const(listado.entradas)) nombres.insert(e.name);
        hecho.entrada = strNombreCopia(ej.baseDatos, momento, nombres);
        hecho.descartadas = leidas.descartadas;

        win::WorkFileHold obra;
        if (auto f = escribirNuevo(ej, anterior, listado, hecho.entrada, copia.fd, leidas, contenido, obra)) return *f;

        // What is not this database's copies goes into an archive of its own
        // beside this one, before this one lets it go.
        std::sort(contenido.ajenas.begin(), contenido.ajenas.end(),
                  [](const auto& a, const auto& b) { return a.index < b.index; });
        QList<qint64> ajenas;
        for (const ziparchive::EntryInfo& e : std::as_const(contenido.ajenas)) ajenas << e.index;
        Apartado apartado;
        if (auto f = apartar(ej, anterior, ajenas, apartado)) {
            obra.folder().remove(obra.name());
            return *f;
        }
        QString ilegibleApartado;
        if (listado.ilegible) {
            if (auto f = apartarIlegible(ej, ilegibleApartado)) {
                obra.folder().remove(obra.name());
                return *f;
            }
        }
        bool otraVez = false;
        if (auto f = ponerEnSuSitio(ej, anterior, anterior.fd.fd < 0 || listado.ilegible, obra, otraVez)) {
            if (!apartado.nombre.isEmpty()) ej.carpeta.remove(apartado.nombre);
            if (otraVez && vuelta < 2) continue;
            return *f;
        }

        const QSet<qint64> sinLeer(apartado.ilegibles.cbegin(), apartado.ilegibles.cend());
        QList<QByteArray> apartadas, ilegibles;
        for (const ziparchive::EntryInfo& e : std::as_const(contenido.ajenas))
            (sinLeer.contains(e.index) ? ilegibles : apartadas) << e.rawName;
        hecho.apartadas = int(apartadas.size());
        if (!apartado.nombre.isEmpty()) hecho.apartado = ej.carpeta.pathOf(apartado.nombre);
        hecho.mensaje = strMensajeHecho(ej, listado, leidas, ilegibleApartado, apartadas, hecho.apartado, ilegibles);
        return hecho;
    }
}

}  // namespace CopiaAutomatica
