/*
 * Packs files into one container, lists what it holds and copies entries out again. Opening a
 * container and appending to it both end in booCargarIndice, which walks the file and rebuilds
 * m_colIndice with one keyed collection per entry. The item getters and the extraction work from
 * that index, and the extraction reopens the container by m_strNombre to fetch the bytes. An empty
 * m_strNombre means that no container is open. The helpers above the class methods throw on
 * failure, and the operations that return bool turn those errors into false through
 * ui::trapErrors.
 */
#include "libs/files/clsFicheroMultiple.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "libs/files/B_FICHEROS_ESPECIALES.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <sys/stat.h>

namespace {

// Keys of one index entry: booCargarIndice stores under them, and the getters and CopiarEntrada
// read by them.
const QString kNombre = QStringLiteral("NOMBRE");
const QString kDescripcion = QStringLiteral("DESCRIPCION");
const QString kTamano = QStringLiteral("TAMAÑO");
const QString kPosicion = QStringLiteral("POSICION");

// Bytes moved per read and write when appending and extracting; they bound the memory used, not
// the size of a file.
constexpr qint64 kBloqueAgregar = 5000;
constexpr qint64 kBloqueExtraer = 10000;
// The index keeps sizes and positions as qint32, so a container may not grow beyond 2,147,483,647
// bytes.
constexpr qint64 kMaximo = std::numeric_limits<qint32>::max();

vb::Error errorFinDeFichero() { return vb::Error(62, QStringLiteral("La entrada pasó del final del archivo")); }
vb::Error errorNombre() { return vb::Error(52, QStringLiteral("Nombre o número de archivo incorrecto")); }

QString strSistema(const QString& ruta) { return BFG_FIC::strRutaSistema(ruta); }

// The leading number of a text, as a 32-bit value; anything beyond that range
// cannot be a length in a container below 2 GiB.
qint64 lngNumeroInicial(const QString& texto) {
    // The range is checked on the double, before the cast, because converting an out-of-range
    // double to an integer is undefined. "000000045 " gives 45.
    const double v = vb::Val(texto);
    if (v < 0 || v > double(kMaximo)) throw errorFinDeFichero();
    return qint64(v);
}

// The stored or requested name reduced to its last part: a container from
// elsewhere must not pick where its files land.
QString strNombreSeguro(const QString& nombre) {
    QString n = vb::Trim(nombre);
    const int i = BFG_FIC::intUltimoSeparador(n);
    if (i >= 0) n = vb::Trim(n.mid(i + 1));
    // Tested after the cut, since a path that ends in a separator leaves nothing, and "." and ".."
    // name folders rather than files.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) throw errorNombre();
    for (const QChar c : n)
        if (c.unicode() < 0x20) throw errorNombre();
    return n;
}

// A short read counts as the end of the file, so callers get either the full block or an
// exception.
QByteArray leerExacto(QFile& fichero, qint64 bytes) {
    const QByteArray datos = fichero.read(bytes);
    if (datos.size() != bytes) throw errorFinDeFichero();
    return datos;
}

void escribir(QFile& fichero, const QByteArray& datos) {
    if (fichero.write(datos) != datos.size()) throw ErrorFichero::desdeFichero(fichero);
}

// Copies `tamano` bytes in blocks of `bloque`: the whole blocks, then the rest.
void copiar(QFile& origen, QFile& destino, qint64 tamano, qint64 bloque) {
    // 12000 bytes in blocks of 5000 are two whole blocks and a rest of 2000; a size of 0 copies
    // nothing.
    for (qint64 i = 0; i < tamano / bloque; ++i) escribir(destino, leerExacto(origen, bloque));
    if (tamano % bloque != 0) escribir(destino, leerExacto(origen, tamano % bloque));
}

// Compares the files themselves, not their names: a link or another spelling
// of the container's path must not pass for a different file.
bool booMismoFichero(const QString& a, const QString& b) {
    // stat follows links, and device plus inode identify the file behind a path. If either path
    // cannot be examined, as with a destination that does not exist yet, the two count as
    // different.
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void abrir(QFile& fichero, QIODevice::OpenMode modo) {
    if (!fichero.open(modo)) throw ErrorFichero::desdeFichero(fichero);
}

}  // namespace

// The index starts as an empty collection, not null, so the count and the getters work before
// anything is opened.
clsFicheroMultiple::clsFicheroMultiple() : m_colIndice(vb::Collection::create()) {}

void clsFicheroMultiple::Cerrar() {
    m_strNombre.clear();
    m_colIndice = vb::Collection::create();
}

bool clsFicheroMultiple::booCrear(const QString& p_strFichero) {
    const bool creado = ui::trapErrors(QStringLiteral("Crear"), false, [&] {
        QFile fichero(strSistema(p_strFichero));
        // The QFile lives only inside this lambda, so the emptied file is closed again before
        // booAbrir reads it.
        abrir(fichero, QIODevice::WriteOnly | QIODevice::Truncate);
        return true;
    });
    return creado && booAbrir(p_strFichero);
}

bool clsFicheroMultiple::booAbrir(const QString& p_strFichero) {
    return ui::trapErrors(QStringLiteral("Abrir"), false, [&] {
        // Whatever was open is dropped first, so a failed opening does not bring back the previous
        // container. The name has to be set before booCargarIndice, which takes the path from it.
        Cerrar();
        m_strNombre = p_strFichero;
        if (booCargarIndice()) return true;
        m_strNombre.clear();
        return false;
    });
}

// Walks the entries from the first byte. Every length is checked against the
// bytes left, so a cut or damaged container is refused instead of being read
// past its end.
bool clsFicheroMultiple::booCargarIndice() {
    return ui::trapErrors(QStringLiteral("Cargar"), false, [&] {
        m_colIndice = vb::Collection::create();
        QFile fichero(strSistema(m_strNombre));
        abrir(fichero, QIODevice::ReadOnly);
        const qint64 largo = fichero.size();
        // An empty file is a valid container without entries; this is what booCrear leaves.
        if (largo == 0) return true;
        if (largo <= 12) return false;  // too short to hold one entry
        if (largo > kMaximo) throw vb::Error::standard(vb::err::Overflow);
        qint64 p = 0;
        while (p < largo) {
            // At the top of each turn the file stands at p, the start of an entry. With p = 0 and
            // a prefix of "000000030 ", the header record fills offsets 10 to 39 and the body
            // starts at offset 40, stored as position 41. A body of 100 bytes puts the next entry
            // at 140.
            const qint64 cabecera = lngNumeroInicial(QString::fromLatin1(leerExacto(fichero, 10)));
            p += 10;
            if (cabecera > largo - p) throw errorFinDeFichero();
            vb::Collection items;
            if (!B_FICHEROS_ESPECIALES::booDescomponerRegistroEspecial(win::fromAnsi(leerExacto(fichero, cabecera)), items))
                return false;
            p += cabecera;
            auto e = vb::Collection::create();
            // The record's order is size, name, description, as booAgregarFichero writes it.
            e->Add(items.Item(2), kNombre);
            e->Add(items.Item(3), kDescripcion);
            const qint64 tamano = lngNumeroInicial(items.Item(1).toString());
            if (tamano > largo - p) throw errorFinDeFichero();
            e->Add(qint32(tamano), kTamano);
            e->Add(qint32(p + 1), kPosicion);
            m_colIndice->Add(e);
            p += tamano;
            // Bodies are skipped, not read: the file still stands at the start of the body, so it
            // must be moved to the next entry.
            if (!fichero.seek(p)) throw ErrorFichero::desdeFichero(fichero);
        }
        return true;
    });
}

bool clsFicheroMultiple::booAgregarFichero(const QString& p_strFichero, const QString& p_strDescripcion) {
    const QString titulo = QStringLiteral("Agregar Archivo: '") + p_strFichero + QStringLiteral("'.");
    return ui::trapErrors(titulo, false, [&] {
        const QString ruta = vb::Trim(p_strFichero);
        const QFileInfo info(strSistema(ruta));
        if (!info.isFile()) throw vb::Error::standard(vb::err::FileNotFound);
        const qint64 tamano = info.size();
        // Without an open container there is nothing to append to.
        if (m_strNombre.isEmpty()) throw errorNombre();
        QFile origen(strSistema(ruta));
        abrir(origen, QIODevice::ReadOnly);
        QFile contenedor(strSistema(m_strNombre));
        // ReadWrite without Truncate keeps the entries already stored.
        abrir(contenedor, QIODevice::ReadWrite);

        vb::Collection items;
        items.Add(QString::number(tamano));
        items.Add(BFG_FIC::strExtraerNombreFichero(ruta));
        items.Add(p_strDescripcion);
        const QString registro = B_FICHEROS_ESPECIALES::strComponerRegistroEspecial(items);
        if (registro.isEmpty()) return false;
        // The length is taken after the conversion to ANSI and with CR LF included, so it counts
        // the exact bytes the index reader will ask for. A record of 42 bytes gets the prefix
        // "000000042 ".
        const QByteArray cuerpo = win::toAnsi(registro) + "\r\n";
        const QByteArray cabecera = QByteArray::number(cuerpo.size()).rightJustified(9, '0') + ' ' + cuerpo;
        // The old size is both where the new entry starts and the length to go back to if the copy
        // fails.
        const qint64 anterior = contenedor.size();
        // The first limit is the largest length that nine digits can hold; the second keeps the
        // container readable by booCargarIndice. Both are tested before anything is written.
        if (cabecera.size() > 10 + 999999999 || anterior + cabecera.size() + tamano > kMaximo)
            throw vb::Error::standard(vb::err::Overflow);

        try {
            if (!contenedor.seek(anterior)) throw ErrorFichero::desdeFichero(contenedor);
            escribir(contenedor, cabecera);
            copiar(origen, contenedor, tamano, kBloqueAgregar);
            // Flushing inside the try brings out errors of buffered writes while the container can
            // still be cut back.
            if (!contenedor.flush()) throw ErrorFichero::desdeFichero(contenedor);
        } catch (...) {
            // Rethrown after the cut so that trapErrors still reports the cause.
            contenedor.resize(anterior);
            throw;
        }
        // Closed before the index is rebuilt, which opens the container anew.
        contenedor.close();
        origen.close();
        return booCargarIndice();
    });
}

void clsFicheroMultiple::CopiarEntrada(const vb::Collection& p_Entrada, const QString& p_strDestino) const {
    // Back from the 1-based position of the index to a file offset.
    const qint64 posicion = p_Entrada.Item(kPosicion).toLongLong() - 1;
    const qint64 tamano = p_Entrada.Item(kTamano).toLongLong();
    QFile contenedor(strSistema(m_strNombre));
    abrir(contenedor, QIODevice::ReadOnly);
    // The container may have changed since its index was read.
    if (posicion < 0 || tamano < 0 || posicion + tamano > contenedor.size()) throw errorFinDeFichero();
    // Opening the destination for writing would empty the container being read.
    if (booMismoFichero(contenedor.fileName(), strSistema(p_strDestino)))
        throw vb::Error::standard(vb::err::PermissionDenied);
    QFile destino(strSistema(p_strDestino));
    abrir(destino, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!contenedor.seek(posicion)) throw ErrorFichero::desdeFichero(contenedor);
    copiar(contenedor, destino, tamano, kBloqueExtraer);
    // Without this, a write error still in the buffer would be lost when the file closes.
    if (!destino.flush()) throw ErrorFichero::desdeFichero(destino);
}

bool clsFicheroMultiple::booExtraerFichero(qint32 p_lngFichero, QString& p_strNuevaRuta,
                                           const QString& p_strNuevoNombre) {
    return ui::trapErrors(QString(), false, [&] {
        // 0 spans all items; in an empty container the loop then never runs and the answer is
        // True.
        const qint32 desde = p_lngFichero != 0 ? p_lngFichero : 1;
        const qint32 hasta = p_lngFichero != 0 ? p_lngFichero : lngItemNumero();
        p_strNuevaRuta = vb::Trim(p_strNuevaRuta);
        if (p_strNuevaRuta.isEmpty()) p_strNuevaRuta = BFG_FIC::strExtraerRuta(m_strNombre, false);
        // The first item that fails ends the loop, and items extracted before it stay on disk.
        for (qint32 n = desde; n <= hasta; ++n) {
            const vb::CollectionPtr e = m_colIndice->collection(n);
            // A new name is ignored when extracting all, as every item would land on the same
            // file.
            const bool renombrar = p_lngFichero > 0 && !p_strNuevoNombre.isEmpty();
            const QString nombre = strNombreSeguro(renombrar ? p_strNuevoNombre : e->Item(kNombre).toString());
            CopiarEntrada(*e, BFG_FIC::strComponerRuta(p_strNuevaRuta, nombre));
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// The index

vb::CollectionPtr clsFicheroMultiple::entrada(qint32 p_lngItem) const {
    // Null for a number outside 1 to Count(), which the getters turn into an empty text or 0. As
    // real positions start at 1, a position of 0 means there is no such item.
    if (p_lngItem < 1 || p_lngItem > m_colIndice->Count()) return nullptr;
    return m_colIndice->collection(p_lngItem);
}

QString clsFicheroMultiple::strItemNombre(qint32 p_lngItem) const {
    const auto e = entrada(p_lngItem);
    return e ? e->Item(kNombre).toString() : QString();
}

QString clsFicheroMultiple::strItemDescripcion(qint32 p_lngItem) const {
    const auto e = entrada(p_lngItem);
    return e ? e->Item(kDescripcion).toString() : QString();
}

qint32 clsFicheroMultiple::lngItemTamano(qint32 p_lngItem) const {
    const auto e = entrada(p_lngItem);
    return e ? e->Item(kTamano).toInt() : 0;
}

qint32 clsFicheroMultiple::lngItemPosicion(qint32 p_lngItem) const {
    const auto e = entrada(p_lngItem);
    return e ? e->Item(kPosicion).toInt() : 0;
}

qint32 clsFicheroMultiple::lngItemNumero() const { return qint32(m_colIndice->Count()); }
