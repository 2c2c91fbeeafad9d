// The presentation of declarations chosen on the filing manager's selection
// screen: several declarations in one data file, the checks of a selection,
// the error tree of a run and the change of payment method.
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/filing/manager/F_SELECCION.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "common/clsGesMSG.h"
#include "main/declarations/ClsPresentacion.h"
#include "main/declarations/tests/presentacionfixture.h"
#include "platform/testmain/testsupport.h"
#include "platform/dao/transactions.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The dialog shown, as the one the script expects there.
template <typename T>
T* Dialogo(QDialog& d) {
    auto* v = dynamic_cast<T*>(&d);
    if (!v) ADD_FAILURE() << "another dialog came: " << d.objectName().toStdString();
    return v;
}

template <typename T>
T* Ctl(QWidget& v, const char* nombre, int indice = -1) {
    for (T* c : v.findChildren<T*>(QString::fromLatin1(nombre)))
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    ADD_FAILURE() << "no control " << nombre << "(" << indice << ")";
    return nullptr;
}

class Seleccion : public PresentacionFixture {
protected:
    void SetUp() override {
        PresentacionFixture::SetUp();
        persona("87654321X", "ZUBIRI ARANA MIREN");
        otro->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CODIBAN) VALUES ('87654321X', '', '')");
        persona("11111111H", "ETXEBERRIA LOPEZ ANE");
        otro->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CODIBAN) VALUES ('11111111H', '', '')");
        objeto = std::make_unique<ClsPresentacion>(*principal);
    }
    void TearDown() override {
        v.reset();
        if (g) g->Cerrar();
        g.reset();
        PresentacionFixture::TearDown();
    }
    // A stored 2T declaration whose general-regime return gives 5% to pay.
    void declaracion(const QString& nif, int contador, const QString& rendimiento = "10000",
                     const QString& porcentaje = "5") {
        otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO, "
                      "GP1_PORCENTAJE, GP5_PORCENTAJE, GP2_PORCENTAJE, GP7_PORCENTAJE, GP8_PORCENTAJE, GP10_TOTAL) "
                      "VALUES (?, 2015, '2T', ?, ?, ?, 2, 20, 0.5, 0.25, ?)",
                      {nif, contador, rendimiento, porcentaje, rendimiento.toDouble() * porcentaje.toDouble() / 100});
    }
    void abrir() {
        g = std::make_unique<clsGesPresentacion>();
        g->strBD(rutaUsuario());
        g->strConsulta("LST03");
        g->strCaption("Declaraciones");
        g->strModelo("130");
        g->strFicConfiguracion(carpeta.path("GQ130_2014.ini"));
        g->objPresentacion(objeto.get());
        g->booHabilitarFormaPago(true);
        ASSERT_TRUE(g->booCargarConfiguracion(programa + "/DU130R14.MDB"));
        v = std::make_unique<F_SELECCION>();
        v->objGesPresentacion = g.get();
        v->Form_Load();
        v->show();
    }
    QTreeWidget* lista() { return Ctl<QTreeWidget>(*v, "lstPresentacion"); }
    // Chooses the rows of the screen at these positions.
    void elegir(std::initializer_list<int> filas) {
        lista()->clearSelection();
        for (int f : filas) lista()->topLevelItem(f)->setSelected(true);
    }
    static std::function<int(QDialog&)> opciones() {
        return [](QDialog& d) {
            auto* po = Dialogo<F_IMPRESORA>(d);
            if (!po) return int(QDialog::Rejected);
            auto& o = *po;
            o.show();
            if (o.booImpresion()) {
                Ctl<QLineEdit>(o, "Txt", 0)->setText("BILBAO");
                Ctl<QRadioButton>(o, "optOpcionImp", 1)->click();
            }
            Ctl<QPushButton>(o, "cmd", 0)->click();
            return d.result();
        };
    }
    // The declaration rows the manager loaded, in the positions given.
    vb::CollectionPtr filas(std::initializer_list<int> posiciones) {
        auto r = vb::Collection::create();
        for (int p : posiciones) r->Add(g->colDeclaraciones()->Item(p));
        return r;
    }

    std::unique_ptr<ClsPresentacion> objeto;
    ClsPresentacion& presentacion() { return *objeto; }
    std::unique_ptr<clsGesPresentacion> g;
    std::unique_ptr<F_SELECCION> v;
};

