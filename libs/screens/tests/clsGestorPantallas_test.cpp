/*
 * Loads the screen tables of a test database into the manager and checks the formats, interfaces
 * and window definitions it then holds. crear prepares the database with the given SQL,
 * booCargarGestorPantallas reads it, putting the year into the captions, and the lookups are made
 * on the result. A load replaces what the previous one left, so it can be repeated after the
 * tables change. A control whose format is missing only causes a warning, while a repeated name
 * makes the load fail.
 */
#include "libs/screens/tests/pantallasfixture.h"

#include <gtest/gtest.h>

namespace {

using Carga = pantallasfixture::Fixture;

// The caption of the window's own row (value 4 Spanish, 5 Basque).
QString caption(const DefinicionPantallaPtr& d, int valor) {
    // Value 6 holds the type of control, and the first FORM row is the one used. If there is none,
    // the text returned below makes the failed comparison explain itself.
    for (const QVariant& fila : *d->Controles())
        if (vb::toCollection(fila)->Item(6).toString() == u"FORM") return vb::toCollection(fila)->Item(valor).toString();
    return QStringLiteral("<no FORM row>");
}

TEST_F(Carga, LoadsFormatsBindingsAndCaptionsWithTheYear) {
    crear(pantallasfixture::kPrueba);
    ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
    EXPECT_EQ(pantallas.Formatos()->Count(), 5);
    EXPECT_EQ(pantallas.Interfaces()->Keys(), QStringList({QStringLiteral("F_PRUEBA"), QStringLiteral("GRID")}));
    // The interface's rows in the order of CONTROL and INDICE, under their binding keys.
    const InterfazPantallaPtr i = pantallas.Interfaz(QStringLiteral("f_prueba"));
    // The interface points back to the manager that loaded it.
    EXPECT_EQ(i->GestorPantallas(), &pantallas);
    EXPECT_EQ(i->Controles()->Keys().first(), QStringLiteral("EJ_TIPO"));
    // Binding keys are found in either letter case, and value 4 of the row is the name of the
    // control.
    EXPECT_EQ(i->Controles()->collection(QStringLiteral("ej_importe"))->Item(4).toString(), QStringLiteral("txt"));
    const DefinicionPantallaPtr d = pantallas.Definicion(QStringLiteral("F_PRUEBA"));
    EXPECT_EQ(caption(d, 4), QStringLiteral("Ventana de prueba 2015"));
    EXPECT_EQ(caption(d, 5), QStringLiteral("Proba leihoa 2015"));

    clsFormato f;
    // The format is copied into an object of the caller's, and its name is found in small letters
    // too.
    pantallas.CopiarFormato(QStringLiteral("imp"), f);
    EXPECT_EQ(f.strFormatoGenerico(), QStringLiteral("IMPORTE"));
    EXPECT_EQ(f.lngLongitud(), 21);
    EXPECT_TRUE(f.booPuntoComa());
    EXPECT_TRUE(pantallas.booExisteFormato(QStringLiteral(" cod5 ")));
    // An empty name counts as existing, so a control without a format is not an error.
    EXPECT_TRUE(pantallas.booExisteFormato(QString()));
    EXPECT_FALSE(pantallas.booExisteFormato(QStringLiteral("OTRO")));
    // Both parts are trimmed, put in capitals and joined with an underscore.
    EXPECT_EQ(pantallas.strClaveCampoInterfaz(QStringLiteral(" declarante"), QStringLiteral("nif ")),
              QStringLiteral("DECLARANTE_NIF"));
}

TEST_F(Carga, YearZeroLeavesTheMarkerAndASecondLoadReplacesTheFirst) {
    crear(pantallasfixture::kPrueba);
    // Year 0 means no replacement, so the marker stays in the caption as stored.
    ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 0));
    EXPECT_EQ(caption(pantallas.Definicion(QStringLiteral("F_PRUEBA")), 4),
              QStringLiteral("Ventana de prueba {$EJERCICIO$}"));

    // The interface rows lose their format along with the format table; otherwise they would name
    // formats that no longer exist and the second load would warn about them.
    ejecutar("DELETE FROM INTERFACES_PAN WHERE PANTALLA = 'GRID'; DELETE FROM INTERFACES_PAN_FORMATOS;"
             "UPDATE INTERFACES_PAN SET FORMATO = '';"
             "INSERT INTO DEFINICIONES_PAN VALUES ('OTRA', 'lbl', -1, 'a', 'b', 'LABEL');");
    ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2014));
    EXPECT_EQ(pantallas.Formatos()->Count(), 0);
    EXPECT_EQ(pantallas.Interfaces()->Keys(), QStringList({QStringLiteral("F_PRUEBA")}));
    EXPECT_EQ(pantallas.Definiciones()->Keys(), QStringList({QStringLiteral("F_PRUEBA"), QStringLiteral("OTRA")}));
    // The captions are read from the table again, marker included, so the second load can put in
    // another year.
    EXPECT_EQ(caption(pantallas.Definicion(QStringLiteral("F_PRUEBA")), 4), QStringLiteral("Ventana de prueba 2014"));
}

