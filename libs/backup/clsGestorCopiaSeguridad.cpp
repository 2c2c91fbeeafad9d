#include "libs/backup/clsGestorCopiaSeguridad.h"

#include "common/BFG_FIC.h"
#include "common/Sustitucion.h"
#include "common/clsFicTemporal.h"
#include "libs/backup/ApoyoCopias.h"
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/tools/BusyCursor.h"
#include "libs/tools/clsCompresorPkware.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using copias::caja;
using copias::Temporal;

clsGestorCopiaSeguridad::clsGestorCopiaSeguridad() : objConversorBD(std::make_shared<ClsConversionBD>()) {}
clsGestorCopiaSeguridad::~clsGestorCopiaSeguridad() = default;

bool clsGestorCopiaSeguridad::booEspanol() const { return strIdioma.toUpper().trimmed() == u"C"; }
bool clsGestorCopiaSeguridad::booEspanolExacto() const { return strIdioma == u"C"; }
bool clsGestorCopiaSeguridad::booEuskera() const { return strIdioma.toUpper().trimmed() == u"E"; }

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

// The backup is written beside the chosen name and verified there; only a
// verified file replaces an earlier backup of that name, and a failed one goes.
bool clsGestorCopiaSeguridad::booSalvar(QString& p_strFichero, bool& p_booCancelado) {
    p_booCancelado = false;
    m_cabeceras.clear();
    // In a shared work folder any workstation may have to clear what a killed backup left.
    win::makeFolderLikeParent(BFG_FIC::strRutaSistema(strCarpetaTrabajo));
    const copias::CarpetaDeTrabajo trabajo(BFG_FIC::strRutaSistema(strCarpetaTrabajo), QStringLiteral("Copia"));
    m_strCarpetaTemporal = trabajo.ruta();
    const QString carpeta = m_strCarpetaTemporal;
    // Whatever way the backup ends, its work files go, and their folder after them.
    struct Fin {
        clsGestorCopiaSeguridad& g;
        ~Fin() {
            g.m_tomadas.clear();
            g.m_usos.clear();
            g.m_strCarpetaTemporal.clear();
        }
    } fin{*this};
    const bool bien = [&] {
        Temporal cuerpo(carpeta);
        if (cuerpo.ruta.isEmpty()) {
            caja(QStringLiteral("No se puede crear un fichero temporal en ") + strCarpetaTrabajo,
                 QStringLiteral("Salvar fichero"));
            return false;
        }
        if (!booElegirDestino(p_strFichero, p_booCancelado)) return false;
        if (p_booCancelado) return true;
        const BusyCursor ocupado;
        return booEscribirCopia(cuerpo.ruta, p_strFichero);
    }();
    return bien;
}

bool clsGestorCopiaSeguridad::booEscribirCopia(const QString& cuerpo, QString& p_strFichero) {
    if (!booTomarFicheros()) return false;
    if (!booComprimirFicheros(cuerpo)) return false;
    // What a backup killed before its rename left beside its name goes now:
    // the working names are the program's own, and nobody holds them.
    win::removeStaleWorkFiles(QFileInfo(BFG_FIC::strRutaSistema(p_strFichero)).absolutePath());
    QString error;
    const QString nuevo = Sustitucion::strNuevoJunto(p_strFichero, &error);
    if (nuevo.isEmpty()) {
        caja(error, QStringLiteral("Crear fichero"));
        p_strFichero.clear();
        return false;
    }
    const win::WorkFileHold sujeto(nuevo);
    const bool bien = booCrearFicheroCopia(cuerpo, nuevo) && booComprobarCopiaSeguridad(nuevo) &&
                      Sustitucion::booSustituir(nuevo, p_strFichero, QString(), &error);
    if (!bien) {
        QFile::remove(nuevo);
        if (!error.isEmpty()) caja(error, QStringLiteral("Crear fichero"));
    }
    return bien;
}

