// Whole folders and blocks of bytes: listings, emptying and deleting folders,
// appending, cutting and comparing files.
#include "common/BFG_FIC.h"

#include "common/ErrorFichero.h"
#include "common/FuncionesBasicas.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>

namespace BFG_FIC {

namespace {

// Passed to the error trap with the name of the step added, so a message tells which listing
// failed.
const QString TITULO_MODULO = QStringLiteral("Funciones generales de ficheros");
// Bytes held in memory at a time while appending and comparing. In booAgregarFichero it is also
// the unit that is skipped when a read or write fails.
constexpr qint64 BLOQUE = 5000;

// Thrown as an error rather than returned, so it must be called inside a trapped body, and before
// the first use of the list.
void exigirLista(const vb::CollectionPtr& lista) {
    if (!lista) throw vb::Error(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
}

// A folder of its own, not a link to one somewhere else.
bool esCarpetaPropia(const QFileInfo& info) { return info.isDir() && !info.isSymLink(); }

// QDir gives an empty listing for a path that does not exist. This check turns a missing folder, a
// plain file or a link into an error, so that callers can tell it from a folder with nothing in
// it.
QDir carpetaDeBusqueda(const QString& carpeta) {
    const QString ruta = strRutaSistema(carpeta);
    if (!esCarpetaPropia(QFileInfo(ruta))) throw ErrorFichero::desdeErrno(ENOTDIR, carpeta);
    return QDir(ruta);
}

// Windows' "*.*" matches every name, also one without a point.
QStringList filtros(const QString& patron) {
    if (patron == QLatin1String("*.*")) return {QStringLiteral("*")};
    return {strRutaSistema(patron)};
}

// Ordinary files: hidden ones and real folders are left out; a link counts as a
// file, so that deleting it deletes only the link.
QStringList ficherosDe(const QString& carpeta, const QString& patron) {
    const QDir dir = carpetaDeBusqueda(carpeta);
    QStringList nombres;
    // QDir::System is what brings in links whose target is missing; without it they would never be
    // listed, nor deleted. It also lets in pipes and devices, which the test in the loop drops
    // because they are neither files nor links.
    const auto entradas = dir.entryInfoList(filtros(patron), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    for (const QFileInfo& info : entradas)
        if (!esCarpetaPropia(info) && (info.isFile() || info.isSymLink())) nombres << info.fileName();
    return nombres;
}

// Unlike ficherosDe, this includes hidden folders. Links are left out here because ficherosDe
// already lists them as files, so a recursive walk never goes through a link into another tree.
QStringList carpetasDe(const QString& carpeta) {
    const QDir dir = carpetaDeBusqueda(carpeta);
    return dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
}

// Shows the wait cursor for as long as the object lives, also when an exception leaves the block.
// Qt stacks override cursors, so the nested objects made by the recursive calls of
// booEliminarCarpeta each take off just their own.
class CursorOcupado {
public:
    // A tool run under a plain QCoreApplication (the help packer) has no cursor to set.
    CursorOcupado() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            puesto = true;
        }
    }
    ~CursorOcupado() { if (puesto) QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and break the pairing with the constructor.
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
private:
    // Set once a cursor has really been pushed; the destructor must not pop one otherwise.
    bool puesto = false;
};

// Turns the false that Qt returns into an exception, so the bodies below can be written as a
// straight run of steps.
void abrir(QFile& f, QIODevice::OpenMode modo) {
    if (!f.open(modo)) throw ErrorFichero::desdeFichero(f);
}

// A short read counts as a failure, so callers must work out how many bytes are left and never ask
// for more.
QByteArray leer(QFile& f, qint64 cuantos) {
    const QByteArray bytes = f.read(cuantos);
    if (bytes.size() != cuantos) throw ErrorFichero::desdeFichero(f);
    return bytes;
}

void escribir(QFile& f, const QByteArray& bytes) {
    if (f.write(bytes) != bytes.size()) throw ErrorFichero::desdeFichero(f);
}

void criticoSinTitulo(const QString& texto) { ui::msgBox(texto, ui::Icon::Critical, ui::Buttons::OK, QString()); }

}  // namespace

// --- Listings --------------------------------------------------------------------------

bool booObtenerListaCarpetas(const QString& carpeta, const vb::CollectionPtr& lista, qint32 maximo) {
    return ui::trapErrors(TITULO_MODULO + QStringLiteral(":Obtener lista carpetas"), false, [&] {
        exigirLista(lista);
        // The list is emptied before the folder is read, so after a failure it holds nothing from
        // an earlier call.
        FuncionesBasicas::lngClearColeccion(lista);
        for (const QString& nombre : carpetasDe(carpeta)) {
            lista->Add(nombre);
            // A maximum of zero or less means no limit. The test follows the Add: with a maximum
            // of 2 and five folders, the second Add brings the count to 2 and the loop ends.
            if (maximo > 0 && lista->Count() >= maximo) break;
        }
        return true;
    });
}

bool booObtenerListaArchivos(const QString& carpeta, const QString& patron, const vb::CollectionPtr& lista,
                             bool subcarpetas, qint32 maximo, bool vaciarLista) {
    const QString p = patron.isEmpty() ? QStringLiteral("*.*") : patron;
    bool correcto = true;
    if (subcarpetas) {
        // Subfolders are walked before this folder's own files, so the deepest files come first in
        // the list. Every level adds to the same list, and its entries stay there from one level
        // to the next.
        const auto subs = vb::Collection::create();
        // A folder whose subfolders cannot be listed still lists its own files.
        if (booObtenerListaCarpetas(carpeta, subs, 0)) {
            while (subs->Count() > 0) {
                const QString nombre = subs->Item(1).toString();
                subs->Remove(1);
                // A subfolder that fails makes the final result false, but the remaining ones are
                // still listed.
                if (!booObtenerListaArchivos(strComponerRuta(carpeta, nombre), p, lista, true, maximo, true))
                    correcto = false;
            }
        }
    }
    // Kept in a variable rather than joined to the result with &&, so this folder's own files are
    // listed even after a subfolder has failed.
    const bool propios = ui::trapErrors(TITULO_MODULO + QStringLiteral(":Obtener lista archivos"), false, [&] {
        exigirLista(lista);
        // In a recursive listing the list already holds the files of the subfolders at this point,
        // so clearing it would lose them. The caller of a recursive listing must therefore bring
        // an empty list if old entries are not wanted.
        if (!subcarpetas && vaciarLista) FuncionesBasicas::lngClearColeccion(lista);
        for (const QString& nombre : ficherosDe(carpeta, p)) {
            // A recursive entry carries its folder, since a bare name would not tell which
            // subfolder it came from; a flat listing gives the name alone.
            lista->Add(subcarpetas ? strComponerRuta(carpeta, nombre) : nombre);
            if (maximo > 0 && lista->Count() == maximo) break;
        }
        return true;
    });
    return correcto && propios;
}

// --- Emptying and deleting folders ---------------------------------------------------------

void VaciarCarpeta(const QString& carpeta) {
    // Emptying through a link would empty someone else's folder.
    if (QFileInfo(strRutaSistema(carpeta)).isSymLink()) return;
    const auto lista = vb::Collection::create();
    // The names are gathered before anything is deleted. A listing that fails has already gone
    // through its own trap, so nothing more is said here. Subfolders and hidden files are not in
    // the list and stay.
    if (!booObtenerListaArchivos(carpeta, QStringLiteral("*.*"), lista, false, 0, true)) return;
    ui::trapErrorsVoid(QStringLiteral("Vaciar Carpeta"), [&] {
        while (lista->Count() > 0) {
            const QString ruta = strComponerRuta(carpeta, lista->Item(1).toString());
            lista->Remove(1);
            // The first file that cannot be deleted ends the loop through the exception, and the
            // ones after it stay in the folder.
            if (!QFile::remove(strRutaSistema(ruta))) throw ErrorFichero::desdeErrno(errno, ruta);
        }
    });
}

// Works from the bottom up: subfolders, then files, then the folder itself, each stage only if the
// earlier ones succeeded. The flag governs the files of this level alone, since the recursive
// calls pass true. Nothing is undone after a failure: what was deleted before it is gone.
bool booEliminarCarpeta(const QString& carpeta, bool borrarFicheros) {
    return ui::trapErrors(QStringLiteral("Eliminar Carpeta (Recursivamente)"), false, [&] {
        // A link to a folder goes as a link: what it points to is not ours to delete.
        const QFileInfo info(strRutaSistema(carpeta));
        if (info.isSymLink()) return QFile::remove(info.filePath());

        bool correcto = true;
        {
            CursorOcupado ocupado;
            const auto subcarpetas = vb::Collection::create();
            correcto = booObtenerListaCarpetas(carpeta, subcarpetas, 0);
            // The first subfolder that fails ends the loop, so its later siblings, and the files
            // and folder of this level, are left alone.
            while (correcto && subcarpetas->Count() > 0) {
                const QString nombre = subcarpetas->Item(1).toString();
                subcarpetas->Remove(1);
                correcto = booEliminarCarpeta(strComponerRuta(carpeta, nombre), true);
            }
        }
        if (correcto && borrarFicheros) {
            CursorOcupado ocupado;
            const auto ficheros = vb::Collection::create();
            correcto = booObtenerListaArchivos(carpeta, QStringLiteral("*.*"), ficheros, false, 0, true);
            // Collections count from 1, hence the inclusive upper limit.
            for (qsizetype i = 1; correcto && i <= ficheros->Count(); ++i) {
                const QString ruta = strComponerRuta(carpeta, ficheros->Item(i).toString());
                if (!booBorrarFichero(ruta)) {
                    criticoSinTitulo(QStringLiteral("No se pudo borrar el fichero '") + ruta + QLatin1Char('\''));
                    correcto = false;
                }
            }
        }
        if (correcto) {
            CursorOcupado ocupado;
            if (!booBorrarCarpeta(carpeta)) {
                criticoSinTitulo(QStringLiteral("No se pudo borrar la carpeta '") + carpeta + QLatin1Char('\''));
                correcto = false;
            }
        }
        return correcto;
    });
}

// --- Joining, cutting and comparing files ------------------------------------------------------

bool booAgregarFichero(const QString& destino, const QString& anadir) {
    // Both files are declared outside the trapped bodies because each block below runs in a trap
    // of its own and needs them still open.
    const QString titulo = QStringLiteral("booAgregarFichero");
    QFile origen(strRutaSistema(anadir));
    QFile salida(strRutaSistema(destino));
    const bool abiertos = ui::trapErrors(titulo, false, [&] {
        // The source is opened first, so a missing source does not leave a new, empty destination
        // behind.
        abrir(origen, QIODevice::ReadOnly);
        abrir(salida, QIODevice::WriteOnly | QIODevice::Append);
        return true;
    });
    if (!abiertos) return false;
    // The length is taken first: appending a file to itself copies it once.
    const qint64 longitud = origen.size();
    bool correcto = true;
    // A source of 12000 bytes is copied from offsets 0, 5000 and 10000, the last block being the
    // smaller of 5000 and 2000. An empty source skips the loop and counts as success.
    for (qint64 hecho = 0; hecho < longitud; hecho += BLOQUE) {
        // A block that fails is reported and the copy goes on with the next one.
        const bool bloqueBien = ui::trapErrors(titulo, false, [&] {
            // The position is set for every block, because a failed read may have left it
            // anywhere.
            if (!origen.seek(hecho)) throw ErrorFichero::desdeFichero(origen);
            escribir(salida, leer(origen, qMin(BLOQUE, longitud - hecho)));
            return true;
        });
        correcto = correcto && bloqueBien;
    }
    return correcto;
}

bool booExtraerCadenaFichero(const QString& origen, const QString& destino, qint32 longitud,
                             QString& bloqueInicial) {
    // The destination goes before the source is opened, so the two paths must name different
    // files. It is also gone when the call later fails, for instance on a negative length.
    booBorrarFichero(destino);
    bloqueInicial.clear();
    // With nothing to take off, the whole file is copied and the initial block stays empty.
    if (longitud == 0) return booCopiarFichero(origen, destino);
    return ui::trapErrors(QStringLiteral("booExtraerCadenaFichero"), false, [&] {
        if (longitud < 0) throw vb::Error(vb::err::InvalidProcedureCall,
                                          QStringLiteral("Llamada a procedimiento o argumento no válido"));
        QFile entrada(strRutaSistema(origen));
        abrir(entrada, QIODevice::ReadOnly);
        QFile salida(strRutaSistema(destino));
        abrir(salida, QIODevice::WriteOnly | QIODevice::Truncate);
        const qint64 total = entrada.size();
        const qint64 completos = total / longitud;
        // With 25 bytes and a length of 10 there are two full passes and a third of 5. With 20
        // bytes the third pass has nothing to read and is skipped, since the remainder is 0.
        for (qint64 pasada = 1; pasada <= completos + 1; ++pasada) {
            const qint64 cuantos = pasada <= completos ? longitud : total % longitud;
            if (cuantos == 0) continue;
            const QByteArray bytes = leer(entrada, cuantos);
            // Only a complete first block is taken out as text. A 7-byte file with a length of 10
            // has no full block, so its bytes go to the destination and the initial block stays
            // empty.
            if (pasada == 1 && cuantos == longitud) bloqueInicial = win::fromAnsi(bytes);
            else escribir(salida, bytes);
        }
        return true;
    });
}

bool booCompararFicheros(const QString& primero, const QString& segundo, QString& veredicto,
                         QString& detalle) {
    // Set in advance to the equal result; each exit that returns false overwrites it, so true
    // always goes with "Iguales" and an empty detail.
    veredicto = QStringLiteral("Iguales");
    detalle.clear();
    for (const QString* f : {&primero, &segundo}) {
        if (!booExisteFichero(*f)) {
            veredicto = QStringLiteral("Error");
            detalle = QStringLiteral("No se encuentra ") + *f;
            return false;
        }
    }
    try {
        QFile a(strRutaSistema(vb::Trim(primero)));
        QFile b(strRutaSistema(vb::Trim(segundo)));
        // Different sizes settle the matter without opening either file. Equal sizes also let the
        // loop ask both files for the same number of bytes; two empty files never enter it and
        // count as equal.
        if (a.size() != b.size()) {
            veredicto = QStringLiteral("Diferentes");
            detalle = QStringLiteral("Tamaño diferente");
            return false;
        }
        abrir(a, QIODevice::ReadOnly);
        abrir(b, QIODevice::ReadOnly);
        for (qint64 hecho = 0; hecho < a.size(); hecho += BLOQUE) {
            const qint64 cuantos = qMin(BLOQUE, a.size() - hecho);
            if (leer(a, cuantos) != leer(b, cuantos)) {
                veredicto = QStringLiteral("Diferentes");
                detalle = QStringLiteral("Contenido diferente");
                return false;
            }
        }
        return true;
    } catch (const vb::Error& e) {
        veredicto = QStringLiteral("Error");
        detalle = e.description();
        // A failure while reading is shown in a box as well as returned, whereas a file that was
        // not found is only returned in the detail.
        ui::msgBox(detalle, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Comparar Ficheros"));
        return false;
    }
}

}  // namespace BFG_FIC
