#include "platform/zip/archive.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <zip.h>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Runs the independent reader (Info-ZIP's unzip) and gives what it printed.
QByteArray unzip(const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(QStringLiteral("unzip"), args);
    p.waitForFinished(30000);
    if (exitCode) *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

// An archive made entry by entry, names as given, for the unsafe-name cases.
void rawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries,
                zip_uint16_t method = ZIP_EM_NONE, const char* password = nullptr) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        const zip_int64_t idx = zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(idx, 0) << e.first.constData();
        if (method != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(idx), method, password), 0);
        }
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST(ZipArchive, WritesFilesUnderTheirPlainNamesInOrder) {
    TempFolder dir;
    const QString b = dir.file("sub/b.txt", "second file\n");
    const QString a = dir.file("A.TXT", QByteArray(5000, 'x'));
    const QString archive = dir.path("out.zip");
    ASSERT_TRUE(ziparchive::writeArchive(archive, {b, a}).ok());
    EXPECT_EQ(unzip({"-Z1", archive}), "b.txt\nA.TXT\n");
    EXPECT_EQ(unzip({"-p", archive, "b.txt"}), "second file\n");
    EXPECT_EQ(unzip({"-p", archive, "A.TXT"}), QByteArray(5000, 'x'));
    EXPECT_TRUE(unzip({"-v", archive}).contains("Defl"));

    // Packing again over it replaces the archive.
    ASSERT_TRUE(ziparchive::writeArchive(archive, {a}).ok());
    EXPECT_EQ(unzip({"-Z1", archive}), "A.TXT\n");
}

TEST(ZipArchive, AFailedWriteLeavesTheOldArchive) {
    TempFolder dir;
    const QString a = dir.file("a.txt", "a");
    const QString archive = dir.path("out.zip");
    ASSERT_TRUE(ziparchive::writeArchive(archive, {a}).ok());
    const QByteArray before = readFile(archive);
    const ziparchive::Result missing = ziparchive::writeArchive(archive, {a, dir.path("missing.txt")});
    EXPECT_NE(missing.code, 0);
    EXPECT_TRUE(missing.message.contains("missing.txt"));
    EXPECT_EQ(ziparchive::writeArchive(archive, {}).code, ziparchive::NothingToPack);
    EXPECT_EQ(readFile(archive), before);
    EXPECT_NE(ziparchive::writeArchive(dir.path("no/such/folder.zip"), {a}).code, 0);
}

// Archives in memory: a new one made of some entries of an old one, kept as
// they were stored, and new ones, each read back against its checksum.
TEST(ZipArchiveInMemory, RewritesKeepsAddsAndReadsBack) {
    TempFolder dir;
    const QDateTime t1(QDate(2015, 4, 1), QTime(9, 30, 0));
    const QDateTime t2 = t1.addDays(1);
    const QByteArray big(200000, 'q');
    QByteArray first;
    ASSERT_TRUE(ziparchive::rewriteArchive({}, {}, {{"a.MDB", big, t1}, {"b.MDB", "bee", t1}}, first).ok());
    QByteArray second;
    ASSERT_TRUE(ziparchive::rewriteArchive(first, {"b.MDB"}, {{"c.MDB", "sea", t2}}, second).ok());

    QList<ziparchive::EntryInfo> entries;
    ASSERT_TRUE(ziparchive::listEntries(second, entries).ok());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "b.MDB");
    EXPECT_EQ(entries[0].modified, t1);  // kept with its own date
    EXPECT_EQ(entries[1].name, "c.MDB");
    EXPECT_EQ(entries[1].modified, t2);
    EXPECT_EQ(entries[1].size, 3);
    QByteArray data;
    ASSERT_TRUE(ziparchive::readBack(second, "c.MDB", data).ok());
    EXPECT_EQ(data, "sea");
    ASSERT_TRUE(ziparchive::readBack(first, "a.MDB", data).ok());
    EXPECT_EQ(data, big);
    EXPECT_LT(first.size(), 10000);  // deflated
    EXPECT_EQ(ziparchive::readBack(second, "a.MDB", data).code, ziparchive::EntryOutOfRange);
    // An independent reader agrees.
    const QString file = dir.file("second.zip", second);
    EXPECT_EQ(unzip({"-Z1", file}), "b.MDB\nc.MDB\n");
    EXPECT_EQ(unzip({"-p", file, "b.MDB"}), "bee");
    // A name the old archive lacks is refused, and nothing at all to write.
    EXPECT_EQ(ziparchive::rewriteArchive(first, {"x.MDB"}, {}, data).code, ziparchive::EntryOutOfRange);
    EXPECT_EQ(ziparchive::rewriteArchive(first, {}, {}, data).code, ziparchive::NothingToPack);
}

