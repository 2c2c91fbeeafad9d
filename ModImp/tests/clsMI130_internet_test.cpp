/*
 * Checks clsMI130 from the computed print values to what is printed or filed: pictures are drawn,
 * read back with ZXing and compared with the text or record kept beside them. Each test builds an
 * Ejecucion, which wires one handler to its own environment, log and folders, and whose
 * declaracion() computes the values the later steps read. The filing tests follow a fixed order:
 * booAcumularDeclaracionInternet for each declaration, content written to the file it names, the
 * joint check that fills the header, the run's number, and finally booGenerarFicheroInternet. The
 * remaining tests break one condition at a time and look at the log and at what is left behind.
 */
#include "ModImp/clsDeclaracion130.h"
#include "ModImp/clsMI130.h"
#include "ModImp/tests/Entorno130.h"
#include "libs/printsupport/clsGestor_XML.h"
#include "libs/tools/clsCompresorPkware.h"
#include "libs/tools/clsPDF.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QImage>

#include <ZXing/ReadBarcode.h>

namespace {

using entorno::Entorno;
using entorno::poner;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// A run's declaration handler with its module folder and temporary folder private to the test.
struct Ejecucion {
    // The F_INTERNET parameter is what makes this an internet run; a print run leaves it unset.
    // The text in cambios is SQL handed to the environment, so a test can alter layouts before the
    // handler uses them.
    explicit Ejecucion(bool internet, const QString& cambios = QString()) : e(cambios) {
        EXPECT_TRUE(e.cargado);
        if (internet) e.parametros.strParametro(QStringLiteral("F_INTERNET"), modulo.path(QStringLiteral("2015_T_1.130")));
        // The handler keeps addresses of these members and does not own them, so they have to
        // outlive it.
        m.objGestorObjetos = &e.objetos;
        m.objGestorParametros = &e.parametros;
        m.objGestorMensajes = &e.mensajes;
        m.objGestorErrores = &e.log;
        m.objProcesadorPDF = &e.pdf;
        m.objGestorXML = &xml;
        m.strCarpetaModulo = modulo.dir.path();
        xml.strVOVNET = modulo.path(QStringLiteral("VOVNET.TXT"));
        // Both limits leave room for the ordinary tests. The writer failure test crosses each one
        // on purpose, with 101 declarations or with the size lowered to 100.
        xml.lngMaxTamano = 2000000;
        xml.lngMaxDeclaraciones = 100;
        EXPECT_TRUE(xml.booCargarFormato(e.db, QStringLiteral("MI_FORMATO_XML")));
    }
    // A declaration with its print values computed.
    vb::CollectionPtr declaracion(const QString& nif = QStringLiteral("12345678Z"), bool internet = false) {
        // The NIF goes in before the values are computed, so whatever is derived from it belongs
        // to this declarant and not to the example's.
        auto d = entorno::declaracionEjemplo(e.objetos);
        poner(e.objetos, d, "DECLARANTE", "NIF", nif);
        EXPECT_TRUE(m.booObtenerValoresCalculados(d, internet, true));
        return d;
    }
    // Reads one of the OTROS values, where the picture paths and barcode texts are stored; an
    // empty string is how the tests recognise a picture that was left out.
    QString valor(const vb::CollectionPtr& d, const char* p) {
        return ValoresDeclaracion::strValor(e.objetos, d, QStringLiteral("OTROS"), QString::fromLatin1(p));
    }

