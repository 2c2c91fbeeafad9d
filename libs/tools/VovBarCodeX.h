#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class VovPropertyBag;

// A control that draws one linear barcode, in pixels, on an off-screen surface as
// large as itself and saves that surface as a bitmap file. It is never shown: its
// size is kept in twips and converts at 15 twips a pixel, so a bitmap never
// depends on the screen. Setters store; the next paintBarcode or saveToBMP shows
// the change.
class VovBarCodeX : public QWidget {
    Q_OBJECT

public:
    explicit VovBarCodeX(QWidget* parent = nullptr);

    // Drawing.
    void paintBarcode();
    qint16 saveToBMP(const QString& name);
    void setSize(qint16 width, qint16 height);
    // The control's size in twips, as its container sets it.
    int widthTwips() const { return m_widthTwips; }
    void widthTwips(int twips);
    int heightTwips() const { return m_heightTwips; }
    void heightTwips(int twips);
    // The drawing surface as it stands.
    const QImage& surface() const { return m_surface; }
    // True while a bitmap output has the persistent image switched on.
    bool autoRedraw() const { return m_autoRedraw; }

    // Persisted property set.
    void UserControl_ReadProperties(const VovPropertyBag& bag);
    void UserControl_WriteProperties(VovPropertyBag& bag) const;

    // Colours as the window toolkit takes them: an RGB value (red in the low
    // byte), or a system-colour reference with the high bit set.
    static QColor colorOf(qint32 oleColor);

    // Primitives shared by the encoders.
    void addBar(qint16 width, bool isBar, qint16 top);
    void paintChar(const QString& colors, const QString& widths);
    void paintChar2(const QString& colors, const QString& widths, qint16 top);
    void paintGuardChar(const QString& colors, const QString& widths, const QString& unused = {});
    void paintPostNetChar(const QString& pattern, qint16 top);
    static qint16 findChar(const QStringList& table, qint16 count, const QString& key);
    static qint16 findInArray(const QStringList& table, qint16 count, const QString& text);
    static QString myMid(const QString& text, qint16 start, qint16 length);
    static bool isDigit(const QString& text);
    void calculateSizes();

    // Encoders, one per barType.
    void paintBAR39();
    void paintBAR39Ext();
    void paintBAR93();
    void paintBAR93Ext();
    void paintCODE11();
    void paintCODABAR();
    void paintMSI();
    void paintInterleaved25();
    void paintIND25();
    void paintMAT25();
    void paintPOSTNET();
    void paintUPCA();
    void paintEAN13();
    void paintEAN8();
    void paintUPCE();
    void paintSup2(QString& digits);
    void paintSup5(QString& digits);
    void paintCode128();
    void paintEAN128();
    static QString UPCEANCheck(const QString& digits);
    static bool booCambiarModoC(const QString& text, qint16 position);
    static QString convertCode128ControlChar(QString& character);
    static qint16 getNextLowerCase(const QString& text, qint16 position);
    static qint16 getNextControlChar(const QString& text, qint16 position);

    // Properties: a getter and a setter of the same name.
    QString barcode() const { return m_barcode; }
    void barcode(const QString& v);
    qint32 barType() const { return m_barType; }
    void barType(qint32 v);
    qint16 barHeight() const { return m_barHeight; }
    void barHeight(qint16 v);
    qint16 barleftMargin() const { return m_barleftMargin; }
    void barleftMargin(qint16 v);
    qint16 bartopMargin() const { return m_bartopMargin; }
    void bartopMargin(qint16 v);
    qint32 barBackColor() const { return m_barBackColor; }
    void barBackColor(qint32 v);
    qint32 barForeColor() const { return m_barForeColor; }
    void barForeColor(qint32 v);
    qint32 barFontColor() const { return m_barFontColor; }
    void barFontColor(qint32 v);
    QFont barFont() const { return m_font; }
    void barFont(const QFont& v);
    bool bardrawText() const { return m_bardrawText; }
    void bardrawText(bool v);
    bool bartextOnTop() const { return m_bartextOnTop; }
    void bartextOnTop(bool v);
    bool barcheckCharacter() const { return m_barcheckCharacter; }
    void barcheckCharacter(bool v);
    bool barguardBars() const { return m_barguardBars; }
    void barguardBars(bool v);
    qint16 barextraHeight() const { return m_barextraHeight; }
    void barextraHeight(qint16 v);
    qint16 Xsize() const { return m_Xsize; }
    void Xsize(qint16 v);
    qint16 Nsize() const { return m_Nsize; }
    void Nsize(qint16 v);
    qint16 Isize() const { return m_Isize; }
    void Isize(qint16 v);
    double Hsize() const { return m_Hsize; }
    void Hsize(double v);
    qint16 Lsize() const { return m_Lsize; }
    void Lsize(qint16 v);
    qint32 barCode128Set() const { return m_barCode128Set; }
    void barCode128Set(qint32 v);
    QString barUPCEANSupplement2() const;
    void barUPCEANSupplement2(const QString& v);
    QString barUPCEANSupplement5() const;
    void barUPCEANSupplement5(const QString& v);
    QString barsupplement() const { return m_barsupplement; }
    void barsupplement(const QString& v);
    qint16 barsupSeparation() const { return m_barsupSeparation; }
    void barsupSeparation(qint16 v);
    qint16 barsupHeight() const { return m_barsupHeight; }
    void barsupHeight(qint16 v);
    qint16 barsuplementTopMargin() const { return m_barsuplementTopMargin; }
    void barsuplementTopMargin(qint16 v);
    qint32 barUPCESytem() const;
    void barUPCESytem(qint32 v);
    QString barCODABARStartChar() const { return m_barCODABARStartChar; }
    void barCODABARStartChar(const QString& v);
    QString barCODABARStopChar() const { return m_barCODABARStopChar; }
    void barCODABARStopChar(const QString& v);
    qint16 barpostnetHeightTallBar() const { return m_barpostnetHeightTallBar; }
    void barpostnetHeightTallBar(qint16 v);
    qint16 barpostnetHeightShortBar() const { return m_barpostnetHeightShortBar; }
    void barpostnetHeightShortBar(qint16 v);
    bool standAlone() const { return m_standAlone; }
    void standAlone(bool v) { m_standAlone = v; }

