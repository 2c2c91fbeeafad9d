#pragma once

#include <QFont>
#include <QString>

namespace print {

// What a caller asks of a font, as the printer object's Font properties hold it.
struct FontSpec {
    QString name = QStringLiteral("Arial");
    double size = 10.0;      // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    double rotation = 0.0;   // degrees, counter-clockwise, about the text's top-left corner
};

// The Windows font names that printed pages ask for, mapped to installed fonts.
// Arial, Times New Roman and Courier New come from the Liberation fonts, which
// share their metrics, so texts measure and break as they did on Windows; names
// without a metric twin get the closest installed face.
class FontMap {
public:
    struct Entry {
        QString family;          // installed family drawn
        bool metricCompatible;   // same advance widths as the font asked for
        bool forceBold;          // the face is heavy by design (Impact)
    };

    // How a name is drawn; unknown names that are installed are drawn as themselves,
    // any other is drawn in the sans-serif stand-in.
    static Entry lookup(const QString& name);

    // The name the device reports back after name was asked for: the name itself
    // when it is mapped or installed, else the family that replaced it.
    static QString reportedName(const QString& name);

    // A font for painting and measuring in twips (its pixel size is the size in twips).
    static QFont font(const FontSpec& wanted);
};

}  // namespace print
