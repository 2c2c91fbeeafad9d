/*
 * Tests the writ classes without their windows: storing a writ part by part, reading it back,
 * numbering it and refusing what does not belong to it. A data set is a collection holding one
 * object under the class's object name; booMEM_BAS writes the named part of it to the database and
 * booBAS_MEM fills an empty set from the row with the current number. Persons live in their own
 * table and are found through the NIFs in the writ row, so a full round trip needs both the person
 * parts and the writ part that carries the NIFs.
 */
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/tests/componente.h"
#include "libs/additional/writs/clsRecurso.h"
#include "libs/additional/writs/clsRectificacion.h"
#include "libs/additional/writs/clsRequerimiento.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

using componente::Carpeta;

namespace {

// A writ class in an open session on a private program folder.
template <typename T>
struct Abierto {
    // Public, because the tests call the class directly for storing, numbering and state.
    T clase;
    explicit Abierto(Carpeta& c, const char* idioma = "C") {
        // The paths must be in place before the session is opened, since the session works on this
        // folder.
        clase.strBDEscrituraPA(c.usuario());
        clase.strBDProgramaAyuda(c.lectura());
        clase.Globales().strCarpetaComponente = c.programa();
        // The kind comes from the class itself, so one template serves the different writs. EXPECT
        // is used because gtest's fatal assertions return from the function and cannot stand in a
        // constructor.
        EXPECT_TRUE(PRINCIPAL::booInicializarSesion(clase.Globales(), false, clase.Nombres().strTipo, idioma, clase));
    }
    clsgestorObjetos& objetos() { return *clase.Globales().objGestorObjetos; }
    QString objeto() const { return clase.Nombres().strObjeto; }
    // A data set holding a fresh instance with the values.
    vb::CollectionPtr conjunto(std::initializer_list<std::pair<QString, QVariant>> valores = {}) {
        auto o = vb::Collection::create();
        clase.booNuevo(o);
        // Properties not listed keep what booNuevo gave them. Values should come in the property's
        // own type, such as qint32 for a year or Currency for an amount.
        for (const auto& [p, v] : valores) objetos().AsignarValor(objeto(), p, v, o);
        auto d = vb::Collection::create();
        // The key must be the object name, as valor() looks the object up under it.
        d->Add(o, objeto());
        return d;
    }
    QVariant valor(const vb::CollectionPtr& datos, const QString& propiedad) {
        const auto o = datos->collection(objeto());
        // The variant is given the property's memory type before the call: a long for LNG, a
        // Currency for CUR, otherwise a string. The result can then be compared with a value of
        // the same type.
        QVariant v = objetos().strTipoMemoria(objeto(), propiedad) == "LNG" ? QVariant(qint32(0))
                     : objetos().strTipoMemoria(objeto(), propiedad) == "CUR" ? QVariant::fromValue(vb::Currency())
                                                                             : QVariant(QString());
        objetos().RecuperarValor(objeto(), propiedad, v, o);
        return v;
    }
    vb::CollectionPtr leer() {
        auto d = vb::Collection::create();
        // The outcome goes to lectura while the set is returned in either case, so a caller must
        // check lectura before trusting the values.
        lectura = clase.booBAS_MEM(d);
        return d;
    }
    // Outcome of the latest leer(); each call overwrites it.
    bool lectura = false;
};

// Builds a text of exactly 65000 characters by repeating the base and cutting the excess. A base
// of 30 characters is repeated 2167 times to 65010, and the last 10 are dropped. The base must not
// be empty, or the loop would never end.
QString largo(const QString& base) {
    QString t;
    while (t.size() < 65000) t += base;
    return t.left(65000);
}

// Expects a query that yields a row, such as a COUNT, because the first field is read without an
// Eof test.
qint32 filas(const QString& ruta, const QString& sql) {
    auto db = dao::DBEngine().OpenDatabase(ruta, false, true);
    auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->Fields(0).Value().toInt();
}

}  // namespace

