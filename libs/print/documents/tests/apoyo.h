#pragma once

// What the engine's window tests share: the shipped message table in either
// language, page property lists, controls found by name and index, and
// pictures of the windows for a person to look at.
#include "common/clsGesMSG.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QFile>
#include <QWidget>
#include <memory>

namespace apoyo {

// The engine's messages as the definitions database ships them.
inline std::shared_ptr<clsGesMSG> mensajes(const QString& idioma) {
    static testsupport::TempFolder carpeta;
    static BFG_BAS::DatabasePtr db;
    if (!db) {
        db = dao::DBEngine().CreateDatabase(carpeta.path("DU130R14.MDB"));
        for (const char* sql : {"/data/DU130R14/schema.sql", "/data/DU130R14/documentos.sql"}) {
            QFile f(QStringLiteral(GQ_SOURCE_DIR) + QString::fromLatin1(sql));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << sql;
            db->ExecuteScript(QString::fromUtf8(f.readAll()));
        }
    }
    auto m = std::make_shared<clsGesMSG>();
    m->strTabla(QStringLiteral("MI_MENSAJES_PROIMP"));
    EXPECT_TRUE(m->booCargar(db));
    m->strIdioma(idioma);
    return m;
}

// A page property list as the print engine builds it.
inline vb::CollectionPtr pagina(const QString& hoja, const QString& descripcion) {
    auto propiedades = vb::Collection::create();
    auto poner = [&](const char* nombre, const QString& valor) {
        auto p = vb::Collection::create();
        p->Add(valor, QStringLiteral("VALOR"));
        propiedades->Add(p, QString::fromLatin1(nombre));
    };
    poner("NUM_HOJA", hoja);
    poner("DESCRIPCION", descripcion);
    return propiedades;
}

inline vb::CollectionPtr paginas(int n) {
    auto c = vb::Collection::create();
    for (int i = 1; i <= n; ++i) c->Add(pagina(QString::number(i), QStringLiteral("Hoja número %1").arg(i)));
    return c;
}

template <typename T>
T* ctl(QWidget& v, const char* nombre, int indice = -1) {
    for (T* c : v.findChildren<T*>(QString::fromLatin1(nombre)))
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    ADD_FAILURE() << "no control " << nombre << "(" << indice << ")";
    return nullptr;
}

// Saves a picture of the window where GQ_SHOTS_DIR says, when it says.
inline void retratar(QWidget& v, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("GQ_SHOTS_DIR");
    if (!carpeta.isEmpty()) v.grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

}  // namespace apoyo
