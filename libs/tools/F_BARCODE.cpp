/*
 * Turns a text into a bitmap file through a barcode control that is configured once, in the
 * constructor. A request then sets just the size and the text, paints and saves, so the symbology
 * settings carry over from one call to the next. The control picks the file extension itself, and
 * the result is moved to the requested name afterwards.
 */
#include "libs/tools/F_BARCODE.h"

#include "common/BFG_FIC.h"
#include "common/Twips.h"
#include "libs/tools/VovBarCodeX.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kAltoControl = 675;

void disenar(VovBarCodeX& c) {
    c.setObjectName(QStringLiteral("vovBarCode"));
    c.setSize(17595, kAltoControl);
    c.barType(16);
    c.barCode128Set(2);
    c.barcheckCharacter(true);
    c.bardrawText(false);
    c.barHeight(35);
    c.barleftMargin(10);
    c.bartopMargin(2);
    c.Xsize(2);
    c.Nsize(2);
    c.Hsize(1);
    c.Isize(1);
    c.barextraHeight(10);
    c.barguardBars(true);
    c.bartextOnTop(false);
    c.barsupHeight(1);
    c.barsupSeparation(5);
    c.barsuplementTopMargin(0);
    c.barBackColor(16777215);
    c.barForeColor(-2147483630);
    c.barFontColor(0);
    c.barCODABARStartChar(QStringLiteral("A"));
    c.barCODABARStopChar(QStringLiteral("B"));
    c.barUPCESytem(1);
    c.barpostnetHeightShortBar(10);
    c.barpostnetHeightTallBar(20);
    c.barUPCEANSupplement2(QStringLiteral("False"));
    c.barUPCEANSupplement5(QStringLiteral("False"));
    c.barcode(QStringLiteral("123456789012"));
}

}  // namespace

F_BARCODE::F_BARCODE(QWidget* parent) : QWidget(parent), m_vovBarCode(new VovBarCodeX(this)) {
    setObjectName(QStringLiteral("F_BARCODE"));
    resize(Twips::aPixeles(17775, 1530));
    disenar(*m_vovBarCode);
}

bool F_BARCODE::booObtenerCodigoBarras(const QString& p_strRegistro, const QString& p_strBMP, qint32 p_lngAncho) {
    return ui::trapErrors(QStringLiteral("booObtenerCodigoBarras"), false, [&] {
        // Removed first, so that a failed drawing cannot leave an earlier record's bitmap under
        // the requested name.
        QFile::remove(p_strBMP);
        const QFileInfo destino(p_strBMP);
        // Drops the last extension alone, as the control adds its own: "/tmp/x.1.BMP" gives
        // "/tmp/x.1", the control writes "/tmp/x.1.bmp", and the rename below restores ".BMP".
        const QString base = destino.absoluteDir().filePath(destino.completeBaseName());
        m_vovBarCode->widthTwips(p_lngAncho);
        m_vovBarCode->heightTwips(kAltoControl);
        m_vovBarCode->barcode(p_strRegistro);
        m_vovBarCode->paintBarcode();
        const qint16 error = m_vovBarCode->saveToBMP(base);
        if (error != 0) throw vb::Error::standard(error);
        // The control writes ".bmp"; names differ by case here, unlike on Windows.
        const QString escrito = base + QStringLiteral(".bmp");
        if (escrito != destino.absoluteFilePath()) {
            // QFile::rename does not overwrite, so the target has to be gone before it runs.
            QFile::remove(destino.absoluteFilePath());
            if (!QFile::rename(escrito, destino.absoluteFilePath())) {
                QFile::remove(escrito);
                throw vb::Error::standard(vb::err::PermissionDenied);
            }
        }
        return true;
    });
}

void F_BARCODE::Cerrar() { hide(); }