    // The declaration order matters: temporal must exist before t takes its path, and the variable
    // is set before the environment and the handler are built. Destruction runs backwards, so m
    // goes before the objects it points to.
    TempFolder modulo, temporal;
    ScopedEnv t{"GQ130_TEMP_DIR", temporal.dir.path()};
    Entorno e;
    clsGestor_XML xml;
    clsMI130 m;
};

// Undoes the encoder's work: decodes the PDF417 picture, writes the bytes to a file, expands them
// and drops the 100 bytes of the control record. If nothing is decoded the result is empty,
// because mid(100) of a shorter array gives an empty one, and the caller's comparison fails.
QByteArray leerBloque(const QString& bmp, const TempFolder& dir) {
    const QImage img = QImage(bmp).convertToFormat(QImage::Format_Grayscale8);
    // Tripling both sides gives the reader several pixels for each narrow bar. The view below only
    // refers to these pixels, so big has to stay alive until the read is done.
    const QImage big = img.scaled(img.width() * 3, img.height() * 3);
    // The row stride is passed because QImage pads rows to a multiple of four bytes: a grey row
    // 301 pixels wide takes 304 bytes, and without the stride each row would be read shifted.
    ZXing::ImageView vista(big.constBits(), big.width(), big.height(), ZXing::ImageFormat::Lum, int(big.bytesPerLine()));
    ZXing::DecodeHints pistas;
    pistas.setFormats(ZXing::BarcodeFormat::PDF417);
    pistas.setTryHarder(true);
    const auto r = ZXing::ReadBarcode(vista, pistas);
    // The raw bytes are taken, not the text: the content is compressed, and a character conversion
    // would corrupt it before it is expanded.
    const QString pk = dir.file(QStringLiteral("leido.pk"), QByteArray(reinterpret_cast<const char*>(r.bytes().data()),
                                                                        int(r.bytes().size())));
    EXPECT_TRUE(clsCompresorPkware().bPKWExtract(pk, dir.path(QStringLiteral("con_rc.txt"))));
    const QByteArray todo = testsupport::readFile(dir.path(QStringLiteral("con_rc.txt")));
    return todo.mid(100);  // past the control record
}

// Searches for Code 128 only and returns the decoded text, without the scaling that leerBloque
// needs. The row stride is passed for the same reason as there.
QString leerEAN(const QString& bmp) {
    const QImage gris = QImage(bmp).convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum, int(gris.bytesPerLine()));
    ZXing::DecodeHints pistas;
    pistas.setFormats(ZXing::BarcodeFormat::Code128);
    pistas.setTryHarder(true);
    const auto r = ZXing::ReadBarcode(vista, pistas);
    return QString::fromStdString(r.text());
}

// ---------------------------------------------------------------------------
// PDF417 block

TEST(MI130Pdf417, APrintRunEncodesTheRecordInTheOemCodePage) {
    Ejecucion x(false);
    auto d = x.declaracion();
    // The Ñ makes the code page visible: it is byte A5 in the OEM page and D1 in the ANSI one,
    // while plain letters are equal in both.
    poner(x.e.objetos, d, "DECLARANTE", "NOMBRE", QStringLiteral("IBAÑEZ LOPEZ, JUAN"));
    auto bloques = vb::Collection::create();
    // Listed after the values are computed, so a difference can come only from
    // booObtenerFicheroPDF.
    const QStringList antes = QDir(x.temporal.dir.path()).entryList(QDir::Files);
    ASSERT_TRUE(x.m.booObtenerFicheroPDF(d, false, true, bloques));
    const QString bmp = x.valor(d, "PDF_BMP_01");
    ASSERT_FALSE(bmp.isEmpty());
    // Only the block's picture is new there: the encoder's input is gone.
    QStringList despues = QDir(x.temporal.dir.path()).entryList(QDir::Files);
    despues.removeAll(QFileInfo(bmp).fileName());
    EXPECT_EQ(despues, antes);
    // The block is expanded in the module folder, which keeps the reader's own files out of the
    // temporary folder compared above.
    const QByteArray leido = leerBloque(bmp, x.modulo);
    const QByteArray copia = testsupport::readFile(x.modulo.path(QStringLiteral("VOVPDF.TXT")));
    EXPECT_EQ(leido, copia);
    // The literal is split because a hexadecimal escape takes all the hex digits that follow;
    // unsplit, the E of EZ would become part of the number.
    EXPECT_TRUE(leido.contains("IBA\xA5" "EZ LOPEZ, JUAN"));
    // The collected text is already converted: its ANSI bytes are the OEM bytes of the record, A5
    // for the Ñ included. The CR LF belongs to the record in the file and is missing from the
    // collected text.
    EXPECT_EQ(win::toAnsi(bloques->Item(QStringLiteral("1")).toString()) + "\r\n", leido);
    // The record opens with the model, 130, followed by the year, 2015.
    EXPECT_TRUE(leido.startsWith("1302015"));
}

