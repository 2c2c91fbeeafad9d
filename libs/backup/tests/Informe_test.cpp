/*
 * Checks the backup report from its parts up to the printed page: the row sort, the field
 * definitions, the list control, the form and the class that opens it. Rows travel as collections
 * counted from 1, while the Qt widgets count columns from 0. The form tests share a fixture with
 * two small databases, a settings file and a backup path; definitions from one database shape the
 * columns that queries on the other fill. Column widths pass through the settings file, so a later
 * form can pick up what an earlier one saved.
 */
#include "libs/backup/ClsLLamarInforme.h"
#include "libs/backup/F_INFORME_CS.h"
#include "libs/backup/clsCampoConsulta.h"
#include "libs/backup/clsListViewCopia.h"
#include "libs/backup/clsOrdenacion.h"
#include "libs/backup/tests/copiasupport.h"
#include "common/BFG_FINI.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using testsupport::TempFolder;

namespace {

// Keys are optional: value(i) gives an empty string past the end of the list instead of failing.
vb::CollectionPtr fila(const QStringList& valores, const QStringList& claves = {}) {
    auto f = vb::Collection::create();
    for (int i = 0; i < valores.size(); ++i) f->Add(valores.at(i), claves.value(i));
    return f;
}

// Here c counts from 1; the cast makes it a position in the collection.
QStringList columna(const vb::Collection& filas, int c) {
    QStringList out;
    for (const QVariant& v : filas) out << v.value<vb::CollectionPtr>()->Item(qsizetype(c)).toString();
    return out;
}

// A heap sort is not stable, and the order it leaves equal rows in is fixed here. With A, B, C
// equal, the first row changes places with the last (C, B, A), then with the second (B, C, A). A
// stable sort would fail this test.
TEST(clsOrdenacion, HeapSortOrdersAndLeavesEqualRowsAsTheHeapDoes) {
    struct Caso {
        const char* nombre;
        QStringList valores;
        QString tipo;
        bool descendente;
        QStringList esperado;  // column 1 after the sort
        QStringList etiquetas; // column 2 after the sort, when given
    } casos[] = {
        {"empty", {}, "STR", false, {}, {}},
        {"one row", {"x"}, "STR", false, {"x"}, {}},
        {"amounts", {"1234,50", "99", "-5"}, "IM", false, {"-5", "99", "1234,50"}, {}},
        {"amounts descending", {"1234,50", "99", "-5"}, "IMP", true, {"1234,50", "99", "-5"}, {}},
        {"leading number only", {"1.234,56", "2"}, "IM", false, {"1.234,56", "2"}, {}},
        {"character codes", {"a", "B", "Á", "z"}, "STR", false, {"B", "a", "z", "Á"}, {}},
        {"lower-case im is text", {"10", "9"}, "im", false, {"10", "9"}, {}},
        {"three equal rows", {"=", "=", "="}, "STR", false, {"=", "=", "="}, {"B", "C", "A"}},
        {"two equal rows", {"=", "="}, "STR", false, {"=", "="}, {"B", "A"}},
    };
    // "IM" and "IMP" compare as numbers read up to the first character that does not fit, so
    // "1.234,56" counts as 1.234 and comes before 2. Other types, "im" included, compare by
    // character code: "10" before "9", and "Á" after "z".
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        vb::Collection filas;
        const QStringList letras{"A", "B", "C", "D"};
        // The second column records each row's starting place. There are four letters, so a case
        // can have at most four rows.
        for (int i = 0; i < c.valores.size(); ++i) filas.Add(fila({c.valores.at(i), letras.at(i)}));
        clsOrdenacion().Ordenar(filas, c.tipo, 1, c.descendente);
        EXPECT_EQ(columna(filas, 1), c.esperado);
        if (!c.etiquetas.isEmpty()) {
            EXPECT_EQ(columna(filas, 2), c.etiquetas);
        }
    }
}

