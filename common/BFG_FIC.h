#pragma once

#include "platform/vb/collection.h"

#include <QString>

// General procedures on files, folders and paths.
//
// Paths: both "/" and "\" count as folder separators when a path is taken apart,
// so a path written the Windows way (in a settings file, a definitions table) still
// splits; the separator that these procedures add is always "/". A path that begins
// with "/" is rooted: its leading "/" is the root, never stripped as a stray
// separator. Letter case is kept everywhere: folder names are never upper-cased.
namespace BFG_FIC {

// The separator that these procedures add between a folder and a name.
inline constexpr QChar SEPARADOR = u'/';

// True for "/" and "\": the one place that says what separates folders.
bool booEsSeparador(QChar c);
// Index (0-based) of the last separator of the text, -1 when it holds none.
int intUltimoSeparador(const QString& ruta);
// The path as the file system wants it: every "\" becomes "/".
QString strRutaSistema(const QString& ruta);

// --- Taking a path apart and putting one together -------------------------------

QString strExtraerRuta(const QString& ruta, bool quitarBarrasExtremos = false);
QString strExtraerNombreFichero(const QString& ruta);
QString strExtraerExtension(const QString& ruta);
QString strExtraerNombreSinExtension(const QString& ruta);
QString strComponerRuta(const QString& carpeta, const QString& nombreFichero);
QString strQuitarBarrasExtremos(const QString& ruta);
QString strCambiarExtension(const QString& ruta, const QString& extension);
// The folder that holds the last level of the path; "/" for "/a".
QString strCarpetaPadre(const QString& ruta);

// --- System folders, short names and temporary names ---------------------------

QString strDirectorioWindows();
QString strDirectorioSystem();
// The temporary folder, ending in "/".
QString strDirectorioTemporal();
// Path of the shared settings file "VOV.INI" in the Windows folder.
QString strFicheroVOVINI();
// Linux has no short (8.3) names: the path itself when it exists, else empty.
QString strRutaCorta(const QString& ruta);

// Full path of a new, empty temporary file, created exclusively so that the name
// is the caller's alone; "_$$" stands for an empty prefix. When no file can be
// made, a box shows why and the result is empty.
QString strNombreFicheroTemporal(const QString& prefijo);

// --- Existence, attributes, copy and deletion -----------------------------------

bool booExisteFichero(const QString& ruta);
bool booExisteCarpeta(const QString& ruta);
// Makes the file writable by its owner again (what resetting to "archive" meant).
bool booQuitarAtributos(const QString& ruta);
bool booBorrarFichero(const QString& ruta);
// A durable copy: on the disk when it returns, and whole or not there at all.
bool booCopiarFichero(const QString& origen, const QString& destino);
// A copy for a run's own work files, which need not outlive a crash: written
// without waiting for the disk (far cheaper when made by the thousand); a failed
// copy leaves no file behind. Shows why in a box and fails like the durable one.
bool booCopiarFicheroTrabajo(const QString& origen, const QString& destino);

void CrearCarpeta(const QString& carpeta);
bool booCrearCarpeta(const QString& carpeta);
// Creates every missing level of the path, absolute or relative.
bool booCrearRuta(const QString& carpeta);
void BorrarCarpeta(const QString& carpeta);
bool booBorrarCarpeta(const QString& carpeta);

// Appends the text and CR LF to the file (created when missing), in the ANSI code page.
void AgregarTextoFichero(const QString& fichero, const QString& texto, bool recortar);

// --- Folder listings and file blocks ------------------------------------------------
//
// Listings never follow symbolic links into other folders, and the procedures that
// delete never delete through one: a link is removed as a link.

// Adds to the list (bare names, or folder/name when walking subfolders) the ordinary
// files of the folder that match the pattern ("*.*" when empty; letter case does
// not count); with subfolders, theirs come first, depth first. Hidden files are
// left out. A maximum above 0 ends the walk when the list holds that many names.
bool booObtenerListaArchivos(const QString& carpeta, const QString& patron, const vb::CollectionPtr& lista,
                             bool subcarpetas, qint32 maximo, bool vaciarLista);
// Empties the list and adds the bare names of the folder's subfolders.
bool booObtenerListaCarpetas(const QString& carpeta, const vb::CollectionPtr& lista, qint32 maximo = 0);
// Deletes the files lying directly in the folder; subfolders stay.
void VaciarCarpeta(const QString& carpeta);
// Removes the folder with its subfolders and, when asked, its own files.
bool booEliminarCarpeta(const QString& carpeta, bool borrarFicheros);
// Appends every byte of `anadir` to the end of `destino` (created when missing).
bool booAgregarFichero(const QString& destino, const QString& anadir);
// Copies the origin without its first block of `longitud` bytes, which comes back
// (read as ANSI text) in `bloqueInicial`; longitud 0 copies the whole file.
bool booExtraerCadenaFichero(const QString& origen, const QString& destino, qint32 longitud,
                             QString& bloqueInicial);
// True when both files hold the same bytes; `veredicto` is "Iguales", "Diferentes"
// or "Error" and `detalle` says why.
bool booCompararFicheros(const QString& primero, const QString& segundo, QString& veredicto,
                         QString& detalle);

}  // namespace BFG_FIC
