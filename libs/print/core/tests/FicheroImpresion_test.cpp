/*
 * Checks the text format of the print file in both directions. Documents, pages and fields are
 * built as collections of properties and written through FicheroTexto, one record to a line. The
 * lines are then compared with a reference file, or split into type and rest and turned back into
 * properties. Mistakes such as a repeated or unknown property raise a message box, so those tests
 * queue the answers first and then look at the titles of the boxes.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/FicheroTexto.h"
#include "platform/testmain/testsupport.h"

using namespace B_FUN_IMAGEN;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

QString golden(const char* name) { return QStringLiteral(GQ_SOURCE_DIR "/libs/print/core/tests/data/") + name; }

vb::CollectionPtr registroCon(vb::CollectionPtr registro, std::initializer_list<std::pair<const char*, QString>> v) {
    // With a third argument strPropiedadObjeto sets the property instead of reading it.
    for (const auto& [nombre, valor] : v) strPropiedadObjeto(registro, QString::fromLatin1(nombre), valor);
    return registro;
}

vb::CollectionPtr pagina(std::initializer_list<std::pair<const char*, QString>> v) {
    vb::CollectionPtr p = colNuevaPagina();
    // The result can be dropped: the properties are set in the page's own PROPIEDADES collection,
    // not in a copy.
    registroCon(p->collection("PROPIEDADES"), v);
    return p;
}

// The properties of a record as NAME=VALUE texts, in order.
QStringList valores(const vb::CollectionPtr& registro) {
    QStringList out;
    // A null record gives a marker text, so it can't be mistaken for a record without properties,
    // which gives an empty list.
    if (!registro) return {QStringLiteral("<nada>")};
    for (const QVariant& v : *registro) {
        const auto e = vb::toCollection(v);
        // The name is trimmed and upper-cased before comparing, but the value stays exactly as it
        // was read.
        out << e->Item("PROPIEDAD").toString().trimmed().toUpper() + u'=' + e->Item("VALOR").toString();
    }
    return out;
}

// Writes the small two-page document of the golden file.
void escribirDosPaginas(const QString& ruta) {
    const auto doc = registroCon(colNuevoRegistroDOC(), {{"CODIGO_APLICACION", "RED13014"},
                                                          {"VERSION_APLICACION", "V0100"},
                                                          {"VERSION_LIBRERIA", "1.0.0"},
                                                          {"TIPO_EJEMPLAR", "A"},
                                                          {"REFERENCIA", QString::fromUtf8("ESPAÑA O'BRIEN")},
                                                          {"FECHA", "14/12/2026"},
                                                          {"HORA", "10:15:00"}});
    FicheroTexto f;
    // A failing ASSERT leaves just this helper; the calling test goes on and fails on the file's
    // content.
    ASSERT_TRUE(booIniciarFicheroDOC(f, ruta, doc));
    auto p1 = pagina({{"COD_PAGINA", "13001"}, {"PREIMPRESO_WMF", "/wmf/13001.svg"}, {"NUM_HOJA", "1"},
                      {"DESCRIPCION", "Hoja 1"}, {"ORIENTACION", "V"}, {"IDENTIFICATIVO", "13001"},
                      {"ID_PAG_FTO_COMUN", "01"}});
    // The line break and the Ñ are there for the reading test: CR and LF must each come back as a
    // blank.
    AgregarCampo(p1, 1000, 2000, QString::fromUtf8("NUÑEZ\r\nLINEA DOS"), "TXT", "101", "1", 0, "IM", "", "", "",
                 "", false, 0, "");
    // Double quotes could end a value early, so they too are written as blanks; the lower-case
    // list type must come back in capitals.
    AgregarCampo(p1, 3000, 4000, "DICE \"HOLA\"", "MBO", "", "", 2, "", " s ", "l1", "simple", "", false, 1, "");
    ASSERT_TRUE(booAgregarPagina(f, p1, nullptr, nullptr));
    auto p2 = pagina({{"COD_PAGINA", "13002"}, {"PREIMPRESO_WMF", "/wmf/13002.svg"}, {"NUM_HOJA", "2"},
                      {"DESCRIPCION", QString::fromUtf8("Ω 2")}, {"ORIENTACION", "H"},
                      {"ESPECIAL", "NOIMPRIMIBLE"}, {"IDENTIFICATIVO", "13002"}});
    ASSERT_TRUE(booAgregarPagina(f, p2, nullptr, nullptr));
    f.cerrar();
}

}  // namespace

TEST(FicheroImpresion, DocumentoDeDosPaginasIgualAlFicheroDeReferencia) {
    TempFolder tmp;
    escribirDosPaginas(tmp.path("DOC.TXT"));
    const QByteArray escrito = readFile(tmp.path("DOC.TXT"));
    // Bytes are compared, not decoded text, so the encoding and the order of the properties count
    // as well.
    EXPECT_EQ(escrito, readFile(golden("dos_paginas.txt")));
    // Ñ is the single byte D1 and the apostrophe has become a blank. The literal is split because
    // the A after \xD1 would otherwise be read as another hexadecimal digit.
    EXPECT_TRUE(escrito.contains("ESPA\xD1" "A O BRIEN"));
}

TEST(FicheroImpresion, RegistroVacioYDestinoEnMemoria) {
    auto destino = vb::Collection::create();
    // Without a file the finished line is added to the collection given as destination, where it
    // is item 1.
    ASSERT_TRUE(booGenerarRegistro(nullptr, "CAM", colNuevoRegistroCAM(), destino));
    EXPECT_EQ(destino->Item(1).toString(),
              "CAM: PX='' PY='' VALOR='' TIPO='' PARTIDA_CONTADOR='' PARTIDA_NUMERO='' PARTIDA_SECUENCIA='' "
              "PARTIDA_TIPO='' PAGINA_DESGLOSE='' TAG='' LISTA_MARCA='' LISTA_ID='' LISTA_TIPO='' "
              "LISTA_FTO_COMUN=''");
    EXPECT_EQ(colNuevoRegistroPAG()->collection("ID_PAG_FTO_COMUN")->Item("DESCRIPCION_PROPIEDAD").toString(),
              QString::fromUtf8("Id.Pág formato común"));
}

TEST(FicheroImpresion, FicheroQueNoSePuedeCrear) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    FicheroTexto f;
    TempFolder tmp;
    // The folder no/existe was not created, so the file can't be opened for writing; the call
    // returns false after one box.
    EXPECT_FALSE(booIniciarFicheroDOC(f, tmp.path("no/existe/DOC.TXT"), colNuevoRegistroDOC()));
    EXPECT_EQ(testsupport::titles(h), QStringList{"booIniciarFicheroDOC"});
}

TEST(FicheroImpresion, LecturaDeLineas) {
    struct Caso {
        const char* linea;
        bool esRegistro;
        const char* tipo;
        QStringList propiedades;
        int avisos;  // boxes of a repeated property
    };
    // The first colon ends the type, so HORA='10:15:00' stays whole. Either kind of quote may
    // close a value, a value left open is dropped, and a repeated name keeps its first value:
    // PX='1' px='2' leaves PX=1 and raises one box.
    const Caso casos[] = {
        {"cam : px = '10' Valor ='A:B=C' ", true, "CAM", {"PX=10", "VALOR=A:B=C"}, 0},
        {"DOC: HORA='10:15:00'", true, "DOC", {"HORA=10:15:00"}, 0},
        {"CAM: PX=\"10\" PY='20\"", true, "CAM", {"PX=10", "PY=20"}, 0},
        {"CAM: PX='10' PY='20", true, "CAM", {"PX=10"}, 0},
        {"CAM: PX='1' px='2' PY='3'", true, "CAM", {"PX=1", "PY=3"}, 1},
        {"CAM:", true, "CAM", {}, 0},
        {"CAM PX='1'", false, "", {}, 0},
        {":PX='1'", false, "", {}, 0},
    };
    for (const Caso& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        for (int i = 0; i < c.avisos; ++i) h.answerMessage(ui::Answer::OK);
        // Both texts start as x, so a rejected line must be seen to empty them.
        QString tipo = "x";
        QString resto = "x";
        EXPECT_EQ(booDescomponerRegistroImpresion(c.linea, tipo, resto), c.esRegistro) << c.linea;
        EXPECT_EQ(tipo, c.tipo) << c.linea;
        if (!c.esRegistro) {
            EXPECT_TRUE(resto.isEmpty());
            continue;
        }
        EXPECT_EQ(valores(colObtenerValoresRegistro(resto)), c.propiedades) << c.linea;
        EXPECT_EQ(testsupport::titles(h), QStringList(c.avisos, "AgregarPropiedad")) << c.linea;
    }
}

TEST(FicheroImpresion, LoEscritoSeLeeIgualSalvoLosCambiosDeclarados) {
    TempFolder tmp;
    escribirDosPaginas(tmp.path("DOC.TXT"));
    FicheroTexto f;
    f.abrir(tmp.path("DOC.TXT"), FicheroTexto::Modo::Lectura);
    // The two lines ahead of the first field's record are read and dropped.
    f.leerLinea();
    f.leerLinea();
    QString tipo, resto;
    ASSERT_TRUE(booDescomponerRegistroImpresion(f.leerLinea(), tipo, resto));
    // The property is found although it is asked for in lower case and with blanks around it.
    EXPECT_EQ(strPropiedadObjeto(colObtenerValoresRegistro(resto), " valor "), QString::fromUtf8("NUÑEZ  LINEA DOS"));
    ASSERT_TRUE(booDescomponerRegistroImpresion(f.leerLinea(), tipo, resto));
    const auto cam = colObtenerValoresRegistro(resto);
    EXPECT_EQ(strPropiedadObjeto(cam, "VALOR"), "DICE  HOLA ");
    EXPECT_EQ(strPropiedadObjeto(cam, "LISTA_TIPO"), "SIMPLE");
    // Properties written empty are read back too, so the record keeps its 14.
    EXPECT_EQ(cam->Count(), 14);
}

TEST(FicheroImpresion, PropiedadQueFalta) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The message quotes the name as it was asked for, with its blanks and its case.
    h.answerMessage(ui::Answer::OK, "No se encontró la propiedad ' Nada '.");
    h.answerMessage(ui::Answer::OK, "No se encontró la lista de propiedades de la página.");
    auto cam = colNuevoRegistroCAM();
    EXPECT_EQ(strPropiedadObjeto(cam, " Nada "), "");
    EXPECT_EQ(strPropiedadPagina(nullptr, "PX"), "");
    // Setting px changes the existing PX in place: it is still the first key.
    strPropiedadObjeto(cam, "px", "7");
    EXPECT_EQ(cam->KeyAt(1), "PX");
    EXPECT_EQ(strPropiedadObjeto(cam, "PX"), "7");
}
