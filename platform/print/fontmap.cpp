#include "platform/print/fontmap.h"

#include "platform/print/units.h"

#include <QFontDatabase>

#include <cmath>
#include <map>

namespace print {

namespace {

const QString Sans = QStringLiteral("Liberation Sans");
const QString SansNarrow = QStringLiteral("Liberation Sans Narrow");
const QString Serif = QStringLiteral("Liberation Serif");
const QString Mono = QStringLiteral("Liberation Mono");

// Keys are upper-case: Windows matches face names without regard to case.
const std::map<QString, FontMap::Entry>& table() {
    static const std::map<QString, FontMap::Entry> t = {
        {QStringLiteral("ARIAL"), {Sans, true, false}},
        {QStringLiteral("HELVETICA"), {Sans, true, false}},
        {QStringLiteral("ARIAL NARROW"), {SansNarrow, true, false}},
        {QStringLiteral("TIMES NEW ROMAN"), {Serif, true, false}},
        {QStringLiteral("TIMES"), {Serif, true, false}},
        {QStringLiteral("COURIER NEW"), {Mono, true, false}},
        {QStringLiteral("COURIER"), {Mono, true, false}},
        {QStringLiteral("MS SANS SERIF"), {Sans, false, false}},
        {QStringLiteral("MICROSOFT SANS SERIF"), {Sans, false, false}},
        {QStringLiteral("SMALL FONTS"), {Sans, false, false}},
        {QStringLiteral("TAHOMA"), {Sans, false, false}},
        {QStringLiteral("VERDANA"), {Sans, false, false}},
        {QStringLiteral("SYSTEM"), {Sans, false, false}},
        {QStringLiteral("MS SERIF"), {Serif, false, false}},
        {QStringLiteral("LUCIDA CONSOLE"), {Mono, false, false}},
        {QStringLiteral("IMPACT"), {SansNarrow, false, true}},
    };
    return t;
}

bool installed(const QString& family) {
    return !family.isEmpty() && QFontDatabase::hasFamily(family);
}

}  // namespace

FontMap::Entry FontMap::lookup(const QString& name) {
    const QString key = name.trimmed().toUpper();
    const auto it = table().find(key);
    if (it != table().end()) return it->second;
    if (installed(name.trimmed())) return {name.trimmed(), true, false};
    return {Sans, false, false};
}

QString FontMap::reportedName(const QString& name) {
    const QString key = name.trimmed().toUpper();
    if (table().count(key) || installed(name.trimmed())) return name.trimmed();
    return QStringLiteral("Arial");
}

QFont FontMap::font(const FontSpec& wanted) {
    const Entry e = lookup(wanted.name);
    QFont f(e.family);
    // The painter works in twips, so a twip is one font pixel; a size becomes
    // whole twips (1/20 point), finer than any size a form asks for.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(units::pointsToTwips(wanted.size)))));
    f.setBold(wanted.bold || e.forceBold);
    f.setItalic(wanted.italic);
    f.setUnderline(wanted.underline);
    f.setStrikeOut(wanted.strikethrough);
    // Windows prints without kerning or hinting changes to advances: keep the
    // design widths so that measured and printed texts agree on every device.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return f;
}

}  // namespace print
