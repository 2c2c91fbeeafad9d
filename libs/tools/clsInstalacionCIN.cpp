/*
 * Installs a zip package of pages into a folder, or builds the package from that folder when it
 * does not exist. Inside the zip the pages carry aliases, and the index A00000.DAT gives each
 * alias its file name and sub-path; generar writes that index and booInstalarIndice reads it, so
 * both must agree on its format. An .ini beside the folder of pages records the signature of the
 * last package installed, and an unchanged package is skipped. Both ways work in a scratch folder,
 * and the helpers report failures by setting fallo.
 */
#include "libs/tools/clsInstalacionCIN.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "libs/tools/clsCompresorZip.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/collection.h"
#include "platform/vb/conversion.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace {

const QString kIndice = QStringLiteral("A00000.DAT");

void aviso(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

// Page numbers start at 1, since 0 gives the name of the index; 12 gives "A00012.DAT".
QString alias(int n) { return QStringLiteral("A%1.DAT").arg(n, 5, 10, QLatin1Char('0')); }

// A sub-path or a file name from an index line must keep its page inside the
// folder of pages.
bool booParteSegura(const QString& parte, bool esNombre) {
    QString p = parte;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refuses a rooted path and one with a drive, such as "/x" or "C:x". An empty sub-path passes
    // and means the folder of pages itself.
    if (p.startsWith(QLatin1Char('/')) || (p.size() >= 2 && p.at(1) == QLatin1Char(':'))) return false;
    if (esNombre && (p.isEmpty() || p.contains(QLatin1Char('/')))) return false;
    for (const QString& nivel : p.split(QLatin1Char('/')))
        if (nivel == QLatin1String("..")) return false;
    return true;
}

}  // namespace