TEST(Escritos, ARequirementAnswerStoredPartByPartReadsBackUnchanged) {
    Carpeta c;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Abierto<clsRequerimiento> r(c);
    r.clase.lngSecuencia(0);  // a new writ: not yet stored
    r.clase.booPrimeraVez(true);
    // The long text also carries accents and double quotes, so a change of encoding or quoting
    // would show up as well as a cut.
    const QString aleg = largo("Alegación con ñ y \"comillas\". ");
    const QString doc = largo("Documentación: copia del DNI. ");
    // The header goes first because it inserts the row and fixes the number; the parts after it
    // write to that same row.
    ASSERT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"CONT_MODELO", QString("130")}, {"CONT_EJERCICIO", qint32(2014)},
                                               {"CONT_PERIODO", QString("3")}, {"CONT_PER_DES", QString("Segundo trimestre")},
                                               {"CONT_CONC_IMP", QString("IRPF - Pagos fraccionados (modelo 130)")},
                                               {"CONT_ORGANO", QString("Hacienda")}, {"CONT_NUM_REQ", QString("R-77")}}),
                                   "C", "CABECERA_REQUERIMIENTO", true, false));
    const qint32 numero = r.clase.lngSecuencia();
    // The table was empty, so the first writ gets 1.
    EXPECT_EQ(numero, 1);
    // One set serves three calls: each person part stores its own person, and the writ part then
    // puts both NIFs in the row.
    auto personas = r.conjunto({{"CONT_CON_NIF", QString("12345678Z")}, {"CONT_CON_NOM", QString("GARCÍA PEÑA ANA")},
                                {"CONT_CON_CPO", QString("01001")}, {"CONT_REP_NIF", QString("87654321X")},
                                {"CONT_REP_NOM", QString("ABAD RUIZ JUAN")}});
    EXPECT_TRUE(r.clase.booMEM_BAS(personas, "C", "PERSONA_CONTRIBUYENTE_REQ", true, true));
    // Storing the header left this flag alone; storing the first person clears it.
    EXPECT_FALSE(r.clase.booPrimeraVez());
    EXPECT_TRUE(r.clase.booMEM_BAS(personas, "C", "PERSONA_REPRESENTANTE_REQ", true, true));
    EXPECT_TRUE(r.clase.booMEM_BAS(personas, "C", "CONTESTACION_REQUERIMIENTO", false, false));
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"CONT_CON_ALEG", aleg}}), "C", "REQ_ALEGACION", false, false));
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"CONT_CON_DOC", doc}}), "C", "REQ_DOCUMENTACION", false, false));
    // The later parts must have gone to the row the header created, without taking a new number.
    EXPECT_EQ(r.clase.lngSecuencia(), numero);

    auto leido = r.leer();
    ASSERT_TRUE(r.lectura);
    const struct {
        const char* propiedad;
        QVariant valor;
    } esperado[] = {
        {"CONT_SECUENCIA", numero},     {"CONT_MODELO", "130"},          {"CONT_EJERCICIO", 2014},
        {"CONT_PERIODO", "3"},          {"CONT_PER_DES", "Segundo trimestre"}, {"CONT_ORGANO", "Hacienda"},
        {"CONT_NUM_REQ", "R-77"},       {"CONT_CON_NIF", "12345678Z"},   {"CONT_CON_NOM", "GARCÍA PEÑA ANA"},
        {"CONT_CON_CPO", "01001"},      {"CONT_REP_NIF", "87654321X"},   {"CONT_REP_NOM", "ABAD RUIZ JUAN"},
        {"CONT_CON_ALEG", aleg},        {"CONT_CON_DOC", doc},
    };
    // Streams the property name, so a failure tells which of the values differs.
    for (const auto& e : esperado) EXPECT_EQ(r.valor(leido, e.propiedad), e.valor) << e.propiedad;
    EXPECT_TRUE(h.messages().empty());
}