TEST(ZipArchiveInMemory, DamageIsFound) {
    // Bytes that hardly pack, so that most of the archive is the entry's.
    QByteArray noise(5000, Qt::Uninitialized);
    quint32 x = 12345;
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
    QByteArray good;
    ASSERT_TRUE(ziparchive::rewriteArchive({}, {}, {{"a.MDB", noise, {}}}, good).ok());
    // The stored bytes of the entry changed: its checksum no longer matches.
    QByteArray flipped = good;
    const qsizetype at = flipped.indexOf("a.MDB") + 5 + 2000;
    flipped[at] = char(flipped[at] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not an archive", "PK\x03\x04 and nothing after"},
        {"cut short", good.left(good.size() - 10)},
        {"an entry's bytes changed", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ziparchive::EntryInfo> entries;
        QByteArray data;
        const bool listed = ziparchive::listEntries(c.bytes, entries).ok();
        EXPECT_FALSE(listed && ziparchive::readBack(c.bytes, QString(), data).ok());
    }
    QByteArray data;
    EXPECT_TRUE(ziparchive::readBack(good, QString(), data).ok());
}

// Archives through descriptors held open: kept entries carried over as
// stored, files packed, each entry read back and checked, a damaged one told
// apart from the sound ones, a file written over wholly replaced.
TEST(ZipArchiveOnDescriptors, KeepsPacksChecksAndTellsTheDamagedEntry) {
    TempFolder dir;
    const QDateTime t1(QDate(2015, 4, 1), QTime(9, 30, 0));
    const QDateTime t2 = t1.addDays(1);
    QByteArray noise(50000, Qt::Uninitialized);
    quint32 x = 777;
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
    QFile a(dir.file("a", noise)), b(dir.file("b", "bee")), c(dir.file("c", QByteArray(300000, 's')));
    // A file whose old bytes outlast the new archive's.
    QFile primero(dir.file("primero.zip", QByteArray(400000, 'j'))), segundo(dir.file("segundo.zip", ""));
    for (QFile* f : {&a, &b, &c, &primero, &segundo}) ASSERT_TRUE(f->open(QIODevice::ReadWrite)) << f->fileName().toStdString();
    ASSERT_TRUE(ziparchive::writeArchive(-1, {}, {{"a", a.handle(), t1}, {"b", b.handle(), t1}}, primero.handle()).ok());
    ASSERT_TRUE(ziparchive::writeArchive(primero.handle(), {"b"}, {{"c", c.handle(), t2}}, segundo.handle()).ok());
    EXPECT_EQ(unzip({"-Z1", primero.fileName()}), "a\nb\n");
    EXPECT_EQ(unzip({"-p", primero.fileName(), "a"}), noise);
    EXPECT_EQ(unzip({"-Z1", segundo.fileName()}), "b\nc\n");
    EXPECT_EQ(unzip({"-p", segundo.fileName(), "c"}), QByteArray(300000, 's'));
    EXPECT_LT(QFileInfo(segundo.fileName()).size(), 10000);  // deflated

    QList<ziparchive::EntryCheck> entries;
    ASSERT_TRUE(ziparchive::checkArchive(segundo.handle(), entries, "c", c.handle()).ok());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].info.name, "b");
    EXPECT_EQ(entries[0].info.modified, t1);  // kept with its own date
    EXPECT_EQ(entries[1].info.modified, t2);
    EXPECT_EQ(entries[1].info.size, 300000);
    EXPECT_TRUE(entries[0].intact && entries[1].intact);
    // Compared with another file, the entry is not the one written.
    ASSERT_TRUE(ziparchive::checkArchive(segundo.handle(), entries, "c", a.handle()).ok());
    EXPECT_FALSE(entries[1].intact);
    EXPECT_FALSE(entries[1].fault.isEmpty());

    // One byte of the first entry's stored bytes changed: that entry alone is damaged.
    QByteArray bytes = readFile(primero.fileName());
    bytes[bytes.indexOf("a") + 30000] = char(bytes[bytes.indexOf("a") + 30000] ^ 0x55);
    QFile danado(dir.file("danado.zip", bytes)), basura(dir.file("basura.zip", QByteArray(4096, '\x17')));
    ASSERT_TRUE(danado.open(QIODevice::ReadOnly));
    ASSERT_TRUE(basura.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ziparchive::checkArchive(danado.handle(), entries).ok());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[0].intact);
    EXPECT_TRUE(entries[1].intact);
    // Not an archive at all: the whole archive is refused.
    EXPECT_FALSE(ziparchive::checkArchive(basura.handle(), entries).ok());
}

