/*
 * Drives clsFPFichero through real files and in-memory definitions and compares the results with
 * exact values, texts and bytes. Definitions come either from INI text written to a temporary
 * folder or from the small builders below, which assemble fields into a format and formats into a
 * file object. The same object then loads, saves, replaces single fields, recognises records,
 * splits and checks their values, and builds new records. Message boxes are answered from a
 * script, so an answer has to be queued before the call that raises the box. The last test fills
 * the definition from a clsProcesadorFicheros instead of an INI file.
 */
#include "libs/files/clsFPFichero.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "filas.h"
#include "tablaformatos.h"

#include "common/BFG_FINI.h"
#include "platform/ui/scriptedhandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::texts;
using testsupport::writeFile;

namespace {

// The literals must hold bare \n only: a \r\n already present would become \r\r\n and spoil the
// byte comparisons.
QByteArray crlf(const char* texto) { return QByteArray(texto).replace("\n", "\r\n"); }

// The order of sections and keys here is part of the expected result, because the first test
// compares a saved file with this text byte for byte. Moving a key or dropping an empty one such
// as TAG= makes that test fail even if the meaning is the same.
const QByteArray kEjemplo = crlf(
    "[General]\nDES_CAS=Pagos\nDES_EUS=Ordainketak\nNUM_FORMATOS=1\n"
    "[Formato01]\nNOMBRE=CABECERA\nDES_CAS=Cabecera\nDES_EUS=@\nNUM_CAMPOS=2\n"
    "[Formato01_Campo01]\nNOMBRE=TIPO_REGISTRO\nOBLIGATORIO=S\nCLAVE=S\nDES_CAS=Tipo de registro\nDES_EUS=@\n"
    "TIPO=NUM\nP_INICIAL=1\nLONGITUD=2\nLMAX=-1\nVDEF=1\nIMPORTABLE=N\nMODIFICABLE=N\nTAG=\nCONTADOR=0\n"
    "[Formato01_Campo02]\nNOMBRE=CONCEPTO\nOBLIGATORIO=N\nCLAVE=N\nDES_CAS=Concepto\nDES_EUS=@\n"
    "TIPO=TXT\nP_INICIAL=3\nLONGITUD=40\nLMAX=-1\nVDEF=\nIMPORTABLE=S\nMODIFICABLE=S\nTAG=libre\nCONTADOR=5\n");

// Sets only what the tests vary; the rest keeps the defaults of a new field, among them a maximum
// length of -1. Positions count from 1, so a field at 3 with length 2 covers characters 3 and 4.
FPCampoPtr campo(const QString& nombre, const QString& tipo, qint32 inicio, qint32 longitud, bool clave = false,
                 const QString& vdef = QString(), qint32 contador = 0) {
    auto c = std::make_shared<clsFPCampo>();
    c->strNombre = nombre;
    c->strTipo = tipo;
    c->lngPosicionInicial = inicio;
    c->lnglongitud = longitud;
    c->booClave = clave;
    c->strValorDefecto = vdef;
    c->lngContador = contador;
    c->booImportable = true;
    return c;
}

// Fields are keyed by name, so a name can be used once per format. The calculated data is
// generated last, when the fields are in place, since the format's length depends on where they
// end.
FPFormatoPtr formato(const QString& nombre, std::initializer_list<FPCampoPtr> campos) {
    auto f = std::make_shared<clsFPFormato>();
    f->strNombre = nombre;
    for (const FPCampoPtr& c : campos) f->colCampos()->Add(QVariant::fromValue(c), c->strNombre);
    f->GenerarDatosCalculados();
    return f;
}

// The definition and the caller share the same format object. The key is the format name, and the
// order of the calls matters to the tests on record recognition and on section numbers.
void agregar(clsFPFichero& d, const FPFormatoPtr& f) { d.colFormatos()->Add(QVariant::fromValue(f), f->strNombre); }

// A private folder; boxes are recorded.
struct Carpeta : testsupport::TempFolder {
    // Declared before s, which is built on it and, as members are destroyed in reverse order, is
    // gone before the handler is.
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
};

TEST(clsFPFichero, TheExampleRoundTripsUnchanged) {
    Carpeta c;
    clsFPFichero d;
    ASSERT_TRUE(d.booCargar(c.file("ejemplo.ini", kEjemplo)));
    EXPECT_EQ(d.strFichero(), c.path("ejemplo.ini"));
    EXPECT_EQ(d.strDescripcionEUS, "Ordainketak");
    const FPFormatoPtr f = d.formatos().at(0);
    EXPECT_EQ(f->strClaveFormatoINI(), "Formato01");
    // The last field starts at 3 and is 40 long, so the format ends at 3 + 40 - 1 = 42.
    EXPECT_EQ(f->lnglongitud(), 42);
    const FPCampoPtr tipo = f->campos().at(0);
    EXPECT_TRUE(tipo->booClave && tipo->booObligatorio && !tipo->booImportable && !tipo->booModificable);
    EXPECT_EQ(tipo->lngLongitudMaxima, -1);
    EXPECT_EQ(f->campos().at(1)->lngContador, 5);

    // Saved first to a new path and then over the loaded file, since writing into existing
    // sections must give the same bytes as writing them from nothing.
    ASSERT_TRUE(d.booGuardar(c.path("copia.ini")));
    EXPECT_EQ(readFile(c.path("copia.ini")), kEjemplo);
    ASSERT_TRUE(d.booGuardar(c.path("ejemplo.ini")));
    EXPECT_EQ(readFile(c.path("ejemplo.ini")), kEjemplo);
    EXPECT_EQ(d.strFichero(), c.path("ejemplo.ini"));
    EXPECT_TRUE(c.h.messages().empty());
}

TEST(clsFPFichero, DefaultsOfMissingKeysAndSections) {
    Carpeta c;
    clsFPFichero d;
    c.h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(d.booCargar(c.path("no-existe.ini")));
    EXPECT_EQ(c.h.messages().back().title, "Cargar Formato");
    c.h.answerMessage(ui::Answer::OK);
    // Without NUM_FORMATOS the load fails, while the explicit NUM_FORMATOS=0 further down loads as
    // a valid file with no formats.
    EXPECT_FALSE(d.booCargar(c.file("sin.ini", crlf("[General]\nDES_CAS=x\n"))));
    EXPECT_EQ(d.colFormatos()->Count(), 0);
    EXPECT_EQ(d.strFichero(), "");

    // Drops the two expected boxes, so that the check at the end of the test speaks only for the
    // loads that succeed.
    c.h.clear();
    ASSERT_TRUE(d.booCargar(c.file("cero.ini", crlf("[General]\nNUM_FORMATOS=0\n"))));
    EXPECT_EQ(d.strFichero(), c.path("cero.ini"));

    // A format without NUM_CAMPOS has no fields; a missing field section reads as a new-ish field.
    const QString ruta = c.file("huecos.ini", crlf("[General]\nNUM_FORMATOS=2\n[Formato01]\nNOMBRE=A\n"
                                                  "[Formato02]\nNOMBRE=B\nNUM_CAMPOS=1\n"
                                                  "[Formato02_Campo01]\nCLAVE=s\n"));
    ASSERT_TRUE(d.booCargar(ruta));
    EXPECT_EQ(d.formatos().at(0)->colCampos()->Count(), 0);
    EXPECT_EQ(d.formatos().at(0)->lnglongitud(), 0);
    EXPECT_EQ(d.formatos().at(0)->strDescripcionEUS, "@");
    const FPCampoPtr hueco = d.formatos().at(1)->campos().at(0);
    EXPECT_EQ(hueco->strNombre, "");
    // The field's section has nothing but CLAVE, so the values from here on are what the loader
    // puts in place of absent keys.
    EXPECT_EQ(hueco->strTipo, "TXT");
    EXPECT_EQ(hueco->lngPosicionInicial, 0);
    EXPECT_EQ(hueco->lnglongitud, 0);
    EXPECT_EQ(hueco->lngLongitudMaxima, 0);  // a missing LMAX is 0; a new field's is -1
    EXPECT_EQ(hueco->strDescripcionEUS, "@");
    EXPECT_TRUE(hueco->booImportable && hueco->booModificable);
    EXPECT_FALSE(hueco->booObligatorio || hueco->booClave);  // "s" is not "S"
    EXPECT_EQ(clsFPCampo().lngLongitudMaxima, -1);
    EXPECT_TRUE(c.h.messages().empty());
}

// A counter is read leniently and a position strictly. In CONTADOR, abc gives 0 and 7x gives 7
// from its leading digit, but P_INICIAL=abc makes the whole load fail.
TEST(clsFPFichero, NumbersThatDoNotRead) {
    Carpeta c;
    clsFPFichero d;
    const QByteArray base = crlf("[General]\nNUM_FORMATOS=1\n[Formato01]\nNOMBRE=F\nNUM_CAMPOS=2\n"
                                 "[Formato01_Campo01]\nNOMBRE=A\nCONTADOR=abc\nLONGITUD=3\nP_INICIAL=1\n"
                                 "[Formato01_Campo02]\nNOMBRE=B\nCONTADOR=7x\nP_INICIAL=4\nLONGITUD=2\n");
    ASSERT_TRUE(d.booCargar(c.file("bien.ini", base)));
    EXPECT_EQ(d.formatos().at(0)->campos().at(0)->lngContador, 0);
    EXPECT_EQ(d.formatos().at(0)->campos().at(1)->lngContador, 7);

    QByteArray mal = base;
    // The text P_INICIAL=4 occurs once in the base, in the second field, so the first field stays
    // valid and the failure comes from the second.
    mal.replace("P_INICIAL=4", "P_INICIAL=abc");
    c.h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(d.booCargar(c.file("mal.ini", mal)));
    EXPECT_EQ(c.h.messages().back().title, "Cargar campo de formato personalizado");
    // A failed load does not restore the earlier state: the name of the last good file stays, but
    // the formats read from it are gone. A caller must not take a non-empty strFichero as proof
    // that formats are loaded.
    EXPECT_EQ(d.strFichero(), c.path("bien.ini"));
    EXPECT_EQ(d.colFormatos()->Count(), 0);  // its format failed with it
}

// Defaults are held in the form used to compare them with records. After a save and a load, the
// number 007 has become 7 and the text abc, with blanks around it, has become ABC. A further save
// writes that form, so a file can change although nobody edited it.
TEST(clsFPFichero, DefaultsInComparisonFormAndNewFieldsSaved) {
    Carpeta c;
    clsFPFichero d;
    agregar(d, formato("F", {campo("N", "NUM", 1, 3, true, "007"), campo("T", "TXT", 4, 5, false, "  abc ")}));
    ASSERT_TRUE(d.booGuardar(c.path("d.ini")));
    // The x differs from the expected value, so the check cannot pass on the fallback text alone.
    EXPECT_EQ(BFG_FINI::strLeerValorINI(c.path("d.ini"), "Formato01_Campo01", "LMAX", "x"), "-1");
    ASSERT_TRUE(d.booCargar(c.path("d.ini")));
    EXPECT_EQ(d.formatos().at(0)->campos().at(0)->strValorDefecto, "7");
    EXPECT_EQ(d.formatos().at(0)->campos().at(1)->strValorDefecto, "ABC");
    EXPECT_EQ(d.formatos().at(0)->campos().at(0)->lngLongitudMaxima, -1);
    ASSERT_TRUE(d.booGuardar(c.path("d.ini")));
    EXPECT_EQ(BFG_FINI::strLeerValorINI(c.path("d.ini"), "Formato01_Campo01", "VDEF", "x"), "7");
}

// Saving writes the sections of the current formats and does not delete the others. Here Formato05
// still names E after the second save, yet a new load stops at the stored number of formats and
// sees A, B and C.
TEST(clsFPFichero, SavingFewerFormatsLeavesOldSectionsBehind) {
    Carpeta c;
    clsFPFichero d;
    for (const char* n : {"A", "B", "C", "D", "E"}) agregar(d, formato(n, {campo("X", "TXT", 1, 2)}));
    ASSERT_TRUE(d.booGuardar(c.path("d.ini")));
    // The highest position goes first. Removing 4 before 5 would leave four items, and position 5
    // would no longer exist.
    d.colFormatos()->Remove(5);
    d.colFormatos()->Remove(4);
    ASSERT_TRUE(d.booGuardar(c.path("d.ini")));
    EXPECT_EQ(BFG_FINI::strLeerValorINI(c.path("d.ini"), "Formato05", "NOMBRE", ""), "E");
    clsFPFichero otra;
    ASSERT_TRUE(otra.booCargar(c.path("d.ini")));
    EXPECT_EQ(otra.colFormatos()->Keys(), (QStringList{"A", "B", "C"}));

    // Section numbers are padded to two digits but not cut to them: 1 gives 01, while 100 and 105
    // keep their three digits.
    clsFPFormato cien;
    cien.lngNumero = 100;
    EXPECT_EQ(cien.strClaveFormatoINI(), "Formato100");
    EXPECT_EQ(clsFPCampo::strClaveCampoINI(cien.strClaveFormatoINI(), 1), "Formato100_Campo01");
    EXPECT_EQ(clsFPCampo::strClaveCampoINI("Formato12", 105), "Formato12_Campo105");

    // The length is the last position reached, not the sum of the fields: 10 + 6 - 1 = 15, with
    // the gap from 3 to 9 included. The next line gives 1 + 0 - 1 = 0.
    EXPECT_EQ(formato("L", {campo("A", "TXT", 1, 2), campo("B", "TXT", 10, 6)})->lnglongitud(), 15);
    EXPECT_EQ(formato("Z", {campo("A", "TXT", 1, 0)})->lnglongitud(), 0);
}

TEST(clsFPFichero, SavingAndReplacingOneField) {
    Carpeta c;
    clsFPFichero d;
    agregar(d, formato("F", {campo("A", "TXT", 1, 2), campo("B", "TXT", 3, 2), campo("C", "TXT", 5, 2)}));
    c.h.answerMessage(ui::Answer::OK, "No se puede guardar un campo sin haber cargado antes el fichero.");
    EXPECT_FALSE(d.booGuardarCampo("F", "B"));
    EXPECT_EQ(c.h.messages().back().title, "Guadar Campo: 'B' del Formato 'F'.");
    // The refused save must not leave a file behind, not even an empty one.
    EXPECT_TRUE(c.dir.isValid() && QDir(c.dir.path()).isEmpty());

    // Without a file the change stays in memory.
    EXPECT_TRUE(d.booModificarCampo("F", campo("B", "NUM", 3, 4)));
    // The replacement takes the place of the old field instead of going to the end. Order matters
    // because the field's number, 2 here, is also part of its section name.
    EXPECT_EQ(d.formatos().at(0)->colCampos()->Keys(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(d.formatos().at(0)->campos().at(1)->strTipo, "NUM");
    EXPECT_EQ(d.formatos().at(0)->campos().at(1)->lngNumero, 2);

    ASSERT_TRUE(d.booGuardar(c.path("d.ini")));
    ASSERT_TRUE(d.booCargar(c.path("d.ini")));
    auto nuevo = campo("C", "NUM", 9, 1);
    nuevo->strDescripcionCAS = "nueva";
    // Once a file is loaded, replacing a field also writes it: the new description is on disk
    // without a call to booGuardar. The length is worked out again too, 9 + 1 - 1 = 9.
    EXPECT_TRUE(d.booModificarCampo("F", nuevo));
    EXPECT_EQ(BFG_FINI::strLeerValorINI(c.path("d.ini"), "Formato01_Campo03", "DES_CAS", ""), "nueva");
    EXPECT_EQ(d.formatos().at(0)->lnglongitud(), 9);
    d.formatos().at(0)->campos().at(0)->strTag = "etiqueta";
    // Format and field are found whatever the case of the names given; lowercase f and a reach F
    // and A.
    EXPECT_TRUE(d.booGuardarCampo("f", "a"));
    EXPECT_EQ(BFG_FINI::strLeerValorINI(c.path("d.ini"), "Formato01_Campo01", "TAG", ""), "etiqueta");

    // A failed replacement raises two boxes, so two answers are queued. The title checked is that
    // of the last but one.
    c.h.answerMessage(ui::Answer::OK);
    c.h.answerMessage(ui::Answer::OK, "No se pudo encontrar el campo 'Q' del formato 'F'.");
    EXPECT_FALSE(d.booModificarCampo("F", campo("Q", "TXT", 1, 1)));
    EXPECT_EQ(c.h.messages().at(c.h.messages().size() - 2).title, "Modificar Campo");
    c.h.answerMessage(ui::Answer::OK);
    c.h.answerMessage(ui::Answer::OK, "No se pudo hallar el formato 'G'.");
    EXPECT_FALSE(d.booModificarCampo("G", campo("A", "TXT", 1, 1)));
}

// ---------------------------------------------------------------------------
// Records

TEST(clsFPFichero, IdentifiesRecordsByTheirKeyFields) {
    Carpeta c;
    clsFPFichero d;
    agregar(d, formato("SIN", {campo("A", "TXT", 1, 2)}));
    agregar(d, formato("NUM", {campo("K", "NUM", 1, 2, true, "01"), campo("V", "TXT", 3, 4)}));
    agregar(d, formato("TXT", {campo("K", "TXT", 1, 5, true, "abc")}));
    // A key type that is neither NUM nor TXT does not reject a record: 0001xx and even the empty
    // record land here although the default is zz. OTRO2 is identical, which shows that the
    // earlier format wins.
    agregar(d, formato("OTRO", {campo("K", "XYZ", 1, 2, true, "zz")}));
    agregar(d, formato("OTRO2", {campo("K", "XYZ", 1, 2, true, "zz")}));
    struct Caso {
        const char* registro;
        const char* formato;
    } casos[] = {
        {"01abcd", "NUM"}, {"1 abcd", "NUM"}, {" 1abcd", "NUM"}, {"0001xx", "OTRO"},
        {"ABC  ", "TXT"},  {"abc", "TXT"},    {"Abc  1", "TXT"}, {"", "OTRO"},
    };
    for (const Caso& k : casos) {
        vb::Collection valores;
        // An empty name asks for the format to be recognised, and the call hands the name back
        // through it. It must start empty for each record, because a name already set is used as
        // the format to apply.
        QString nombre;
        EXPECT_TRUE(d.booRecuperarValoresRegistro(k.registro, valores, nombre, false)) << k.registro;
        EXPECT_EQ(nombre, k.formato) << k.registro;
    }
    // This definition has no format with an unknown key type, since that one would accept the
    // record and no failure could be seen.
    clsFPFichero soloTexto;
    agregar(soloTexto, formato("SIN", {campo("A", "TXT", 1, 2)}));
    agregar(soloTexto, formato("TXT", {campo("K", "TXT", 1, 3, true, "abc")}));
    vb::Collection valores, errores;
    // The earlier item shows that a record nobody recognises leaves the caller's values as they
    // were. The reason goes to the error collection and no box appears.
    valores.Add(QString("intacto"));
    QString nombre;
    EXPECT_FALSE(soloTexto.booRecuperarValoresRegistro("xyz", valores, nombre, true, false, &errores));
    EXPECT_EQ(texts(errores), QStringList{"El registro no pertenece a ninguno de los formatos posibles"});
    EXPECT_EQ(texts(valores), QStringList{"intacto"});
    EXPECT_TRUE(c.h.messages().empty());
}

TEST(clsFPFichero, ValuesByNameAndByCounter) {
    Carpeta c;
    clsFPFichero d;
    auto oculto = campo("OCULTO", "TXT", 9, 2, false, "", 12);
    oculto->booImportable = false;
    agregar(d, formato("F", {campo("A", "TXT", 1, 3, false, "", 0), campo("B", "NUM", 4, 5, false, "", 3), oculto}));
    vb::Collection valores;
    QString nombre = "F";
    ASSERT_TRUE(d.booRecuperarValoresRegistro("abc12", valores, nombre, false));
    EXPECT_EQ(valores.Keys(), (QStringList{"A", "B", "OCULTO"}));
    // The record has five characters. A takes 1 to 3, B starts at 4 and gets the two that are left
    // of its five, and OCULTO starts at 9, past the end, so it yields an empty value rather than
    // an error.
    EXPECT_EQ(texts(valores), (QStringList{"abc", "12", ""}));  // short record, unreached field
    // Values are now keyed by K_ and the field's counter. A has counter 0 and is left out, while
    // OCULTO appears although it is not importable. The values of the previous call are replaced,
    // not added to.
    ASSERT_TRUE(d.booFTO_MAC("abc12345zz", valores, nombre, false, true));
    EXPECT_EQ(valores.Keys(), (QStringList{"K_3", "K_12"}));
    EXPECT_EQ(texts(valores), (QStringList{"12345", "zz"}));

    c.h.answerMessage(ui::Answer::OK);
    nombre = "NO";
    vb::Collection errores;
    // An unknown format name is reported in a box and not in the error collection, unlike a record
    // that fits no format.
    EXPECT_FALSE(d.booRecuperarValoresRegistro("abc", valores, nombre, false, false, &errores));
    EXPECT_EQ(c.h.messages().back().title, "Validar Registro");
    EXPECT_EQ(errores.Count(), 0);
}

TEST(clsFPFichero, ChecksOfValues) {
    Carpeta c;
    auto num = campo("IMPORTE", "NUM", 1, 4);
    num->booObligatorio = true;
    auto txt = campo("NOMBRE", "TXT", 5, 3);
    txt->booObligatorio = true;
    const FPFormatoPtr f = formato("F", {num, txt});
    // For a mandatory number, zero counts as empty, so 0000 fails. A blank before the 5 gives two
    // errors, as empty and as not numeric. For a mandatory text only the empty string fails; three
    // blanks pass.
    struct Caso {
        const char* numero;
        const char* texto;
        QStringList errores;
    } casos[] = {
        {"0000", "ab", {"Campo obligatorio vacío: 'IMPORTE'."}},
        {"12A", "ab", {"El campo 'IMPORTE' es númerico, pero tiene contenido alfanumérico: '12A'."}},
        {" 5", "ab",
         {"Campo obligatorio vacío: 'IMPORTE'.",
          "El campo 'IMPORTE' es númerico, pero tiene contenido alfanumérico: ' 5'."}},
        {"0012", "   ", {}},
        {"0012", "", {"Campo obligatorio vacío: 'NOMBRE'."}},
    };
    for (const Caso& k : casos) {
        vb::Collection datos, errores;
        datos.Add(QString(k.numero), "IMPORTE");
        datos.Add(QString(k.texto), "NOMBRE");
        EXPECT_EQ(f->booValidar(datos, errores, false, true), k.errores.isEmpty()) << k.numero;
        EXPECT_EQ(texts(errores), k.errores) << k.numero;
        // Run again without asking for the texts: the verdict has to be the same either way.
        vb::Collection sinTextos;
        EXPECT_EQ(f->booValidar(datos, sinTextos, false, false), k.errores.isEmpty()) << k.numero;
    }
    EXPECT_TRUE(c.h.messages().empty());
}

TEST(clsFPFichero, OutputValuesAndRecords) {
    Carpeta c;
    clsFPFichero d;
    agregar(d, formato("F", {campo("N", "NUM", 1, 2), campo("T", "TXT", 5, 2)}));
    agregar(d, formato("G", {campo("N", "NUM", 1, 5), campo("T", "TXT", 6, 4)}));
    // G is 5 digits plus 4 characters. Numbers are filled with zeros on the left and lose their
    // leading digits when too long, so 1234567 becomes 34567; texts are filled with blanks and cut
    // on the right, so abcdef becomes abcd.
    struct Caso {
        const char* numero;
        const char* texto;
        const char* registro;
    } casos[] = {
        {"42", "ab", "00042ab  "},      {"1234567", "abcdef", "34567abcd"},
        {nullptr, nullptr, "00000    "}, {"  7 ", "  ab  ", "00007ab  "},
    };
    for (const Caso& k : casos) {
        vb::Collection valores;
        // A null stands for a value that is not supplied, which gives zeros or blanks. The key is
        // lowercase to show that it still finds field N.
        if (k.numero) valores.Add(QString(k.numero), "n");
        if (k.texto) valores.Add(QString(k.texto), "T");
        EXPECT_EQ(d.strGenerarRegistro(" G ", valores), k.registro);
    }
    vb::Collection coma;
    coma.Add(QString("12,50"), "N");
    // The number is read up to the comma, so 12,50 is written as 00012. The box warns, but the
    // record is still produced.
    c.h.answerMessage(ui::Answer::OK, "Intenta asignar un valor no numérico '12,50' al campo 'N'.\r\n"
                                      "El valor que será asignado será: '12'");
    EXPECT_EQ(d.strGenerarRegistro("G", coma), "00012    ");
    EXPECT_EQ(c.h.messages().back().title, "Fichero con Formato Personalizado");

    EXPECT_EQ(d.strGenerarRegistro("F", vb::Collection()), "00    ");  // positions 3 and 4 stay blank
    c.h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(d.strGenerarRegistro("NO", vb::Collection()), "");
    EXPECT_EQ(c.h.messages().back().title, "Generar Registro");

    vb::Collection filasListado;
    d.ObtenerDatosFormato("G", filasListado);
    ASSERT_EQ(filasListado.Count(), 2);
    // The second row describes field T of G, which starts at 6 and is 4 long; the 9 expected in
    // column 4 agrees with 6 + 4 - 1.
    const auto fila = filasListado.collection(2);
    ASSERT_EQ(fila->Count(), 13);
    EXPECT_EQ(fila->Item(1).toString(), "G");
    EXPECT_EQ(fila->Item(2).toInt(), 2);
    EXPECT_EQ(fila->Item(4).toInt(), 9);
    EXPECT_EQ(fila->Item(13).toString(), "");
}

TEST(clsFPFichero, ImportsFormatsOfTheFileProcessor) {
    Carpeta c;
    tablaformatos::Base b;
    b.crear("T");
    for (const char* n : {"A", "B", "C"}) {
        // The QString makes this a comparison of text; two plain char pointers would be compared
        // by address.
        b.tipo("T", n);
        b.fila("T", {n, 2, "IMPORTE", n == QString("B") ? "CENT+-" : "NUM", 8, "", "", "27", "", "", "Importe"});
    }
    b.fila("T", {"D", 1, "GRUPO", "2", 1, "", "", "TAB"});
    b.fila("T", {"D", 2, "X", "NUM", 2, "", "", "0"});
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(b.db, "T"));

    clsFPFichero d;
    // The answers follow the order of the boxes: D comes before B because the import walks the
    // formats from the last to the first. The same walk leaves the keys as C, B, A.
    c.h.answerMessage(ui::Answer::OK, "No se puede importar el formato 'D' ya que contiene tablas.");
    c.h.answerMessage(ui::Answer::OK, "Campo de tipo no convertible 'CENT+-' , se asume TEXTO.\r\n Formato: B\r\n"
                                      " Campo: IMPORTE");
    // Skipping D for its table and turning the unknown type of B into text do not count as
    // failure.
    EXPECT_TRUE(d.booImportarFormato(p));
    EXPECT_EQ(d.colFormatos()->Keys(), (QStringList{"C", "B", "A"}));
    const FPFormatoPtr a = d.formatos().at(2);
    // The first field holds the record type: it is the key, its default is the format's name, and
    // it cannot be modified. IMPORTE therefore starts at position 2.
    const FPCampoPtr tipo = a->campos().at(0);
    EXPECT_TRUE(tipo->booClave);
    EXPECT_FALSE(tipo->booModificable);
    EXPECT_EQ(tipo->strValorDefecto, "A");
    EXPECT_EQ(a->campos().at(1)->strTipo, "NUM");
    EXPECT_EQ(a->campos().at(1)->lngPosicionInicial, 2);
    EXPECT_EQ(a->campos().at(1)->lngContador, 27);
    EXPECT_EQ(d.formatos().at(1)->campos().at(1)->strTipo, "TXT");
    EXPECT_EQ(a->lngNumero, 0);
    QString nombre;
    vb::Collection valores;
    // Recognition works at once on imported formats, with no save or load between: the leading A
    // equals the default of the key field.
    EXPECT_TRUE(d.booRecuperarValoresRegistro("A00001234", valores, nombre, false));
    EXPECT_EQ(nombre, "A");

    vb::Collection lista;
    // Lowercase a still means format A, so the clash with the imported one is found regardless of
    // case.
    lista.Add(QString("a"));
    c.h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(d.booImportarFormato(p, &lista));  // already there
    EXPECT_EQ(c.h.messages().back().title, "Importar Formato");
}

}  // namespace
