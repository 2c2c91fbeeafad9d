#pragma once

#include <QString>
#include <QWidget>

class VovBarCodeX;

// The hidden form that draws one record as an EAN-128 bitmap with the barcode
// control's fixed settings. Never shown.
class F_BARCODE : public QWidget {
public:
    explicit F_BARCODE(QWidget* parent = nullptr);

    // Draws the text at the given width in twips and saves it as the bitmap file.
    bool booObtenerCodigoBarras(const QString& p_strRegistro, const QString& p_strBMP, qint32 p_lngAncho);
    void Cerrar();

    VovBarCodeX& vovBarCode() { return *m_vovBarCode; }

private:
    VovBarCodeX* m_vovBarCode;
};