    // What the last paint drew as its human-readable text, and its bar height.
    QString humanText() const { return m_humanText; }
    qint16 barPixelHeight() const { return m_barPixelHeight; }

signals:
    // The host is told that a persisted property changed (its persisted name).
    void propertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:

    void buildTables();
    void setDefaults();
    void changed(const QString& name);
    void prepareSurface();
    void clearSurface();
    void fill(int x, int y, int width, int height, const QColor& color);
    void runEncoder();
    void drawTexts();
    void drawText(const QString& text, qint16 x, qint16 y);
    qint16 centred(const QString& text, qint16 a, qint16 b, qint16 w) const;
    qint16 widthOf(QChar letter) const;
    QString patternOf(const QStringList& table, qint16 count, const QString& key) const;
    qint16 digitValue(const QString& digit) const;
    void paintEanDigit(const QString& digit, bool setB, const QString& colors);
    void paintEanSymbol(const QString& digits, int leftDigits, const QString& leftSets = {});
    void paintSupplement(QString& digits, int length);
    void paintUpcSupplements(const QString& twoDigits, const QString& fiveDigits);
    void paintBar39Chars(const QStringList& chars);
    void paintBar93Keys(const QStringList& keys);
    void paintCode128Value(int value);
    int fullAsciiCount39() const;
    int fullAsciiCount93() const;
    static QString interleavedCheck(const QString& digits);

    // Pattern tables, built at creation.
    QStringList m_eanA, m_eanB, m_ean13Parity, m_upcE0, m_upcE1, m_sup5Parity, m_sup2Parity;
    QStringList m_code128, m_code128A, m_code128B, m_code128C;
    QStringList m_code39, m_code39Ext, m_code93, m_code93Ext, m_twoOfFive, m_code11, m_codabar,
        m_msi, m_postnet;

    // Properties.
    QString m_barcode;
    qint32 m_barType = 0;
    qint16 m_barHeight = 0, m_barleftMargin = 10, m_bartopMargin = 10;
    qint32 m_barBackColor = 0, m_barForeColor = 0, m_barFontColor = 0;
    QFont m_font;
    bool m_bardrawText = true, m_bartextOnTop = false, m_barcheckCharacter = true,
         m_barguardBars = true;
    qint16 m_barextraHeight = 10, m_Xsize = 1, m_Nsize = 2, m_Isize = 1;
    double m_Hsize = 0.45;
    qint16 m_Lsize = 0;
    qint32 m_barCode128Set = 1;
    bool m_supplement2 = false, m_supplement5 = false;
    QString m_barsupplement;
    qint16 m_barsupSeparation = 10, m_barsupHeight = 1, m_barsuplementTopMargin = 0;
    QString m_barUPCESytem = QStringLiteral("1");
    QString m_barCODABARStartChar, m_barCODABARStopChar;
    qint16 m_barpostnetHeightTallBar = 20, m_barpostnetHeightShortBar = 10;
    bool m_standAlone = false;
    bool m_readingProperties = false;

    // State of a paint.
    qint16 m_narrowWidth = 1, m_wideWidth = 2, m_barPixelHeight = 0, m_currentX = 0, m_barTop = 0,
           m_guardExtra = 0;
    QString m_humanText, m_supText;
    qint16 m_barleftGuardBar = 0, m_barcenterGuardStart = 0, m_barcenterGuardEnd = 0,
           m_barrightGuardBar = 0, m_barsymbolEnd = 0, m_barsupStart = 0, m_barsupEnd = 0;

    // The surface.
    int m_widthTwips = 4800, m_heightTwips = 3600;
    QImage m_surface;
    bool m_autoRedraw = false;
};
