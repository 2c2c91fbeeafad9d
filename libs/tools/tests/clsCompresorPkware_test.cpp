/*
 * Packs files with clsCompresorPkware, unpacks them again and compares the bytes. The two
 * compression methods are run side by side and must give identical output. The failure cases check
 * that a destination is neither created nor altered when the source is missing, truncated or
 * malformed, or when the target folder does not exist.
 */
#include "libs/tools/clsCompresorPkware.h"
#include "platform/testmain/testsupport.h"

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

TEST(clsCompresorPkware, RoundTripsTextBinaryAndEmptyFiles) {
    TempFolder dir;
    QByteArray text;
    for (int i = 0; i < 200; ++i) text += "<T1300>Declaracion trimestral 0000012345 ESPAÑA\r\n";
    QByteArray binary;
    // 7919 is odd, so the products run through all 256 byte values in every 256 steps, starting 0,
    // 239, 222. The stream therefore includes zero bytes and bytes above 127.
    for (int i = 0; i < 5000; ++i) binary += char((i * 7919) % 256);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"text", text}, {"binary", binary}, {"empty", QByteArray()}};
    const clsCompresorPkware pk;
    for (const auto& tc : cases) {
        const QString src = dir.file(QString("%1.in").arg(tc.name), tc.bytes);
        const QString packed = dir.path(QString("%1.pk").arg(tc.name));
        const QString back = dir.path(QString("%1.out").arg(tc.name));
        // The work-file compression writes the very same stream.
        const QString trabajo = dir.path(QString("%1.work.pk").arg(tc.name));
        ASSERT_TRUE(pk.bPKWCompressTrabajo(src, trabajo)) << tc.name;
        ASSERT_TRUE(pk.bPKWCompress(src, packed)) << tc.name;
        EXPECT_EQ(readFile(trabajo), readFile(packed)) << tc.name;
        // Coded literals, 4096-byte dictionary.
        EXPECT_EQ(readFile(packed).left(2), QByteArray("\x01\x06", 2)) << tc.name;
        ASSERT_TRUE(pk.bPKWExtract(packed, back)) << tc.name;
        EXPECT_EQ(readFile(back), tc.bytes) << tc.name;
    }
    EXPECT_LT(QFileInfo(dir.path("text.pk")).size(), text.size() / 4);
}

TEST(clsCompresorPkware, FailuresCreateOrChangeNoDestination) {
    TempFolder dir;
    const clsCompresorPkware pk;
    const QString src = dir.file("a.txt", "some text to pack, some text to pack");
    // Both methods share a signature, so one loop over member pointers puts them through the same
    // failures.
    for (const auto comprimir : {&clsCompresorPkware::bPKWCompress, &clsCompresorPkware::bPKWCompressTrabajo}) {
        EXPECT_FALSE((pk.*comprimir)(dir.path("missing.txt"), dir.path("out.pk")));
        EXPECT_FALSE(QFile::exists(dir.path("out.pk")));
        EXPECT_FALSE((pk.*comprimir)(src, dir.path("no/folder/out.pk")));
        EXPECT_FALSE(QFile::exists(dir.path("no/folder/out.pk")));
    }

    ASSERT_TRUE(pk.bPKWCompress(src, dir.path("good.pk")));
    const QByteArray good = readFile(dir.path("good.pk"));
    const QString existing = dir.file("existing.txt", "keep me");
    // Dropping the last three bytes leaves a valid start with no proper end, so the fault shows up
    // only after some data could already have been unpacked.
    const QString cut = dir.file("cut.pk", good.left(good.size() - 3));
    // The first byte of a valid stream is 0 or 1, so 7 is refused at the header.
    const QString corrupt = dir.file("corrupt.pk", QByteArray("\x07\x09garbage", 9));
    EXPECT_FALSE(pk.bPKWExtract(cut, existing));
    EXPECT_FALSE(pk.bPKWExtract(corrupt, existing));
    EXPECT_FALSE(pk.bPKWExtract(dir.path("missing.pk"), existing));
    // One comparison covers all three failed extractions, since a write by any of them would have
    // changed the file.
    EXPECT_EQ(readFile(existing), "keep me");
}

}  // namespace