TEST(Escritos, AnAppealsPartsLeaveEachOthersColumnsAlone) {
    Carpeta c;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Abierto<clsRecurso> r(c);
    // This part inserts the row, so its insert flag is true; the later parts of the appeal itself
    // pass false and update that row.
    ASSERT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"RECU_DEPOSITO", QString("S")}, {"RECU_AVAL", QString("N")}}), "C",
                                   "RECURSO_SOLICITUD", true, false));
    // The NIF goes into the writ row here, before the person is stored below. Reading needs both,
    // whichever came first.
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"RECU_REC_NIF", QString("12345678Z")}, {"RECU_REC_CODENT", QString("2100")},
                                               {"RECU_REC_NUMCTA", QString("0200051332")}}),
                                   "C", "RECURSO_REPOSICION", false, false));
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"RECU_REC_NIF", QString("12345678Z")}, {"RECU_REC_NOM", QString("ANA")}}),
                                   "C", "PERSONA_RECURRENTE_RECURSO", true, true));
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"RECU_LIQ_ING_DEV", QString("S")}, {"RECU_EJERCICIO", qint32(2013)},
                                               {"RECU_IMPORTE", QVariant::fromValue(testsupport::currency("1234.56"))}}),
                                   "C", "RECURSO_IDENTIFICACION", false, false));
    // The single quotes must come back unchanged, although the same character delimits text in
    // SQL.
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"RECU_ALEGACION", QString("Texto 'citado'")}}), "C", "RECURSO_ALEGACION",
                                   false, false));
    auto leido = r.leer();
    ASSERT_TRUE(r.lectura);
    EXPECT_EQ(r.valor(leido, "RECU_DEPOSITO"), "S");
    EXPECT_EQ(r.valor(leido, "RECU_AVAL"), "N");
    // The person part was stored after the bank code from a set that did not carry the code, and
    // must not have blanked it.
    EXPECT_EQ(r.valor(leido, "RECU_REC_CODENT"), "2100");
    EXPECT_EQ(r.valor(leido, "RECU_REC_NOM"), "ANA");
    EXPECT_EQ(r.valor(leido, "RECU_LIQ_ING_DEV"), "S");
    EXPECT_EQ(r.valor(leido, "RECU_EJERCICIO"), 2013);
    EXPECT_EQ(r.valor(leido, "RECU_IMPORTE").value<vb::Currency>(), testsupport::currency("1234.56"));
    EXPECT_EQ(r.valor(leido, "RECU_ALEGACION"), "Texto 'citado'");
    EXPECT_TRUE(h.messages().empty());
}

// Each kind counts on its own; the number a show starts with is the highest plus 1.
TEST(Escritos, NumberingPerKind) {
    Carpeta c;
    {
        auto db = dao::DBEngine().OpenDatabase(c.usuario());
        // The gaps are deliberate: the next number is 41 + 1 = 42, not the first free one and not
        // the row count plus 1. The other two tables stay empty and start at 1.
        db->ExecuteScript("INSERT INTO DA_REQUERIMIENTO (SECUENCIA) VALUES (3), (17), (41);");
    }
    const struct {
        // A factory rather than an object, so each case builds its writ afresh inside the loop.
        std::function<std::unique_ptr<clsEscrito>()> crear;
        qint32 numero;
    } casos[] = {
        {[] { return std::make_unique<clsRequerimiento>(); }, 42},
        {[] { return std::make_unique<clsRectificacion>(); }, 1},
        {[] { return std::make_unique<clsRecurso>(); }, 1},
    };
    for (const auto& k : casos) {
        auto clase = k.crear();
        clase->strBDEscrituraPA(c.usuario());
        clase->strBDProgramaAyuda(c.lectura());
        clase->Globales().strCarpetaComponente = c.programa();
        // No writ can have this number, so a window callback that never ran cannot pass for a
        // right one.
        qint32 visto = -1;
        vb::CollectionPtr contribuyente, representante;
        QString idioma;
        // Stands in for the main window and records what the show call hands over, as the values
        // are wanted after it returns.
        clase->Ventana([&](clsEscrito& e, const vb::CollectionPtr& con, const vb::CollectionPtr& rep, const QString& i,
                           const QString&) {
            visto = e.lngSecuencia();
            contribuyente = con;
            representante = rep;
            idioma = i;
        });
        // The true directs the name to the representative; the taxpayer's collection must stay
        // empty, as checked below.
        clase->AsignarNombre("ABAD RUIZ JUAN", true);
        // Each kind has its own show method, so the casts pick the one that fits; the other two
        // yield null.
        if (auto* r = dynamic_cast<clsRequerimiento*>(clase.get())) r->MostrarRequerimiento("EU", "130", false);
        if (auto* r = dynamic_cast<clsRectificacion*>(clase.get())) r->MostrarRectificacion("EU", "130", false);
        if (auto* r = dynamic_cast<clsRecurso*>(clase.get())) r->MostrarRecurso("EU", "130", false);
        EXPECT_EQ(visto, k.numero) << clase->Nombres().strTipo.toStdString();
        // The caller's language code EU reaches the window as E.
        EXPECT_EQ(idioma, "E");
        // Must hold before the pointer is used; it is also null if the callback never ran.
        ASSERT_TRUE(representante);
        EXPECT_EQ(representante->Count(), 12);
        EXPECT_EQ(representante->Item("NOM").toString(), "ABAD RUIZ JUAN");
        EXPECT_EQ(contribuyente->Count(), 0);
        // Another process can open the database exclusively once the show is over, so the writ has
        // left no connection open on it.
        EXPECT_EQ(componente::abrirExclusivaEnOtroProceso(c.usuario()), "OPEN");
    }
}

