#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

// The two watermark pictures of the engine, drawn once when the processor is
// made: a copy not valid for filing, and a print of a development build. Each is
// 209 x 137 pixels, grey italic serif text running from the lower left corner to
// the upper right on white.
class F_IMAGENES {
public:
    F_IMAGENES();

    QImage picEjemplarNoValido() const { return m_borrador; }
    QImage picEjemplarNoValidoDesarrollo() const { return m_desarrollo; }
    // The pictures as files, for the surfaces that paint pictures from files.
    QString strFicheroEjemplarNoValido() const { return m_rutaBorrador; }
    QString strFicheroEjemplarNoValidoDesarrollo() const { return m_rutaDesarrollo; }
    void Cerrar() {}

private:
    QTemporaryDir m_carpeta;
    QImage m_borrador;
    QImage m_desarrollo;
    QString m_rutaBorrador;
    QString m_rutaDesarrollo;
};