TEST(MI130Pdf417, AnInternetRunKeepsTheRecordAsBuiltAndTheLastDeclarationsInput) {
    Ejecucion x(true);
    QString ultimo;
    // The third name is in lower case and has an accent beyond ASCII, so both a change to upper
    // case and a conversion to the OEM page would show in the last record.
    for (const char* nombre : {"UNO, A B", "DOS, A B", "Ibañez, tres"}) {
        auto d = x.declaracion();
        poner(x.e.objetos, d, "DECLARANTE", "NOMBRE", QString::fromUtf8(nombre));
        auto bloques = vb::Collection::create();
        ASSERT_TRUE(x.m.booObtenerFicheroPDF(d, true, true, bloques));
        ultimo = bloques->Item(QStringLiteral("1")).toString();
    }
    EXPECT_TRUE(ultimo.contains(QStringLiteral("Ibañez, tres")));
    // Equality with the last record alone shows that VOVPDF.TXT is rewritten for each declaration;
    // with appending, the first two records would be there as well.
    EXPECT_EQ(win::fromAnsi(testsupport::readFile(x.modulo.path(QStringLiteral("VOVPDF.TXT")))), ultimo + QStringLiteral("\r\n"));
}

TEST(MI130Pdf417, ARecordTooLongForOneBlockLeavesThePictureOut) {
    // The name's field is widened to 3000 characters so that the long name reaches the record
    // instead of being limited by the usual layout.
    Ejecucion x(false, QStringLiteral("UPDATE MI_FORMATO_PDF SET LONGITUD = 3000 WHERE TIPO_REG = 'PDF130' AND NOMBRE = 'NOMBRE';"));
    auto d = x.declaracion();
    // A name that does not compress: the record cannot fit one symbol.
    QString nombre;
    // A fixed seed gives the same name on each run, with the unsigned product wrapping at 32 bits.
    // The letter comes from the upper half because the low bits of such a generator repeat after
    // few steps. With 26 letters a character carries about 4.7 bits, so 3000 need some 1760 bytes
    // even when packed ideally, while one PDF417 symbol holds at most 1108.
    quint32 semilla = 12345;
    for (int i = 0; i < 3000; ++i) {
        semilla = semilla * 1103515245u + 12345u;
        nombre += QChar(u'A' + (semilla >> 16) % 26);
    }
    poner(x.e.objetos, d, "DECLARANTE", "NOMBRE", nombre);
    auto bloques = vb::Collection::create();
    // A record that does not fit is no failure of the step: it returns true, the record is still
    // collected, and only the picture's path stays empty.
    EXPECT_TRUE(x.m.booObtenerFicheroPDF(d, false, true, bloques));
    EXPECT_EQ(x.valor(d, "PDF_BMP_01"), QString());
    EXPECT_EQ(bloques->Count(), 1);
}

TEST(MI130Pdf417, ARecordThatCannotBeBuiltIsNeverEncoded) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    // With no rows in the layout there is nothing to build a record from, which separates this
    // failure from the one above: the step returns false and collects no block.
    Ejecucion x(false, QStringLiteral("DELETE FROM MI_FORMATO_PDF;"));
    auto d = x.declaracion();
    auto bloques = vb::Collection::create();
    EXPECT_FALSE(x.m.booObtenerFicheroPDF(d, false, true, bloques));
    EXPECT_EQ(x.valor(d, "PDF_BMP_01"), QString());
    EXPECT_EQ(bloques->Count(), 0);
    // The failure is also shown to the user; the scripted handler answers in place of a window and
    // keeps the title.
    EXPECT_TRUE(testsupport::titles(h).contains(QStringLiteral("Obtener Fichero PDF")));
}