clsInstalacionCIN::clsInstalacionCIN()
    : m_azar(static_cast<std::mt19937::result_type>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

QString clsInstalacionCIN::strFirmaPaquete(const QString& archivo) {
    const QFileInfo fi(archivo);
    if (!fi.isFile()) return QStringLiteral("20000101-000000-000000000000");
    // Time and size, not contents: a package of 1234567 bytes ends in "-000001234567", and the
    // same package with a new time counts as changed.
    return fi.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
           QStringLiteral("%1").arg(fi.size(), 12, 10, QLatin1Char('0'));
}

QString clsInstalacionCIN::strCarpetaPaginas(const QString& archivoCIN, const QString& rutaMetafiles) {
    // Without an explicit folder the pages go beside the package, in a folder with its name:
    // Manual.cin uses Manual.
    if (!rutaMetafiles.trimmed().isEmpty()) return rutaMetafiles.trimmed();
    return BFG_FIC::strComponerRuta(BFG_FIC::strExtraerRuta(archivoCIN),
                                    BFG_FIC::strExtraerNombreSinExtension(archivoCIN));
}

QString clsInstalacionCIN::strFicheroCompanero(const QString& archivoCIN, const QString& rutaMetafiles) {
    // Trailing separators go first so that the path taken next is the parent of the folder. The
    // .ini thus lies outside it and survives when instalar deletes the old pages.
    QString paginas = strCarpetaPaginas(archivoCIN, rutaMetafiles);
    while (paginas.size() > 1 && BFG_FIC::booEsSeparador(paginas.back())) paginas.chop(1);
    return BFG_FIC::strComponerRuta(BFG_FIC::strExtraerRuta(paginas),
                                    BFG_FIC::strExtraerNombreSinExtension(archivoCIN) + QStringLiteral(".ini"));
}

// Packages are built only on a machine that has this marker file under the Windows folder.
bool clsInstalacionCIN::booGuardaDesarrollo() {
    const QString carpeta = QDir(win::windowsFolder()).filePath(QLatin1String(kCarpetaDesarrollo));
    return QFileInfo(QDir(carpeta).filePath(QLatin1String(kFicheroDesarrollo))).isFile();
}

QString clsInstalacionCIN::strCarpetaTrabajo(const QString& base) {
    std::uniform_int_distribution<int> d(1, 100);
    // Seventeen digits: the time and a number from 001 to 100, which helps to tell apart runs
    // started in the same second. The folder itself is created by the caller.
    const QString nombre = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                           QStringLiteral("%1").arg(d(m_azar), 3, 10, QLatin1Char('0'));
    return BFG_FIC::strComponerRuta(base, nombre);
}

void clsInstalacionCIN::GestionarArchivoCIN(const QString& p_strArchivoCIN, const QString& p_strRutaMetafiles) {
    // Neither result nor exception reaches the caller; the messages shown by the two methods are
    // the only report.
    try {
        if (BFG_FIC::booExisteFichero(p_strArchivoCIN)) booInstalarPaquete_CIN(p_strArchivoCIN, p_strRutaMetafiles);
        else booGenerarPaquete_CIN(p_strArchivoCIN, p_strRutaMetafiles);
    } catch (...) {
    }
}

// Moves every page the index lists from the scratch folder to its place.
bool clsInstalacionCIN::booInstalarIndice(const QString& trabajo, const QString& paginas, bool& fallo) {
    QFile f(BFG_FIC::strComponerRuta(trabajo, kIndice));
    if (!f.open(QIODevice::ReadOnly)) return false;
    while (!f.atEnd()) {
        QByteArray bytes = f.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        const QString linea = win::fromAnsi(bytes);
        if (linea.trimmed().isEmpty()) continue;
        // A line reads "A00001.DAT | intro.wmf | cap1\sec2". Missing fields are filled with empty
        // ones: without a sub-path the page goes straight into the folder of pages, and without a
        // name booParteSegura refuses the line.
        QStringList campos = linea.split(QLatin1Char('|'));
        for (QString& c : campos) c = c.trimmed();
        while (campos.size() < 3) campos << QString();
        const QString& aliasPagina = campos.at(0);
        const QString& nombre = campos.at(1);
        QString subruta = campos.at(2);
        subruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!booParteSegura(subruta, false) || !booParteSegura(nombre, true) || !booParteSegura(aliasPagina, true)) {
            fallo = true;  // a page that would land outside the folder of pages
            return true;
        }
        const QString carpeta = subruta.isEmpty() ? paginas : BFG_FIC::strComponerRuta(paginas, subruta);
        if (!BFG_FIC::booExisteCarpeta(carpeta) && !BFG_FIC::booCrearRuta(carpeta)) {
            aviso(QStringLiteral("No se pudo crear la carpeta '%1'.").arg(carpeta));
            fallo = true;
            return true;
        }
        const QString origen = BFG_FIC::strComponerRuta(trabajo, aliasPagina);
        // Copied and then deleted, which also works when the scratch folder is on another drive.
        // The first failure ends the installation, and pages already placed stay where they are.
        if (!BFG_FIC::booCopiarFichero(origen, BFG_FIC::strComponerRuta(carpeta, nombre))) {
            fallo = true;
            return true;
        }
        BFG_FIC::booBorrarFichero(origen);
    }
    return true;
}