// Entries kept by their place are carried under their names' own bytes,
// whatever they are; an archive whose central directory disagrees with an
// entry's own header is refused whole by the strict read, and listed and
// read entry by entry by the tolerant one, where that entry alone fails.
TEST(ZipArchiveOnDescriptors, KeepsNamesAsBytesAndReadsPastADisagreeingDirectory) {
    TempFolder dir;
    const QByteArray raros[] = {QByteArray("\xC0\xAF", 2), QByteArray("a\xED\xA0\x80", 4), QByteArray("\xFF.txt", 5)};
    const QString primero = dir.path("primero.zip");
    rawArchive(primero, {{"uno", QByteArray("SQLite format 3\0 y mas", 22)}, {"dos", QByteArray(5000, 'd')}});
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(primero).constData(), 0, &err);
        ASSERT_NE(za, nullptr);
        for (const QByteArray& n : raros) {
            zip_source_t* src = zip_source_buffer(za, "x", 1, 0);
            ASSERT_GE(zip_file_add(za, n.constData(), src, ZIP_FL_ENC_GUESS), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
    }
    QFile de(primero), a(dir.file("segundo.zip", ""));
    ASSERT_TRUE(de.open(QIODevice::ReadOnly) && a.open(QIODevice::ReadWrite));
    QList<ziparchive::EntryInfo> lista;
    ASSERT_TRUE(ziparchive::listArchive(de.handle(), lista).ok());
    ASSERT_EQ(lista.size(), 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lista[2 + i].rawName, raros[i]);
    ASSERT_TRUE(ziparchive::writeArchiveKeeping(de.handle(), {4, 0, 2, 3}, {}, a.handle()).ok());
    ASSERT_TRUE(ziparchive::listArchive(a.handle(), lista).ok());
    QList<QByteArray> nombres;
    for (const auto& e : lista) nombres << e.rawName;
    EXPECT_EQ(nombres, (QList<QByteArray>{raros[2], "uno", raros[0], raros[1]}));
    QList<ziparchive::EntryCheck> leidas;
    ASSERT_TRUE(ziparchive::checkEntries(a.handle(), {1}, leidas).ok());
    ASSERT_EQ(leidas.size(), 1);
    EXPECT_TRUE(leidas[0].intact);
    EXPECT_EQ(leidas[0].head, QByteArray("SQLite format 3\0 ", 16));

    // The checksum in the second central-directory record changed.
    QByteArray bytes = readFile(primero);
    const qsizetype registro = bytes.indexOf(QByteArray("PK\x01\x02", 4), bytes.indexOf(QByteArray("PK\x01\x02", 4)) + 1);
    ASSERT_GT(registro, 0);
    bytes[registro + 16] = char(bytes.at(registro + 16) ^ 0x01);
    QFile danado(dir.file("danado.zip", bytes));
    ASSERT_TRUE(danado.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ziparchive::listArchive(danado.handle(), lista).ok());
    bool entero = true;
    ASSERT_TRUE(ziparchive::listArchive(danado.handle(), lista, &entero).ok());
    EXPECT_FALSE(entero);
    EXPECT_EQ(lista.size(), 5);
    EXPECT_FALSE(ziparchive::checkEntries(danado.handle(), {0, 1}, leidas).ok());
    ASSERT_TRUE(ziparchive::checkEntries(danado.handle(), {0, 1, 2}, leidas, true).ok());
    ASSERT_EQ(leidas.size(), 3);
    EXPECT_TRUE(leidas[0].intact);
    EXPECT_FALSE(leidas[1].intact);
    EXPECT_TRUE(leidas[2].intact);
}