// ---------------------------------------------------------------------------
// Barcodes

TEST(MI130Codigos, ThreeBarcodesDecodeToTheirRecords) {
    Ejecucion x(false);
    for (int i = 0; i < 3; ++i) {
        auto d = x.declaracion();
        QString b1, b2, b3;
        ASSERT_TRUE(x.m.booObtenerCodigosBarras(d, b1, b2, b3));
        // The paths come back twice, through the output arguments and in the declaration's values,
        // and both must name the same picture.
        EXPECT_EQ(b1, x.valor(d, "CB_BMP_IDENTIFICACION"));
        EXPECT_EQ(leerEAN(b1), x.valor(d, "CB_DESC_IDENTIFICACION"));
        EXPECT_EQ(leerEAN(b3), x.valor(d, "CB_DESC_DATOS_CONTABLES"));
        // The receipt number has 13 characters. The bars are only required to contain it, since
        // they may carry more around it, while the other two pictures must match their texts
        // exactly.
        EXPECT_EQ(x.valor(d, "CB_DESC_JUSTIFICANTE").size(), 13);
        EXPECT_TRUE(leerEAN(b2).contains(x.valor(d, "CB_DESC_JUSTIFICANTE")));
    }
    // VOVEAN.TXT grows during the run, unlike VOVPDF.TXT: 3 declarations with 3 barcodes each give
    // 9 lines. The empty part after the last CR LF is skipped so that it does not count as a
    // tenth.
    const QStringList lineas = win::fromAnsi(testsupport::readFile(x.modulo.path(QStringLiteral("VOVEAN.TXT"))))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lineas.size(), 9);
}

TEST(MI130Codigos, ACompanyReachesTheGeneratorAsNoNaturalPerson) {
    Ejecucion x(false);
    QString b1, b2, b3;
    auto persona = x.declaracion();
    ASSERT_TRUE(x.m.booObtenerCodigosBarras(persona, b1, b2, b3));
    EXPECT_TRUE(x.valor(persona, "CB_DESC_IDENTIFICACION").endsWith(QStringLiteral("GARC")));
    // Only a natural person's name gives the name code of the identification record.
    auto sociedad = x.declaracion(QStringLiteral("A48265169"));
    ASSERT_TRUE(x.m.booObtenerCodigosBarras(sociedad, b1, b2, b3));
    // Four blanks stand where the person's record has GARC, so the identification record keeps its
    // width: 9 characters of NIF plus 4.
    EXPECT_TRUE(x.valor(sociedad, "CB_DESC_IDENTIFICACION").endsWith(QStringLiteral("A48265169    ")))
        << x.valor(sociedad, "CB_DESC_IDENTIFICACION").toStdString();
}

TEST(MI130Codigos, AGeneratorThatFailsLeavesTheValuesEmpty) {
    Ejecucion x(false);
    auto d = x.declaracion();
    QString b1, b2, b3;
    // This first call succeeds with the usable folder, so the empty values further down can be put
    // down to the changed folder and not to the setup.
    ASSERT_TRUE(x.m.booObtenerCodigosBarras(d, b1, b2, b3));
    // A temporary folder below a file: nothing can be drawn there.
    const QString fichero = x.modulo.file(QStringLiteral("NO_ES_CARPETA"), "x");
    ScopedEnv sinCarpeta("GQ130_TEMP_DIR", fichero + QStringLiteral("/temp"));
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    d = x.declaracion();
    // A picture that cannot be drawn does not fail the step. It returns true and leaves both
    // members of each pair empty, so no text is kept for a barcode that is missing.
    EXPECT_TRUE(x.m.booObtenerCodigosBarras(d, b1, b2, b3));
    for (const char* p : {"CB_BMP_IDENTIFICACION", "CB_DESC_IDENTIFICACION", "CB_BMP_JUSTIFICANTE", "CB_DESC_JUSTIFICANTE",
                          "CB_BMP_DATOS_CONTABLES", "CB_DESC_DATOS_CONTABLES"})
        EXPECT_EQ(x.valor(d, p), QString()) << p;
}

