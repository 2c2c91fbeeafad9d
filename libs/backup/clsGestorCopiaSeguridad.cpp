#include "libs/backup/clsGestorCopiaSeguridad.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "common/Sustitucion.h"
#include "common/clsFicTemporal.h"
#include "libs/backup/ApoyoCopias.h"
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/RestauracionInterrumpida.h"
#include "libs/tools/BusyCursor.h"
#include "libs/tools/clsCompresorPkware.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using copias::caja;
using copias::Temporal;

clsGestorCopiaSeguridad::clsGestorCopiaSeguridad() : objConversorBD(std::make_shared<ClsConversionBD>()) {}
clsGestorCopiaSeguridad::~clsGestorCopiaSeguridad() = default;

bool clsGestorCopiaSeguridad::booEspanol() const { return strIdioma.toUpper().trimmed() == u"C"; }
bool clsGestorCopiaSeguridad::booEspanolExacto() const { return strIdioma == u"C"; }
bool clsGestorCopiaSeguridad::booEuskera() const { return strIdioma.toUpper().trimmed() == u"E"; }

QString clsGestorCopiaSeguridad::texto(MensajesPrograma::Id id, const QStringList& valores) const {
    return MensajesPrograma::texto(booEuskera() ? QStringLiteral("E") : QStringLiteral("C"), id, valores);
}

QString clsGestorCopiaSeguridad::strTitulo() const { return texto(MensajesPrograma::Id::TituloCopia); }

namespace {

using Msg = MensajesPrograma::Id;

// A file that could not be opened without following a link is said as none
// of the program's; any other reason in the program's words, the system's
// going to the log.
bool booAjeno(int numero) { return numero == ELOOP || numero == EINVAL || numero == EISDIR || numero == EMLINK; }

// A write through `salida` into the file `ruta` that failed, told with why
// (Qt says a full disk apart; else the failing call's errno).
QString noEscrito(const QFileDevice& salida, const QString& ruta, const QString& idioma) {
    const int numero = salida.error() == QFileDevice::ResourceError ? ENOSPC : errno ? errno : EIO;
    return ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, numero, ruta, idioma);
}

}  // namespace

bool clsGestorCopiaSeguridad::booAgregarFichero(const QString& p_strSubRuta, const QString& p_strArchivo) {
    m_ficheros.append({p_strSubRuta, p_strArchivo});
    return true;
}

QString clsGestorCopiaSeguridad::strNombreCopiaDefecto() const {
    return QStringLiteral("Copia Seguridad ") + strModelo + QLatin1Char(' ') +
           (strEjercicio.isEmpty() ? QString::number(intEjercicio) : strEjercicio);
}

// Paths keep their letter case: the names in the file are those of the files.
QString clsGestorCopiaSeguridad::strRutaContenida(const QString& base, const FicheroCopia::Entrada& e) const {
    return BFG_FIC::strComponerRuta(base, BFG_FIC::strComponerRuta(e.subRuta.trimmed(), e.nombre.trimmed()));
}

// The work files of the backup or restore under way: its CarpetaDeTrabajo.
QString clsGestorCopiaSeguridad::strCarpetaTemporal() const { return m_strCarpetaTemporal; }

// A work file of the operation's own folder as the user would find it.
QString clsGestorCopiaSeguridad::vistaDe(const QString& ruta) const {
    return m_strCarpetaTemporalVista.isEmpty() ? ruta
                                               : m_strCarpetaTemporalVista + QLatin1Char('/') + QFileInfo(ruta).fileName();
}

