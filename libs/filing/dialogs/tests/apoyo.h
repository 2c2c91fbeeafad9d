#pragma once

// What the filing dialogs' tests share: the shipped filing messages in a
// database of their own, stood-in printers printing into PDF files, and those
// files read back as text.
#include "common/clsGesMSG.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/print/printers.h"
#include "platform/testmain/testsupport.h"
#include "platform/testmain/textfit.h"

#include <QDir>
#include <QWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace apoyo {

// The definitions database built from its SQL text: its layout and the filing rows.
inline std::shared_ptr<dao::Database> BaseMensajes(const QTemporaryDir& dir) {
    const QString ruta = dir.filePath(QStringLiteral("DU130R14.MDB"));
    if (!QFile::exists(ruta)) {
        auto db = dao::DBEngine().CreateDatabase(ruta);
        for (const char* fichero : {"schema.sql", "presentacion.sql"}) {
            db->ExecuteScript(QString::fromUtf8(testsupport::readFile(
                QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/") + QString::fromLatin1(fichero))));
        }
        db->Close();
    }
    return dao::DBEngine().OpenDatabase(ruta);
}

inline std::unique_ptr<clsGesMSG> Mensajes(const QTemporaryDir& dir, const QString& idioma = QStringLiteral("C")) {
    auto mensajes = std::make_unique<clsGesMSG>();
    mensajes->strTabla(QStringLiteral("PRESENTACION_MENSAJES"));
    mensajes->strIdioma(idioma);
    EXPECT_TRUE(mensajes->booCargar(BaseMensajes(dir)));
    return mensajes;
}

// The pages of a PDF as pdftotext lays them out; empty when it cannot be read.
inline QStringList PaginasPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// A window's control of that name (and, in a control array, that index); a
// failure of the test when there is none.
template <typename T>
T* Ctl(QWidget& v, const char* nombre, int indice = -1) {
    for (T* c : v.findChildren<T*>(QString::fromLatin1(nombre))) {
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    }
    ADD_FAILURE() << "no control " << nombre << "(" << indice << ")";
    return nullptr;
}

}  // namespace apoyo