TEST(clsCampoConsulta, LoadsARowOfTheDefinitions) {
    const auto definicion = [](const char* alineacion, const char* visible, const char* longitud) {
        auto f = vb::Collection::create();
        const QStringList claves{"ORDEN", "CAMPO", "TIPO", "LONGITUD", "ALINEACION", "DES_CAS", "DES_EUS", "TIT_CAS",
                                 "TIT_EUS", "VISIBLE"};
        const QStringList valores{"1", " nif ", " str ", longitud, alineacion, "Des", "Des eus", "Título", "Izenburua",
                                  visible};
        // Keys and values are paired by index, so both lists must keep the same order and length.
        for (int i = 0; i < claves.size(); ++i) f->Add(valores.at(i), claves.at(i));
        return f;
    };
    struct Caso {
        const char* alineacion;
        const char* visible;
        const char* longitud;
        const char* idioma;
        qint32 codigo;
        bool booVisible;
        qint32 lngLongitud;
        const char* titulo;
    } casos[] = {
        {"d", "s", "1500", "C", 1, true, 1500, "Título"},
        {" c ", " S ", "12.5", "C", 2, true, 12, "Título"},
        {"I", "N", "", "c", 0, false, 0, "Izenburua"},
        {"", "", "abc", "", 0, false, 0, "Izenburua"},
        {"D", "x", "  7 0", "E", 1, false, 70, "Izenburua"},
    };
    // Alignment and visibility are trimmed and read in either case: D gives 1, C gives 2, the rest
    // 0, and only S is visible. The length is the leading whole number with spaces skipped: "12.5"
    // gives 12, "  7 0" gives 70, "abc" gives 0. The language is matched exactly, so "c" already
    // gets the Basque title.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alineacion);
        copias::clsCampoConsulta campo;
        campo.strIdioma = c.idioma;
        ASSERT_TRUE(campo.booCargar(*definicion(c.alineacion, c.visible, c.longitud)));
        EXPECT_EQ(campo.strNombre, "NIF");
        EXPECT_EQ(campo.strTipo, "STR");
        EXPECT_EQ(campo.lngColAlignment(), c.codigo);
        EXPECT_EQ(campo.booVisible, c.booVisible);
        EXPECT_EQ(campo.lngLongitud, c.lngLongitud);
        EXPECT_EQ(campo.strTitulo, c.titulo);
        EXPECT_EQ(campo.strCampoTabla(), "");
    }
    // The value is trimmed before use: blank becomes NULL, STR is quoted, and NUM goes in bare.
    // With alignment D and length 5, " ab " becomes "ab" padded on the left to five characters.
    copias::clsCampoConsulta campo;
    campo.strTipo = "STR";
    campo.strValorSeleccion = "   ";
    EXPECT_EQ(campo.strValorSQL(), "NULL");
    campo.strValorSeleccion = " abc ";
    EXPECT_EQ(campo.strValorSQL(), "'abc'");
    campo.strTipo = "NUM";
    EXPECT_EQ(campo.strValorSQL(), "abc");
    campo.lngLongitud = 5;
    campo.strAlinecion = "D";
    EXPECT_EQ(campo.strValorFormateado(" ab "), "   ab");

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    copias::clsCampoConsulta incompleto;
    auto sinTipo = definicion("D", "S", "1");
    sinTipo->Remove("TIPO");
    // A missing column makes the load show a message and return false. strAlinecion reads "D" even
    // so, which means callers must go by the return value and not by whether fields are filled.
    EXPECT_FALSE(incompleto.booCargar(*sinTipo));
    EXPECT_EQ(h.messages().at(0).title, "Cargar Valores de Campo");
    EXPECT_EQ(incompleto.strAlinecion, "D");
}

