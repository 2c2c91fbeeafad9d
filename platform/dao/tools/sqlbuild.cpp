// Builds one database file of the program folder from its SQL text files:
//   gq_sqlbuild <output database> <file.sql>...
// The files run in the order given, through the database layer (so the shipped
// schemas follow the same text rule as everything else), into a new file that
// replaces the output only when every statement succeeded.
#include "platform/dao/dbengine.h"

#include "platform/vb/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

void build(const QString& output, const QStringList& sources) {
    const QString temporary = output + QStringLiteral(".building");
    QFile::remove(temporary);
    QFile::remove(dao::DBEngine::lockFilePath(temporary));
    {
        auto db = dao::DBEngine().CreateDatabase(temporary);
        for (const QString& source : sources) {
            try {
                db->ExecuteScript(readText(source));
            } catch (const vb::Error& e) {
                throw std::runtime_error(source.toStdString() + ": " + e.description().toStdString());
            }
        }
        db->Close();
    }
    QFile::remove(dao::DBEngine::lockFilePath(temporary));
    QFile::remove(output);
    if (!QFile::rename(temporary, output)) throw std::runtime_error("cannot write " + output.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gq_sqlbuild <output database> <file.sql>...\n");
        return 2;
    }
    QStringList sources;
    for (int i = 2; i < argc; ++i) sources.append(QString::fromLocal8Bit(argv[i]));
    const QString output = QString::fromLocal8Bit(argv[1]);
    try {
        QDir().mkpath(QFileInfo(output).absolutePath());
        build(output, sources);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gq_sqlbuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
