/*
 * Builds a working installation of the program in folders of the test's choosing and starts it
 * without showing its main window. The shipped databases are copied, the user's one is filled on
 * request and the settings are written, all before Main runs, because the program starts on what
 * it finds there. The backup and restore commands are wired before the program and window objects
 * exist and reach them later through the members of Instalacion. Tests then drive the window
 * through mdi() and look at the results through bd() and documentos().
 */
#pragma once

#include "main/program/CopiasSeguridad.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/Mdi.h"
#include "main/shell/ServiciosArranque.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Lets Main run to its end with no window appearing; Instalacion builds its own Mdi afterwards.
class VentanaNula : public VentanaPrincipal {
public:
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override {}
};

// The user's data: declarants with persons, declarations and writs of every
// kind, names with "ñ" and quotes, and now and then a 65,000-character text in
// a writ (a declarant's own texts never exceed their fields: a backup holding
// one is refused).
void llenar(const QString& bd, int declarantes) {
    auto db = dao::DBEngine().OpenDatabase(bd);
    // One transaction for all the rows, so a large fill does not pay for a commit at each insert.
    db->BeginTrans();
    const QString largo(65000, QChar(u'ñ'));
    for (int i = 1; i <= declarantes; ++i) {
        const QString nif = QString("%1X").arg(i, 8, 10, QChar('0'));
        // Every 500th declarant is also a tenth one, so the long text always has a writ to go in.
        // With fewer than 500 declarants there is none.
        const bool grande = i % 500 == 0;
        db->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)",
                    {nif, QString("Muñoz O'Brien \"%1\"").arg(i)});
        db->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CUENTA) VALUES (?, '2095', ?)",
                    {nif, QString::number(1000000 + i)});
        db->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO) "
                    "VALUES (?, 2015, '1T', ?, ?)",
                    {nif, i, i * 10.25});
        // Writs go to every tenth declarant: 25 declarants give writs for numbers 10 and 20.
        if (i % 10 == 0) {
            db->Execute("INSERT INTO DA_PERSONAS (NIF, NOMBRE, VIA) VALUES (?, ?, ?)",
                        {nif, "Peña 'la' \"Ñ\"", "Kalea ñ"});
            db->Execute("INSERT INTO DA_RECTIFICACION (SECUENCIA, NIF, ALEGACION) VALUES (?, ?, ?)",
                        {i, nif, grande ? largo : QString("alegación ñ 'x'")});
            db->Execute("INSERT INTO DA_RECURSO (SECUENCIA, NIF, IMPORTE, DOCUMENTACION) VALUES (?, ?, ?, ?)",
                        {i, nif, i + 0.5, grande ? largo : QString("recurso \"ñ\"")});
            db->Execute("INSERT INTO DA_REQUERIMIENTO (SECUENCIA, NIF, NUM_REQUERIMIENTO) VALUES (?, ?, ?)",
                        {i, nif, QString("R-%1 ñ").arg(i)});
        }
    }
    db->CommitTrans();
    db->Close();
}

// One installation of the program in its own folders, started as the program
// starts, with the main window's backup and restore commands wired as the
// program wires them.
class Instalacion {
public:
    Instalacion(const QString& carpeta, int declarantes)
        : m_programa(carpeta + "/programa"), m_local(carpeta + "/local"), m_casa(carpeta + "/casa"),
          m_home("HOME", m_casa), m_config("XDG_CONFIG_HOME", m_casa + "/.config") {
        QDir().mkpath(m_casa + "/Documents");
        QDir().mkpath(m_programa);
        QDir().mkpath(m_local);
        for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, m_programa + "/" + f));
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) {
            QFile::copy(m_programa + "/" + f, m_local + "/" + f);
            // QFile::copy carries the permissions over, so copies of read-only originals could not
            // be written to without this.
            QFile(m_local + "/" + f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (declarantes > 0) llenar(m_local + "/DA130D14.MDB", declarantes);
        testsupport::writeFile(m_local + "/GQ130_2014.ini",
                               "[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=N\r\n");
        GQ130_MAIN::Servicios arranque;
        arranque.ventanaPrincipal = std::make_shared<VentanaNula>();
        Mdi::Servicios ventana;
        // Neither object exists yet: m_arrancado is still null and is set below, and the language
        // is "C" until there is a window.
        CopiasSeguridad::Conectar(arranque, ventana, m_arrancado,
                                  [this] { return m_mdi ? m_mdi->strIdioma() : QStringLiteral("C"); });
        m_principal = std::make_unique<GQ130_MAIN>(m_programa, m_local, arranque);
        m_arrancado = m_principal.get();
        // Serves only while the program starts and has no answers scripted; it goes out of scope
        // with the constructor, leaving the test to install its own.
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        EXPECT_TRUE(m_principal->Main());
        m_mdi = std::make_unique<Mdi>(*m_principal, ventana);
    }
    // The language function given to Conectar holds this, so the object must stay where it was
    // built.
    Instalacion(const Instalacion&) = delete;
    Instalacion& operator=(const Instalacion&) = delete;
    ~Instalacion() {
        // The window was built on the program object, so it goes first.
        m_mdi.reset();
        m_principal.reset();
    }

    Mdi& mdi() { return *m_mdi; }
    GQ130_MAIN& principal() { return *m_principal; }
    QString trabajo() const { return m_principal->strCarpetaTrabajo(); }
    // The user's documents, where the backup's file dialogs first open.
    QString documentos() const { return m_casa + "/Documents"; }
    QString bd() const { return trabajo() + "/DA130D14.MDB"; }
    QString mensaje(int codigo) const { return m_principal->strObtenerMensaje("PAN", codigo, "C"); }

private:
    QString m_programa, m_local, m_casa;
    // Declared after m_casa, whose value they use, and before the program, so the environment is
    // restored only once the program is gone.
    testsupport::ScopedEnv m_home, m_config;
    GQ130_MAIN* m_arrancado = nullptr;
    std::unique_ptr<GQ130_MAIN> m_principal;
    std::unique_ptr<Mdi> m_mdi;
};


}  // namespace
