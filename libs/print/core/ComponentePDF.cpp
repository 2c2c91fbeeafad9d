#include "libs/print/core/ComponentePDF.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/print/surface.h"
#include "platform/vb/error.h"
#include "platform/win/workfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long kRutaNoEncontrada = 76;
constexpr long kFicheroNoEncontrado = 53;
constexpr long kImagenNoValida = 481;
constexpr long kSinObjeto = 91;
constexpr long kErrorEscritura = 75;
// Distinct pictures kept for drawing again; a run's barcodes differ from one
// declaration to the next, so only the last few are worth keeping.
constexpr int kImagenesGuardadas = 32;

[[noreturn]] void noSePudo(long numero, const QString& detalle) {
    throw vb::Error(numero, QStringLiteral("No se pudo escribir el documento PDF"), detalle);
}

}  // namespace

ComponentePDF::ComponentePDF() = default;

ComponentePDF::~ComponentePDF() {
    if (m_salida) m_salida->killDoc();
}

void ComponentePDF::AbrirBiblioteca(const QString& carpeta) {
    if (!QFileInfo(carpeta).isDir()) throw vb::Error::standard(kRutaNoEncontrada);
    m_carpeta = carpeta;
}

print::Picture ComponentePDF::imagenPagina(const QString& ruta) {
    const auto it = m_imagenesPagina.constFind(ruta);
    if (it != m_imagenesPagina.cend()) return *it;
    print::Picture fondo;
    if (!fondo.load(ruta))
        throw vb::Error::standard(QFileInfo::exists(ruta) ? kImagenNoValida : kFicheroNoEncontrado);
    return *m_imagenesPagina.insert(ruta, fondo);
}

void ComponentePDF::abrirSalida() {
    if (!m_trabajo) {
        m_trabajo = std::make_unique<QTemporaryDir>(
            QDir(BFG_FIC::strDirectorioTemporal()).filePath(QStringLiteral("pdfXXXXXX")));
        if (!m_trabajo->isValid()) {
            const QString motivo = m_trabajo->errorString();
            m_trabajo.reset();
            noSePudo(kErrorEscritura, motivo);
        }
        m_notas.setFileName(m_trabajo->filePath(QStringLiteral("notas")));
        if (!m_notas.open(QIODevice::WriteOnly)) noSePudo(kErrorEscritura, m_notas.errorString());
        m_escritor.setDevice(&m_notas);
        m_escritor.setVersion(QDataStream::Qt_6_0);
    }
    m_salida = std::make_unique<print::Surface>(print::Target::pdf(m_trabajo->filePath(QStringLiteral("documento.pdf"))));
    m_salida->setScaleMode(print::ScaleMode::Millimetres);
    m_paginasSalida = 0;
    m_completo = false;
}

void ComponentePDF::pagina(int orientacion, const print::Picture& fondo) {
    m_salida->setOrientation(orientacion == 2 ? print::Orientation::Landscape : print::Orientation::Portrait);
    if (m_paginasSalida > 0) m_salida->newPage();
    ++m_paginasSalida;
    const QSizeF natural = fondo.naturalSizeTwips();
    m_salida->paintPicture(fondo, kOrigenX, kOrigenY, natural.width() * kMmPorTwipX, natural.height() * kMmPorTwipY);
}

void ComponentePDF::texto(double x, double y, const QString& texto, double angulo, const QString& fuente,
                          double puntos) {
    m_salida->setFont({fuente, puntos});
    m_salida->setFontRotation(angulo);
    // The text sits on its baseline at the point; a turned text turns about it.
    m_salida->printAt(x, y - kAlturaTexto, texto);
}

void ComponentePDF::imagen(const QImage& imagen, double x, double y, double ancho, double alto) {
    m_salida->paintPicture(print::Picture::fromImage(imagen), x, y, ancho, alto);
}

QImage ComponentePDF::imagenCompartida(const QImage& imagen) {
    // The PDF writer stores an image once for all its drawings, by its identity:
    // the same pixels read again are handed over as the image drawn before.
    QCryptographicHash h(QCryptographicHash::Sha1);
    const qint32 medidas[3] = {imagen.width(), imagen.height(), qint32(imagen.format())};
    h.addData(QByteArrayView(reinterpret_cast<const char*>(medidas), sizeof medidas));
    h.addData(QByteArrayView(reinterpret_cast<const char*>(imagen.constBits()), imagen.sizeInBytes()));
    const QByteArray clave = h.result();
    const auto it = m_imagenes.constFind(clave);
    if (it != m_imagenes.cend()) return *it;
    if (m_imagenes.size() >= kImagenesGuardadas) m_imagenes.clear();
    m_imagenes.insert(clave, imagen);
    return imagen;
}

