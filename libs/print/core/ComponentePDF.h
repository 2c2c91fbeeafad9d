#pragma once

#include "platform/print/picture.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace print {
class Surface;
}

// Our own PDF writer in the roles the engine's PDF document gives its writing
// component: a library is the folder of the page images, each page shows one
// page image as its background, texts and pictures go on the page appended last
// (millimetres from the top-left corner of the sheet), and saving writes every
// page recorded so far into a PDF file.
//
// Pages are drawn into a PDF of the writer's own as they come, so that nothing of
// a page stays in memory once the next one starts: a run of any length holds one
// page at a time. Pictures are read when they are drawn, since their files may be
// gone by the time the document is saved; each page image is read once. What was
// drawn is also noted, compactly, in a file beside that PDF: a document saved and
// then grown is drawn again from those notes before it grows.
class ComponentePDF {
public:
    // The page image's twip (0, 0) lands here, and a twip is this many millimetres,
    // so that values land in their boxes as on the printer.
    static constexpr double kOrigenX = 6.0;
    static constexpr double kOrigenY = 6.2;
    static constexpr double kMmPorTwipX = 190.0 / 10755.0;
    static constexpr double kMmPorTwipY = 277.0 / 15755.0;
    // How far an 8-point text starts above the point it is written at (its baseline).
    static constexpr double kAlturaTexto = 2.8;

    ComponentePDF();
    ~ComponentePDF();
    ComponentePDF(const ComponentePDF&) = delete;
    ComponentePDF& operator=(const ComponentePDF&) = delete;

    // Raises vb::Error 76 (path not found) when the library folder is missing.
    void AbrirBiblioteca(const QString& carpeta);
    QString strCarpetaBiblioteca() const { return m_carpeta; }
    // Appends a page in the orientation (2 landscape) showing the page image.
    // Raises vb::Error 53 or 481 when the page image cannot be read.
    void NuevaPagina(int orientacion, const QString& imagen);
    void SeleccionarFuente(const QString& nombre, double puntos);
    void EscribirTexto(double x, double y, const QString& texto, double angulo = 0.0);
    // Raises vb::Error 53 or 481 when the picture cannot be read.
    void DibujarImagen(const QString& ruta, double x, double y, double ancho, double alto);
    int numPaginas() const { return m_numPaginas; }
    // Writes every page into the PDF file (beside it first, then put in place).
    // False, with the earlier file left as it was, when no file could be written.
    bool Guardar(const QString& ruta);
    // Why the last Guardar wrote nothing, in the language the boxes speak:
    // empty when there was no document to write.
    const QString& strMotivo() const { return m_motivo; }

private:
    // What is noted of each call, in the order of the calls.
    enum Nota : qint8 { NotaPagina = 1, NotaTexto = 2, NotaImagen = 3 };

    print::Picture imagenPagina(const QString& ruta);
    // The same pixels drawn again share one image in the PDF.
    QImage imagenCompartida(const QImage& imagen);
    void abrirSalida();
    void pagina(int orientacion, const print::Picture& fondo);
    void texto(double x, double y, const QString& texto, double angulo, const QString& fuente, double puntos);
    void imagen(const QImage& imagen, double x, double y, double ancho, double alto);
    // Draws every noted page again into a fresh PDF.
    void redibujar();
    static QByteArray empaquetar(const QImage& imagen);
    static QImage desempaquetar(const QByteArray& datos);

    QString m_carpeta;
    QString m_fuente = QStringLiteral("Courier New");
    double m_puntos = 8.0;
    int m_numPaginas = 0;

    std::unique_ptr<QTemporaryDir> m_trabajo;
    QString m_motivo;
    std::unique_ptr<print::Surface> m_salida;  // open while pages are being added
    int m_paginasSalida = 0;                   // pages drawn into it
    bool m_completo = false;                   // the work PDF holds every page and is closed
    QFile m_notas;
    QDataStream m_escritor;
    QHash<QString, print::Picture> m_imagenesPagina;
    QHash<QByteArray, QImage> m_imagenes;
};