// The backup is written beside the chosen name and verified there; only a
// verified file replaces an earlier backup of that name, and a failed one goes.
bool clsGestorCopiaSeguridad::booSalvar(QString& p_strFichero, bool& p_booCancelado) {
    p_booCancelado = false;
    m_cabeceras.clear();
    // In a shared work folder any workstation may have to clear what a killed backup left.
    const QString trabajoSistema = BFG_FIC::strRutaSistema(strCarpetaTrabajo);
    // Opened once (made when missing); every step below works through this open.
    const fs::Folder carpetaTrabajo = fs::Folder::make(trabajoSistema, fs::Kind::AsFound);
    // What a backup killed before it ended left in the work folder (its
    // work folder, the snapshots of the databases in it) goes now, whoever
    // has the program open: whatever is in use is held and stays.
    win::removeStaleWorkFiles(carpetaTrabajo);
    const copias::CarpetaDeTrabajo trabajo(carpetaTrabajo, QStringLiteral("Copia"));
    m_strCarpetaTemporal = trabajo.ruta();
    m_strCarpetaTemporalVista = trabajo.vista();
    const QString carpeta = m_strCarpetaTemporal;
    // Whatever way the backup ends, its work files go, and their folder after them.
    struct Fin {
        clsGestorCopiaSeguridad& g;
        ~Fin() {
            g.m_tomadas.clear();
            g.m_usos.clear();
            g.m_strCarpetaTemporal.clear();
            g.m_strCarpetaTemporalVista.clear();
        }
    } fin{*this};
    const bool bien = [&] {
        // The body is made in the backup's own folder before the dialog, and
        // written and read through its descriptor alone.
        Temporal cuerpo(carpeta);
        if (cuerpo.ruta.isEmpty()) {
            caja(texto(Msg::TemporalNoCreado, {strCarpetaTrabajo}), strTitulo());
            return false;
        }
        if (!booElegirDestino(p_strFichero, p_booCancelado)) return false;
        if (p_booCancelado) return true;
        const BusyCursor ocupado;
        return booEscribirCopia(cuerpo, p_strFichero);
    }();
    return bien;
}

bool clsGestorCopiaSeguridad::booEscribirCopia(const copias::Temporal& cuerpo, QString& p_strFichero) {
    if (!booTomarFicheros()) return false;
    if (!booComprimirFicheros(cuerpo)) return false;
    // What a backup killed before its rename left beside its name goes now:
    // the working names are the program's own, and nobody holds them.
    win::removeStaleWorkFiles(QFileInfo(BFG_FIC::strRutaSistema(p_strFichero)).absolutePath());
    // A backup is the user's: the owner's alone, or the mode of the backup it replaces.
    QString error;
    win::WorkFileHold sujeto;
    const QString nuevo = Sustitucion::strNuevoJunto(p_strFichero, &error, &sujeto, Sustitucion::Reparto::Privado);
    if (nuevo.isEmpty()) {
        caja(error, strTitulo());
        return false;
    }
    const bool bien = booCrearFicheroCopia(cuerpo, sujeto.fd(), p_strFichero) &&
                      booComprobarCopiaSeguridad(sujeto.fd(), nuevo) &&
                      Sustitucion::booSustituir(nuevo, p_strFichero, &error, &sujeto);
    if (!bien) {
        Sustitucion::BorrarCopia(nuevo, sujeto);
        if (!error.isEmpty()) caja(error, strTitulo());
    }
    return bien;
}

bool clsGestorCopiaSeguridad::booElegirDestino(QString& p_strFichero, bool& p_booCancelado) {
    return ui::trapErrors(strTitulo(), false, [&] {
        F_GUARDAR dialogo;
        dialogo.strIdioma = strIdioma;
        dialogo.strPathDefecto = strCarpetaSeleccionArchivos;
        dialogo.strArchivoDefecto = strNombreCopiaDefecto();
        if (alPrepararGuardar) alPrepararGuardar(dialogo);
        dialogo.Form_Load();
        ui::execDialog(dialogo);
        if (!dialogo.booAceptar) {
            p_booCancelado = true;
            return true;
        }
        p_strFichero = dialogo.strArchivoEscogido();
        if (BFG_FIC::booExisteFichero(p_strFichero)) {
            const QString pregunta = booEuskera() ? QStringLiteral("Fitxategi hau badago. Gainean idatzi nahi duzu?")
                                                  : QStringLiteral("El Fichero ya existe ¿Desea sobreescribirlo?");
            if (ui::msgBox(pregunta, ui::Icon::Question, ui::Buttons::YesNo, QStringLiteral("Korvanko Foru Aldundia")) ==
                ui::Answer::No)
                p_booCancelado = true;
        }
        return true;
    });
}