namespace {

// Whether every pixel of a 32-bit picture is opaque black or opaque white, as in
// the barcodes: such a picture goes back from one bit a pixel exactly as it was.
bool blancoYNegro(const QImage& imagen) {
    if (imagen.format() != QImage::Format_RGB32 && imagen.format() != QImage::Format_ARGB32) return false;
    for (int y = 0; y < imagen.height(); ++y) {
        const auto* linea = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
        for (int x = 0; x < imagen.width(); ++x)
            if (linea[x] != 0xff000000u && linea[x] != 0xffffffffu) return false;
    }
    return true;
}

}  // namespace

QByteArray ComponentePDF::empaquetar(const QImage& imagen) {
    // A black-and-white picture is noted at one bit a pixel, a thirty-second of
    // its bytes to pack, and made again in its own format when read back.
    const bool bitonal = blancoYNegro(imagen);
    const QImage nota =
        bitonal ? imagen.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither) : imagen;
    QByteArray datos;
    QDataStream s(&datos, QIODevice::WriteOnly);
    s << qint32(imagen.format()) << qint32(nota.width()) << qint32(nota.height()) << qint32(nota.format())
      << qint32(nota.bytesPerLine()) << nota.colorTable() << qCompress(nota.constBits(), int(nota.sizeInBytes()), 1);
    return datos;
}

QImage ComponentePDF::desempaquetar(const QByteArray& datos) {
    QDataStream s(datos);
    qint32 original = 0, ancho = 0, alto = 0, formato = 0, porLinea = 0;
    QList<QRgb> colores;
    QByteArray bits;
    s >> original >> ancho >> alto >> formato >> porLinea >> colores >> bits;
    bits = qUncompress(bits);
    QImage imagen(ancho, alto, QImage::Format(formato));
    if (imagen.isNull() || imagen.bytesPerLine() != porLinea || bits.size() != imagen.sizeInBytes()) return QImage();
    std::memcpy(imagen.bits(), bits.constData(), size_t(bits.size()));
    imagen.setColorTable(colores);
    return formato == original ? imagen : imagen.convertToFormat(QImage::Format(original));
}

void ComponentePDF::NuevaPagina(int orientacion, const QString& imagen) {
    const print::Picture fondo = imagenPagina(imagen);
    if (m_completo) redibujar();
    else if (!m_salida) abrirSalida();
    pagina(orientacion, fondo);
    ++m_numPaginas;
    m_escritor << qint8(NotaPagina) << qint32(orientacion) << imagen;
}

void ComponentePDF::SeleccionarFuente(const QString& nombre, double puntos) {
    m_fuente = nombre;
    m_puntos = puntos;
}

void ComponentePDF::EscribirTexto(double x, double y, const QString& texto, double angulo) {
    if (m_numPaginas == 0) throw vb::Error::standard(kSinObjeto);
    if (m_completo) redibujar();
    this->texto(x, y, texto, angulo, m_fuente, m_puntos);
    m_escritor << qint8(NotaTexto) << x << y << texto << angulo << m_fuente << m_puntos;
}

void ComponentePDF::DibujarImagen(const QString& ruta, double x, double y, double ancho, double alto) {
    print::Picture leida;
    if (!leida.load(ruta)) throw vb::Error::standard(QFileInfo::exists(ruta) ? kImagenNoValida : kFicheroNoEncontrado);
    if (m_numPaginas == 0) throw vb::Error::standard(kSinObjeto);
    if (m_completo) redibujar();
    if (leida.isVector()) {
        // A drawing kept as the file it came from, for the page to be drawn again.
        QFile f(ruta);
        const QByteArray datos = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        m_salida->paintPicture(leida, x, y, ancho, alto);
        m_escritor << qint8(NotaImagen) << true << qCompress(datos, 1) << x << y << ancho << alto;
        return;
    }
    const QImage pixeles = imagenCompartida(leida.image());
    imagen(pixeles, x, y, ancho, alto);
    m_escritor << qint8(NotaImagen) << false << empaquetar(pixeles) << x << y << ancho << alto;
}

