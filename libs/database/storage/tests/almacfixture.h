#pragma once

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A small database built for each test in its own temporary folder.
class AlmacFixture : public ::testing::Test {
protected:
    QString ruta(const QString& nombre = QStringLiteral("PRUEBA.MDB")) const { return m_dir.filePath(nombre); }

    // Creates the database at `nombre` from the script and closes it.
    QString crear(const QString& script, const QString& nombre = QStringLiteral("PRUEBA.MDB")) const {
        const QString camino = ruta(nombre);
        auto db = dao::DBEngine().CreateDatabase(camino);
        db->ExecuteScript(script);
        db->Close();
        return camino;
    }

    QTemporaryDir m_dir;
};