TEST(clsListViewCopia, AmountsAreFormattedAndTheFirstColumnStaysLeft) {
    QTreeWidget lista;
    clsListViewCopia l;
    l.Conectar(&lista, true, false);
    l.booAgregarColumna("Uno", 100, 1);
    l.booAgregarColumna("Dos", 100, 1);
    const struct {
        const char* celda;
        const char* vista;
    } casos[] = {{"1234,5", "1.234,50"}, {"2014", "2.014,00"}, {"0,5", "0,5"}, {"0", "0"}, {"12 abc", "12 abc"}, {"", " "}};
    // Whole and decimal numbers get thousands points and two decimals, but "0,5" and "0" stay as
    // they are, and so does "12 abc", which is not a number. Clear keeps the columns, so row 0 is
    // the one just added.
    for (const auto& c : casos) {
        l.Clear();
        ASSERT_TRUE(l.booAgregarFila(fila({c.celda, c.celda}), QString(), QString(), false, QString(), true));
        EXPECT_EQ(lista.topLevelItem(0)->text(1), c.vista) << c.celda;
        // Both columns were asked for with alignment 1, right; the first is left-aligned
        // regardless. The mask removes the vertical bits.
        EXPECT_EQ(lista.topLevelItem(0)->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(lista.topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
}

// The column widths go to the settings file and come back in another list.
TEST(clsListViewCopia, ColumnWidthsAreSavedAndRestored) {
    TempFolder dir;
    QTreeWidget lista, otraLista;
    clsListViewCopia l, otra;
    // Both lists get the same name and columns, since the name forms the section of the settings
    // file ("Copia - Configuracion").
    for (auto [vista, control] : {std::pair{&l, &lista}, std::pair{&otra, &otraLista}}) {
        vista->Conectar(control, true, false);
        vista->strNombre("Copia");
        vista->booAgregarColumna("Uno", 100, 1);
        vista->booAgregarColumna("Dos", 100, 1);
    }
    lista.setColumnWidth(0, 77);
    lista.setColumnWidth(1, 141);
    QString ini = dir.path("COPIA.INI");
    l.GuardarConfiguracion(ini);
    EXPECT_EQ(BFG_FINI::strLeerValorINI(ini, "Copia - Configuracion", "Columnas", "-"), "2");
    otra.CargarConfiguracion(ini);
    EXPECT_EQ(otraLista.columnWidth(0), 77);
    EXPECT_EQ(otraLista.columnWidth(1), 141);
}

// The report over a small read database and a small backed-up database.
struct Informe {
    TempFolder dir;
    QString lectura, copia, ini, fichero;
    Informe() {
        // The definitions are inserted as 2, 1, 3, so headings in the right order prove that ORDEN
        // decides it.
        lectura = copiasupport::crearBD(dir.path("DU.MDB"),
            "CREATE TABLE COPIASEGURIDAD_CAMPOS (ORDEN INTEGER, CAMPO TEXT, TIPO TEXT, LONGITUD INTEGER, "
            "ALINEACION TEXT, DES_CAS TEXT, DES_EUS TEXT, TIT_CAS TEXT, TIT_EUS TEXT, VISIBLE TEXT);"
            "INSERT INTO COPIASEGURIDAD_CAMPOS VALUES (2, 'NOMBRE', 'STR', 2400, 'I', '', '', 'Nombre', 'Izena', 'S'),"
            "(1, 'NIF', 'STR', 1500, 'I', '', '', 'NIF', 'IFZ', 'S'),"
            "(3, 'IMPORTE', 'IM', 1500, 'D', '', '', 'Importe', 'Zenbatekoa', 'S');");
        // The rows go in as B, A, C, so a sort that was not asked for would show. The presenter
        // view returns two rows to settle which one the form displays.
        copia = copiasupport::crearBD(dir.path("DA.MDB"),
            "CREATE TABLE D (NIF TEXT, NOMBRE TEXT, IMPORTE REAL);"
            "INSERT INTO D VALUES ('B', 'Beñat', 1234.5), ('A', 'Ana', 2014), ('C', 'Carmen', 0.5);"
            "CREATE VIEW RESUMEN_DECLARANTES AS SELECT NIF, NOMBRE, IMPORTE FROM D;"
            "CREATE VIEW RESUMEN_PRESENTADOR AS SELECT 'X1', 'Presentador', 'z' UNION ALL SELECT 'X2', 'Último', 'z';");
        ini = dir.path("GQ130_2014.ini");
        fichero = dir.file("copia.VOV", "x");
    }
    // Everything is set before Form_Load, which fills the list from it.
    void preparar(F_INFORME_CS& v, const QString& idioma, const QStringList& consultas = {"RESUMEN_DECLARANTES"}) {
        v.strBDE = copia;
        v.strBDL = lectura;
        v.strConfiguracion = ini;
        v.strRutaCs = fichero;
        v.strIdioma(idioma);
        v.colConsultas = consultas;
        v.Form_Load();
    }
};

QStringList cabeceras(const QTreeWidget& l) {
    QStringList out;
    for (int i = 0; i < l.columnCount(); ++i) out << l.headerItem()->text(i);
    return out;
}

// Unlike columna, c counts from 0 here, as the widget does.
QStringList celdas(const QTreeWidget& l, int c) {
    QStringList out;
    for (int i = 0; i < l.topLevelItemCount(); ++i) out << l.topLevelItem(i)->text(c);
    return out;
}

TEST(F_INFORME_CS, LanguagesOfTheTextsAndTheHeadings) {
    Informe f;
    const struct {
        const char* idioma;
        QStringList cabeceras;
        const char* titulo;
    } casos[] = {
        {"C", {"NIF", "Nombre", "Importe"}, "Informe de la Copia de Seguridad"},
        {"E", {"IFZ", "Izena", "Zenbatekoa"}, "Segurtasun-kopiaren txostena"},
        {"e", {"IFZ", "Izena", "Zenbatekoa"}, "Informe de la Copia de Seguridad"},
        {"", {"IFZ", "Izena", "Zenbatekoa"}, "Informe de la Copia de Seguridad"},
    };
    // Headings are Spanish only for exactly "C", while the window title is Basque only for exactly
    // "E". "e" matches neither, so it gets Basque headings under a Spanish title.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idioma);
        F_INFORME_CS v;
        f.preparar(v, c.idioma);
        EXPECT_EQ(cabeceras(*v.LtCS), c.cabeceras);
        EXPECT_EQ(v.windowTitle(), c.titulo);
        EXPECT_EQ(celdas(*v.LtCS, 0), QStringList({"B", "A", "C"}));
        EXPECT_EQ(celdas(*v.LtCS, 2), QStringList({"1.234,50", "2.014,00", "0,50"}));
        EXPECT_EQ(v.LblDato[0]->text(), f.fichero);
        EXPECT_TRUE(v.Lbl[4]->text().endsWith(" 3"));
        // Without the presenter query its block gives its place to the list.
        EXPECT_TRUE(v.Lbl[3]->isHidden());
        EXPECT_EQ(v.Lbl[2]->y(), v.Lbl[3]->y());
        if (QString(c.idioma) == "C" || QString(c.idioma) == "E") {
            v.resize(v.size());
            v.show();
            QCoreApplication::processEvents();
            const QString carpeta = QStringLiteral(GQ_BINARY_DIR) + "/screenshots";
            QDir().mkpath(carpeta);
            v.grab().save(carpeta + "/F_INFORME_CS_" + c.idioma + ".png");
        }
    }
    F_INFORME_CS conPresentador;
    f.preparar(conPresentador, "C", {"RESUMEN_DECLARANTES", "RESUMEN_PRESENTADOR"});
    EXPECT_FALSE(conPresentador.Lbl[3]->isHidden());
    // Of the presenter's two rows the last one is shown, its first two columns joined by two
    // spaces.
    EXPECT_EQ(conPresentador.LblDato[2]->text(), "X2  Último");
}

TEST(F_INFORME_CS, ColumnClicksSortAscendingDescendingAscending) {
    Informe f;
    F_INFORME_CS v;
    f.preparar(v, "C");
    v.show();
    QHeaderView* cabecera = v.LtCS->header();
    // The point is the middle of the section in the header's viewport coordinates, so the form
    // must already be shown for the geometry to hold.
    const auto pulsar = [&](int c) {
        const QPoint p(cabecera->sectionViewportPosition(c) + cabecera->sectionSize(c) / 2, cabecera->height() / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, p);
    };
    pulsar(0);
    EXPECT_EQ(celdas(*v.LtCS, 0), QStringList({"A", "B", "C"}));
    pulsar(0);
    EXPECT_EQ(celdas(*v.LtCS, 0), QStringList({"C", "B", "A"}));
    pulsar(0);
    EXPECT_EQ(celdas(*v.LtCS, 0), QStringList({"A", "B", "C"}));
    // A different column starts again at ascending, although the last click on the first one was
    // ascending too.
    pulsar(2);
    EXPECT_EQ(celdas(*v.LtCS, 2), QStringList({"0,50", "1.234,50", "2.014,00"}));
}

TEST(F_INFORME_CS, AnswersAndColumnWidthsKept) {
    Informe f;
    for (const auto respuesta : {ui::Answer::Yes, ui::Answer::No}) {
        ClsLLamarInforme informe;
        informe.strBDE = f.copia;
        informe.strBDL = f.lectura;
        informe.strConfiguracion = f.ini;
        informe.strRutaCs(f.fichero);
        informe.strIdioma = "C";
        EXPECT_TRUE(informe.booAgregarConsultas("RESUMEN_DECLARANTES"));
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, "");
        // The same query in lower case is a duplicate: it is refused with a message.
        EXPECT_FALSE(informe.booAgregarConsultas("resumen_declarantes"));
        EXPECT_EQ(h.messages().at(0).title, "Agregar Consultas");
        // This runs while the report is open. The confirmation is queued just before the click
        // that raises it, and the result returned is the one that click left in the dialog.
        h.answerDialog([&](QDialog& d) {
            auto& v = static_cast<F_INFORME_CS&>(d);
            v.LtCS->setColumnWidth(1, 123);
            h.answerMessage(respuesta, "perderá todos los datos");
            v.Cmd[0]->click();
            return d.result();
        });
        informe.MostrarFormularioInforme();
        EXPECT_EQ(informe.booAceptar, respuesta == ui::Answer::Yes);
        EXPECT_EQ(h.messages().back().title, "Informe de la Copia de Seguridad");
    }
    // The file counts columns from 1, so the widget's column 1 is "Columna2".
    EXPECT_EQ(BFG_FINI::strLeerValorINI(f.ini, "LtCS - Columna2", "Ancho", ""), "123");
    EXPECT_EQ(BFG_FINI::strLeerValorINI(f.ini, "LtCS - Configuracion", "Columnas", ""), "3");
    F_INFORME_CS otra;
    f.preparar(otra, "C");
    EXPECT_EQ(otra.LtCS->columnWidth(1), 123);
    otra.show();
    otra.close();
    EXPECT_FALSE(otra.booAceptar);
}

// The report's list on paper, read back from the PDF: the short title block,
// the list's own headings and present order, each column fitted to its width
// (cut when longer, amounts right-aligned, a width of 0 leaving the column out).
TEST(F_INFORME_CS, ListPrintedAsATextListing) {
    Informe f;
    F_INFORME_CS v;
    f.preparar(v, "C");
    // This call counts from 1: 3 is the amount, which gives the order C, B, A.
    v.LtCS_ColumnClick(3);  // by amount, ascending
    const QString pdf = f.dir.path("lista.pdf");
    v.objLista().DestinoImpresora(print::Target::pdf(pdf));
    // Each call prints over the same PDF and reads it back with pdftotext, which must be
    // installed. Blank lines are dropped and the rest trimmed, so the indexes below count printed
    // lines only.
    const auto imprimir = [&](std::initializer_list<int> anchuras) {
        auto anchos = vb::Collection::create();
        for (int a : anchuras) anchos->Add(a);
        v.objLista().Imprimir("Copia ñ", anchos, 1, "Courier New", 9);
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        QStringList lineas;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
            if (!l.trimmed().isEmpty()) lineas << l.trimmed().replace('\f', "");
        return lineas;
    };
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    QStringList lineas = imprimir({3, 4, 10});
    ASSERT_EQ(lineas.size(), 11) << lineas.join('\n').toStdString();
    // The rule is 30 dashes long: 17 for the three columns and 13 more around them.
    const QString separador(5 + 3 + 4 + 10 + 3 + 5, '-');
    EXPECT_EQ(lineas.at(0), separador);
    EXPECT_EQ(lineas.at(1), "Listado: Copia ñ");
    // The bold title lines come back with their padding squeezed.
    EXPECT_EQ(lineas.at(2).simplified(), "Fecha : " + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_TRUE(lineas.at(3).simplified().startsWith("Hora : ")) << lineas.at(3).toStdString();
    EXPECT_EQ(lineas.at(4), separador);
    EXPECT_EQ(lineas.at(5), "NIF Nomb Importe");
    EXPECT_EQ(lineas.at(6), separador);
    // Widths are in characters: "C" is padded to 3, "Carmen" cut to 4 and "0,50" pushed right
    // within 10, with one space between columns.
    EXPECT_EQ(lineas.at(7), "C   Carm       0,50");
    EXPECT_EQ(lineas.at(8), "B   Beña   1.234,50");
    EXPECT_EQ(lineas.at(9), "A   Ana    2.014,00");
    EXPECT_EQ(lineas.at(10), separador);

    // Kept beside the window pictures, to be looked at.
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR) + "/screenshots");
    // QFile::copy does not overwrite, so a picture from an earlier run has to go first.
    QFile::remove(QStringLiteral(GQ_BINARY_DIR) + "/screenshots/LtCS.pdf");
    QFile::copy(pdf, QStringLiteral(GQ_BINARY_DIR) + "/screenshots/LtCS.pdf");
    // Width 0 removes the column together with its separating space; the number of lines does not
    // change.
    lineas = imprimir({3, 0, 10});
    ASSERT_EQ(lineas.size(), 11);
    EXPECT_EQ(lineas.at(5), "NIF Importe");
    EXPECT_EQ(lineas.at(7), "C         0,50");
    EXPECT_TRUE(h.messages().empty());
}

}  // namespace
