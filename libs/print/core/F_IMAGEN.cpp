/*
 * Loads a picture into a box made on the first measurement and reused by later ones, then turns
 * the box's size from twips into pixels.
 */
#include "libs/print/core/F_IMAGEN.h"

#include "common/Twips.h"
#include "libs/print/core/PictureBox.h"
#include "platform/ui/dialogs.h"

F_IMAGEN::F_IMAGEN() = default;
F_IMAGEN::~F_IMAGEN() = default;

bool F_IMAGEN::booObtenerDimensiones(const QString& p_strFichero, double& p_dblAncho, double& p_dblAlto) {
    // Zeroed before anything can fail, so a load that throws leaves 0 by 0 beside the False.
    p_dblAncho = 0;
    p_dblAlto = 0;
    return ui::trapErrors(QStringLiteral("booObtenerDimensiones"), false, [&] {
        if (!m_picImagen) {
            m_picImagen = std::make_unique<PictureBox>();
            m_picImagen->setAutoSize(true);
        }
        m_picImagen->Cls();
        m_picImagen->LoadPicture(p_strFichero);
        // Single precision as the picture box reports it, widened.
        const QSizeF twips = m_picImagen->sizeTwips();
        p_dblAncho = double(float(twips.width() / Twips::kTwipsPorPixel));
        p_dblAlto = double(float(twips.height() / Twips::kTwipsPorPixel));
        return true;
    });
}

void F_IMAGEN::Descargar() { m_picImagen.reset(); }
