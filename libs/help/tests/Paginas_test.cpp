/*
 * Checks the shipped help pages as files, without opening a window. Both languages must have the
 * same set of pages, and each page needs a title and at least one link, with its links leading to
 * existing pages of its own language.
 */
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kCarpeta = QStringLiteral(GQ_SOURCE_DIR "/data/help/_HTML");

QStringList paginas(const QString& idioma) {
    QStringList r;
    // QDir::Name sorts the result, so the two languages' lists can be compared directly. The
    // suffix cut off has seven characters for "C" and "E" alike: "Kz00_E.HTML" becomes "Kz00".
    for (const QString& f : QDir(kCarpeta).entryList({"*_" + idioma + ".HTML"}, QDir::Files, QDir::Name))
        r << f.chopped(QStringLiteral("_C.HTML").size());
    return r;
}

TEST(PaginasAyuda, BothLanguagesHoldTheSamePagesWithTheMainPage) {
    const QStringList c = paginas("C"), e = paginas("E");
    EXPECT_EQ(c, e);
    EXPECT_TRUE(c.contains("Kz00"));
    EXPECT_GE(c.size(), 5);
}

TEST(PaginasAyuda, EveryPageHasATitleAndEveryLinkResolves) {
    // Asks for at least one visible character, so a title of blanks fails.
    const QRegularExpression titulo("<title>\\s*\\S[^<]*</title>", QRegularExpression::CaseInsensitiveOption);
    // The first group stops at "#": "Kz02_C.HTML#x" gives "Kz02_C.HTML". A link that is just "#x"
    // gives an empty target and fails the suffix check.
    const QRegularExpression enlace("href=\"([^\"#]*)(#[^\"]*)?\"", QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : QDir(kCarpeta).entryList({"*.HTML"}, QDir::Files)) {
        const QString texto = QString::fromUtf8(testsupport::readFile(kCarpeta + "/" + f));
        EXPECT_TRUE(titulo.match(texto).hasMatch()) << f.toStdString();
        int enlaces = 0;
        for (auto it = enlace.globalMatch(texto); it.hasNext();) {
            const QString destino = it.next().captured(1);
            ++enlaces;
            // Each language's pages link only to pages of the same language.
            EXPECT_TRUE(destino.endsWith(f.right(7))) << f.toStdString() << " -> " << destino.toStdString();
            EXPECT_TRUE(QFileInfo::exists(kCarpeta + "/" + destino)) << f.toStdString() << " -> " << destino.toStdString();
        }
        EXPECT_GT(enlaces, 0) << f.toStdString();
    }
}

}  // namespace
