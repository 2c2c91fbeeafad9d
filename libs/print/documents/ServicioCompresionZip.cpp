/*
 * Carries out three named ZIP jobs: packing a single file, unpacking a one-entry archive over a
 * file, and unpacking an archive into a folder. booEjecutarServicio picks the helper by name and
 * hands it the parameters as plain paths. Each helper answers with a bool and a text, and a
 * failure goes through Anotar into the caller's log.
 */
#include "libs/print/documents/ServicioCompresionZip.h"

#include "libs/print/core/RegistroMotor.h"
#include "platform/zip/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Logged as the step name for each failure, whichever service was asked for.
const QString kPaso = QStringLiteral("booEjecutarServicio");

// A null collection and an absent name both give an empty string, so a missing "FICHERO" reaches
// Comprimir as a path that is no file and fails there.
QString parametro(const vb::CollectionPtr& parametros, const char* nombre) {
    const auto valor = parametros ? parametros->find(QString::fromLatin1(nombre)) : std::nullopt;
    return valor ? valor->toString() : QString();
}

}  // namespace

bool ServicioCompresionZip::booEjecutarServicio(const QString& p_strGrupo, const QString& p_strServicio,
                                                const vb::CollectionPtr& p_colParametros,
                                                vb::CollectionPtr& p_colLog) {
    // Names are matched trimmed and in upper case, so " zip " passes as "ZIP"; names compared here
    // must therefore be written in capitals.
    const QString servicio = p_strServicio.trimmed().toUpper();
    if (p_strGrupo.trimmed().toUpper() != QLatin1String("ZIP")) {
        Anotar(QStringLiteral("Grupo de servicios desconocido: ") + p_strGrupo, p_colLog);
        return false;
    }
    QString error;
    bool hecho = false;
    if (servicio == QLatin1String("COMPRIMIR"))
        hecho = Comprimir(parametro(p_colParametros, "FICHERO"), parametro(p_colParametros, "FIC_ZIP"), error);
    else if (servicio == QLatin1String("DESCOMPRIMIR"))
        hecho = Descomprimir(parametro(p_colParametros, "FIC_ZIP"), parametro(p_colParametros, "FICHERO"), error);
    else if (servicio == QLatin1String("DESCOMPRIMIR_CARPETA"))
        hecho = DescomprimirCarpeta(parametro(p_colParametros, "FIC_ZIP"), parametro(p_colParametros, "CARPETA"), error);
    else
        error = QStringLiteral("Servicio desconocido: ") + p_strServicio;
    // The helpers may fill the text on success too, so the bool decides whether it is logged.
    if (!hecho) Anotar(error, p_colLog);
    return hecho;
}

// The archive library writes beside the target and renames it in, so a failed
// run leaves an earlier document file as it was.
bool ServicioCompresionZip::Comprimir(const QString& fichero, const QString& zip, QString& error) {
    if (!QFileInfo(fichero).isFile()) {
        error = QStringLiteral("No se encuentra: ") + fichero;
        return false;
    }
    const ziparchive::Result r = ziparchive::writeArchive(zip, {fichero});
    error = r.message;
    return r.ok();
}

// Unpacks into a private folder first, so the target is touched only once exactly one file has
// come out. The folder goes away on every return.
bool ServicioCompresionZip::Descomprimir(const QString& zip, const QString& fichero, QString& error) {
    QTemporaryDir privada;
    int entradas = 0;
    ziparchive::Result r = ziparchive::countEntries(zip, entradas);
    if (r.ok() && entradas != 1) r = {ziparchive::EntryOutOfRange, QStringLiteral("El archivo no contiene un único fichero.")};
    if (r.ok()) r = ziparchive::extractAll(zip, privada.path());
    // The entry count does not prove that a file came out at the top of the folder. This second
    // count does, and the at(0) below depends on it.
    const QStringList sacados = QDir(privada.path()).entryList(QDir::Files);
    if (r.ok() && sacados.size() != 1)
        r = {ziparchive::EntryOutOfRange, QStringLiteral("El archivo no contiene un único fichero.")};
    if (!r.ok()) {
        error = r.message;
        return false;
    }
    QFile origen(privada.filePath(sacados.at(0)));
    // QSaveFile keeps the new content apart until commit, so a return before that leaves an
    // earlier target as it was.
    QSaveFile destino(fichero);
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly)) {
        // The target is opened only if the source did open, so an open source means the target
        // failed.
        error = origen.isOpen() ? destino.errorString() : origen.errorString();
        return false;
    }
    destino.write(origen.readAll());
    // commit also fails after an earlier write error, which is why the write itself is not tested.
    if (!destino.commit()) {
        error = destino.errorString();
        return false;
    }
    return true;
}

bool ServicioCompresionZip::DescomprimirCarpeta(const QString& zip, const QString& carpeta, QString& error) {
    // mkpath accepts a folder that already exists; a blank name is refused before it is tried.
    if (carpeta.trimmed().isEmpty() || !QDir().mkpath(carpeta)) {
        error = QStringLiteral("No se pudo crear la carpeta: ") + carpeta;
        return false;
    }
    const ziparchive::Result r = ziparchive::extractAll(zip, carpeta);
    error = r.message;
    return r.ok();
}

void ServicioCompresionZip::Anotar(const QString& texto, vb::CollectionPtr& log) const {
    if (m_registro) {
        m_registro->AgregarErrorLog(texto, kPaso, log, false);
        return;
    }
    // With no context given, a local log is switched on just for this line, so the failure is
    // still recorded.
    RegistroMotor siempre;
    siempre.booLogActivo(true);
    siempre.AgregarErrorLog(texto, kPaso, log, false);
}