TEST(ZipArchive, CountsNamesAndExtracts) {
    TempFolder dir;
    const QString archive = dir.path("three.zip");
    rawArchive(archive, {{"one.txt", "1"}, {"docs/two.txt", "22"}, {"three.bin", QByteArray("\0\1\2", 3)}});
    int count = 0;
    ASSERT_TRUE(ziparchive::countEntries(archive, count).ok());
    EXPECT_EQ(count, 3);
    QString name;
    ASSERT_TRUE(ziparchive::entryName(archive, 1, name).ok());
    EXPECT_EQ(name, "docs/two.txt");
    EXPECT_EQ(ziparchive::entryName(archive, 3, name).code, ziparchive::EntryOutOfRange);

    const QString out = dir.path("out");
    QDir().mkpath(out);
    testsupport::writeFile(out + "/one.txt", "old content");
    ASSERT_TRUE(ziparchive::extractAll(archive, out).ok());
    EXPECT_EQ(readFile(out + "/one.txt"), "1");
    EXPECT_EQ(readFile(out + "/two.txt"), "22");  // folder names are dropped
    EXPECT_EQ(readFile(out + "/three.bin"), QByteArray("\0\1\2", 3));
    EXPECT_FALSE(QDir(out + "/docs").exists());

    EXPECT_NE(ziparchive::countEntries(dir.path("none.zip"), count).code, 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(ziparchive::extractAll(archive, dir.path("nofolder")).code, ziparchive::FolderMissing);
}

TEST(ZipArchive, RefusesEntriesThatLeaveTheFolder) {
    for (const char* bad : {"../x", "/x", "a/../../x", "C:/x", "..\\x"}) {
        TempFolder dir;
        const QString archive = dir.path("bad.zip");
        rawArchive(archive, {{"first.txt", "ok"}, {bad, "escaped"}});
        const QString out = dir.path("deep/out");
        QDir().mkpath(out);
        const ziparchive::Result r = ziparchive::extractAll(archive, out);
        EXPECT_EQ(r.code, ziparchive::UnsafeEntryName) << bad;
        EXPECT_FALSE(QFile::exists(out + "/first.txt")) << bad;
        EXPECT_FALSE(QFile::exists(dir.path("deep/x"))) << bad;
        EXPECT_FALSE(QFile::exists(dir.path("x"))) << bad;
        EXPECT_FALSE(QFile::exists("/x")) << bad;
    }
    EXPECT_EQ(ziparchive::plainEntryName("a/b/c.txt"), "c.txt");
    EXPECT_EQ(ziparchive::plainEntryName("a/"), "");
}

TEST(ZipArchive, PasswordsAesAndTraditional) {
    TempFolder dir;
    const QString secret = dir.file("secret.txt", "tax data");
    const QString aes = dir.path("aes.zip");
    ASSERT_TRUE(ziparchive::writeArchive(aes, {secret}, "clave").ok());
    EXPECT_EQ(unzip({"-Z1", aes}), "secret.txt\n");  // names stay readable
    const QString out = dir.path("out");
    QDir().mkpath(out);
    EXPECT_EQ(ziparchive::extractAll(aes, out, "mala").code, ZIP_ER_WRONGPASSWD);
    EXPECT_FALSE(QFile::exists(out + "/secret.txt"));
    EXPECT_NE(ziparchive::extractAll(aes, out).code, 0);
    ASSERT_TRUE(ziparchive::extractAll(aes, out, "clave").ok());
    EXPECT_EQ(readFile(out + "/secret.txt"), "tax data");

    const QString trad = dir.path("trad.zip");
    rawArchive(trad, {{"old.txt", "traditional"}}, ZIP_EM_TRAD_PKWARE, "clave");
    int code = -1;
    EXPECT_EQ(unzip({"-P", "clave", "-p", trad, "old.txt"}, &code), "traditional");
    ASSERT_TRUE(ziparchive::extractAll(trad, out, "clave").ok());
    EXPECT_EQ(readFile(out + "/old.txt"), "traditional");
}

}  // namespace

namespace {

// The central records of the archive `bytes`, each as its bytes.
QList<QByteArray> centralRecords(const QByteArray& bytes) {
    QList<QByteArray> out;
    for (qsizetype at = bytes.indexOf(QByteArray("PK\x01\x02", 4)); at >= 0;
         at = bytes.indexOf(QByteArray("PK\x01\x02", 4), at + 46)) {
        auto le16 = [&](qsizetype p) { return int(uchar(bytes.at(p))) | int(uchar(bytes.at(p + 1))) << 8; };
        out << bytes.mid(at, 46 + le16(at + 28) + le16(at + 30) + le16(at + 32));
    }
    return out;
}

}  // namespace