// ---------------------------------------------------------------------------
// The run's declarations checked together

TEST(MI130Internet, ChecksOfTheRunsDeclarations) {
    // cambiar receives the declaration's position in the run, from 0, so a case can spoil just one
    // of the three. esperado lists code and type in log order, and an empty list means that the
    // check must pass. texto, when given, must appear in the first entry.
    struct Caso {
        const char* nombre;
        std::function<void(Ejecucion&, const vb::CollectionPtr&, int)> cambiar;
        QStringList esperado;
        QString texto = {};
    };
    const std::vector<Caso> casos = {
        {"a passing run", [](Ejecucion&, const vb::CollectionPtr&, int) {}, {}},
        {"the same NIF twice",
         [](Ejecucion& x, const vb::CollectionPtr& d, int i) {
             // Blanks and lower case still count as the first declaration's NIF, yet the message
             // quotes the value as stored. That is why the expected text has two spaces after the
             // arrow: the separator and the NIF's own leading blank.
             if (i == 1) poner(x.e.objetos, d, "XMLIMP", "XML_NIF", QStringLiteral(" 12345678z "));
         },
         {"110 GRV"}, QStringLiteral("NIF repetido en el fichero de presentación ->  12345678z")},
        {"another model",
         [](Ejecucion& x, const vb::CollectionPtr& d, int i) {
             // The message joins the models found with a colon, here 130:131.
             if (i == 2) poner(x.e.objetos, d, "XMLIMP", "XML_MODELO", QStringLiteral("131"));
         },
         {"005 GRV"}, QStringLiteral("130:131")},
        {"periods 1T, 1T, 2T",
         [](Ejecucion& x, const vb::CollectionPtr& d, int i) {
             if (i == 2) poner(x.e.objetos, d, "XMLIMP", "XML_PERIODO", QStringLiteral("Segundo trimestre"));
         },
         {"109 GRV"}},
        {"years 2015 and 2014",
         [](Ejecucion& x, const vb::CollectionPtr& d, int i) {
             // The years run 2015, 2014, 2015, and still only one 108 is expected: the entry is
             // for the run, not for each change between neighbours.
             if (i == 1) poner(x.e.objetos, d, "XMLIMP", "XML_EJERCICIO", qint32(2014));
         },
         {"108 GRV"}},
        {"one declaration failing two tests",
         [](Ejecucion& x, const vb::CollectionPtr& d, int i) {
             // The year is altered before the model but 005 is expected before 108, so the order
             // of the entries is that of the checks. It also shows that the first finding does not
             // end them.
             if (i != 2) return;
             poner(x.e.objetos, d, "XMLIMP", "XML_EJERCICIO", qint32(2014));
             poner(x.e.objetos, d, "XMLIMP", "XML_MODELO", QStringLiteral("131"));
         },
         {"005 GRV", "108 GRV"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new environment for each case, since the log is compared whole and would otherwise
        // keep the entries of the case before.
        Ejecucion x(true);
        auto run = vb::Collection::create();
        const char* nifs[] = {"12345678Z", "11111111H", "22222222J"};
        for (int i = 0; i < 3; ++i) {
            auto d = x.declaracion(QString::fromLatin1(nifs[i]), true);
            // The change comes after the values are computed; made earlier, it could be
            // overwritten by them.
            c.cambiar(x, d, i);
            run->Add(d);
        }
        auto cabecera = vb::Collection::create();
        EXPECT_EQ(x.m.booValidarModeloEjercicioPeriodoXML(run, cabecera), c.esperado.isEmpty());
        const auto entradas = x.e.entradas();
        QStringList codigos;
        for (const auto& en : entradas) {
            codigos << en.codigo + QLatin1Char(' ') + en.tipo;
            // These findings concern the run as a whole, so they carry number 0 and a reference of
            // dashes instead of one declaration's data.
            EXPECT_EQ(en.declaracion, 0);
            EXPECT_EQ(en.referencia, QStringLiteral("-----------"));
        }
        EXPECT_EQ(codigos, c.esperado);
        if (!c.texto.isEmpty() && !entradas.empty()) {
            EXPECT_TRUE(entradas[0].descripcion.contains(c.texto)) << entradas[0].descripcion.toStdString();
        }
        if (c.esperado.isEmpty()) {
            // The header is filled only on the passing run's path here, and the order of its keys
            // counts because it is also read by position. Positions start at 1, so Item(1) is
            // K_501, the model.
            EXPECT_EQ(cabecera->Keys(), (QStringList{"K_501", "K_504", "K_506", "K_507", "K_311"}));
            EXPECT_EQ(cabecera->Item(1).toString(), QStringLiteral("130"));
        }
    }
}

// ---------------------------------------------------------------------------
// The filing file

TEST(MI130Internet, ThreeDeclarationsIntoTheFilingFile) {
    Ejecucion x(true);
    auto run = vb::Collection::create();
    const char* nifs[] = {"12345678Z", "11111111H", "22222222J"};
    for (const char* nif : nifs) {
        auto d = x.declaracion(QString::fromLatin1(nif), true);
        auto bloques = vb::Collection::create();
        ASSERT_TRUE(x.m.booObtenerFicheroPDF(d, true, true, bloques));
        QString impreso;
        // impreso returns the path of the file in which the printed form of this declaration is
        // expected.
        ASSERT_TRUE(x.m.booAcumularDeclaracionInternet(d, bloques, impreso));
        EXPECT_TRUE(QFileInfo(impreso).fileName().startsWith(QStringLiteral("VOV")));
        // Stands in for the printing step, which would fill this file. The NIF is put inside so
        // that the copy can be traced to its declaration in the final count.
        testsupport::writeFile(impreso, "DOC:COD='130'\r\nPAG:COD_PAGINA='13021'\r\nCAM:VALOR='" + QByteArray(nif) + "'\r\n");
        run->Add(d);
    }
    auto cabecera = vb::Collection::create();
    ASSERT_TRUE(x.m.booValidarModeloEjercicioPeriodoXML(run, cabecera));
    x.m.lngNumeroDeclaracionProceso(3);
    const QString fichero = x.e.parametros.strParametro(QStringLiteral("F_INTERNET"));
    ASSERT_TRUE(x.m.booGenerarFicheroInternet(fichero, cabecera));
    // The content is checked in the writer's plain copy, VOVNET.TXT; the filing file itself is
    // only required to exist.
    const QString copia = win::fromAnsi(testsupport::readFile(x.xml.strVOVNET));
    for (const char* nif : nifs) {
        EXPECT_EQ(copia.count(QString::fromLatin1(nif)), 3) << nif << ": its block, its data record and its copy";
    }
    EXPECT_EQ(copia.count(QStringLiteral("13021")), 3);
    EXPECT_TRUE(QFile::exists(fichero));
}

TEST(MI130Internet, WriterFailuresAreLoggedWithTheRunsNumber) {
    {
        Ejecucion x(true);
        auto run = vb::Collection::create();
        for (int n = 1; n <= 101; ++n) {
            // The number is padded to eight digits, from 00000001X to 00000101X. The NIFs must
            // differ, or the joint check would stop the run with 110 before the writer is reached.
            auto d = x.declaracion(QStringLiteral("%1X").arg(n, 8, 10, QLatin1Char('0')), true);
            auto bloques = vb::Collection::create();
            // A short text under key 1 replaces the PDF417 record, which spares encoding 101
            // pictures.
            bloques->Add(QStringLiteral("REGISTRO"), QStringLiteral("1"));
            QString impreso;
            x.m.booAcumularDeclaracionInternet(d, bloques, impreso);
            testsupport::writeFile(impreso, "DOC:COD='130'\r\n");
            run->Add(d);
        }
        auto cabecera = vb::Collection::create();
        ASSERT_TRUE(x.m.booValidarModeloEjercicioPeriodoXML(run, cabecera));
        x.m.lngNumeroDeclaracionProceso(101);
        // 101 declarations against a limit of 100: the writer refuses the run with 105, and its
        // entry carries the run's number, 101, where the joint check's entries have 0.
        EXPECT_FALSE(x.m.booGenerarFicheroInternet(x.e.parametros.strParametro(QStringLiteral("F_INTERNET")), cabecera));
        const auto entradas = x.e.entradas();
        ASSERT_EQ(entradas.size(), 1u);
        EXPECT_EQ(entradas[0].codigo + entradas[0].tipo, QStringLiteral("105GRV"));
        EXPECT_EQ(entradas[0].declaracion, 101);
        EXPECT_EQ(entradas[0].referencia, QStringLiteral("----------"));
        EXPECT_FALSE(QFile::exists(x.e.parametros.strParametro(QStringLiteral("F_INTERNET"))));
    }
    {
        Ejecucion x(true);
        // Set after construction because the constructor writes 2000000. With 100, a single
        // declaration is already too large, and 106 is logged instead of 105.
        x.xml.lngMaxTamano = 100;
        auto d = x.declaracion(QStringLiteral("12345678Z"), true);
        auto bloques = vb::Collection::create();
        bloques->Add(QStringLiteral("REGISTRO"), QStringLiteral("1"));
        QString impreso;
        x.m.booAcumularDeclaracionInternet(d, bloques, impreso);
        testsupport::writeFile(impreso, "DOC:COD='130'\r\n");
        auto run = vb::Collection::create();
        run->Add(d);
        auto cabecera = vb::Collection::create();
        ASSERT_TRUE(x.m.booValidarModeloEjercicioPeriodoXML(run, cabecera));
        x.m.lngNumeroDeclaracionProceso(1);
        EXPECT_FALSE(x.m.booGenerarFicheroInternet(x.e.parametros.strParametro(QStringLiteral("F_INTERNET")), cabecera));
        const auto entradas = x.e.entradas();
        ASSERT_EQ(entradas.size(), 1u);
        EXPECT_EQ(entradas[0].codigo + entradas[0].tipo, QStringLiteral("106GRV"));
    }
}

TEST(MI130Internet, ADeclarationReachesTheWriterEvenWhenItsPrintValuesFail) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    Ejecucion x(true, QStringLiteral("UPDATE MI_OBJETOS SET CONTADOR = 0 WHERE CAMPO = 'GP7_PORCENTAJE';"));
    auto d = x.declaracion(QStringLiteral("12345678Z"), true);
    auto bloques = vb::Collection::create();
    QString impreso;
    // A false result does not mean that the declaration was dropped: its VOV file has been
    // created, still empty, and the writer returns data for declaration 1. Printing can therefore
    // go on and fill the file.
    EXPECT_FALSE(x.m.booAcumularDeclaracionInternet(d, bloques, impreso));
    EXPECT_TRUE(QFileInfo(impreso).fileName().startsWith(QStringLiteral("VOV")));
    EXPECT_TRUE(QFile::exists(impreso));
    EXPECT_EQ(QFileInfo(impreso).size(), 0);
    EXPECT_TRUE(x.xml.colObtenerMAC_RP(false, 1));
}

// ---------------------------------------------------------------------------
// Three small texts and values of the checks

// What each case gives, as one text, against what it must give.
TEST(MI130Internet, TheNifEntryTheValidatorsRevisionAndTheInternetCap) {
    // The declaration checked alone in an internet run with the module's version.
    const auto comprobar = [](const win::Version& version, const std::function<void(Ejecucion&, const vb::CollectionPtr&)>& cambiar) {
        // Returns the logged codes joined by commas, so an empty text means that the declaration
        // passed. The version must be set before booValidar, whose result is judged by the log
        // alone.
        Ejecucion x(true);
        auto d = entorno::declaracionEjemplo(x.e.objetos);
        cambiar(x, d);
        clsDeclaracion130 c = x.e.declaracion();
        c.Version = version;
        c.booValidar(x.e.objetos, d);
        return x.e.codigos().join(QLatin1Char(','));
    };
    // A total paid without direct debit, every other box 0 and the rules holding.
    const auto total = [](const char* importe) {
        // importe is captured by value because the inner function is called after the outer one
        // has returned; the pointer stays valid since it refers to a string literal.
        return [importe](Ejecucion& x, const vb::CollectionPtr& d) {
            for (const char* p : {"GP1_RENDIMIENTO", "GP1_IMPORTE_PF", "GP5_RENDIMIENTO", "GP5_IMPORTE_PF",
                                  "GP5_RETENCION", "GP5_CUOTA", "GP2_RENDIMIENTO", "GP2_IMPORTE_PF", "GP2_CUOTA",
                                  "GP8_RENDIMIENTO", "GP8_IMPORTE_PF"})
                entorno::importe(x.e.objetos, d, p, "0");
            // With the other boxes at 0, a negative withholding is what yields a positive amount:
            // 0 - (-99999999.99) = 99999999.99, which is then repeated as the total.
            entorno::importe(x.e.objetos, d, "GP1_RETENCION", (QByteArray("-") + importe).constData());
            entorno::importe(x.e.objetos, d, "GP1_CUOTA", importe);
            entorno::importe(x.e.objetos, d, "GP10_TOTAL", importe);
        };
    };
    const auto nif = [](const char* valor) {
        return [valor](Ejecucion& x, const vb::CollectionPtr& d) {
            poner(x.e.objetos, d, "DECLARANTE", "NIF", QString::fromLatin1(valor));
        };
    };
    // obtener is a function so that each case builds its environment only when the final loop
    // reaches it, and all can be compared as plain text.
    struct Caso {
        const char* nombre;
        std::function<QString()> obtener;
        QString esperado;
    };
    // The two cap cases sit on either side of the limit: 99999999.99 passes and 99999999.9901
    // fails. The difference, 0.0001, is the smallest step a Currency can hold, so rounding to
    // cents before comparing would let the second one through.
    const Caso casos[] = {
        {"entry 110: the message, \" -> \", the NIF",
         [] {
             Ejecucion x(true);
             auto run = vb::Collection::create();
             for (int i = 0; i < 2; ++i) run->Add(x.declaracion(QStringLiteral("12345678Z"), true));
             auto cabecera = vb::Collection::create();
             x.m.booValidarModeloEjercicioPeriodoXML(run, cabecera);
             const auto e = x.e.entradas();
             return e.empty() ? QString() : e[0].codigo + QLatin1Char(' ') + e[0].descripcion;
         },
         QStringLiteral("110 NIF repetido en el fichero de presentación -> 12345678Z")},
        {"a test build of revision 1 takes a test identifier",
         [&] { return comprobar({1, 0, 1}, nif("AZBD20578")); }, QString()},
        {"a build of revision 0 does not", [&] { return comprobar({1, 0, 0}, nif("AZBD20578")); },
         QStringLiteral("010 GRV")},
        {"the internet cap itself passes", [&] { return comprobar({1, 0, 0}, total("99999999.99")); }, QString()},
        {"a hundredth of a cent above the cap fails",
         [&] { return comprobar({1, 0, 0}, total("99999999.9901")); }, QStringLiteral("163 GRV")},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.obtener(), c.esperado) << c.nombre;
}

}  // namespace