bool clsGestorCopiaSeguridad::booElegirDestino(QString& p_strFichero, bool& p_booCancelado) {
    return ui::trapErrors(QStringLiteral("Salvar fichero"), false, [&] {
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
bool clsGestorCopiaSeguridad::booTomarFicheros() {
    const QString carpeta = BFG_FIC::strRutaSistema(strCarpetaTemporal());
    for (const Fichero& f : std::as_const(m_ficheros)) {
        const QString ruta = strRutaContenida(strCarpetaTrabajo, {f.subRuta, f.nombre, {}, {}});
        const QString sistema = BFG_FIC::strRutaSistema(ruta);
        // A file that cannot be read is told as such when it is compressed.
        if (m_tomadas.contains(ruta) || !QFileInfo(sistema).isFile()) continue;
        auto tomada = std::make_shared<Temporal>(carpeta);
        if (tomada->ruta.isEmpty()) {
            caja(QStringLiteral("No se puede crear un fichero temporal en ") + carpeta, QStringLiteral("Salvar fichero"));
            return false;
        }
        QFile cabecera(sistema);
        const bool esBase = cabecera.open(QIODevice::ReadOnly) && cabecera.read(16) == QByteArray("SQLite format 3", 16);
        cabecera.close();
        if (esBase) {
            try {
                auto uso = dao::DBEngine().OpenDatabase(sistema, false, true);
                dao::DBEngine().SnapshotDatabase(sistema, tomada->ruta);
                m_usos.append(uso);
            } catch (const vb::Error& e) {
                caja(e.description() + QStringLiteral("\r\n") + ruta, QStringLiteral("Salvar fichero"));
                return false;
            }
        } else if (!BFG_FIC::booCopiarFichero(sistema, tomada->ruta)) {
            return false;
        }
        m_tomadas.insert(ruta, tomada);
    }
    return true;
}

// Each file's copy is compressed and appended to the body file, its entry
// recorded; the first failure stops the walk.
bool clsGestorCopiaSeguridad::booComprimirFicheros(const QString& cuerpo) {
    QFile salida(cuerpo);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        caja(salida.errorString(), QStringLiteral("Agregar fichero binario"));
        return false;
    }
    for (const Fichero& f : std::as_const(m_ficheros)) {
        const QString ruta = strRutaTomada(strRutaContenida(strCarpetaTrabajo, {f.subRuta, f.nombre, {}, {}}));
        Temporal comprimido(BFG_FIC::strRutaSistema(strCarpetaTemporal()));
        if (comprimido.ruta.isEmpty() || !clsCompresorPkware().bPKWCompress(ruta, comprimido.ruta)) {
            caja(booEspanolExacto() ? QStringLiteral("No se ha podido comprimir el fichero")
                              : QStringLiteral("Fitxategia ezin izan da konprimatu"),
                 QStringLiteral("VOV"));
            return false;
        }
        QFile entrada(comprimido.ruta);
        if (!entrada.open(QIODevice::ReadOnly)) {
            caja(entrada.errorString(), QStringLiteral("Agregar fichero binario"));
            return false;
        }
        m_cabeceras.append({f.subRuta, f.nombre, QString::number(entrada.size()),
                            QString::number(QFileInfo(BFG_FIC::strRutaSistema(ruta)).size())});
        while (!entrada.atEnd()) {
            const QByteArray bloque = entrada.read(1 << 16);
            if (bloque.isEmpty() || salida.write(bloque) != bloque.size()) {
                caja(salida.errorString(), QStringLiteral("Agregar fichero binario"));
                return false;
            }
        }
    }
    if (!salida.flush()) {
        caja(salida.errorString(), QStringLiteral("Agregar fichero binario"));
        return false;
    }
    return true;
}

bool clsGestorCopiaSeguridad::booCrearFicheroCopia(const QString& cuerpo, const QString& destino) {
    if (destino.trimmed().isEmpty()) return false;
    QFile salida(destino);
    QFile entrada(cuerpo);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        caja(salida.errorString() + QStringLiteral("\r\n") + destino, QStringLiteral("Crear fichero"));
        return false;
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    QByteArray texto = FicheroCopia::LineaCabecera(strClave, ahora.toString(QStringLiteral("dd/MM/yyyy")),
                                                   ahora.toString(QStringLiteral("HH:mm:ss")), int(m_ficheros.size()));
    for (const FicheroCopia::Entrada& e : std::as_const(m_cabeceras))
        texto += FicheroCopia::LineaEntrada(e.subRuta, e.nombre, e.tamComp.toLongLong(), e.tamOrig.toLongLong());
    texto.replace(0, 10, FicheroCopia::CampoLongitud(texto.size()));
    if (salida.write(texto) != texto.size()) {
        caja(salida.errorString() + QStringLiteral("\r\n") + destino, QStringLiteral("Crear fichero"));
        return false;
    }
    if (!entrada.open(QIODevice::ReadOnly)) {
        caja(entrada.errorString(), QStringLiteral("Concatenar Ficheros"));
        return false;
    }
    while (!entrada.atEnd()) {
        const QByteArray bloque = entrada.read(1 << 16);
        if (bloque.isEmpty() || salida.write(bloque) != bloque.size()) {
            caja(salida.errorString(), QStringLiteral("Concatenar Ficheros"));
            return false;
        }
    }
    // The file is renamed over an earlier backup next: its bytes must be on disk first.
    if (!salida.flush() || ::fsync(salida.handle()) != 0) {
        caja(salida.errorString(), QStringLiteral("Concatenar Ficheros"));
        return false;
    }
    return true;
}

// The restore's reader checks what was written: the key, every entry, every
// body expanded and compared with its file.
bool clsGestorCopiaSeguridad::booComprobarCopiaSeguridad(const QString& fichero) {
    FicheroCopia::Cabecera cabecera;
    if (!booRecuperarCabeceras(fichero, cabecera)) return false;
    QFile entrada(fichero);
    if (!entrada.open(QIODevice::ReadOnly)) {
        caja(entrada.errorString(), QStringLiteral("Comprobar Copia Seguridad"));
        return false;
    }
    Temporal cuerpo(BFG_FIC::strRutaSistema(strCarpetaTemporal()));
    QString error;
    const bool bien = FicheroCopia::booRecorrerCuerpos(
        entrada, cabecera, cuerpo.ruta,
        [&](const FicheroCopia::Entrada& e, int) {
            return booComprobarArchivo(cuerpo.ruta, strRutaTomada(strRutaContenida(strCarpetaTrabajo, e)));
        },
        error);
    if (!bien && !error.isEmpty()) caja(error, QStringLiteral("Recomponer ficheros"));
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

bool clsGestorCopiaSeguridad::booRecuperarCabeceras(const QString& fichero, FicheroCopia::Cabecera& cabecera) {
    m_cabeceras.clear();
    QFile entrada(BFG_FIC::strRutaSistema(fichero));
    if (!entrada.open(QIODevice::ReadOnly)) {
        caja(entrada.errorString() + QStringLiteral("\r\n") + fichero, QStringLiteral("Recuperar cabeceras"));
        return false;
    }
    QString error, clave;
    if (!FicheroCopia::booLeerClave(entrada, clave, error)) {
        caja(error + QStringLiteral("\r\n") + fichero, QStringLiteral("Recuperar cabeceras"));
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
             QStringLiteral("Recuperar cabeceras"));
        return false;
    }
    m_cabeceras = cabecera.entradas;
    return true;
}
