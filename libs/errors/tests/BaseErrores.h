#pragma once

// The definitions database of the error manager in a private folder, and a
// manager loaded from it.
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

#include "platform/testmain/testsupport.h"

class BaseErrores {
public:
    // `extra` runs after the standard rows (more rows, or statements that spoil them).
    explicit BaseErrores(const QString& extra = QString()) {
        QFile esquema(QStringLiteral(GQ_SOURCE_DIR "/libs/errors/tests/DEFINICIONES.sql"));
        esquema.open(QIODevice::ReadOnly);
        ruta = dir.filePath(QStringLiteral("Definiciones/DU130R14.MDB"));
        QDir(dir.path()).mkdir(QStringLiteral("Definiciones"));
        auto db = dao::DBEngine().CreateDatabase(ruta);
        db->ExecuteScript(QString::fromUtf8(esquema.readAll()) + extra);
        db->Close();
    }

    // A manager set up as the main program sets it, not yet loaded.
    GestorErroresPtr gestor() const {
        auto g = std::make_shared<clsGestorErrores>();
        g->strTablaErrores(QStringLiteral("lista_errores "));
        g->strTablaMaestroObjetos(QStringLiteral(" Maestro_Objetos"));
        g->strTablaObjetos(QStringLiteral("objetos"));
        g->strBDL(QStringLiteral("  ") + ruta + QStringLiteral(" "));
        return g;
    }

    // A manager loaded with the fiscal year 2015; no box expected.
    GestorErroresPtr cargado() const {
        auto g = gestor();
        if (!g->booInicializar(2015)) return nullptr;
        return g;
    }

    QTemporaryDir dir;
    QString ruta;
};

inline QStringList titulos(const ui::ScriptedHandler& h) {
    QStringList r;
    for (const auto& m : h.messages()) r << m.title;
    return r;
}

inline QStringList textos(const ui::ScriptedHandler& h) {
    QStringList r;
    for (const auto& m : h.messages()) r << m.text;
    return r;
}

inline QStringList textos(const vb::CollectionPtr& c) {
    QStringList r;
    if (c)
        for (const QVariant& v : *c) r << v.toString();
    return r;
}