// What is compressed is a copy of each file taken first: a database is copied
// as one consistent moment of it by the engine (its committed data, never a
// part of a transaction, also when a writer died and left its journal), and
// stays open for shared use until the backup ends, so that no start of the
// program takes its folder's work files away meanwhile; any other file is
// copied as it stands. The verification compares with the same copies.
//
// Every file is read through a descriptor opened without following a link,
// and must be a plain file of one name: in a folder other accounts write, the
// name may have been made to lead to another of the user's files. A file of
// the program's databases (".MDB") must prove to be a database the engine
// reads (its header, then its schema) before any byte of it is copied: no
// other file is ever copied as it stands under a database's name. Whether it
// is of this program's version and layout is for the restore to check.
bool clsGestorCopiaSeguridad::booTomarFicheros() {
    const QString carpeta = BFG_FIC::strRutaSistema(strCarpetaTemporal());
    for (const Fichero& f : std::as_const(m_ficheros)) {
        const QString ruta = strRutaContenida(strCarpetaTrabajo, {f.subRuta, f.nombre, {}, {}});
        const QString sistema = BFG_FIC::strRutaSistema(ruta);
        // A file that is missing is told as such when it is compressed.
        struct stat st {};
        if (m_tomadas.contains(ruta) || ::lstat(QFile::encodeName(sistema).constData(), &st) != 0) continue;
        auto tomada = std::make_shared<Temporal>(carpeta);
        if (tomada->ruta.isEmpty()) {
            caja(texto(Msg::TemporalNoCreado, {carpeta}), strTitulo());
            return false;
        }
        const QFileInfo info(sistema);
        // A restore cut between its last two steps left the database with a
        // second name, which no open of the program's files accepts: undone
        // first, as the next restore or start would.
        if (info.suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) == 0) RestauracionInterrumpida::deshacer(ruta);
        const fs::Folder origen = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
        const int fd = origen.openExisting(info.fileName(), fs::Use::Read);
        if (fd < 0) {
            const int numero = errno;
            caja(booAjeno(numero) ? ErrorFichero::strRechazado(numero, ruta, strIdioma)
                                  : MensajesPrograma::strFicheroNoLegible(
                                        ruta, QString::fromLocal8Bit(std::strerror(numero)), strIdioma),
                 strTitulo());
            return false;
        }
        char cabecera[16] = {};
        const bool esBase = ::pread(fd, cabecera, sizeof cabecera, 0) == ssize_t(sizeof cabecera) &&
                            QByteArray(cabecera, sizeof cabecera) == QByteArray("SQLite format 3", 16);
        const bool debeSerBase = info.suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) == 0;
        bool bien = true;
        if (esBase || debeSerBase) {
            try {
                if (!esBase)
                    throw vb::Error(dao::jet::UnrecognizedFormat,
                                    QStringLiteral("'") + ruta + QStringLiteral("' no es una base de datos del programa."));
                auto uso = dao::DBEngine().OpenDatabase(sistema, false, true);
                dao::DBEngine().SnapshotDatabase(sistema, tomada->fd);
                m_usos.append(uso);
            } catch (const vb::Error& e) {
                // No room for the copy is told of the copy, where it was written;
                // a database another process holds, naming the holder.
                const bool sinSitio = e.number() == dao::jet::DiskFull && dao::errorFile(e).isEmpty();
                booRetenidaDicha = booRetenida(e);
                caja(booRetenidaDicha ? strRetenida(e, ruta)
                                      : MensajesPrograma::strMotivoBD(e, sinSitio ? vistaDe(tomada->ruta) : ruta, strIdioma),
                     strTitulo());
                bien = false;
            }
            // What is written is what a restore will take: the copy taken
            // is checked as the restore checks it, before anything is written.
            if (bien) bien = booRestauraria(tomada->ruta, info.fileName(), ruta);
        } else {
            bien = booCopiarDescriptor(fd, tomada->fd, ruta, vistaDe(tomada->ruta));
        }
        ::close(fd);
        if (!bien) return false;
        m_tomadas.insert(ruta, tomada);
    }
    return true;
}

// A backup is made only when its restore would take it: the copy of a
// database about to be written (`base`, of the file `ruta`) passes the
// restore's own check, and the caller's check of its values, or the backup
// is refused naming what the restore would refuse.
bool clsGestorCopiaSeguridad::booRestauraria(const QString& base, const QString& nombre, const QString& ruta) {
    const Reparo r = reparoDeBase(base, nombre, ruta);
    if (!r.vale() && r.retenida) {
        caja(r.motivo, strTitulo());
        booRetenidaDicha = true;
        return false;
    }
    if (!r.vale()) {
        const QString dicho = texto(Msg::CopiaNoRestaurable, {ruta, r.motivo});
        if (r.danada) qWarning().noquote() << QStringLiteral("%1 [%2]").arg(dicho, r.motor);
        caja(dicho, strTitulo());
        return false;
    }
    return !comprobarValores || comprobarValores(base, Uso::Copia);
}

