#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/tests/componente.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

using componente::Carpeta;
using componente::EscritoPrueba;

namespace {

int gestores(const VARGLOBAL& g) {
    return int(bool(g.objGestorObjetos)) + bool(g.objGestorPantallas) + bool(g.objGestorConexSQL) +
           bool(g.objBDDefiniciones) + bool(g.objBDEscritura) + bool(g.objProcesadorImpresion) +
           bool(g.objGestorMensajes);
}

class Sesion : public ::testing::Test {
protected:
    void SetUp() override {
        globales.strCarpetaComponente = carpeta.programa();
        escrito.escritura = carpeta.usuario();
        escrito.programa = carpeta.lectura();
    }
    Carpeta carpeta;
    VARGLOBAL globales;
    EscritoPrueba escrito;
};

}  // namespace

TEST_F(Sesion, StartsForEachWritWithEveryManagerAndTheTestFlagAsRevision) {
    const struct {
        const char* tipo;
        bool pruebas;
        const char* idioma;
    } casos[] = {{"REQ", false, "C"}, {"REC", true, "E"}, {"REP", true, "C"}, {"REP", false, "E"}};
    for (const auto& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        EscritoPrueba otro;
        otro.escritura = escrito.escritura;
        otro.programa = escrito.programa;
        ASSERT_TRUE(PRINCIPAL::booInicializarSesion(globales, c.pruebas, c.tipo, c.idioma, otro)) << c.tipo;
        EXPECT_EQ(gestores(globales), 7) << c.tipo;
        EXPECT_EQ(globales.objProcesadorImpresion->booDesarrollo(), c.pruebas) << c.tipo;
        EXPECT_FALSE(globales.objProcesadorImpresion->colPaginas()->Count() == 0) << c.tipo;
        // The period manager has read the main program's lists, and the read
        // database is closed again.
        EXPECT_FALSE(otro.periodos.strDescripcionOrgano(c.idioma).isEmpty()) << c.tipo;
        EXPECT_EQ(componente::abrirExclusivaEnOtroProceso(carpeta.lectura()), "OPEN") << c.tipo;
        PRINCIPAL::FinalizarSesion(globales);
        EXPECT_EQ(gestores(globales), 0);
        EXPECT_TRUE(h.messages().empty()) << c.tipo;
    }
}

TEST_F(Sesion, WithoutAWriteDatabaseTheComponentsOwnIsUsed) {
    escrito.escritura.clear();
    ASSERT_TRUE(PRINCIPAL::booInicializarSesion(globales, false, "REQ", "C", escrito));
    auto filas = vb::Collection::create();
    EXPECT_TRUE(globales.objBDEscritura->booRecuperarDatosSQL(QStringLiteral("SELECT COUNT(*) FROM DA_REQUERIMIENTO"),
                                                              filas));
    EXPECT_EQ(componente::abrirExclusivaEnOtroProceso(carpeta.programa() + "/_DA/DAW14.MDB"), "ERROR 3356");
    PRINCIPAL::FinalizarSesion(globales);
    EXPECT_EQ(componente::abrirExclusivaEnOtroProceso(carpeta.programa() + "/_DA/DAW14.MDB"), "OPEN");
}

// A failed start says why in the boxes of what failed, in the program's words
// (the engine's own text goes to the log), and leaves nothing open: another
// process can then take the user database for itself alone.
TEST_F(Sesion, AFailedStartReleasesEverythingItOpened) {
    const struct {
        const char* caso;
        std::function<void(Carpeta&, EscritoPrueba&)> preparar;
        QStringList cajas;  // a fragment of each box's text, in order
    } casos[] = {
        {"write database unreadable",
         [](Carpeta& c, EscritoPrueba& e) {
             e.escritura = c.tmp.file("ROTA.MDB", QByteArray("this is no database at all, only text", 38));
         },
         {"está dañada o no es una base de datos del programa"}},
        {"definitions database missing",
         [](Carpeta& c, EscritoPrueba&) { QFile::remove(c.programa() + "/_DA/DEZ14.MDB"); },
         {"No se encuentra la base de datos"}},
        {"page images missing", [](Carpeta& c, EscritoPrueba&) { QDir(c.programa() + "/_DA/_WMF").removeRecursively(); },
         {"No se encuentra la carpeta '"}},
        {"main database path empty", [](Carpeta&, EscritoPrueba& e) { e.programa.clear(); },
         {"Falta pasar el parámetro de la base de datos"}},
        {"main database path empty after another failure",
         [](Carpeta& c, EscritoPrueba& e) {
             QDir(c.programa() + "/_DA/_WMF").removeRecursively();
             e.programa.clear();
         },
         {"No se encuentra la carpeta '", "Falta pasar el parámetro de la base de datos"}},
    };
    for (const auto& c : casos) {
        Carpeta otra;
        EscritoPrueba e;
        e.escritura = otra.usuario();
        e.programa = otra.lectura();
        VARGLOBAL g;
        g.strCarpetaComponente = otra.programa();
        c.preparar(otra, e);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The database boxes offer Retry and Cancel: the user gives up.
        for (const QString& caja : c.cajas)
            h.answerMessage(caja.contains("carpeta") || caja.contains("Falta") ? ui::Answer::OK : ui::Answer::Cancel, caja);
        EXPECT_FALSE(PRINCIPAL::booInicializarSesion(g, false, "REQ", "C", e)) << c.caso;
        EXPECT_EQ(gestores(g), 0) << c.caso;
        ASSERT_EQ(h.messages().size(), size_t(c.cajas.size())) << c.caso << ": " << testsupport::titles(h).join(" | ").toStdString();
        for (int i = 0; i < c.cajas.size(); ++i)
            EXPECT_TRUE(h.messages()[i].text.contains(c.cajas[i])) << c.caso << ": " << h.messages()[i].text.toStdString();
        EXPECT_EQ(componente::abrirExclusivaEnOtroProceso(otra.usuario()), "OPEN") << c.caso;
    }
}

TEST_F(Sesion, EndingTwiceShowsNothingAndTheNextStartLoadsAnew) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    PRINCIPAL::FinalizarSesion(globales);
    ASSERT_TRUE(PRINCIPAL::booInicializarSesion(globales, false, "REQ", "C", escrito));
    PRINCIPAL::FinalizarSesion(globales);
    PRINCIPAL::FinalizarSesion(globales);
    EXPECT_EQ(gestores(globales), 0);
    EscritoPrueba segundo;
    segundo.escritura = escrito.escritura;
    segundo.programa = escrito.programa;
    ASSERT_TRUE(PRINCIPAL::booInicializarSesion(globales, true, "REP", "E", segundo));
    EXPECT_EQ(gestores(globales), 7);
    EXPECT_TRUE(globales.objProcesadorImpresion->booDesarrollo());
    EXPECT_EQ(globales.objGestorMensajes->strMensaje("CLS", 2, "E"), "Berraztertzeko errekurtsoa");
    PRINCIPAL::FinalizarSesion(globales);
    EXPECT_TRUE(h.messages().empty());
}
