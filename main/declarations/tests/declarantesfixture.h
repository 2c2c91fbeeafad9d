/*
 * Builds the environment the declarant tests run in: a temporary folder with a writable copy of
 * the user database, the program's managers connected to it, and a scripted handler that answers
 * messages and dialogs. Tests act through principal and use otro, a second connection to the same
 * file, to prepare rows and check results without passing through the managers. SetUp must finish
 * before a helper is used, since the row helpers need otro and mensaje needs principal. Derived
 * fixtures call the base SetUp first and the base TearDown last.
 */
#pragma once

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// The main program's managers loaded as the start-up loads them, over the
// shipped definitions database and a private copy of the empty user database.
class DeclarantesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler is installed before anything else, so a message raised while the managers
        // load already reaches avisos.
        ambito = std::make_unique<ui::ScopedHandler>(avisos);
        const QString programa = QStringLiteral(GQ_PROGRAM_DIR);
        ASSERT_TRUE(QFile::copy(programa + "/DA130D14.MDB", rutaUsuario()));
        // QFile::copy also copies the permissions, so a read-only original would give a copy that
        // cannot be written.
        QFile::setPermissions(rutaUsuario(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        principal = puesto("local");
        ASSERT_TRUE(principal);
        otro = dao::DBEngine().OpenDatabase(rutaUsuario());
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: connections first, the handler last, so that a
        // message raised while closing is still caught.
        otro.reset();
        principal.reset();
        ambito.reset();
    }

    QString rutaUsuario() const { return carpeta.path("DA130D14.MDB"); }

    // The managers of a workstation of its own (its own connections) over the
    // same user database; null when one could not be loaded.
    std::unique_ptr<GQ130_MAIN> puesto(const QString& local) {
        const QString programa = QStringLiteral(GQ_PROGRAM_DIR);
        auto nuevo = std::make_unique<GQ130_MAIN>(programa, carpeta.path(local), GQ130_MAIN::Servicios{});
        GQ130_MAIN& p = *nuevo;
        const QString lectura = programa + "/DU130R14.MDB";
        p.objBDLectura = std::make_shared<clsInterfazAlmacDAO36>();
        p.objBDEscritura = std::make_shared<clsInterfazAlmacDAO36>();
        p.objGestorMensajes = std::make_shared<clsGestorMensajes>();
        p.objGestorObjetos = std::make_shared<clsgestorObjetos>();
        p.objGestorErrores = std::make_shared<clsGestorErrores>();
        // The error manager is given its table names and database path before booInicializar is
        // called on it below.
        p.objGestorErrores->strTablaErrores("LISTA_ERRORES");
        p.objGestorErrores->strTablaMaestroObjetos("MAESTRO_OBJETOS");
        p.objGestorErrores->strTablaObjetos("OBJETOS");
        p.objGestorErrores->strBDL(lectura);
        p.objGesVal130 = std::make_shared<clsGesVal130>(false);
        p.objGestorConexSQL = std::make_shared<clsGestorConexSQL>();
        // The order matters and the first failure skips the rest: the object manager reads through
        // the connection opened first, and the validation manager is given the object manager once
        // that is loaded.
        const bool cargado = p.objBDLectura->booConectar(lectura, false, true, GQ130_MAIN::EJERCICIO) &&
                             p.objBDEscritura->booConectar(rutaUsuario(), false, false, GQ130_MAIN::EJERCICIO) &&
                             p.objGestorMensajes->booInicializar(lectura, "CON", "CON", GQ130_MAIN::EJERCICIO) &&
                             p.objGestorObjetos->booCargarGestorObjetos(p.objBDLectura->Dtb(), "OBJETOS") &&
                             p.objGestorErrores->booInicializar(GQ130_MAIN::EJERCICIO) &&
                             p.objGesVal130->booInicializar(p.objGestorObjetos, "DECLARANTE", "DEC130") &&
                             p.objGestorConexSQL->booCargarConexiones(*p.objBDLectura);
        // EXPECT is used because the fatal ASSERT macros cannot appear in a function that returns
        // a value. The caller learns of the failure from the null pointer, which SetUp checks.
        EXPECT_TRUE(cargado);
        if (!cargado) nuevo.reset();
        return nuevo;
    }

    // Rows written beside the program, as another workstation would.
    void persona(const QString& nif, const QString& nombre) {
        // Values are bound as parameters, so a name such as O'BRIEN needs no escaping.
        otro->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)", {nif, nombre});
    }
    void declarante(const QString& nif, const QString& nombre) {
        // The person goes in first, so that the declarant never exists without its PERSONAS row.
        persona(nif, nombre);
        otro->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, SUCURSAL, DC, CUENTA, CODIBAN) VALUES (?, '', '', '', '', ?)",
                      {nif, QString(24, QLatin1Char(' '))});
    }
    // Gives the first column of the first row as a number, or 0 when there are no rows.
    qint64 cuenta(const QString& sql, const QVariantList& valores = {}) {
        auto rs = otro->OpenRecordset(sql, valores);
        return rs->Eof() ? 0 : rs->value(0).toLongLong();
    }
    // Gives the first column of the first row. With no rows the result is a null string, which
    // compares equal to an empty one, so a missing row and a blank value look alike.
    QString texto(const QString& sql, const QVariantList& valores = {}) {
        auto rs = otro->OpenRecordset(sql, valores);
        return rs->Eof() ? QString() : rs->value(0).toString();
    }
    QString mensaje(const char* grupo, int codigo, const QString& idioma = "C") {
        return principal->strObtenerMensaje(QString::fromLatin1(grupo), codigo, idioma);
    }

    // Members are destroyed from last to first, so the folder outlives the connections to the file
    // inside it, and avisos outlives the ambito that installs it.
    testsupport::TempFolder carpeta;
    ui::ScriptedHandler avisos;
    std::unique_ptr<ui::ScopedHandler> ambito;
    std::unique_ptr<GQ130_MAIN> principal;
    std::shared_ptr<dao::Database> otro;
};