void ComponentePDF::redibujar() {
    m_notas.flush();
    abrirSalida();
    QFile notas(m_notas.fileName());
    if (!notas.open(QIODevice::ReadOnly)) noSePudo(kErrorEscritura, notas.errorString());
    QDataStream lector(&notas);
    lector.setVersion(QDataStream::Qt_6_0);
    while (!lector.atEnd()) {
        qint8 nota = 0;
        lector >> nota;
        if (nota == NotaPagina) {
            qint32 orientacion = 1;
            QString ruta;
            lector >> orientacion >> ruta;
            pagina(orientacion, imagenPagina(ruta));
        } else if (nota == NotaTexto) {
            double x = 0, y = 0, angulo = 0, puntos = 0;
            QString texto, fuente;
            lector >> x >> y >> texto >> angulo >> fuente >> puntos;
            this->texto(x, y, texto, angulo, fuente, puntos);
        } else if (nota == NotaImagen) {
            bool vectorial = false;
            QByteArray datos;
            double x = 0, y = 0, ancho = 0, alto = 0;
            lector >> vectorial >> datos >> x >> y >> ancho >> alto;
            if (vectorial) {
                const QString copia = m_trabajo->filePath(QStringLiteral("imagen.svg"));
                QFile f(copia);
                if (!f.open(QIODevice::WriteOnly) || f.write(qUncompress(datos)) < 0) noSePudo(kErrorEscritura, copia);
                f.close();
                print::Picture dibujo;
                if (dibujo.load(copia)) m_salida->paintPicture(dibujo, x, y, ancho, alto);
                QFile::remove(copia);
            } else {
                imagen(imagenCompartida(desempaquetar(datos)), x, y, ancho, alto);
            }
        } else {
            noSePudo(kErrorEscritura, notas.fileName());
        }
        if (lector.status() != QDataStream::Ok) noSePudo(kErrorEscritura, notas.fileName());
    }
}

bool ComponentePDF::Guardar(const QString& ruta) {
    m_motivo.clear();
    if (m_numPaginas == 0) return false;
    if (!m_completo) {
        m_salida->endDoc();
        m_salida.reset();
        m_completo = true;
    }
    const QString documento = m_trabajo->filePath(QStringLiteral("documento.pdf"));
    if (QFileInfo(documento).size() == 0) return false;
    // A folder the user chose, opened as found (it may be shared: a link on
    // its way is followed only where nobody else could have put it): the
    // document is born beside its name under a new name of the run's own
    // (never a fixed one that might be the user's), the user's alone or with
    // the mode of the user's own document it replaces from the moment it has
    // a name, then renamed over the old one in one step. Another account's
    // file at the name lends it nothing.
    // The folder as the system reads the path (a ".." after a link is a step).
    const fs::PathParts destino = fs::splitPath(ruta);
    const QString idioma = BotonesEstandar::strIdiomaInstalado();
    const fs::Folder carpeta = fs::Folder::open(destino.folder, fs::Kind::AsFound);
    if (!carpeta.valid()) {
        m_motivo = MensajesPrograma::strCausaCarpeta(carpeta, destino.folder, idioma);
        return false;
    }
    struct stat previo {};
    const bool hallado = carpeta.look(destino.name, previo);
    const int origen = ::open(QFile::encodeName(documento).constData(), O_RDONLY | O_CLOEXEC);
    if (origen < 0) {
        m_motivo = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QString parte;
    fs::Birth nacimiento = fs::Birth::replacing(hallado ? &previo : nullptr);
    const int hecho =
        carpeta.createCopy(origen, win::workNames(destino.name), nacimiento.held(fs::LockKind::Exclusive), &parte);
    const int error = errno;
    ::close(origen);
    if (hecho < 0) {
        m_motivo = error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT || error == EROFS
                       ? MensajesPrograma::strCausa(error, carpeta.pathOf(destino.name), destino.folder, idioma)
                       : QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    // Held until it has its name: a failure removes it only while the work
    // name still leads to what this run made.
    const bool puesto = carpeta.rename(parte, destino.name);
    if (!puesto && fs::stillNamed(hecho, carpeta.fd(), QFile::encodeName(parte).constData())) carpeta.remove(parte);
    ::close(hecho);
    return puesto;
}