TEST_F(Seleccion, ThreeRowsPrintedMakeOneDataFileWithTheirBlocksInRowOrder) {
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    declaracion("11111111H", 3, "20000");
    logCompleto();
    abrir();
    ASSERT_EQ(lista()->topLevelItemCount(), 3);
    elegir({0, 1, 2});
    avisos.answerDialog(opciones());
    v->cmd_Click(1);
    EXPECT_TRUE(avisos.messages().empty());
    ASSERT_EQ(arranques().size(), 1);
    QStringList bloques;
    for (const QString& r : registros(modimp("datos.txt")))
        if (campo(r, "TIPO_REG") == "R01") bloques << campo(r, "NIF");
    QStringList orden;
    for (int i = 1; i <= 3; ++i) orden << g->colDeclaraciones()->collection(i)->Item("NIF").toString();
    EXPECT_EQ(bloques, orden);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE DESTINO = 'P' AND FECHA IS NOT NULL"), 3);
    // A print run empties the stored accounts; the declarant with one pays by direct debit.
    EXPECT_EQ(texto("SELECT DOMICILIACION || '/' || IFNULL(CODIBAN, '') FROM [DECLARACION 130] WHERE NIF = '12345678Z'"),
              "S/");
}

// The data file is written in the ANSI code page, one byte a character: a
// name with letters beyond plain ASCII keeps them as the code page's bytes,
// beside the records of a name without any.
TEST_F(Seleccion, ANameBeyondPlainAsciiReachesTheDataFileInTheAnsiCodePage) {
    persona("22222222J", QString::fromUtf8("IBAÑEZ MUÑOZ IÑIGO"));
    otro->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CODIBAN) VALUES ('22222222J', '', '')");
    declaracion("22222222J", 1);
    declaracion("87654321X", 2);
    logCompleto();
    abrir();
    ASSERT_EQ(lista()->topLevelItemCount(), 2);
    elegir({0, 1});
    avisos.answerDialog(opciones());
    v->cmd_Click(1);
    EXPECT_TRUE(avisos.messages().empty());
    QFile datos(modimp("datos.txt"));
    ASSERT_TRUE(datos.open(QIODevice::ReadOnly));
    const QByteArray bytes = datos.readAll();
    EXPECT_TRUE(bytes.contains("22222222JIBA\xD1" "EZ MU\xD1OZ I\xD1IGO")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.contains("87654321XZUBIRI ARANA MIREN"));
    EXPECT_FALSE(bytes.contains("\xC3\x91"));
    // Every record closed by CR LF, none by a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_F(Seleccion, InternetSelectionsAreCheckedBeforeTheRun) {
    declaracion("12345678Z", 1);
    declaracion("12345678Z", 2);
    declaracion("87654321X", 3);
    abrir();
    // Rows A, A, B: two neighbours of one NIF.
    elegir({0, 1, 2});
    avisos.answerMessage(ui::Answer::OK, mensaje("VAL", 16));
    v->cmd_Click(2);
    EXPECT_TRUE(arranques().isEmpty());
    // More than a hundred rows, no two neighbours of one NIF.
    otro->Execute("DELETE FROM [DECLARACION 130] WHERE CONTADOR = 2");
    for (int i = 0; i < 101; ++i) declaracion(QStringLiteral("X%1").arg(i, 8, 10, QChar('0')), 100 + i);
    v->CargarLista();
    lista()->selectAll();
    avisos.answerMessage(ui::Answer::OK, mensaje("VAL", 11));
    v->cmd_Click(2);
    EXPECT_TRUE(arranques().isEmpty());
}

TEST_F(Seleccion, InternetRowsABAPassTheCheckButTheRunFailsWithoutAStart) {
    declaracion("12345678Z", 1);
    declaracion("12345678Z", 2);
    declaracion("87654321X", 3);
    logCompleto();
    abrir();
    const vb::CollectionPtr aba = filas({1, 3, 2});
    auto errores = vb::Collection::create();
    ASSERT_TRUE(presentacion().booValidarSeleccion(aba, "I", errores));
    EXPECT_EQ(errores->Count(), 0);
    avisos.answerDialog(opciones());
    avisos.answerMessage(ui::Answer::OK);  // the payment methods of the run
    avisos.answerMessage(ui::Answer::OK);  // the second declaration of one NIF
    bool refrescar = false;
    EXPECT_FALSE(presentacion().booRealizarPresentacion(aba, "I", refrescar, *g));
    EXPECT_EQ(avisos.messages().back().title, "Realizar Presentacion");
    EXPECT_FALSE(refrescar);
    EXPECT_TRUE(arranques().isEmpty());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL"), 0);
}

