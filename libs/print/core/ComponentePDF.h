#pragma once

#include "platform/print/picture.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// Our own PDF writer in the roles the engine's PDF document gives its writing
// component: a library is the folder of the page images, each page shows one
// page image as its background, texts and pictures go on the page appended last
// (millimetres from the top-left corner of the sheet), and saving draws every
// page recorded so far into a PDF file. Pictures are read when they are drawn,
// since their files may be gone by the time the document is saved.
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

    // Raises vb::Error 76 (path not found) when the library folder is missing.
    void AbrirBiblioteca(const QString& carpeta);
    QString strCarpetaBiblioteca() const { return m_carpeta; }
    // Appends a page in the orientation (2 landscape) showing the page image.
    void NuevaPagina(int orientacion, const QString& imagen);
    void SeleccionarFuente(const QString& nombre, double puntos);
    void EscribirTexto(double x, double y, const QString& texto, double angulo = 0.0);
    // Raises vb::Error 53 or 481 when the picture cannot be read.
    void DibujarImagen(const QString& ruta, double x, double y, double ancho, double alto);
    int numPaginas() const { return int(m_paginas.size()); }
    // Writes every page into the PDF file (beside it first, then put in place).
    // False, with the earlier file left as it was, when no file could be written.
    bool Guardar(const QString& ruta) const;

private:
    struct Elemento {
        bool esImagen = false;
        QString texto;
        print::Picture imagen;
        QPointF posicion;
        QSizeF tamano;
        double angulo = 0.0;
        QString fuente;
        double puntos = 8.0;
    };
    struct Pagina {
        int orientacion = 1;
        print::Picture fondo;
        bool conFondo = false;
        QList<Elemento> elementos;
    };
    Pagina& ultimaPagina();

    QString m_carpeta;
    QString m_fuente = QStringLiteral("Courier New");
    double m_puntos = 8.0;
    QList<Pagina> m_paginas;
};