TEST(Escritos, AssigningANifTwiceKeepsTheFirst) {
    clsRequerimiento r;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Queued for the second assignment, which is refused with a message; the first one goes
    // through silently.
    h.answerMessage(ui::Answer::OK);
    r.AsignarNIF("12345678Z");
    r.AsignarNIF("87654321X");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "AsignarCampo");
    EXPECT_EQ(r.colContribuyente()->Item("NIF").toString(), "12345678Z");
}

TEST(Escritos, ReadingFollowsTheNifsAndRefusesWhatIsNotItsOwn) {
    Carpeta c;
    {
        auto db = dao::DBEngine().OpenDatabase(c.usuario());
        // Writ 1 has a representative but no taxpayer, writ 4 names a NIF missing from
        // DA_PERSONAS, and the appeal's NIF is a single space.
        db->ExecuteScript(
            "INSERT INTO DA_PERSONAS (NIF, NOMBRE) VALUES ('12345678Z', 'ANA'), ('87654321X', 'JUAN');"
            "INSERT INTO DA_REQUERIMIENTO (SECUENCIA, NIF, NIF_REP) VALUES (1, NULL, '87654321X'),"
            " (2, '12345678Z', NULL), (3, '12345678Z', '87654321X'), (4, '00000000T', NULL);"
            "INSERT INTO DA_RECURSO (SECUENCIA, NIF, NIF_REP) VALUES (1, ' ', '87654321X');");
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Abierto<clsRequerimiento> r(c);
    const struct {
        qint32 numero;
        bool lee;
        const char* contribuyente;
        const char* representante;
    } casos[] = {
        {1, true, "", ""}, {2, true, "ANA", ""}, {3, true, "ANA", "JUAN"}, {4, false, "", ""}, {99, false, "", ""},
    };
    for (const auto& k : casos) {
        r.clase.lngSecuencia(k.numero);
        auto d = r.leer();
        EXPECT_EQ(r.lectura, k.lee) << k.numero;
        EXPECT_EQ(r.valor(d, "CONT_CON_NOM"), k.contribuyente) << k.numero;
        EXPECT_EQ(r.valor(d, "CONT_REP_NOM"), k.representante) << k.numero;
    }
    // A blank appellant leaves out both persons.
    Abierto<clsRecurso> a(c);
    a.clase.lngSecuencia(1);
    auto d = a.leer();
    EXPECT_TRUE(a.lectura);
    EXPECT_EQ(a.valor(d, "RECU_REP_NOM"), "");
    // A data set already holding the writ.
    h.answerMessage(ui::Answer::OK);
    auto lleno = r.conjunto();
    EXPECT_FALSE(r.clase.booBAS_MEM(lleno));
    // Being the first message, it also shows that the failed reads of 4 and 99 raised none.
    EXPECT_EQ(h.messages().at(0).title, "(Requerimiento) BAS->MEM");
    // A number the show started with is not read: it may be another workstation's writ.
    clsRectificacion nueva;
    nueva.strBDEscrituraPA(c.usuario());
    nueva.strBDProgramaAyuda(c.lectura());
    nueva.Globales().strCarpetaComponente = c.programa();
    nueva.Ventana([&](clsEscrito& e, const vb::CollectionPtr&, const vb::CollectionPtr&, const QString&, const QString&) {
        auto datos = vb::Collection::create();
        EXPECT_EQ(e.lngSecuencia(), 1);
        EXPECT_FALSE(e.booBAS_MEM(datos));
    });
    // The checks sit in the callback above, so they run during this call, while the number is
    // still only proposed.
    nueva.MostrarRectificacion("C", "130", false);
}

TEST(Escritos, StoringAnExistingWritOrPerson) {
    Carpeta c;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Abierto<clsRectificacion> r(c);
    ASSERT_TRUE(r.clase.booMEM_BAS(r.conjunto(), "C", "CABECERA_RECTIFICACION", true, false));
    // The row exists now: a second insert is refused.
    h.answerMessage(ui::Answer::OK, "Ya existe un escrito");
    EXPECT_FALSE(r.clase.booMEM_BAS(r.conjunto(), "C", "CABECERA_RECTIFICACION", true, false));
    EXPECT_EQ(h.messages().at(0).title, "VOV");
    // A refused insert changes nothing here, and the header stored before it had not cleared the
    // flag either.
    EXPECT_TRUE(r.clase.booPrimeraVez());
    // A person stored by another writ meanwhile: the row is brought up to date.
    {
        auto db = dao::DBEngine().OpenDatabase(c.usuario());
        db->ExecuteScript("INSERT INTO DA_PERSONAS (NIF, NOMBRE, MUN) VALUES ('12345678Z', 'VIEJO', 'Bilbao');");
    }
    // The insert flag is true although the NIF already has a row: for a person that leads to an
    // update, where the writ above was refused.
    EXPECT_TRUE(r.clase.booMEM_BAS(r.conjunto({{"RECT_CON_NIF", QString("12345678Z")}, {"RECT_CON_NOM", QString("NUEVO")}}),
                                   "C", "PERSONA_CONTRIBUYENTE_REC", true, true));
    EXPECT_FALSE(r.clase.booPrimeraVez());
    // The whole row is replaced, not just the name: the set has no municipality, so Bilbao gives
    // way to NULL.
    EXPECT_EQ(filas(c.usuario(), "SELECT COUNT(*) FROM DA_PERSONAS WHERE NOMBRE = 'NUEVO' AND MUN IS NULL"), 1);
}

// Two workstations start a new writ at once: both get stored, under different numbers.
TEST(Escritos, TwoNewWritsStartedTogetherKeepTheirOwnRows) {
    Carpeta c;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Abierto<clsRequerimiento> a(c), b(c);
    for (auto* w : {&a, &b}) {
        // Zero marks each writ as not yet numbered, so its number is settled when the header is
        // stored.
        w->clase.lngSecuencia(0);
    }
    ASSERT_TRUE(a.clase.booMEM_BAS(a.conjunto({{"CONT_NUM_REQ", QString("A")}}), "C", "CABECERA_REQUERIMIENTO", true, false));
    ASSERT_TRUE(b.clase.booMEM_BAS(b.conjunto({{"CONT_NUM_REQ", QString("B")}}), "C", "CABECERA_REQUERIMIENTO", true, false));
    EXPECT_NE(a.clase.lngSecuencia(), b.clase.lngSecuencia());
    // Each object keeps the number it got from its own header, so the text lands in its own row
    // even though the other writ was stored in between.
    EXPECT_TRUE(a.clase.booMEM_BAS(a.conjunto({{"CONT_CON_ALEG", QString("de A")}}), "C", "REQ_ALEGACION", false, false));
    EXPECT_TRUE(b.clase.booMEM_BAS(b.conjunto({{"CONT_CON_ALEG", QString("de B")}}), "C", "REQ_ALEGACION", false, false));
    auto da = a.leer(), db = b.leer();
    EXPECT_EQ(a.valor(da, "CONT_NUM_REQ"), "A");
    EXPECT_EQ(a.valor(da, "CONT_CON_ALEG"), "de A");
    EXPECT_EQ(b.valor(db, "CONT_NUM_REQ"), "B");
    EXPECT_EQ(b.valor(db, "CONT_CON_ALEG"), "de B");
    EXPECT_TRUE(h.messages().empty());
}
