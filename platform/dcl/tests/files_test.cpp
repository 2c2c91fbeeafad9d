/*
 * Tests file-to-file compression and extraction by running both on files in a temporary folder and
 * comparing statuses and bytes. The fixture writes the inputs and reads the results back, so the
 * functions under test are given nothing but paths. Beside the round trips, the tests check what
 * stands at the destination after a call that fails.
 */
#include "platform/dcl/files.h"
#include "platform/dcl/tests/testdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using dcltest::Bytes;

class Files : public testing::Test {
protected:
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Returns void because ASSERT_TRUE needs it; a failed open leaves this helper alone, and the
    // calling test goes on.
    static void write(const QString &file, const Bytes &data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(data.data()), static_cast<qint64>(data.size()));
    }

    // A file that cannot be opened gives the same empty result as an empty file, so a test that
    // expects no bytes must also check that the file exists.
    static Bytes read(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray all = f.readAll();
        return Bytes(all.begin(), all.end());
    }

    // GoogleTest builds the fixture anew for each test, so a name such as "out" never meets the
    // file of another test.
    QTemporaryDir folder;
};

TEST_F(Files, CompressedFileExtractsToTheSameBytes)
{
    const Bytes original = dcltest::text(300'000, 20);
    write(path("DA130D14.MDB"), original);
    ASSERT_EQ(dcl::compressFile(path("DA130D14.MDB"), path("body.dcl")), dcl::Status::Ok);
    const Bytes body = read(path("body.dcl"));
    // Stops the test on a shorter body, since the next lines index its first two bytes.
    ASSERT_GE(body.size(), 2u);
    EXPECT_EQ(body[0], 0); // binary literals, as the compressor classes ask
    EXPECT_EQ(body[1], 6); // 4096-byte dictionary
    EXPECT_LT(body.size(), original.size() / 2);

    write(path("restored.mdb"), dcltest::fromText("older and longer content that must go entirely"));
    ASSERT_EQ(dcl::extractFile(path("body.dcl"), path("restored.mdb")), dcl::Status::Ok);
    EXPECT_TRUE(read(path("restored.mdb")) == original);
}

TEST_F(Files, EmptyFileRoundTrip)
{
    write(path("empty"), {});
    ASSERT_EQ(dcl::compressFile(path("empty"), path("empty.dcl"), dcl::Mode::Ascii, 1024), dcl::Status::Ok);
    // The old byte shows that extracting nothing still replaces what was there.
    write(path("out"), dcltest::fromText("x"));
    ASSERT_EQ(dcl::extractFile(path("empty.dcl"), path("out")), dcl::Status::Ok);
    EXPECT_TRUE(QFile::exists(path("out")));
    EXPECT_TRUE(read(path("out")).empty());
}

// A failed extraction must not leave half a file where the caller's data was.
TEST_F(Files, FailedExtractionLeavesTheDestinationAlone)
{
    write(path("source"), dcltest::randomBytes(200'000, 21));
    ASSERT_EQ(dcl::compressFile(path("source"), path("good.dcl")), dcl::Status::Ok);
    Bytes cut = read(path("good.dcl"));
    // The stream closes with its end marker, so without the last five bytes the extraction runs
    // out of input.
    cut.resize(cut.size() - 5);
    write(path("cut.dcl"), cut);

    const Bytes before = dcltest::fromText("the caller's database");
    write(path("target"), before);
    EXPECT_EQ(dcl::extractFile(path("cut.dcl"), path("target")), dcl::Status::Truncated);
    EXPECT_EQ(read(path("target")), before);

    EXPECT_EQ(dcl::extractFile(path("cut.dcl"), path("new")), dcl::Status::Truncated);
    EXPECT_FALSE(QFile::exists(path("new")));
}

TEST_F(Files, MissingSourceAndUncreatableDestination)
{
    write(path("source"), dcltest::fromText("abc"));
    EXPECT_EQ(dcl::compressFile(path("missing"), path("out")), dcl::Status::OpenFailed);
    EXPECT_EQ(dcl::extractFile(path("missing"), path("out")), dcl::Status::OpenFailed);
    // The source can be read here, so the failure comes from the missing folder alone.
    EXPECT_EQ(dcl::compressFile(path("source"), path("no/such/folder/out")), dcl::Status::CreateFailed);
    EXPECT_FALSE(QFile::exists(path("out")));
}

TEST_F(Files, BadArgumentsTouchNoFile)
{
    write(path("source"), dcltest::fromText("abc"));
    // 3000 lies between the accepted sizes 2048 and 4096.
    EXPECT_EQ(dcl::compressFile(path("source"), path("out"), dcl::Mode::Binary, 3000),
              dcl::Status::InvalidDictionarySize);
    EXPECT_EQ(dcl::compressFile(path("source"), path("out"), static_cast<dcl::Mode>(0)),
              dcl::Status::InvalidMode);
    EXPECT_FALSE(QFile::exists(path("out")));
}

TEST_F(Files, CompressingAFileOntoItself)
{
    const Bytes original = dcltest::text(10'000, 22);
    write(path("same"), original);
    // Works only if the source is not emptied before it has been read.
    ASSERT_EQ(dcl::compressFile(path("same"), path("same")), dcl::Status::Ok);
    ASSERT_EQ(dcl::extractFile(path("same"), path("same")), dcl::Status::Ok);
    EXPECT_TRUE(read(path("same")) == original);
}

} // namespace