// A filing of two declarations from the selection screen, whose filing file
// and PDF are there already: one question for each file it would replace,
// naming it, and no more.
TEST_F(Seleccion, AFilingOfTwoAsksOnceAboutEachFileItWouldReplaceNamingIt) {
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    logCompleto();
    abrir();
    elegir({0, 1});
    avisos.setLenient();  // the run's other notices are not the point here
    QStringList existentes;
    avisos.answerDialog([&](QDialog& d) {
        auto* po = Dialogo<F_IMPRESORA>(d);
        if (!po) return int(QDialog::Rejected);
        auto& o = *po;
        o.show();
        Ctl<QRadioButton>(o, "optOpcionImp", 1)->click();
        for (const QString& f : {o.strValorParametro("FIN"), Ctl<QLineEdit>(o, "txtFicPDF")->text()}) {
            if (f.trimmed().isEmpty()) continue;
            testsupport::writeFile(f, "x");
            existentes << f;
        }
        Ctl<QPushButton>(o, "cmd", 0)->click();
        return d.result();
    });
    v->cmd_Click(2);
    QStringList preguntas;
    for (const auto& m : avisos.messages())
        if (m.text.contains(QStringLiteral("El Fichero ya existe"))) preguntas << m.text;
    existentes.removeDuplicates();
    ASSERT_EQ(existentes.size(), 2);
    ASSERT_EQ(preguntas.size(), 2) << preguntas.join(" | ").toStdString();
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(preguntas.at(i).startsWith(existentes.at(i))) << preguntas.at(i).toStdString();
}

TEST_F(Seleccion, AnInvalidNifAndALowPercentageListInOneGroupOfTheErrorTree) {
    persona("12345678A", "GOMEZ RUIZ PEDRO");
    otro->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CODIBAN) VALUES ('12345678A', '', '')");
    declaracion("12345678A", 1, "10000", "4");
    logCompleto();
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        SCOPED_TRACE(idioma.toStdString());
        v.reset();
        if (g) g->Cerrar();
        abrir();
        g->strIdioma(idioma);
        presentacion().strIdioma(idioma);
        elegir({0});
        QStringList grupos, lineas;
        avisos.answerDialog(opciones());
        avisos.answerDialog([&](QDialog& d) {
            auto* arbol = Ctl<QTreeWidget>(d, "Arbol");
            for (QTreeWidgetItemIterator it(arbol); *it; ++it) {
                if ((*it)->childCount() > 0) grupos << (*it)->text(0);
                else lineas << (*it)->text(0);
            }
            d.show();
            d.grab().save(QStringLiteral(GQ_BINARY_DIR) + "/presentacion_errores_" + idioma + ".png");
            return int(QDialog::Rejected);
        });
        v->cmd_Click(1);
        EXPECT_TRUE(arranques().isEmpty());
        ASSERT_FALSE(grupos.isEmpty());
        EXPECT_TRUE(grupos.last().contains("12345678A GOMEZ RUIZ PEDRO")) << grupos.join('|').toStdString();
        ASSERT_EQ(lineas.size(), 2) << lineas.join('|').toStdString();
        const QString porcentaje = principal->objGestorObjetos->strDescripcion("DEC130", "GP1_PORCENTAJE", idioma);
        EXPECT_TRUE(lineas.at(0).contains("12345678A")) << lineas.at(0).toStdString();
        EXPECT_TRUE(lineas.at(1).contains(porcentaje)) << lineas.at(1).toStdString();
        EXPECT_TRUE(lineas.at(1).contains("4")) << lineas.at(1).toStdString();
    }
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL"), 0);
}

TEST_F(Seleccion, ThePaymentMethodOfARowWithoutAnAmountCannotBeChanged) {
    declaracion("87654321X", 1, "0");
    abrir();
    avisos.answerMessage(ui::Answer::OK, g->objGestorMensajes()->strMensaje("M_MENSAJE3"));
    EXPECT_TRUE(presentacion().booModificarFormaPago(*g, g->colDeclaraciones()->collection(1)));
    EXPECT_TRUE(avisos.dialogs().empty());
}

