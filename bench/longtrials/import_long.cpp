// Long runs of the import wizard that the test suite runs in small: a host
// failure deep into a run of ten thousand records undoes the whole run.
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using fixtura::Hijo;
using fixtura::Padre;

class ImportacionLarga : public ::testing::Test {
protected:
    void SetUp() override {
        base = dir.path(QStringLiteral("DEF.MDB"));
        fixtura::CrearDefiniciones(base, {{"PADRE", "PADRE", "PAD", "Padres", "Gurasoak", "Existen.", 1},
                                          {"HIJO", "PADRE", "HIJ", "Hijos", "Seme-alabak", "-", 2},
                                          {"NIETO", "HIJO", "OTR", "Nietos", "Bilobak", "-", 3}});
        g = std::make_unique<clsGesImportacion>();
        g->StrFicheroINI = dir.path(QStringLiteral("Gestor Importaciones.INI"));
        ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("A"), base, QStringLiteral("FTO_A"), QStringLiteral("A"), false));
        ASSERT_TRUE(g->booInicializar(base));
        host = std::make_shared<fixtura::HostPrueba>(dir.path(QStringLiteral("HOST.MDB")));
        g->objAppImportacion = host;
    }
    std::unique_ptr<F_IMPORTAR> Importar(const QStringList& lineas) {
        auto w = std::make_unique<F_IMPORTAR>();
        w->objGesImportacion(g.get());
        w->Form_Load();
        qobject_cast<QLineEdit*>(w->control(QStringLiteral("txt"), 0))
            ->setText(dir.file(QStringLiteral("datos.txt"), lineas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"));
        w->cmd_Click(1);
        w->cmd_Click(1);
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
    std::shared_ptr<fixtura::HostPrueba> host;
};

TEST_F(ImportacionLarga, AHostFailureAtRecordSixThousandUndoesTheWholeRunAndSaysSoOnce) {
    host->db->Execute(QStringLiteral("INSERT INTO DATOS (ENTIDAD, V1) VALUES ('PREVIO', 'X')"));
    host->fallarEnImportacion = 6000;
    QStringList lineas;
    for (int i = 0; i < 5000; ++i) lineas << Padre(QString::number(i), QStringLiteral("P"), i) << Hijo(QString::number(i), 1, "h");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Fallo del anfitrión en el registro 6000");
    auto w = Importar(lineas);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Realizar Importación");
    EXPECT_TRUE(h.messages()[0].text.contains("se ha deshecho"));
    EXPECT_EQ(host->importaciones.size(), 5999u);
    EXPECT_EQ(Filas(), 1);
    EXPECT_FALSE(host->db->inTransaction());
}

}  // namespace
