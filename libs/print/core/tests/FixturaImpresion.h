/*
 * Builds in a temporary folder what a print processor needs to start: a database made from the
 * shipped schema and filled with two document definitions, plus an SVG image for the pages. The
 * constructor does this in a fixed order, schema first, then the rows, then the images with their
 * library entries. Tests create a Definicion, may change rows through db, and get a started
 * processor from maestro; datos makes the values they print on a page.
 */
#pragma once

// A small print definition in a database of the shipped layout, its page images
// and PDF library folder, for the processor, page, field and list tests.
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include "platform/print/printers.h"
#include "platform/print/surface.h"

#include <QFile>
#include <QProcess>

namespace fixtura {

// An A4 page image: a frame, a caption and two boxes.
inline QByteArray paginaSvg(const QString& titulo, bool apaisada = false) {
    // The viewBox has the same numbers as the size in millimetres, so the coordinates below are
    // millimetres on the sheet. The frame keeps 5 mm free on every side: 210 - 10 = 200 wide and
    // 297 - 10 = 287 high.
    const QByteArray w = apaisada ? "297" : "210";
    const QByteArray h = apaisada ? "210" : "297";
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "mm' height='" + h + "mm' viewBox='0 0 " + w +
           " " + h + "'><rect x='5' y='5' width='" + QByteArray::number(w.toInt() - 10) + "' height='" +
           QByteArray::number(h.toInt() - 10) +
           "' fill='none' stroke='#1a4f8b' stroke-width='0.5'/><text x='10' y='14' font-size='5' fill='#1a4f8b'>" +
           titulo.toUtf8() +
           "</text><rect x='15' y='30' width='60' height='8' fill='#e8eef7' stroke='#1a4f8b' stroke-width='0.3'/>"
           "<rect x='15' y='50' width='60' height='8' fill='#e8eef7' stroke='#1a4f8b' stroke-width='0.3'/></svg>";
}

// Members are destroyed in reverse order, so db is let go before the temporary folder that holds
// its file.
struct Definicion {
    testsupport::TempFolder tmp;
    BFG_BAS::DatabasePtr db;

    QString carpetaWMF() const { return tmp.path("_WMF"); }