// Entries no library carries as they are stored go over by their raw bytes:
// encrypted, a second entry of one name, a stored one whose checksum does
// not hold, a name that is not UTF-8 (its flags as they were); one whose
// record points outside the file is left out and told.
TEST(ZipArchiveOnDescriptors, CopiesEntriesByTheirRawBytesWhateverTheyAre) {
    TempFolder dir;
    const QString path = dir.path("ajeno.zip");
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        const QList<QPair<QByteArray, QByteArray>> entries = {
            {"a.txt", QByteArray(3000, 'a')}, {"b.txt", "stored bytes"}, {"c.txt", "secret"},
            {"d.txt", "twin"},                {"\xFF\xFE", "latin"},      {"f.txt", "far"}};
        for (const auto& e : entries) {
            zip_source_t* src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
            const zip_int64_t i = zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_RAW);
            ASSERT_GE(i, 0);
            if (e.first == "b.txt") {
                ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0), 0);
            }
            if (e.first == "c.txt") {
                ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "clave"), 0);
            }
        }
        ASSERT_EQ(zip_close(za), 0);
    }
    QByteArray bytes = readFile(path);
    // "d.txt" renamed "a.txt" (its local header and its record), one byte of
    // "b.txt"'s data changed, and "f.txt"'s record sent past the end.
    for (qsizetype at = bytes.indexOf("d.txt"); at >= 0; at = bytes.indexOf("d.txt", at + 1)) bytes[at] = 'a';
    bytes[bytes.indexOf("stored bytes")] = 'S';
    QList<QByteArray> records = centralRecords(bytes);
    ASSERT_EQ(records.size(), 6);
    const qsizetype f = bytes.indexOf(records.at(5));
    bytes[f + 45] = char(0x7F);
    testsupport::writeFile(path, bytes);
    records = centralRecords(bytes);

    QFile from(path);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    QFile to(dir.path("apartado.zip"));
    ASSERT_TRUE(to.open(QIODevice::ReadWrite));
    QList<qint64> unreadable;
    const ziparchive::Result r =
        ziparchive::copyEntriesRaw(from.handle(), {0, 1, 2, 3, 4, 5}, to.handle(), unreadable, "marca");
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(unreadable, QList<qint64>{5});
    to.close();
    const QByteArray out = readFile(dir.path("apartado.zip"));
    const QList<QByteArray> copied = centralRecords(out);
    ASSERT_EQ(copied.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The same record, but for the place of its local header.
        EXPECT_EQ(copied.at(i).left(42), records.at(i).left(42)) << i;
        EXPECT_EQ(copied.at(i).mid(46), records.at(i).mid(46)) << i;
    }
    // Another reader lists them all, the intact ones read back, the comment kept.
    EXPECT_EQ(unzip({"-Z1", dir.path("apartado.zip")}), QByteArray("a.txt\nb.txt\nc.txt\na.txt\n\xFF\xFE\n"));
    EXPECT_EQ(unzip({"-p", dir.path("apartado.zip"), "a.txt"}).left(3000), QByteArray(3000, 'a'));
    QFile again(dir.path("apartado.zip"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    QByteArray comment;
    ASSERT_TRUE(ziparchive::archiveComment(again.handle(), comment).ok());
    EXPECT_EQ(comment, "marca");
    QList<ziparchive::EntryInfo> listed;
    bool whole = true;
    ASSERT_TRUE(ziparchive::listArchive(again.handle(), listed, &whole).ok());
    ASSERT_EQ(listed.size(), 5);
    EXPECT_TRUE(listed.at(2).encrypted);
    EXPECT_EQ(listed.at(4).rawName, QByteArray("\xFF\xFE"));
}

// More entries than the plain end record counts: the ZIP64 end record.
TEST(ZipArchiveOnDescriptors, CopiesMoreThan65535EntriesByTheirRawBytes) {
    TempFolder dir;
    const QString path = dir.path("dos.zip");
    rawArchive(path, {{"uno", "1"}, {"dos", "22"}});
    QFile from(path);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    QFile to(dir.path("apartado.zip"));
    ASSERT_TRUE(to.open(QIODevice::ReadWrite));
    QList<qint64> all, unreadable;
    for (int i = 0; i < 70000; ++i) all << i % 2;
    ASSERT_TRUE(ziparchive::copyEntriesRaw(from.handle(), all, to.handle(), unreadable).ok());
    EXPECT_TRUE(unreadable.isEmpty());
    to.close();
    const QList<QByteArray> names = unzip({"-Z1", dir.path("apartado.zip")}).split('\n');
    ASSERT_EQ(names.size(), 70001);
    EXPECT_EQ(names.first(), "uno");
    EXPECT_EQ(names.at(69999), "dos");
    ASSERT_TRUE(to.open(QIODevice::ReadOnly));
    QList<ziparchive::EntryCheck> read;
    ASSERT_TRUE(ziparchive::checkEntries(to.handle(), {0, 69999}, read, true).ok());
    EXPECT_TRUE(read.at(0).intact && read.at(1).intact);
    EXPECT_EQ(read.at(1).head, "22");
}
