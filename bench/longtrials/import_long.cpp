// Long runs of the import wizard that the test suite runs in small: a host
// failure deep into a run of ten thousand records undoes the whole run.
#include "libs/import/tests/fixtura_importacion.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

using fixtura::Hijo;
using fixtura::Padre;

// The fixture of the import run's tests.
class ImportacionLarga : public fixtura::Importacion {};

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
