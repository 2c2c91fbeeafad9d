/*
 * Checks the text of the print file that a file-mode copy of the print processor writes. An empty
 * document comes first, then one with a page, a text and several pictures, compared as a whole
 * against a text built by hand. The copy's temporary folder is followed until Cerrar_DOC removes
 * it.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/F_PROCESADOR_DOC.h"

#include <QRegularExpression>

using fixtura::Definicion;

namespace {

// The print file with its date and time put as patterns.
QString contenido(const QString& fichero) {
    QString texto = QString::fromLatin1(testsupport::readFile(fichero));
    // A stamp of any other digit shape stays as it is and makes the comparison fail.
    texto.replace(QRegularExpression("FECHA='\\d\\d/\\d\\d/\\d{4}' HORA='\\d\\d:\\d\\d:\\d\\d'"),
                  "FECHA='DD/MM/YYYY' HORA='HH:MM:SS'");
    return texto;
}

const QString kDoc = "DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='V0100' VERSION_LIBRERIA='1.0.0' "
                     "TIPO_EJEMPLAR='A' REFERENCIA='REF7' FECHA='DD/MM/YYYY' HORA='HH:MM:SS'\r\n";

// The fixed fields mirror what the valor lambda passes: PY 200 and counter 5.
QString cam(const QString& px, const QString& valor, const QString& tipo) {
    return "CAM: PX='" + px + "' PY='200' VALOR='" + valor + "' TIPO='" + tipo +
           "' PARTIDA_CONTADOR='5' PARTIDA_NUMERO='0' PARTIDA_SECUENCIA='0' PARTIDA_TIPO='' PAGINA_DESGLOSE='0' "
           "TAG='' LISTA_MARCA='' LISTA_ID='' LISTA_TIPO='' LISTA_FTO_COMUN=''\r\n";
}

}  // namespace

TEST(ProcesadorDOC, FicheroDeImpresionDeUnDocumento) {
    Definicion def;
    auto pi = def.maestro();
    auto vacia = pi->objProcesadorImpresion_ModoFichero("A", "REF7", true, "", nullptr);
    vacia->FinalizarDocumento();
    EXPECT_EQ(contenido(vacia->strFicheroDOC()), kDoc);

    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "REF7", true, "", nullptr);
    F_PROCESADOR_DOC& doc = *copia->objProcesadorDOC();
    const QString codigo = def.tmp.file("VOVBMPRBC_E1_3000_900.BMP", "BM");
    const QString logo = def.tmp.file("LOGO.BMP", "BM");
    ASSERT_TRUE(doc.booCargarPreimpreso(def.carpetaWMF() + "/P9.SVG", "1", "Hoja", "V", "", "P9", "01"));
    const auto valor = [&](qint32 px, const QString& v, const QString& tipo) {
        return doc.booImprimirValor(px, 200, v, tipo, "5", 0, false, 0, "", "", "", "", "", false, 0, "");
    };
    EXPECT_TRUE(valor(100, "UNO", ""));
    // The lower-case type keeps the picture's own path in the file; the two upper-case ones below
    // are copied to the temporary folder and numbered 1 and 2.
    EXPECT_TRUE(valor(200, logo, "bmp"));
    EXPECT_TRUE(valor(300, codigo, "BMP"));
    EXPECT_TRUE(valor(400, logo, "BMP"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    // The missing picture raises one message and is not counted: five values are tried, yet
    // NUM_CAMPOS is 4.
    EXPECT_FALSE(valor(500, def.tmp.path("FALTA.BMP"), "BMP"));
    EXPECT_EQ(h.messages().size(), 1u);
    doc.NuevaPagina();
    // With no page loaded since the last call, this one adds nothing: a single PAG line is
    // expected.
    doc.NuevaPagina();
    copia->FinalizarDocumento();

    const QString carpeta = testsupport::texts(pi->colCarpetasTemporales()).last();
    const QString esperado =
        kDoc + "PAG: COD_PAGINA='P9' PREIMPRESO_WMF='" + def.carpetaWMF() +
        "/P9.SVG' NUM_CAMPOS='4' NUM_HOJA='1' DESCRIPCION='Hoja' GRUPO='' ID_CONTENIDO='' ORIENTACION='V' "
        "ESPECIAL='' IDENTIFICATIVO='P9' ID_PAG_FTO_COMUN='01'\r\n" +
        cam("100", "UNO", "TXT") + cam("200", logo, "bmp") +
        cam("300", carpeta + "/VOVBMPRBC_E1_3000_900_T0000001.BMP", "BMP") +
        cam("400", carpeta + "/T0000002_LOGO.BMP", "BMP");
    EXPECT_EQ(contenido(copia->strFicheroDOC()), esperado);
    EXPECT_TRUE(QFile::exists(carpeta + "/VOVBMPRBC_E1_3000_900_T0000001.BMP"));

    copia->Cerrar_DOC();
    EXPECT_FALSE(QFileInfo::exists(carpeta));
}