TEST_F(Seleccion, AmountsOfTheCapAndTheEmptySelection) {
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    abrir();
    struct Caso {
        const char* nombre;
        QStringList importes;
        const char* tipo;
        QList<int> mensajes;
    };
    const Caso casos[] = {
        {"empty print selection", {}, "P", {10}},
        {"one print row of any amount", {"100.000.000,00"}, "P", {}},
        {"two filing rows at the cap", {"99.999.999,99", "1,00"}, "I", {}},
        {"two filing rows above the cap", {"1,00", "100.000.000,00"}, "I", {21}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto seleccion = vb::Collection::create();
        for (int i = 0; i < c.importes.size(); ++i) {
            auto fila = vb::Collection::create();
            for (const QString& k : g->colDeclaraciones()->collection(i + 1)->Keys())
                fila->Add(g->colDeclaraciones()->collection(i + 1)->Item(k), k);
            fila->Remove("GP10_TOTAL");
            fila->Add(c.importes.at(i), "GP10_TOTAL");
            seleccion->Add(fila);
        }
        auto errores = vb::Collection::create();
        EXPECT_EQ(presentacion().booValidarSeleccion(seleccion, QString::fromLatin1(c.tipo), errores), c.mensajes.isEmpty());
        QStringList esperados, obtenidos;
        for (int m : c.mensajes) esperados << mensaje("VAL", m);
        for (const QVariant& e : *errores) obtenidos << e.toString();
        EXPECT_EQ(obtenidos, esperados);
    }
}


// The run takes the user database's write lock for groups of declarations:
// the bank-data notice of a one-row filing run waits for the user with the
// lock let go, so another workstation can write meanwhile.
TEST_F(Seleccion, TheBankDataNoticeWaitsWithTheUserDatabaseFree) {
    declaracion("12345678Z", 1);
    logCompleto();
    abrir();
    avisos.answerDialog(opciones());
    int escritura = -1;
    avisos.answerDialog([&](QDialog& d) {
        auto* aviso = Dialogo<F_AVISOFORMAPAGO>(d);
        if (!aviso) return int(QDialog::Rejected);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(rutaUsuario()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK) {
            sqlite3_busy_timeout(db, 0);
            escritura = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        aviso->Cmd_Click(0);
        return d.result();
    });
    bool refrescar = false;
    EXPECT_TRUE(presentacion().booRealizarPresentacion(filas({1}), "I", refrescar, *g));
    EXPECT_EQ(escritura, SQLITE_OK);
    EXPECT_EQ(avisos.dialogs().size(), 2u);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE DESTINO = 'I' AND FECHA IS NOT NULL"), 1);
}

// A run's declarations are stamped together: when the database refuses the
// stamp of one of them, none of the run keeps a stamp, and the box names them all.
TEST_F(Seleccion, AStampRefusedInTheMiddleOfARunLeavesNoneOfTheRunStamped) {
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    declaracion("11111111H", 3, "20000");
    otro->Execute("CREATE TRIGGER SELLO_RECHAZADO BEFORE UPDATE OF FECHA ON [DECLARACION 130] "
                  "WHEN NEW.CONTADOR = 2 BEGIN SELECT RAISE(ABORT, 'sello rechazado'); END");
    logCompleto();
    abrir();
    elegir({0, 1, 2});
    avisos.answerDialog(opciones());
    avisos.answerMessage(ui::Answer::OK, mensaje("IMP", 3));
    v->cmd_Click(1);
    ASSERT_EQ(arranques().size(), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL OR DESTINO IS NOT NULL"), 0);
    ASSERT_EQ(avisos.messages().size(), 1u);
    for (const char* nif : {"12345678Z", "87654321X", "11111111H"})
        EXPECT_TRUE(avisos.messages().at(0).text.contains(QString::fromLatin1(nif) + " 2015 2T")) << nif;
}

// A stamp that fails inside the run's transaction (the second row's counter,
// spoilt here as the first row is stamped) is told only once the transaction
// has ended: no other workstation waits on the write lock while the box is open.
vb::CollectionPtr g_filaEstropeada;

int alSellar(unsigned, void*, void*, void* texto) {
    if (g_filaEstropeada &&
        QByteArray(static_cast<const char*>(texto)).startsWith("UPDATE [DECLARACION 130] SET FECHA = ")) {
        g_filaEstropeada->Replace(QStringLiteral("CONTADOR"), QStringLiteral("X"));
        g_filaEstropeada.reset();
    }
    return 0;
}

int vigilarSellos(sqlite3* bd, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(bd, SQLITE_TRACE_STMT, alSellar, nullptr);
    return SQLITE_OK;
}

class SelloFallido : public Seleccion {
protected:
    void SetUp() override {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(vigilarSellos));
        Seleccion::SetUp();
    }
    void TearDown() override {
        Seleccion::TearDown();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(vigilarSellos));
        g_filaEstropeada.reset();
    }
};

TEST_F(SelloFallido, AStampThatFailsInsideTheRunsTransactionIsToldOnlyAfterItEnded) {
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    logCompleto();
    abrir();
    const vb::CollectionPtr dos = filas({1, 2});
    g_filaEstropeada = dos->collection(2);
    avisos.answerDialog(opciones());
    avisos.answerMessage(ui::Answer::OK);
    avisos.answerMessage(ui::Answer::OK, mensaje("IMP", 3));
    bool refrescar = false;
    presentacion().booRealizarPresentacion(dos, "P", refrescar, *g);
    EXPECT_FALSE(g_filaEstropeada) << "the run stamped nothing";
    ASSERT_EQ(avisos.messages().size(), 2u);
    EXPECT_EQ(avisos.messages().at(0).title, "Actualizar Tabla");
    // What was held as each box was asked: nothing.
    EXPECT_EQ(avisos.heldAtMessages(), (std::vector<QString>{QString(), QString()}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL OR DESTINO IS NOT NULL"), 0);
}

// A bank-data write that fails inside the run's group transaction (the
// database refuses the second declaration's account) ends the run before the
// print module starts: the group is rolled back, and the write's box is told
// once, after the rollback, with no transaction open and nothing left kept.
int g_deshechas = 0;

void alDeshacer(void*) { ++g_deshechas; }

int vigilarDeshechas(sqlite3* bd, char**, const sqlite3_api_routines*) {
    sqlite3_rollback_hook(bd, alDeshacer, nullptr);
    return SQLITE_OK;
}

// Hands every request to the test's script, noting how many rollbacks the
// engine had made when each message box was asked.
class AnteCadaAviso : public ui::Handler {
public:
    explicit AnteCadaAviso(ui::ScriptedHandler& h) : m_h(h), m_previo(&ui::handler()) { ui::setHandler(this); }
    ~AnteCadaAviso() override { ui::setHandler(m_previo); }
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        deshechas.push_back(g_deshechas);
        return m_h.messageBox(r);
    }
    std::optional<QString> inputBox(const ui::InputRequest& r) override { return m_h.inputBox(r); }
    int execDialog(QDialog& d) override { return m_h.execDialog(d); }
    std::vector<int> deshechas;

private:
    ui::ScriptedHandler& m_h;
    ui::Handler* m_previo;
};

class BancoFallido : public Seleccion {
protected:
    void SetUp() override {
        g_deshechas = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(vigilarDeshechas));
        Seleccion::SetUp();
    }
    void TearDown() override {
        Seleccion::TearDown();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(vigilarDeshechas));
    }
};