TEST_F(Carga, AMissingFormatWarnsOncePerRowAndTheLoadSucceeds) {
    crear(R"(
INSERT INTO INTERFACES_PAN VALUES
 ('F_A', 'EJ', 'NOMBRE', 'txt', 0, 'TEXTBOX', 'NADA', ''),
 ('F_A', 'EJ', 'NOTA', 'txt', 1, 'TEXTBOX', 'nada', ''),
 ('F_A', 'EJ', 'CODIGO', 'txtCodigo', -1, 'TEXTBOX', '', '');
)");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Three rows but two answers: the third has an empty format, which gives no warning.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].text, QStringLiteral("Error en el control 'txt(0) de la pantalla 'F_A: Su formato 'NADA' "
                                                   "no está definido en la tabla INTERFACES_PAN_FORMATOS."));
    // The message quotes the format as the row has it, in small letters here.
    EXPECT_EQ(h.messages()[1].text, QStringLiteral("Error en el control 'txt(1) de la pantalla 'F_A: Su formato 'nada' "
                                                   "no está definido en la tabla INTERFACES_PAN_FORMATOS."));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Cargar Interfaces"), QStringLiteral("Cargar Interfaces")}));
    // The two rows with a missing format are kept as bindings all the same.
    EXPECT_EQ(pantallas.Interfaz(QStringLiteral("F_A"))->Controles()->Count(), 3);
}

TEST_F(Carga, RepeatedNamesFailTheLoad) {
    // Names are compared without regard to case, so EJ with NOMBRE and ej with nombre make the
    // same key, even on controls with different indexes. The title of the box tells which part of
    // the load failed.
    struct Caso {
        const char* filas;
        const char* titulo;
    } casos[] = {
        // One binding twice, in other letter case.
        {"INSERT INTO INTERFACES_PAN VALUES ('F_A', 'EJ', 'NOMBRE', 'txt', 0, 'TEXTBOX', '', ''),"
         " ('F_A', 'ej', 'nombre', 'txt', 1, 'TEXTBOX', '', '');",
         "Cargar Interfaces"},
        // Two window names differing only in case.
        {"INSERT INTO DEFINICIONES_PAN VALUES ('F_A', 'lbl', -1, 'a', 'b', 'LABEL'), ('f_a', 'lbl2', -1, 'a', 'b', 'LABEL');",
         "Agregar elemento"},
        // One format twice.
        {"INSERT INTO INTERFACES_PAN_FORMATOS (FORMATO, FORMATO_GENERICO) VALUES ('F1', 'FECHA'), ('f1', 'HORA');",
         "Cargar Formatos"},
    };
    for (const Caso& c : casos) {
        // Each case needs a new database. The old one is closed first because an open file may
        // refuse to be removed, and crear would then meet the tables of the previous case.
        almacen.CerrarBD();
        QFile::remove(m_dir.filePath(QStringLiteral("DU.MDB")));
        crear(c.filas);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(pantallas.booCargarGestorPantallas(almacen, 2015)) << c.filas;
        EXPECT_EQ(testsupport::titles(h), QStringList({QString::fromUtf8(c.titulo)})) << c.filas;
    }
}

TEST_F(Carga, EmptyTablesLoadEmpty) {
    // Having no rows is a valid state, not a failure.
    crear("");
    EXPECT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
    EXPECT_TRUE(pantallas.Interfaces()->isEmpty() && pantallas.Definiciones()->isEmpty() && pantallas.Formatos()->isEmpty());
}

TEST_F(Carga, AFormatTheRecordRejectsIsStillFoundAndCopied) {
    // The kind is unknown, so the load reports it, but the row still counts as a format under its
    // name.
    crear("INSERT INTO INTERFACES_PAN_FORMATOS (FORMATO, FORMATO_GENERICO, LONGITUD) VALUES ('RARO', 'MONEDA', 4);");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Formato Genérico desconocido: 'MONEDA'"));
    ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
    EXPECT_TRUE(pantallas.booExisteFormato(QStringLiteral("raro")));
    clsFormato f;
    // Set before the copy because the format table has no such column: CopiarFormato replaces the
    // kind and must leave this 7 alone.
    f.lngNumeroMaximoDigitos(7);
    pantallas.CopiarFormato(QStringLiteral("RARO"), f);
    EXPECT_EQ(f.strFormatoGenerico(), QStringLiteral("MONEDA"));
    EXPECT_EQ(f.lngNumeroMaximoDigitos(), 7);
}

}  // namespace
