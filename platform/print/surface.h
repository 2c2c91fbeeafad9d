#pragma once

#include "platform/print/device.h"
#include "platform/print/fontmap.h"
#include "platform/print/units.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <memory>

namespace print {

class Picture;

// Where a surface sends its pages.
struct Target {
    enum class Kind { Printer, PrinterFile, Pdf, Picture };
    Kind kind = Kind::Printer;
    QString printerName;   // Printer: empty for the default printer
    QString path;          // PrinterFile and Pdf: the file written
    double dpi = 150.0;    // Picture: resolution of the pages
    // Pdf and Picture: millimetres of sheet left blank around the drawable area, as a
    // printer's unprintable edge; positions count from inside it. None by default.
    QMarginsF margins;

    static Target printer(const QString& name = QString());
    // Through the printer driver, but into a PDF file (Qt's own driver).
    static Target printerFile(const QString& path);
    static Target pdf(const QString& path, const QMarginsF& margins = QMarginsF());
    static Target picture(double dpi = 150.0, const QMarginsF& margins = QMarginsF());
};

// Page orientation, with the printer object's values.
enum class Orientation { Portrait = 1, Landscape = 2 };

// How a picture combines with the page.
enum class PictureMode { Opaque, WhiteTransparent };

// One drawing surface for printed pages, with the printer object's model: a
// current position, a scale mode (twips unless changed), a font, pages started
// by NewPage and a job that begins with the first thing drawn and ends at EndDoc.
// The same calls draw on a printer, into a PDF file or into pictures.
//
// Failures are raised as the printer object raises them, as vb::Error: 482 when
// the device cannot print, 53 for a missing picture file, 481 for a file that is
// not a picture, 380 for a property value out of range.
class Surface {
public:
    explicit Surface(const Target& target);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // --- device and job ---
    const Target& target() const { return m_target; }
    // The printer's name, or the kind of output ("PDF", "Picture").
    QString deviceName() const;
    // Chooses another installed printer (compared without regard to case or
    // surrounding blanks). False, and nothing changes, when none has that name,
    // when the surface does not print on a printer, or while a job is open.
    bool selectPrinter(const QString& name);

    void setJobName(const QString& name) { m_job.name = name; }
    QString jobName() const { return m_job.name; }
    void setCopies(int copies);
    int copies() const { return m_job.copies; }
    // Paper and orientation apply to the page being drawn when nothing is on it
    // yet, otherwise from the next page on.
    void setOrientation(Orientation orientation);
    Orientation orientation() const;
    void setPaperSize(const QPageSize& size);
    QPageSize paperSize() const { return m_next.size; }

    bool isJobOpen() const { return m_open; }
    // The number of the page being drawn (1 for the first), 0 before the job starts.
    int page() const { return m_pageNumber; }
    void newPage();
    // Ends the job; nothing drawn means no job. A pending NewPage adds no blank page.
    void endDoc();
    // Ends the job, discarding what the device has not yet sent.
    void killDoc();
    // Picture target: the pages of the last job.
    QList<QImage> pictures() const;

    // --- coordinates ---
    void setScaleMode(ScaleMode mode) { m_scaleMode = mode; }
    ScaleMode scaleMode() const { return m_scaleMode; }
    // The drawable area of the page, in scale units.
    double scaleWidth() const;
    double scaleHeight() const;
    void setCurrentX(double x) { m_posTwips.setX(toTwips(x)); }
    void setCurrentY(double y) { m_posTwips.setY(toTwips(y)); }
    double currentX() const { return fromTwips(m_posTwips.x()); }
    double currentY() const { return fromTwips(m_posTwips.y()); }

