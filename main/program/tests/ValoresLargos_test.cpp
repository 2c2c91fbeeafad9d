// A declarant's text longer than its field, on every road a value comes in by:
// last year's database, a restored backup, a NIF change's source, and the
// declarant window (typed, pasted, opened from the database). Each road
// refuses it or says so, naming the declarant and the field; nothing is ever
// stored cut without the user's word.
#include "common/MensajesPrograma.h"
#include "common/ctlTextBox.h"
#include "libs/backup/F_INFORME_CS.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/clsModNifPrivada.h"
#include "main/program/tests/instalacionprueba.h"
#include "main/shell/ClsImportador.h"
#include "platform/testmain/textfit.h"
#include "platform/win/profile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::TempFolder;

namespace {

// Both NIFs are nine characters; short and long refer to the name stored with each, 15 characters
// against 10,000.
const QString kCorto = QStringLiteral("11111111H");
const QString kLargo = QStringLiteral("22222222J");

// 10,000 characters of words, as a name could be written.
QString nombreLargo() {
    // Each turn adds 16 characters, so 625 turns give exactly 10,000. The last one, a space, is
    // then replaced by X, so trimming the end could not shorten the text.
    QString n;
    while (n.size() < 10000) n += QStringLiteral("APELLIDO NOMBRE ");
    return n.left(9999) + QLatin1Char('X');
}

// Each test gets an installation with no declarants, its program already started, and a handler
// scripted with the answer to each box it expects. The helpers write and read the user database
// directly, so a test can plant a name the window would refuse and see what is really stored.
class ValoresLargos : public ::testing::Test {
protected:
    void SetUp() override {
        inst = std::make_unique<Instalacion>(dir.path("instalacion"), 0);
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal().objBDLectura, GQ130_MAIN::EJERCICIO));
        // Installed only now because the constructor of Instalacion scopes a handler of its own
        // while the program starts.
        ambito = std::make_unique<ui::ScopedHandler>(h);
    }
    void TearDown() override {
        ambito.reset();
        inst.reset();
    }

    GQ130_MAIN& principal() { return inst->principal(); }
    QString lon(int codigo) { return principal().strObtenerMensaje("LON", codigo, "C"); }
    // Writes both rows by SQL, past the checks of the program, which is how an over-long name gets
    // in at all. It takes the path of the database because last year's is filled the same way.
    void declarante(const QString& bd, const QString& nif, const QString& nombre) {
        auto db = dao::DBEngine().OpenDatabase(bd);
        db->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)", {nif, nombre});
        db->Execute("INSERT INTO DECLARANTES (NIF) VALUES (?)", {nif});
        db->Close();
    }
    // One string per person, the NIF and the length of the name: "ANA PEREZ GOMEZ" gives
    // "11111111H 15". A silent cut would show as 60 where 10000 is expected. The order by NIF
    // makes the list comparable as a whole.
    QStringList nombres() {
        return copiasupport::filas(inst->bd(), "SELECT NIF || ' ' || LENGTH(NOMBRE) FROM PERSONAS ORDER BY NIF");
    }
    // Buttons of one group share their object name and differ only in the Index property, so a
    // search by name alone would not tell them apart. The result is nullptr when none has that
    // index.
    static QPushButton* boton(QWidget& w, const char* nombre, int i) {
        for (auto* b : w.findChildren<QPushButton*>(nombre))
            if (b->property("Index").toInt() == i) return b;
        return nullptr;
    }
    // The NIF change window asked to change `antiguo` into `nuevo`: its box
    // says `aviso`, and nothing is changed.
    void cambiarNif(const QString& antiguo, const QString& nuevo, const QString& aviso) {
        clsModNifPrivada c(principal(), &pantallas);
        c.frmNif->strNif = antiguo;
        c.frmNif->strTabla = "DECLARANTES";
        c.frmNif->strCampo = "NIF";
        c.frmNif->strBaseDatos = inst->bd();
        h.answerMessage(ui::Answer::OK, aviso);
        // Runs while the window is open. Button 0 asks for the change, which the box scripted
        // above refuses, and button 1 then ends the window; the result handed back is the one the
        // window itself set.
        h.answerDialog([nuevo](QDialog& d) {
            d.findChild<QLineEdit*>("txt")->setText(nuevo);
            boton(d, "Cmd", 0)->click();
            boton(d, "Cmd", 1)->click();
            return d.result();
        });
        c.ModificarNif();
        EXPECT_FALSE(c.frmNif->booModificado);
    }
    // Without a NIF the window opens empty, for a new declarant. With one, the stored declarant is
    // read into a collection and handed over under the key DECLARANTE before Cargar. A box raised
    // on opening must be scripted before this is called.
    std::unique_ptr<F_DECLARANTE> ventana(const QString& nif = QString()) {
        auto v = std::make_unique<F_DECLARANTE>(principal(), &pantallas);
        if (!nif.isEmpty()) {
            auto instancia = vb::Collection::create();
            EXPECT_TRUE(clsDeclarante(principal()).booBAS_MEM(instancia, nif));
            v->Datos->Add(instancia, "DECLARANTE");
        }
        v->Cargar();
        v->show();
        return v;
    }

    TempFolder dir;
    std::unique_ptr<Instalacion> inst;
    clsGestorPantallas pantallas;
    ui::ScriptedHandler h;
    std::unique_ptr<ui::ScopedHandler> ambito;
};