    Definicion() {
        db = dao::DBEngine().CreateDatabase(tmp.path("DU130R14.MDB"));
        QFile schema(QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/schema.sql"));
        // ASSERT can't be used in a constructor, so a schema that doesn't open is reported here
        // and the inserts that follow fail for lack of tables.
        EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
        db->ExecuteScript(QString::fromUtf8(schema.readAll()));
        // The rows carry the irregular cases on purpose. P10 is inserted before P9 and also sorts
        // before it as text, so just ORDEN (9 and 10) puts them right. Flags and marks come with
        // stray blanks and mixed case, such as ' a ' and 'adm=s, net = n'. The field with counter
        // 99 has no row in PARTIDAS MAESTRO, and the list is l1 in its own table but L1 in the
        // fields.
        db->ExecuteScript(QStringLiteral(
            "INSERT INTO MI_DEFIMP_DOCUMENTOS VALUES ('130', 'Modelo 130', '130 eredua', 'adm , net'),"
            "  ('DA', 'Datos adicionales', 'Datu gehigarriak', '');"
            "INSERT INTO MI_DEFIMP_PAGINAS (ID_DOCUMENTO, ID_PAGINA, ORDEN, DES_CAS, DES_EUS, FIC_CAS, FIC_EUS,"
            "  NUM_HOJA, ID_PAG_FTO_COMUN, ORIENTACION, ANEXO, ESPECIAL, VITAL, TAG, INICIO_DECLARACION, MARCAS)"
            " VALUES ('130', 'P10', 10, 'Hoja diez', 'Hamar orria', 'P10.SVG', 'P10E.SVG', '2', '', 'h', '', '', 'S',"
            "   '', '', 'ADM'),"
            "  ('130', 'P9', 9, 'Hoja nueve', 'Bederatzi orria', 'P9.SVG', 'P9E.SVG', '1', '01', '', 'N', '', 'x',"
            "   '', 'S', 'adm=s, net = n'),"
            "  ('130', 'A1', 11, 'Anexo', 'Eranskina', 'A1.SVG', '', '3', '', '', ' a ', '', '', '', '', ''),"
            "  ('130', 'x null:1', 12, 'Nula', 'Nulua', 'NULO.SVG', '', '9', '', '', '', '', '', '', '', 'XYZ=S'),"
            "  ('DA', 'DA1', 1, 'Escrito', 'Idazkia', 'DA1.SVG', '', '1', '', '', '', '', 'S', '', '', '');"
            "INSERT INTO [PARTIDAS MAESTRO] VALUES (7, 101, 'IM'), (8, 102, 'TX'), (20, 201, 'IM'), (21, 202, 'IM'),"
            "  (30, 301, 'TX');"
            "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, ALINEACION,"
            "  VITAL, TABLA, TAG, LST_ID, LST_VITAL, LST_TIPO, LST_FTO_COMUN)"
            " VALUES ('130', 'P9', 1000, 2000, 7, 12, 'I', 'D', '', '', '', '', '', '', ''),"
            "  ('130', 'P9', 1000, 1200, 8, 20, 'T', '', 'N', '', 'T8', '', '', '', ''),"
            "  ('130', 'P9', 500, 900, 99, 5, 'T', '', '', '', '', '', '', '', ''),"
            "  ('130', 'P9', 1000, 5000, 20, 10, 'I', 'D', '', 'S', '', 'L1', '', 'DETALLE', ''),"
            "  ('130', 'P9', 3000, 5000, 21, 10, 'I', 'D', '', 'S', '', 'L1', '', 'TOTAL', ''),"
            "  ('130', 'P10', 1000, 2000, 30, 10, 'T', '', '', '', '', '', '', '', '');"
            "INSERT INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, CONTADOR, NUM_LINEAS, SALTO,"
            "  ORIENTACION, ID_PAGINA_ADICIONAL, ADI_PX, ADI_PY, ADI_NUM_LINEAS, SUBL_NUMERO, SUBL_SALTO, SUBL_TIPO,"
            "  CAMPO_LIBRE) VALUES ('130', 'P9', 'l1', NULL, 10, 200, '', 'A1', 800, 1500, 20, 0, 0, 'simple', '');"
            "INSERT INTO MI_MENSAJES_PROIMP VALUES ('1', 'Imprimir', 'Inprimatu');"
            "INSERT INTO MI_BIBLIOTECAS_PDF_MAESTRO VALUES ('DO14', 'Modelo 130', '_WMF', '');"));
        // Page images are named in capitals: the definitions give their names upper-cased.
        const QStringList paginas = {"P9", "P10", "A1", "NULO", "DA1", "P9E", "P10E"};
        for (int i = 0; i < paginas.size(); ++i) {
            // The library entries are numbered from 1 in the order of the names above, so P9.SVG
            // is 1 and P10E.SVG is 7.
            db->Execute(QStringLiteral("INSERT INTO MI_BIBLIOTECAS_PDF_METAFILES VALUES ('DO14', ?, ?)"),
                        {i + 1, paginas[i] + ".SVG"});
            // startsWith also takes in P10E, so both language versions of that page are landscape.
            tmp.file("_WMF/" + paginas[i] + ".SVG", paginaSvg("Hoja " + paginas[i], paginas[i].startsWith("P10")));
        }
    }

    // A started master on this definition.
    std::unique_ptr<ClsProcesadorImpresion> maestro(const QString& documento = "130", const QString& idioma = "C",
                                                    qint32 revision = 0) {
        // The processor reads page images from this object's folder, so the Definicion must
        // outlive it. A revision of 1 gives a development build, which marks the pages it prints;
        // 0 gives a released one.
        auto pi = std::make_unique<ClsProcesadorImpresion>();
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value; a
        // processor that failed to start is still returned.
        EXPECT_TRUE(pi->booIniciar(db, idioma, documento, carpetaWMF(), " red13014 ", 1, 0, revision));
        return pi;
    }
};

// The values of a page, keyed "K_" and counter.
inline vb::CollectionPtr datos(std::initializer_list<std::pair<int, QString>> valores) {
    auto d = vb::Collection::create();
    // Add takes the value first and the key second: {7, "X"} is stored as X under K_7.
    for (const auto& [contador, valor] : valores) d->Add(valor, "K_" + QString::number(contador));
    return d;
}

}  // namespace fixtura
