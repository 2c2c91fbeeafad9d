// A list whose database is held elsewhere when it reads: it says so once,
// stays as it was, and its button reads it again once the hold ends.
#include "main/list/tests/ctrlListaFixture.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include <sqlite3.h>

namespace {

// Another workstation's write under way: its own connection, BEGIN EXCLUSIVE,
// which keeps every reader out until it ends.
struct Retencion {
    sqlite3* db = nullptr;
    explicit Retencion(const QString& ruta) {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    bool tomar() { return sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void soltar() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
    ~Retencion() { sqlite3_close(db); }
};

QToolButton* boton(const ctrlLista& l, const char* nombre) { return l.findChild<QToolButton*>(QLatin1String(nombre)); }

class ListaLectura : public ListaFixture {
protected:
    // The list reading through a connection that waits only a moment for a hold.
    std::unique_ptr<ctrlLista> listaImpaciente(const QString& idioma) {
        impaciente.setBusyTimeoutMs(50);
        auto l = lista(4, idioma);
        l->BDWrite(impaciente.OpenDatabase(carpeta.path(QStringLiteral("DATOS.MDB"))));
        return l;
    }
    dao::DBEngine impaciente;
};

TEST_F(ListaLectura, OpenedWhileHeldItSaysSoOnceAndItsButtonReadsItOnceTheHoldEnds) {
    definir(columnasDeclarantes());
    declarantes(8);
    struct Caso {
        const char* idioma;
        bool ordenada;  // a saved order: its read fails first
        const char* texto;
        const char* lugar;
    };
    for (const Caso& c : {Caso{"C", true, "No se ha podido leer la lista.", "en ctrlLista.Ordenar."},
                          Caso{"E", false, "Ezin izan da zerrenda irakurri.", "en ctrlLista.CargarDatos."}}) {
        SCOPED_TRACE(c.idioma);
        auto l = listaImpaciente(QString::fromLatin1(c.idioma));
        if (c.ordenada) l->booEstablecerOrden(QStringLiteral("C020_NOMBRE"), nullptr, QStringLiteral("DESC"));
        Retencion otroPuesto(carpeta.path(QStringLiteral("DATOS.MDB")));
        ASSERT_TRUE(otroPuesto.tomar());
        avisos.answerMessage(ui::Answer::OK, c.lugar);
        l->CargarDatos(true, true);
        // One box: the unordered query is not waited for again.
        ASSERT_EQ(avisos.messages().size(), 1u);
        EXPECT_TRUE(l->booLecturaFallida());
        EXPECT_EQ(filas(*l), QStringList());
        EXPECT_FALSE(boton(*l, "cmdOrden")->isEnabled());
        QToolButton* releer = boton(*l, "cmdReleer");
        EXPECT_FALSE(releer->isHidden());
        EXPECT_TRUE(releer->isEnabled());
        EXPECT_EQ(l->findChild<QLabel*>(QStringLiteral("lblSinLeer"))->text(), QString::fromUtf8(c.texto));

        otroPuesto.soltar();
        releer->click();
        EXPECT_EQ(avisos.messages().size(), 1u);
        EXPECT_FALSE(l->booLecturaFallida());
        EXPECT_EQ(filas(*l), c.ordenada ? QStringList({"NIF08", "NIF07", "NIF06", "NIF05"})
                                        : QStringList({"NIF01", "NIF02", "NIF03", "NIF04"}));
        EXPECT_EQ(l->lngNumRegistros(), 8);
        EXPECT_TRUE(releer->isHidden());
        EXPECT_TRUE(l->findChild<QLabel*>(QStringLiteral("lblSinLeer"))->isHidden());
        for (const char* b : {"cmdBuscar", "cmdOrden", "cmdImprimirLista"}) EXPECT_TRUE(boton(*l, b)->isEnabled()) << b;
        l->Terminar();
        avisos.clear();
    }
}

// A list that showed rows and fails to read them again keeps them; read again
// after the hold, it shows what was written meanwhile.
TEST_F(ListaLectura, AListThatFailsToReadAgainKeepsItsRowsUntilItReads) {
    definir(columnasDeclarantes());
    declarantes(3);
    auto l = listaImpaciente(QStringLiteral("C"));
    l->CargarDatos(true, true);
    ASSERT_EQ(filas(*l), QStringList({"NIF01", "NIF02", "NIF03"}));
    Retencion otroPuesto(carpeta.path(QStringLiteral("DATOS.MDB")));
    ASSERT_TRUE(otroPuesto.tomar());
    avisos.answerMessage(ui::Answer::OK, "en ctrlLista.CargarDatos.");
    l->Releer();
    EXPECT_EQ(avisos.messages().size(), 1u);
    EXPECT_TRUE(l->booLecturaFallida());
    EXPECT_EQ(filas(*l), QStringList({"NIF01", "NIF02", "NIF03"}));
    EXPECT_FALSE(boton(*l, "cmdReleer")->isHidden());
    otroPuesto.soltar();
    borrar(QStringLiteral("NIF02"));
    boton(*l, "cmdReleer")->click();
    EXPECT_EQ(filas(*l), QStringList({"NIF01", "NIF03"}));
    EXPECT_TRUE(boton(*l, "cmdReleer")->isHidden());
}

}  // namespace