bool clsInstalacionCIN::booInstalarPaquete_CIN(const QString& p_strArchivoCIN, const QString& p_strRutaMetafiles) {
    bool fallo = false;
    QString trabajo;
    try {
        const QString paginas = strCarpetaPaginas(p_strArchivoCIN, p_strRutaMetafiles);
        if (!BFG_FIC::booExisteFichero(p_strArchivoCIN)) {
            aviso(QStringLiteral("No se encontró el paquete de instalación: '%1'.").arg(p_strArchivoCIN));
            fallo = true;
        }
        const QString companero = strFicheroCompanero(p_strArchivoCIN, p_strRutaMetafiles);
        // A matching signature ends the call before a scratch folder exists. Only the package is
        // compared, not the pages, so removing the .ini forces a new installation. fallo can
        // already be True here, for a missing package.
        if (BFG_FIC::booExisteFichero(companero) &&
            BFG_FINI::strLeerValorINI(companero, "CIN", "HASH", QString()) == strFirmaPaquete(p_strArchivoCIN))
            return !fallo;
        trabajo = strCarpetaTrabajo(BFG_FIC::strDirectorioTemporal());
        if (!BFG_FIC::booCrearRuta(trabajo)) {
            aviso(QStringLiteral("No se puede crear la carpeta '%1'.").arg(trabajo));
            fallo = true;
        }
        if (!fallo) instalar(p_strArchivoCIN, trabajo, paginas, fallo);
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("booInstalarPaquete_CIN"));
        fallo = true;
    }
    // Reached after success, failure and exception alike; trabajo is still empty when the
    // exception came before its name was made.
    if (!trabajo.isEmpty() && BFG_FIC::booExisteCarpeta(trabajo)) BFG_FIC::booEliminarCarpeta(trabajo, true);
    if (fallo) {
        aviso(QStringLiteral("No se pudo instalar correctamente el paquete '%1'.").arg(p_strArchivoCIN));
        return false;
    }
    // Written last and only on success, so that a failed installation is tried again on the next
    // call.
    BFG_FINI::EscribirValorINI(strFicheroCompanero(p_strArchivoCIN, p_strRutaMetafiles), "CIN", "HASH",
                               strFirmaPaquete(p_strArchivoCIN));
    return true;
}

void clsInstalacionCIN::instalar(const QString& archivoCIN, const QString& trabajo, const QString& paginas,
                                 bool& fallo) {
    clsCompresorZip zip;
    if (!zip.booDescomprimir(archivoCIN, trabajo)) {
        aviso(QStringLiteral("No se pudo descomprimir el paquete de instalación '%1'.").arg(archivoCIN));
        fallo = true;
        return;
    }
    // The index is looked for before the old pages go: a package without one
    // leaves them in place.
    const QString indice = BFG_FIC::strComponerRuta(trabajo, kIndice);
    if (!BFG_FIC::booExisteFichero(indice)) {
        aviso(QStringLiteral("No se encuentra el archivo de índices '%1'.").arg(indice));
        fallo = true;
        return;
    }
    // The whole folder goes, so pages that the new package no longer has do not linger. From here
    // on a failure can leave neither the old pages nor a full set of new ones.
    if (BFG_FIC::booExisteCarpeta(paginas) && !BFG_FIC::booEliminarCarpeta(paginas, true)) {
        aviso(QStringLiteral("No se pudo eliminar la carpeta '%1'.").arg(paginas));
        fallo = true;
        return;
    }
    booInstalarIndice(trabajo, paginas, fallo);
}