TEST_F(BancoFallido, ABankDataWriteRefusedInTheGroupEndsTheRunWithItsBoxAfterTheRollback) {
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    declaracion("11111111H", 3, "20000");
    otro->Execute("CREATE TRIGGER BANCO_RECHAZADO BEFORE UPDATE OF CODIBAN ON [DECLARACION 130] "
                  "WHEN NEW.CONTADOR = 2 BEGIN SELECT RAISE(ABORT, 'cuenta rechazada'); END");
    logCompleto();
    abrir();
    avisos.answerDialog(opciones());
    avisos.answerMessage(ui::Answer::OK, "cuenta rechazada");
    bool refrescar = false;
    bool hecho = true;
    int deshechasAntes = 0;
    std::vector<int> deshechasAlAvisar;
    {
        AnteCadaAviso registro(avisos);
        deshechasAntes = g_deshechas;
        hecho = presentacion().booRealizarPresentacion(filas({1, 2, 3}), "P", refrescar, *g);
        deshechasAlAvisar = registro.deshechas;
    }
    EXPECT_FALSE(hecho);
    EXPECT_TRUE(arranques().isEmpty()) << "the print module was started";
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).title, "Error de grabación en Base de Datos ");
    EXPECT_EQ(avisos.heldAtMessages(), std::vector<QString>{QString()});
    ASSERT_EQ(deshechasAlAvisar.size(), 1u);
    EXPECT_GT(deshechasAlAvisar.at(0), deshechasAntes) << "the box came before the group was rolled back";
    EXPECT_EQ(ui::keptCount(), 0);
    EXPECT_EQ(dao::openWriteTransactions(), 0);
    // Nothing of the run was stamped.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL OR DESTINO IS NOT NULL"), 0);
}

