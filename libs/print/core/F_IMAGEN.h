#pragma once

#include <QString>
#include <memory>

class PictureBox;

// Measures picture files for the PDF print manager, which cannot tell a
// picture's size by itself: the picture is loaded into a picture box that takes
// its size, and that size is read back in pixels (a bitmap's own; an SVG page
// image's declared size at 96 pixels an inch). Never shown; one instance
// serves every measurement of its owner, the last picture staying loaded until
// the next one or Descargar.
class F_IMAGEN {
public:
    F_IMAGEN();
    ~F_IMAGEN();
    F_IMAGEN(const F_IMAGEN&) = delete;
    F_IMAGEN& operator=(const F_IMAGEN&) = delete;

    // True with the size when the picture could be loaded; otherwise a box titled
    // "booObtenerDimensiones", False, and 0 by 0. An empty name is a missing file.
    bool booObtenerDimensiones(const QString& p_strFichero, double& p_dblAncho, double& p_dblAlto);
    // Lets the picture go.
    void Descargar();

private:
    std::unique_ptr<PictureBox> m_picImagen;
};
