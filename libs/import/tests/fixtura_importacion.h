#pragma once

// The import run's tests and its long trials share this fixture: the
// definitions of a parent, a child and a grandchild entity, the test host, and
// a wizard driven through the reading pass to the end of the import.
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura.h"
#include "platform/testmain/testsupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace fixtura {

class Importacion : public ::testing::Test {
protected:
    void SetUp() override {
        Preparar({{"PADRE", "PADRE", "PAD", "Padres", "Gurasoak", "Existen.", 1},
                  {"HIJO", "PADRE", "HIJ", "Hijos", "Seme-alabak", "-", 2},
                  {"NIETO", "HIJO", "OTR", "Nietos", "Bilobak", "-", 3}});
    }
    void Preparar(const std::vector<Entidad>& entidades) {
        base = dir.path(QStringLiteral("DEF.MDB"));
        CrearDefiniciones(base, entidades);
        g = std::make_unique<clsGesImportacion>();
        g->StrFicheroINI = dir.path(QStringLiteral("Gestor Importaciones.INI"));
        ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("A"), base, QStringLiteral("FTO_A"), QStringLiteral("A"), false));
        ASSERT_TRUE(g->booInicializar(base));
        host = std::make_shared<HostPrueba>(dir.path(QStringLiteral("HOST.MDB")));
        g->objAppImportacion = host;
    }
    // Reads the lines and goes on to the import; `opcion` is the answer of step 2.
    std::unique_ptr<F_IMPORTAR> Importar(const QStringList& lineas, int opcion = -1) {
        auto w = std::make_unique<F_IMPORTAR>();
        w->objGesImportacion(g.get());
        w->Form_Load();
        qobject_cast<QLineEdit*>(w->control(QStringLiteral("txt"), 0))
            ->setText(dir.file(QStringLiteral("datos.txt"), lineas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"));
        w->cmd_Click(1);
        w->cmd_Click(1);
        if (opcion >= 0) qobject_cast<QRadioButton*>(w->control(QStringLiteral("opt"), opcion))->setChecked(true);
        w->cmd_Click(1);
        EXPECT_EQ(w->lngPaso(), 3);
        return w;
    }
    int Filas() {
        auto rs = host->db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM DATOS"));
        return rs->value(0).toInt();
    }

    testsupport::TempFolder dir;
    QString base;
    std::unique_ptr<clsGesImportacion> g;
    std::shared_ptr<HostPrueba> host;
};

}  // namespace fixtura