bool clsInstalacionCIN::booGenerarPaquete_CIN(const QString& p_strArchivoCIN, const QString& p_strRutaMetafiles) {
    if (!booGuardaDesarrollo()) return false;
    const QString origen = strCarpetaPaginas(p_strArchivoCIN, p_strRutaMetafiles);
    if (ui::msgBox(QStringLiteral("Se va a generar el paquete de instalación '%1' de la carpeta '%2'.\r\n¿Desea continuar?")
                       .arg(p_strArchivoCIN, origen),
                   ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    bool fallo = false;
    const QString base = QDir(win::tempFolder()).filePath(QStringLiteral("BORRAME/GenAyuda"));
    const QString trabajo = strCarpetaTrabajo(base);
    try {
        if (!BFG_FIC::booCrearRuta(trabajo)) {
            aviso(QStringLiteral("No se pudo crear '%1'.").arg(trabajo));
            fallo = true;
        } else {
            generar(p_strArchivoCIN, origen, trabajo, fallo);
        }
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("booGenerarPaquete_CIN"));
        fallo = true;
    }
    // generar has returned by now, so its QFile on the index is closed; Windows would not delete
    // the file while it was open.
    if (BFG_FIC::booExisteCarpeta(trabajo)) BFG_FIC::booEliminarCarpeta(trabajo, true);
    return !fallo;
}

void clsInstalacionCIN::generar(const QString& archivoCIN, const QString& origen, const QString& trabajo,
                                bool& fallo) {
    const auto lista = vb::Collection::create();
    if (!BFG_FIC::booObtenerListaArchivos(origen, QStringLiteral("*.*"), lista, true, 0, true)) {
        aviso(QStringLiteral("No se pudo recuperar la lista de archivos a comprimir de la carpeta '%1'.").arg(origen));
        fallo = true;
        return;
    }
    // The part of a page's folder after this root is its sub-path: with root C:/Ayuda/Manual, a
    // page in C:/Ayuda/Manual/cap1/sec2 leaves "/cap1/sec2", and without the first slash
    // "cap1/sec2".
    const QString raiz = QDir::cleanPath(QDir(origen).absolutePath());
    const QString indice = BFG_FIC::strComponerRuta(trabajo, kIndice);
    QFile f(indice);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fallo = true;
        return;
    }
    clsCompresorZip zip;
    QStringList destinos;
    int n = 0;
    for (const QVariant& v : *lista) {
        QString ruta = vb::CStr(v);
        if (QFileInfo(ruta).isRelative()) ruta = QDir(origen).filePath(ruta);
        const QFileInfo fi(ruta);
        const QString carpeta = QDir::cleanPath(fi.absolutePath());
        if (!carpeta.startsWith(raiz, Qt::CaseInsensitive)) {
            ui::msgBox(QStringLiteral("Error al recuperar archivo: %1 (Ruta incorrecta).").arg(ruta));
            fallo = true;
            return;
        }
        QString subruta = carpeta.mid(raiz.size()).trimmed();
        if (subruta.startsWith(QLatin1Char('/'))) subruta = subruta.mid(1).trimmed();
        // clsCompresorZip stores entries under their plain names, so two pages called intro.wmf in
        // different sub-folders would clash without the alias.
        const QString aliasPagina = alias(++n);
        const QString destino = BFG_FIC::strComponerRuta(trabajo, aliasPagina);
        if (!BFG_FIC::booCopiarFichero(fi.absoluteFilePath(), destino)) {
            fallo = true;
            return;
        }
        // The index keeps the Windows form of a sub-path.
        f.write(win::toAnsi(aliasPagina + QStringLiteral(" | ") + fi.fileName() + QStringLiteral(" | ") +
                            QString(subruta).replace(QLatin1Char('/'), QLatin1Char('\\'))) +
                "\r\n");
        destinos << destino;
    }
    // Closed before packing so that the buffered lines are written out when the compressor reads
    // the index.
    f.close();
    // GestionarArchivoCIN comes here only when the package does not exist, so this matters for a
    // direct call or a file that appeared meanwhile. Answering No counts as a failure and nothing
    // is packed.
    if (BFG_FIC::booExisteFichero(archivoCIN)) {
        if (ui::msgBox(QStringLiteral("Ya existe el archivo '%1', ¿Desea sobre-escribirlo?").arg(archivoCIN),
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
            fallo = true;
            return;
        }
        if (!BFG_FIC::booBorrarFichero(archivoCIN)) {
            aviso(QStringLiteral("No se pudo eliminar '%1'.").arg(archivoCIN));
            fallo = true;
            return;
        }
    }
    // The copies in the scratch folder are packed, not the originals, so the entries take the
    // alias names.
    zip.AddFile(indice);
    for (const QString& d : destinos) zip.AddFile(d);
    if (!zip.booComprimir(archivoCIN)) {
        aviso(QStringLiteral("Error al obtener el archivo comprimido '%1'.").arg(archivoCIN));
        fallo = true;
    }
}