    // --- font and colours ---
    void setFont(const FontSpec& font) { m_font = font; }
    const FontSpec& font() const { return m_font; }
    void setFontName(const QString& name) { m_font.name = name.trimmed(); }
    // The name the device reports: the one asked for when it is available.
    QString fontName() const;
    void setFontSize(double points);
    double fontSize() const { return m_font.size; }
    void setFontBold(bool on) { m_font.bold = on; }
    bool fontBold() const { return m_font.bold; }
    void setFontItalic(bool on) { m_font.italic = on; }
    bool fontItalic() const { return m_font.italic; }
    void setFontUnderline(bool on) { m_font.underline = on; }
    bool fontUnderline() const { return m_font.underline; }
    void setFontStrikethrough(bool on) { m_font.strikethrough = on; }
    bool fontStrikethrough() const { return m_font.strikethrough; }
    // Degrees counter-clockwise; the text turns about its top-left corner.
    void setFontRotation(double degrees) { m_font.rotation = degrees; }
    double fontRotation() const { return m_font.rotation; }
    // Off: text paints the back colour behind itself.
    void setFontTransparent(bool on) { m_fontTransparent = on; }
    bool fontTransparent() const { return m_fontTransparent; }
    void setForeColor(const QColor& color) { m_foreColor = color; }
    QColor foreColor() const { return m_foreColor; }
    void setBackColor(const QColor& color) { m_backColor = color; }
    QColor backColor() const { return m_backColor; }
    // Width of lines in scale units; 0 draws the thinnest line the device has.
    void setDrawWidth(double width) { m_drawWidthTwips = std::max(0.0, toTwips(width)); }
    double drawWidth() const { return fromTwips(m_drawWidthTwips); }

    // --- measuring, in scale units, with the current font ---
    double textWidth(const QString& text) const;
    // The height of one line times the lines in text.
    double textHeight(const QString& text) const;

    // --- drawing ---
    // Prints text at the current position, its top at currentY. newLine moves to the
    // start of the next line (a page that the line does not fit is ended first);
    // otherwise the position moves to the end of the text.
    void print(const QString& text, bool newLine = true);
    // Prints text with its top-left corner at (x, y), the position moving after it.
    void printAt(double x, double y, const QString& text);
    // A line from (x1, y1) to (x2, y2); the position moves to its end.
    void line(double x1, double y1, double x2, double y2);
    // A rectangle with corners (x1, y1) and (x2, y2), filled with the fore colour when asked.
    void box(double x1, double y1, double x2, double y2, bool filled = false);
    // A picture file with its top-left corner at (x, y), stretched to width x height;
    // a width or height of 0 or less takes the picture's own. A vector picture is
    // read once and kept while its file does not change; a bitmap is read each time.
    void paintPicture(const QString& path, double x, double y, double width = 0, double height = 0,
                      PictureMode mode = PictureMode::Opaque);
    void paintPicture(const Picture& picture, double x, double y, double width = 0, double height = 0,
                      PictureMode mode = PictureMode::Opaque);

private:
    double dpi() const;
    double toTwips(double v) const { return units::toTwips(v, m_scaleMode, dpi()); }
    double fromTwips(double t) const { return units::fromTwips(t, m_scaleMode, dpi()); }
    QSizeF drawableTwips() const;
    QFont qfont() const;
    // Makes sure a page is there to draw on (starting the job or a pending page).
    QPainter& paintOn();
    void startPage(bool first);
    [[noreturn]] void fail(const QString& detail);

    // Page images (SVG) read once and drawn again while their file stays the same.
    struct PictureCache;
    std::unique_ptr<PictureCache> m_pictures;

    Target m_target;
    std::unique_ptr<Device> m_device;
    QPainter m_painter;
    JobSetup m_job;
    PageSetup m_next;     // the paper that the next page takes
    PageSetup m_current;  // the paper of the page being drawn
    bool m_open = false;
    bool m_breakPending = false;
    int m_pageNumber = 0;

    ScaleMode m_scaleMode = ScaleMode::Twips;
    QPointF m_posTwips;
    FontSpec m_font;
    bool m_fontTransparent = true;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    double m_drawWidthTwips = 0.0;
};

}  // namespace print