TEST_F(ValoresLargos, EveryRoadRefusesOrTellsAndNothingIsStoredCut) {
    const QString largo = nombreLargo();
    // The line that names the declarant, the field, the length found and the length allowed. The
    // roads that refuse or skip a stored declarant put it under a heading of their own, so one
    // text serves to check them.
    const QString linea = lon(1).arg(kLargo, "Apellidos y nombre o razón social", "10000", "60");
    struct Caso {
        const char* camino;
        std::function<void()> preparar;  // before the road: rows of the user database
        std::function<void()> recorrer;  // the road, its boxes scripted
        QStringList esperados;           // the NIFs and name lengths stored afterwards
    };
    const Caso casos[] = {
        {"last year's database: the declarant stays behind, named",
         [] {},
         [&] {
             const QString carpeta = dir.path("2013");
             // The ini leads the importer to last year's folder. The executable it names is not
             // created: the folder holds only the settings file and the database written below.
             win::profile::writeString(qEnvironmentVariable("GQ130_WINDOWS_DIR") + "/VOV.INI", "PROGRAMAS DE AYUDA",
                                       "KZ13", carpeta + "/GQ130_2013.exe");
             testsupport::writeFile(carpeta + "/GQ130_2013.ini", "[Instalacion]\r\nTipoInstalacion=LOCAL\r\n");
             copiasupport::crearBD(carpeta + "/GQ130W13.mdb",
                                   "CREATE TABLE PERSONAS (NIF TEXT PRIMARY KEY, NOMBRE TEXT);"
                                   "CREATE TABLE DECLARANTES (NIF TEXT PRIMARY KEY, ENTIDAD TEXT, SUCURSAL TEXT,"
                                   " DC TEXT, CUENTA TEXT, CODIBAN TEXT);");
             declarante(carpeta + "/GQ130W13.mdb", kCorto, "ANA PEREZ GOMEZ");
             declarante(carpeta + "/GQ130W13.mdb", kLargo, largo);
             h.answerMessage(ui::Answer::OK, lon(2) + "\r\n" + linea);
             // Leaving one declarant behind does not make the import fail: it returns true, and
             // only the short name arrives.
             EXPECT_TRUE(ClsImportador(&principal()).booRecuperarDeclarantes(inst->bd(), "GQ130W13.mdb"));
             // This ini lies in a folder named by the environment, not by the fixture, so it is
             // removed here lest later cases find it.
             QFile::remove(qEnvironmentVariable("GQ130_WINDOWS_DIR") + "/VOV.INI");
         },
         {kCorto + " 15"}},
        {"a backup of it: refused before it is written, named",
         [&] {
             declarante(inst->bd(), kCorto, "ANA PEREZ GOMEZ");
             declarante(inst->bd(), kLargo, largo);
         },
         [&] {
             guardarComo(h, "usuario");
             // Two boxes are expected in turn: the reason with the declarant's line, then the
             // program's own message 17.
             h.answerMessage(ui::Answer::OK,
                             MensajesPrograma::texto("C", MensajesPrograma::Id::CopiaValoresLargos) + "\r\n" + linea);
             h.answerMessage(ui::Answer::OK, inst->mensaje(17));
             inst->mdi().Ejecutar("MnuHacerCopia");
             // The loop removes earlier .VOV files before each case, so an empty list means this
             // refused backup left no file behind.
             EXPECT_EQ(QDir(inst->documentos()).entryList({"*.VOV"}, QDir::Files), QStringList());
         },
         {kCorto + " 15", kLargo + " 10000"}},
        {"a backup holding it, written by another tool: the restore is refused, named",
         [&] {
             declarante(inst->bd(), kCorto, "ANA PEREZ GOMEZ");
             declarante(inst->bd(), kLargo, largo);
         },
         [&] {
             const QString copia = inst->documentos() + "/usuario.VOV";
             // Packed directly from the database, since the program's own backup refuses such a
             // declarant, as the case above shows.
             testsupport::writeFile(copia, copiasupport::empaquetar(QStringLiteral("COP_130_%1").arg(GQ130_MAIN::EJERCICIO),
                                                                    "DA130D14.MDB", inst->bd()));
             // The person is deleted after being packed, so a restore that went through would
             // bring the 10,000 characters back. The expected list, with the short name alone,
             // shows that the database was left as it was.
             copiasupport::ejecutar(inst->bd(), "DELETE FROM PERSONAS WHERE NIF = '22222222J'");
             elegir(h, copia);
             h.answerDialog([&](QDialog& d) {
                 // The user agrees to lose the present data, and the restore is still refused
                 // afterwards. These answers are scripted inside the dialog because the click
                 // below is what raises the boxes.
                 h.answerMessage(ui::Answer::Yes, "perderá todos los datos");
                 h.answerMessage(ui::Answer::OK, lon(3) + "\r\n" + linea);
                 h.answerMessage(ui::Answer::OK, inst->mensaje(18));
                 dynamic_cast<F_INFORME_CS&>(d).Cmd[0]->click();
                 return d.result();
             });
             inst->mdi().Ejecutar("MnuRecuperarCopia");
         },
         {kCorto + " 15"}},
        {"a NIF change would carry it over: refused, named",
         [&] { declarante(inst->bd(), kLargo, largo); },
         [&] { cambiarNif(kLargo, "33333333P", lon(4) + "\r\n" + linea); },
         {kLargo + " 10000"}},
        {"a NIF change onto a person whose name is too long: refused, named",
         [&] {
             declarante(inst->bd(), kCorto, "ANA PEREZ GOMEZ");
             // Only the person is inserted, not a declarant, so the new NIF is free among
             // DECLARANTES while its name already exists. The helper would have added both rows.
             // The name holds no quotes, so it can be joined into the SQL.
             copiasupport::ejecutar(inst->bd(), ("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('22222222J', '" +
                                                 largo + "')").toUtf8().constData());
         },
         [&] { cambiarNif(kCorto, "22222222J", lon(4) + "\r\n" + linea); },
         {kCorto + " 15", kLargo + " 10000"}},
        {"typed into the window: each key beyond the box's length is refused",
         [] {},
         [&] {
             auto v = ventana();
             v->txt(0)->Text(kCorto);
             QLineEdit* caja = v->txt(1)->txt();
             caja->setFocus();
             // Real key events, unlike Text(), pass through the length limit of the box: of 70
             // keys the first 60 stay. The 60th character is the M of "APELLIDO NOM", not a space,
             // so the stored length is also 60.
             QTest::keyClicks(caja, largo.left(70));
             EXPECT_EQ(caja->text(), largo.left(60));
             boton(*v, "cmd", 0)->click();
         },
         {kCorto + " 60"}},
        {"pasted into the window: refused whole, and said why",
         [] {},
         [&] {
             auto v = ventana();
             v->txt(0)->Text(kCorto);
             v->txt(1)->Text("ANA PEREZ GOMEZ");
             // With all the text selected, an accepted paste would replace it. Finding the old
             // name intact shows that the paste was refused whole and not cut to its first 60
             // characters.
             v->txt(1)->txt()->selectAll();
             h.answerMessage(ui::Answer::OK, lon(7).arg("10000", "60"));
             EXPECT_FALSE(v->txt(1)->Pegar(largo));
             EXPECT_EQ(v->txt(1)->Text(), "ANA PEREZ GOMEZ");
             boton(*v, "cmd", 0)->click();
         },
         {kCorto + " 15"}},
        {"opened from the database: told on opening, and not saved cut unless the user agrees",
         [&] { declarante(inst->bd(), kLargo, largo); },
         [&] {
             h.answerMessage(ui::Answer::OK, lon(5) + "\r\n" + linea);
             auto v = ventana(kLargo);
             // Answering No must leave the window open with booAceptar false, so the user can
             // still correct the text. Button 1 then leaves without saving, and the 10,000
             // characters remain stored.
             h.answerMessage(ui::Answer::No, lon(6).arg("Apellidos y nombre o razón social", "10000", "60"));
             boton(*v, "cmd", 0)->click();
             EXPECT_TRUE(v->isVisible());
             EXPECT_FALSE(v->booAceptar);
             boton(*v, "cmd", 1)->click();
         },
         {kLargo + " 10000"}},
        {"opened from the database and cut at the user's word",
         [&] { declarante(inst->bd(), kLargo, largo); },
         [&] {
             // Only the heading is given here; the case above checks it together with the
             // declarant's line.
             h.answerMessage(ui::Answer::OK, lon(5));
             auto v = ventana(kLargo);
             h.answerMessage(ui::Answer::Yes, lon(6).arg("Apellidos y nombre o razón social", "10000", "60"));
             boton(*v, "cmd", 0)->click();
             EXPECT_TRUE(v->booAceptar);
         },
         {kLargo + " 60"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.camino);
        // The cases share one installation, so rows and backups left by one would spoil the
        // expected list of the next.
        copiasupport::ejecutar(inst->bd(), "DELETE FROM DECLARANTES; DELETE FROM PERSONAS;");
        for (const QString& f : QDir(inst->documentos()).entryList({"*.VOV"}, QDir::Files))
            QFile::remove(inst->documentos() + "/" + f);
        c.preparar();
        c.recorrer();
        // A scripted answer still waiting means that a box the road should have shown did not
        // appear.
        EXPECT_EQ(h.pending(), 0);
        EXPECT_EQ(nombres(), c.esperados);
    }
    // The window as it opens on such a declarant, in both languages.
    copiasupport::ejecutar(inst->bd(), "DELETE FROM DECLARANTES; DELETE FROM PERSONAS;");
    declarante(inst->bd(), kLargo, largo);
    for (const QString idioma : {"C", "E"}) {
        h.answerMessage(ui::Answer::OK, principal().strObtenerMensaje("LON", 5, idioma));
        auto v = std::make_unique<F_DECLARANTE>(principal(), &pantallas);
        // The language must be set between construction and Cargar, which is why the helper
        // ventana, doing both in one go, is not used here.
        v->strIdioma = idioma;
        auto instancia = vb::Collection::create();
        ASSERT_TRUE(clsDeclarante(principal()).booBAS_MEM(instancia, kLargo));
        v->Datos->Add(instancia, "DECLARANTE");
        v->Cargar();
        v->show();
        // Lets the pending layout and paint events run, so the picture shows the finished window.
        QApplication::processEvents();
        testsupport::grabWindow(*v, QStringLiteral("F_DECLARANTE_largo_") + idioma);
    }
    EXPECT_EQ(h.pending(), 0);
}

}  // namespace