// A run killed while it stamps. The child (this test program again) makes its
// run of three declarations and kills itself inside the stamping: at the second
// stamp of the run, or as the run's stamps are committed. It says where its
// user database lies before it starts the run.
enum class Muerte { Ninguna, EnElSegundoSello, EnLaConfirmacion };
Muerte g_muerte = Muerte::Ninguna;
int g_sellos = 0;

// Each statement a connection starts: a stamp is the run's update of a
// declaration's presentation date.
int alEmpezar(unsigned, void*, void*, void* texto) {
    if (g_muerte == Muerte::Ninguna ||
        !QByteArray(static_cast<const char*>(texto)).startsWith("UPDATE [DECLARACION 130] SET FECHA = "))
        return 0;
    if (++g_sellos == 2 && g_muerte == Muerte::EnElSegundoSello) std::raise(SIGKILL);
    return 0;
}

int alConfirmar(void*) {
    if (g_muerte == Muerte::EnLaConfirmacion && g_sellos > 0) std::raise(SIGKILL);
    return 0;
}

int vigilar(sqlite3* bd, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(bd, SQLITE_TRACE_STMT, alEmpezar, nullptr);
    sqlite3_commit_hook(bd, alConfirmar, nullptr);
    return SQLITE_OK;
}

class HijoSellado : public Seleccion {
protected:
    void SetUp() override {
        // Every connection the run opens is watched.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(vigilar));
        Seleccion::SetUp();
    }
};

TEST_F(HijoSellado, DISABLED_MuereMientrasSella) {
    const QByteArray donde = qgetenv("GQ_HIJO_MUERTE");
    ASSERT_TRUE(donde == "sello" || donde == "confirmacion");
    declaracion("12345678Z", 1);
    declaracion("87654321X", 2);
    declaracion("11111111H", 3, "20000");
    logCompleto();
    abrir();
    elegir({0, 1, 2});
    avisos.answerDialog(opciones());
    std::printf("BD %s\n", qPrintable(rutaUsuario()));
    std::fflush(stdout);
    g_muerte = donde == "sello" ? Muerte::EnElSegundoSello : Muerte::EnLaConfirmacion;
    v->cmd_Click(1);
    ADD_FAILURE() << "the run ended without being killed";
}

TEST(SelladoInterrumpido, ARunKilledWhileItStampsLeavesNoneOfItsDeclarationsStamped) {
    const struct {
        const char* nombre;
        const char* muerte;
    } casos[] = {
        {"killed at the run's second stamp", "sello"},
        {"killed as the run's stamps are committed", "confirmacion"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        testsupport::TempFolder dir;
        ASSERT_TRUE(QDir().mkpath(dir.path("temp")));
        QProcess hijo;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("GQ_HIJO_MUERTE", QString::fromLatin1(c.muerte));
        // The child's folders, and the work files of its run, lie in the test's folder.
        e.insert("TMPDIR", dir.path("temp"));
        e.insert("GQ130_TEMP_DIR", dir.path("temp"));
        hijo.setProcessEnvironment(e);
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=HijoSellado.DISABLED_MuereMientrasSella"});
        ASSERT_TRUE(hijo.waitForFinished(120000));
        const QString salida = QString::fromLocal8Bit(hijo.readAllStandardOutput());
        ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the child was not killed while stamping:\n"
                                                          << salida.toStdString();
        QString bd;
        for (const QString& linea : salida.split(QLatin1Char('\n')))
            if (linea.startsWith(QLatin1String("BD "))) bd = linea.mid(3).trimmed();
        ASSERT_TRUE(QFileInfo::exists(bd)) << salida.toStdString();
        // The database as the next program to open it finds it.
        auto base = dao::DBEngine().OpenDatabase(bd);
        auto contar = [&](const char* sql) {
            auto rs = base->OpenRecordset(QString::fromLatin1(sql));
            return rs->Eof() ? QString() : rs->value(0).toString();
        };
        EXPECT_EQ(contar("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM [DECLARACION 130]"), "3");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL OR DESTINO IS NOT NULL"), "0");
        base->Close();
        // The run's work files lie in the run's own folder, which a later run
        // removes: the system's temporary folder keeps nothing of it.
        EXPECT_EQ(QDir(dir.path("temp")).entryList({QStringLiteral("VOV*")}, QDir::Files).join(u' '), "");
    }
}

}  // namespace