// A copy of a file read through its descriptor into a work file's: a
// failure is told of the copy (`copia`) when it could not be written, else of
// the file read.
bool clsGestorCopiaSeguridad::booCopiarDescriptor(int origen, int destino, const QString& ruta, const QString& copia) {
    if (fs::copyContents(origen, destino)) return true;
    const int numero = errno;
    if (numero == ENOSPC || numero == EDQUOT || numero == EFBIG)
        caja(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, numero, copia, strIdioma), strTitulo());
    else
        caja(MensajesPrograma::strFicheroNoLegible(ruta, QString::fromLocal8Bit(std::strerror(numero)), strIdioma),
             strTitulo());
    return false;
}

// Each file's copy is compressed and appended to the body file, its entry
// recorded; the first failure stops the walk.
bool clsGestorCopiaSeguridad::booComprimirFicheros(const copias::Temporal& cuerpo) {
    QFile salida;
    if (::ftruncate(cuerpo.fd, 0) != 0 || ::lseek(cuerpo.fd, 0, SEEK_SET) != 0 ||
        !salida.open(cuerpo.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        caja(noEscrito(salida, vistaDe(cuerpo.ruta), strIdioma), strTitulo());
        return false;
    }
    for (const Fichero& f : std::as_const(m_ficheros)) {
        const QString ruta = strRutaTomada(strRutaContenida(strCarpetaTrabajo, {f.subRuta, f.nombre, {}, {}}));
        Temporal comprimido(BFG_FIC::strRutaSistema(strCarpetaTemporal()));
        if (comprimido.ruta.isEmpty() || !clsCompresorPkware().bPKWCompress(ruta, comprimido.ruta)) {
            caja(booEspanolExacto() ? QStringLiteral("No se ha podido comprimir el fichero")
                              : QStringLiteral("Fitxategia ezin izan da konprimatu"),
                 strTitulo());
            return false;
        }
        QFile entrada(comprimido.ruta);
        if (!entrada.open(QIODevice::ReadOnly)) {
            caja(MensajesPrograma::strFicheroNoLegible(comprimido.ruta, entrada.errorString(), strIdioma), strTitulo());
            return false;
        }
        m_cabeceras.append({f.subRuta, f.nombre, QString::number(entrada.size()),
                            QString::number(QFileInfo(BFG_FIC::strRutaSistema(ruta)).size())});
        while (!entrada.atEnd()) {
            const QByteArray bloque = entrada.read(1 << 16);
            if (bloque.isEmpty() || salida.write(bloque) != bloque.size()) {
                caja(noEscrito(salida, vistaDe(cuerpo.ruta), strIdioma), strTitulo());
                return false;
            }
        }
    }
    if (!salida.flush()) {
        caja(noEscrito(salida, vistaDe(cuerpo.ruta), strIdioma), strTitulo());
        return false;
    }
    return true;
}

bool clsGestorCopiaSeguridad::booCrearFicheroCopia(const copias::Temporal& cuerpo, int fd, const QString& destino) {
    if (destino.trimmed().isEmpty()) return false;
    // Both files through the descriptors made with them: never reopened by name.
    QFile salida;
    QFile entrada;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 ||
        !salida.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        caja(noEscrito(salida, destino, strIdioma), strTitulo());
        return false;
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    QByteArray texto = FicheroCopia::LineaCabecera(strClave, ahora.toString(QStringLiteral("dd/MM/yyyy")),
                                                   ahora.toString(QStringLiteral("HH:mm:ss")), int(m_ficheros.size()));
    for (const FicheroCopia::Entrada& e : std::as_const(m_cabeceras))
        texto += FicheroCopia::LineaEntrada(e.subRuta, e.nombre, e.tamComp.toLongLong(), e.tamOrig.toLongLong());
    texto.replace(0, 10, FicheroCopia::CampoLongitud(texto.size()));
    if (salida.write(texto) != texto.size()) {
        caja(noEscrito(salida, destino, strIdioma), strTitulo());
        return false;
    }
    if (::lseek(cuerpo.fd, 0, SEEK_SET) != 0 || !entrada.open(cuerpo.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        caja(MensajesPrograma::strFicheroNoLegible(strCarpetaTemporal(), entrada.errorString(), strIdioma), strTitulo());
        return false;
    }
    while (!entrada.atEnd()) {
        const QByteArray bloque = entrada.read(1 << 16);
        if (bloque.isEmpty() || salida.write(bloque) != bloque.size()) {
            caja(noEscrito(salida, destino, strIdioma), strTitulo());
            return false;
        }
    }
    // The file is renamed over an earlier backup next: its bytes must be on disk first.
    if (!salida.flush() || ::fsync(salida.handle()) != 0) {
        caja(noEscrito(salida, destino, strIdioma), strTitulo());
        return false;
    }
    return true;
}

// The restore's reader checks what was written: the key, every entry, every
// body expanded and compared with its file.
bool clsGestorCopiaSeguridad::booComprobarCopiaSeguridad(int fd, const QString& fichero) {
    QFile entrada;
    if (!entrada.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        caja(MensajesPrograma::strFicheroNoLegible(fichero, entrada.errorString(), strIdioma), strTitulo());
        return false;
    }
    FicheroCopia::Cabecera cabecera;
    if (!booRecuperarCabeceras(entrada, fichero, cabecera)) return false;
    Temporal cuerpo(BFG_FIC::strRutaSistema(strCarpetaTemporal()));
    QString error;
    const bool bien = FicheroCopia::booRecorrerCuerpos(
        entrada, cabecera, cuerpo.fd,
        [&](const FicheroCopia::Entrada& e, int) {
            return booComprobarArchivo(cuerpo.ruta, strRutaTomada(strRutaContenida(strCarpetaTrabajo, e)));
        },
        error, vistaDe(cuerpo.ruta));
    if (!bien && !error.isEmpty()) caja(error, strTitulo());
    return bien;
}

// The copy of the file that was compressed; the file itself when none was taken.
QString clsGestorCopiaSeguridad::strRutaTomada(const QString& ruta) const {
    const auto tomada = m_tomadas.constFind(ruta);
    return tomada == m_tomadas.constEnd() ? ruta : (*tomada)->ruta;
}

bool clsGestorCopiaSeguridad::booComprobarArchivo(const QString& cuerpo, const QString& ruta) {
    Temporal expandido(BFG_FIC::strRutaSistema(strCarpetaTemporal()));
    if (expandido.ruta.isEmpty() || !clsCompresorPkware().bPKWExtract(cuerpo, expandido.ruta)) return false;
    QString veredicto, detalle;
    return BFG_FIC::booCompararFicheros(expandido.ruta, ruta, veredicto, detalle);
}

// A backup the user chose is read as its folder's kind reads it: in a shared
// folder never through a link at its name, and only a plain file of one name.
bool clsGestorCopiaSeguridad::booAbrirCopia(const QString& fichero, QFile& entrada) {
    const QFileInfo info(BFG_FIC::strRutaSistema(fichero));
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    const int fd = carpeta.openExisting(info.fileName(), fs::Use::Read);
    if (fd < 0) {
        const int numero = carpeta.valid() ? errno : carpeta.error();
        caja(booAjeno(numero) ? ErrorFichero::strRechazado(numero, fichero, strIdioma)
                              : MensajesPrograma::strFicheroNoLegible(fichero, QString::fromLocal8Bit(std::strerror(numero)),
                                                                      strIdioma),
             strTitulo());
        return false;
    }
    if (!entrada.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        caja(MensajesPrograma::strFicheroNoLegible(fichero, entrada.errorString(), strIdioma), strTitulo());
        return false;
    }
    return true;
}

bool clsGestorCopiaSeguridad::booRecuperarCabeceras(QFile& entrada, const QString& fichero,
                                                     FicheroCopia::Cabecera& cabecera) {
    m_cabeceras.clear();
    QString error, clave;
    if (!FicheroCopia::booLeerClave(entrada, clave, error)) {
        caja(error + QStringLiteral("\r\n") + fichero, strTitulo());
        return false;
    }
    if (clave.toUpper() != strClave.toUpper()) {
        if (booEspanol())
            caja(QStringLiteral("La clave no coincide con la de esta copia de seguridad (") + strClave + QLatin1Char(')'),
                 QStringLiteral("Restaurar copia de seguridad"));
        else
            caja(QLatin1Char('(') + strClave + QStringLiteral(")tan agertzen den gakoa ez dator bat sartutakoarekin"),
                 QStringLiteral("Segurtasun kopia berreskuratu"));
        return false;
    }
    if (!FicheroCopia::booLeerCabecera(entrada, cabecera, error)) {
        caja((booEuskera() ? QStringLiteral("Segurtasun kopia hondatuta dago: ")
                           : QStringLiteral("La copia de seguridad está dañada: ")) +
                 error + QStringLiteral("\r\n") + fichero,
             strTitulo());
        return false;
    }
    m_cabeceras = cabecera.entradas;
    return true;
}
