// The print button: the printed listing (read back from a PDF) and the listing to a file.
#include "main/list/tests/ctrlListaFixture.h"

#include "main/list/basLista.h"
#include "platform/print/printers.h"

#include "platform/win/codepage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// The -layout option keeps the columns apart with spaces, which the row patterns below depend on,
// and the final dash sends the text to standard output. If the tool is absent or takes over 30
// seconds, the result is empty or partial and the caller's expectations fail.
QString pdfATexto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Latin-1 turns each byte into one character, so positions in a line are byte positions in the
// file. Only the empty piece after the final CR LF is dropped: "a\r\n\r\n" gives "a" and one empty
// line, and an empty file gives no lines.
QStringList lineas(const QByteArray& bytes) {
    QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

}  // namespace

TEST(basLista, strAjustar) {
    struct Caso {
        const char* texto;
        qint16 tipo, alineacion;
        qint32 ancho;
        const char* esperado;
    };
    // Type 33 fills with zeros and loses the minus sign, and when too long it keeps the right end:
    // 123456 in 4 places gives 3456. Type 31 fills with spaces and keeps the left end. Centring
    // abc in 6 places puts the odd space on the right, an alignment of 9 adds no padding, and a
    // width of 0 gives an empty text.
    const Caso casos[] = {
        {"-12", 33, 1, 5, "00012"}, {"abc", 31, 2, 6, " abc  "}, {"abcdef", 31, 0, 4, "abcd"},
        {"123456", 33, 0, 4, "3456"}, {"  x ", 31, 1, 3, "  x"},  {"x", 31, 0, 3, "x  "},
        {"x", 31, 9, 3, "x"},         {"abc", 31, 0, 0, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(basLista::strAjustar(QLatin1String(c.texto), c.tipo, c.alineacion, c.ancho), QLatin1String(c.esperado))
            << c.texto;
}

// A line of the listing file in the ANSI code page, ended by CR LF: letters
// with the same code in Latin-1, the signs of the code page's own upper half,
// and a '?' for what it cannot hold.
TEST(basLista, ImprimirCadenaEnElFicheroEnANSI) {
    struct Caso {
        QString texto;
        QByteArray esperado;
    };
    // The emoji is two UTF-16 units but must give a single question mark. U+0081 passes through as
    // its own byte, while U+0085 becomes a question mark because byte 0x85 already stands for the
    // ellipsis. Some literals are split because a following letter such as a or d would be read as
    // part of the hexadecimal escape.
    const Caso casos[] = {
        {QStringLiteral("NIF01 Declarante 1,25"), QByteArray("NIF01 Declarante 1,25\r\n")},
        {QString::fromUtf8("Ñoño número ÿ\u00A0"), QByteArray("\xD1o\xF1o n\xFAmero \xFF\xA0\r\n")},
        {QString::fromUtf8("1.234,50 €"), QByteArray("1.234,50 \x80\r\n")},
        {QString::fromUtf8("“a” … ‰"), QByteArray("\x93" "a\x94 \x85 \x89\r\n")},
        {QString::fromUtf8("Łódź"), QByteArray("?\xF3" "d?\r\n")},
        {QString::fromUtf8("x😀y"), QByteArray("x?y\r\n")},
        {QString(QChar(0x81)) + QChar(0x85), QByteArray("\x81?\r\n")},
        {QString(), QByteArray("\r\n")},
    };
    for (const Caso& c : casos) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        basLista::ImprimirCadena(c.texto, b);
        EXPECT_EQ(b.data(), c.esperado) << c.texto.toStdString();
    }
    // Every character of the first 256 as the code page converter gives it.
    QString todos;
    // Starts at 1, so the NUL character is left out. CR and LF are in the range too, and come
    // through inside the text before the line's own ending.
    for (int u = 1; u < 256; ++u) todos += QChar(u);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    basLista::ImprimirCadena(todos, b);
    EXPECT_EQ(b.data(), win::toAnsi(todos) + "\r\n");
}

// Three records with the control already loaded: one null amount, percentages that are all zero,
// and names with letters outside ASCII. The amounts add up to 1234.5 + 10 = 1244.5.
class ImprimirFixture : public ListaFixture {
protected:
    void SetUp() override {
        // The base creates the tables and connections, so it has to run before the inserts, and
        // the inserts before lista reads the definitions.
        ListaFixture::SetUp();
        // Header body 42 characters: the separator is 52 long.
        definiciones->Execute(QStringLiteral(
            "INSERT INTO DefGListas VALUES ('LST', 1, 'I', 9, 1500, 'C010_NIF', 'STR', 'DECL', 'X', 'NIF', 'IFZ'),"
            " ('LST', 2, 'I', 20, 3000, 'C020_NOMBRE', 'STR', 'DECL', '', 'Nombre', 'Izena'),"
            " ('LST', 3, 'D', 10, 1500, 'C030_IMPORTE', 'IMP', 'DECL', '', 'Importe', 'Zenbatekoa'),"
            " ('LST', 4, 'D', 6, 0, 'C040_PORC', 'PR2', 'DECL', '', 'Oculta', 'Ezkutua'),"
            " ('LST', 5, 'C', 10, 0, 'C050_FECHA', 'FE', 'DECL', '', 'Fecha', 'Data')"));
        datos->ExecuteScript(QStringLiteral(
            "INSERT INTO DECL VALUES ('NIF01', 'Ñoño', 1234.5, 0, '20150203');"
            "INSERT INTO DECL VALUES ('NIF02', 'Pérez', NULL, 0, '2015-02-04');"
            "INSERT INTO DECL VALUES ('NIF03', 'Zubiri', 10, 0, NULL);"));
        l = lista(20);
        // A fixed clock makes the printed date and time, and the stamp 20150203100507 in the file
        // names, predictable.
        l->Reloj([] { return QDateTime(QDate(2015, 2, 3), QTime(10, 5, 7)); });
        l->CargarDatos(true, true);
    }
    void imprimir() { l->findChild<QToolButton*>(QStringLiteral("cmdImprimirLista"))->click(); }
    // A member of the derived class, so it is destroyed before the connections and the folder that
    // the base class holds.
    std::unique_ptr<ctrlLista> l;
};

TEST_F(ImprimirFixture, ListadoImpresoConTituloNumerosMarcasYTotales) {
    const QString pdf = carpeta.path(QStringLiteral("lista.pdf"));
    l->DestinoImpresion(print::Target::pdf(pdf));
    // The options are set inside the signal, which shows that the control reads them after
    // BeforePrint returns. One total is named in lower case and still has to match its column.
    QObject::connect(l.get(), &ctrlLista::BeforePrint, [&] {
        l->TipoImpresion(1);
        l->strTituloImpresion(QStringLiteral("Lista de declarantes"));
        l->strTituloModelo(QStringLiteral("130"));
        l->intTamanoFuenteImpresion(9);
        auto totales = vb::Collection::create();
        totales->Add(QStringLiteral("c030_importe"));
        totales->Add(QStringLiteral("C040_PORC"));
        l->colTotalesImpresion(totales);
    });
    QObject::connect(l.get(), &ctrlLista::BeforeShow, [&](vb::CollectionPtr& fila, QString& marca) {
        if (fila->Item("C010_NIF").toString() == u"NIF02") marca = QStringLiteral("*");
    });
    // The answer has to be queued before the click, because the click runs the whole print,
    // question included, before it returns.
    avisos.answerMessage(ui::Answer::Yes, "Va a imprimir los datos. ¿Está Vd. seguro?");
    imprimir();
    EXPECT_EQ(avisos.messages().at(0).title, "Lista de declarantes");
    const QStringList texto = pdfATexto(pdf).split(u'\n');
    // Returns the first line that holds the text, or a marker naming what was missing, so a
    // failure explains itself.
    auto linea = [&](const QString& contiene) {
        for (const QString& t : texto)
            if (t.contains(contiene)) return t;
        return QStringLiteral("<falta %1>").arg(contiene);
    };
    const QString separador(52, u'-');
    EXPECT_TRUE(texto.first().trimmed() == separador) << texto.first().toStdString();
    EXPECT_TRUE(linea(QStringLiteral("Fecha")).endsWith(QStringLiteral("Fecha : 03/02/2015")));
    // The heading prints the title in capitals after ten spaces, while the message box above keeps
    // it as it was given.
    EXPECT_TRUE(linea(QStringLiteral("LISTA DE DECLARANTES")).contains(QRegularExpression(QStringLiteral("^ {10}LISTA DE DECLARANTES +Hora +: +10:05:07$"))))
        << linea(QStringLiteral("LISTA")).toStdString();
    EXPECT_TRUE(linea(QStringLiteral("Modelo")).endsWith(QStringLiteral("Modelo:        130")));
    // The line must end at the amount: the percentage and date columns have width 0 and leave
    // nothing after it.
    EXPECT_TRUE(linea(QStringLiteral("NIF01")).contains(QRegularExpression(QStringLiteral("^ *1\\. NIF01 +Ñoño +1\\.234,50$"))));
    // The mark stays for the rows after the one marked.
    EXPECT_TRUE(linea(QStringLiteral("NIF02")).contains(QRegularExpression(QStringLiteral("^ *2\\.\\* NIF02 +Pérez$"))));
    EXPECT_TRUE(linea(QStringLiteral("NIF03")).contains(QRegularExpression(QStringLiteral("^ *3\\.\\* NIF03"))));
    // Totals: the null amount skipped, columns without totals blank.
    EXPECT_TRUE(linea(QStringLiteral("1.244,50")).trimmed() == QStringLiteral("1.244,50"));
    // The column of width 0 stays out of the listing even though a total was requested for it.
    EXPECT_FALSE(texto.join(u'\n').contains(QStringLiteral("Oculta")));
    // A4 portrait in points, the result of orientation 1.
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Page size: +595(\\.\\d+)? x 842"))));
    EXPECT_FALSE(l->booCancelarImpresion);

    // Orientation 0 prints landscape.
    QFile::remove(pdf);
    // Left connected, the handler would set the orientation back to 1 during the next print and
    // undo the 0 set below. The first PDF is already removed, so the page size read at the end can
    // only come from the second print.
    QObject::disconnect(l.get(), &ctrlLista::BeforePrint, nullptr, nullptr);
    l->TipoImpresion(0);
    avisos.answerMessage(ui::Answer::Yes);
    imprimir();
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Page size: +842(\\.\\d+)? x 595"))));
}

TEST_F(ImprimirFixture, CancelarONoNoImprimen) {
    const QString pdf = carpeta.path(QStringLiteral("lista.pdf"));
    l->DestinoImpresion(print::Target::pdf(pdf));
    bool cancelar = true;
    // Captures cancelar by reference, so changing the variable later changes what the handler does
    // on the next click.
    QObject::connect(l.get(), &ctrlLista::BeforePrint, [&] { l->booCancelarImpresion = cancelar; });
    // No answer is queued here: a cancelled print must stop before the question is asked.
    imprimir();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // The control clears the flag after a cancelled print, so one cancellation does not carry over
    // to the next.
    EXPECT_FALSE(l->booCancelarImpresion);
    cancelar = false;
    avisos.answerMessage(ui::Answer::No);
    imprimir();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(ImprimirFixture, ListadoAFichero) {
    // A file name here sends the listing to a file instead of the printer. The clock's stamp goes
    // in before the extension.
    l->strFicheroImpresion = carpeta.path(QStringLiteral("declarantes.txt"));
    l->strMensajeFicImpresion = QStringLiteral("Listado en");
    l->strTituloImpresion(QStringLiteral("Declarantes"));
    const QString fichero = carpeta.path(QStringLiteral("declarantes_20150203100507.txt"));
    avisos.answerMessage(ui::Answer::OK, QStringLiteral("Listado en ") + fichero);
    imprimir();
    const QByteArray bytes = testsupport::readFile(fichero);
    EXPECT_TRUE(bytes.contains("\xD1o\xF1o"));
    // Equal counts of CR LF and of LF alone prove that no line ends in a bare LF. The 14 lines are
    // 3 records and 11 lines of heading and rules.
    EXPECT_EQ(bytes.count("\r\n"), 14);
    EXPECT_EQ(bytes.count('\n'), 14);
    const QStringList l14 = lineas(bytes);
    ASSERT_EQ(l14.size(), 14);
    EXPECT_EQ(l14.at(2).indexOf(u':'), 38);
    EXPECT_EQ(l14.at(3).indexOf(u':'), 38);
    EXPECT_EQ(l14.at(4).mid(40), "03/02/2015 10:05:07");
    // Each visible column takes one space plus its dgMaxLong: 1 + 9, 1 + 20 and 1 + 10 make 42
    // characters, with the amount aligned to the right.
    EXPECT_EQ(l14.at(10), " NIF01     " + QString::fromLatin1("\xD1o\xF1o") + "                   1.234,50");
    EXPECT_EQ(l14.at(12), " NIF03     Zubiri                    10,00");
    EXPECT_EQ(l14.at(0), QString(52, u'-'));
    EXPECT_EQ(l14.at(13), QString(52, u'-'));

    // Appended: four empty lines first; a yyyymmdd number in a date column as dd/mm/yyyy.
    definiciones->Execute(QStringLiteral("UPDATE DefGListas SET dgAncho = 1000 WHERE dgOrigenDato = 'C050_FECHA'"));
    // A new control is needed to pick up the changed width, which makes the date column visible.
    // Its clock is not fixed, so the time in its heading is not checked.
    auto conFecha = lista(20);
    auto filas = vb::Collection::create();
    auto fila = vb::Collection::create();
    // The values carry no keys, so their order has to follow the column positions.
    for (const char* v : {"NIF09", "X", "1", "0", "20150203"}) fila->Add(QLatin1String(v));
    filas->Add(fila);
    ASSERT_TRUE(conFecha->ImprimirAFichero(QStringLiteral("T"), QStringLiteral("S"), filas, conFecha->Definicion(), fichero, true));
    const QStringList todas = lineas(testsupport::readFile(fichero));
    // The first 14 lines stay, then come 4 empty ones and a listing of 11 fixed lines and 1
    // record. That record is at index 10 of its listing, so 14 + 4 + 10 = 28 in the file.
    ASSERT_EQ(todas.size(), 14 + 4 + 12);
    EXPECT_EQ(todas.mid(14, 4), QStringList(4, QString()));
    EXPECT_TRUE(todas.at(14 + 4 + 10).endsWith(QStringLiteral("03/02/2015"))) << todas.at(28).toStdString();
}

TEST_F(ImprimirFixture, UnListadoNuevoEsDelUsuarioYUnoSobrescritoConservaSuModo) {
    const auto filas = vb::Collection::create();
    // Gives the permission bits without the file type, or -1 if the file cannot be examined, a
    // value that matches no real mode.
    const auto modo = [](const QString& f) {
        struct stat st {};
        return ::stat(QFile::encodeName(f).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // The mask belongs to the whole process, so it is put back before the checks. Under 022 a file
    // created with the usual 0666 would end up as 0644, so the 0600 expected below has to come
    // from the control.
    const mode_t antes = ::umask(022);
    const QString nuevo = carpeta.path(QStringLiteral("nuevo.txt"));
    const QString viejo = carpeta.path(QStringLiteral("viejo.txt"));
    testsupport::writeFile(viejo, "antes");
    ::chmod(QFile::encodeName(viejo).constData(), 0640);
    for (const QString& f : {nuevo, viejo})
        EXPECT_TRUE(l->ImprimirAFichero(QStringLiteral("T"), QStringLiteral("S"), filas, l->Definicion(), f, false));
    ::umask(antes);
    EXPECT_EQ(modo(nuevo), 0600);
    EXPECT_EQ(modo(viejo), 0640);
    // Shows that the old file was really rewritten, so its mode was kept through a write and not
    // because nothing happened.
    EXPECT_NE(testsupport::readFile(viejo), QByteArray("antes"));
}

TEST_F(ImprimirFixture, FicheroQueNoSePuedeEscribirSeAvisaSinMensajeDeCierre) {
    // The folder no/existe is never created, so the file cannot be opened. The error must be the
    // only message, with no closing notice after it.
    l->strFicheroImpresion = carpeta.path(QStringLiteral("no/existe/declarantes.txt"));
    l->strMensajeFicImpresion = QStringLiteral("Listado en");
    avisos.answerMessage(ui::Answer::OK, "no/existe/declarantes_20150203100507.txt");
    imprimir();
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).title, "Imprimir ListView");
}

TEST_F(ImprimirFixture, TotalCeroEnBlanco) {
    definiciones->Execute(QStringLiteral("UPDATE DefGListas SET dgAncho = 900 WHERE dgOrigenDato = 'C040_PORC'"));
    // The replacement control reads the widened percentage column but starts without rows, so it
    // has to load them again.
    l = lista(20);
    l->CargarDatos(true, true);
    const QString pdf = carpeta.path(QStringLiteral("ceros.pdf"));
    l->DestinoImpresion(print::Target::pdf(pdf));
    auto totales = vb::Collection::create();
    totales->Add(QStringLiteral("C030_IMPORTE"));
    totales->Add(QStringLiteral("C040_PORC"));
    l->colTotalesImpresion(totales);
    avisos.answerMessage(ui::Answer::Yes);
    imprimir();
    const QStringList texto = pdfATexto(pdf).split(u'\n');
    // The zero percentages print as 0,00 in their rows, and their total stays blank.
    QStringList totalesImpresos;
    // Only the totals line can hold 1.244,50, since the records show 1.234,50, a blank and 10,00.
    // A printed zero total would leave 0,00 on the same line after trimming.
    for (const QString& t : texto)
        if (t.contains(QStringLiteral("1.244,50"))) totalesImpresos << t.trimmed();
    EXPECT_EQ(totalesImpresos, QStringList({"1.244,50"}));
    EXPECT_TRUE(texto.join(u'\n').contains(QStringLiteral("0,00")));
}

TEST_F(ImprimirFixture, WithoutAPrinterTheUserIsToldAndNothingIsAsked) {
    l->strTituloImpresion(QStringLiteral("Lista de declarantes"));
    struct Caso { const char* idioma; const char* texto; };
    for (const Caso c : {Caso{"C", "No hay ninguna impresora instalada."}, Caso{"E", "Ez dago inprimagailurik instalatuta."}}) {
        // Empties the list of printers for this turn of the loop only.
        print::printers::ScopedStandIns ninguna({}, QString());
        l->DestinoImpresion(print::Target::printer());
        l->Idioma(c.idioma);
        const size_t antes = avisos.messages().size();
        avisos.answerMessage(ui::Answer::OK, QString::fromUtf8(c.texto));
        imprimir();
        // Exactly one more message means that the confirmation question did not follow the
        // warning.
        ASSERT_EQ(avisos.messages().size(), antes + 1);
        EXPECT_EQ(avisos.messages().back().title, "Lista de declarantes");
    }
    // A printer there: the usual question comes.
    const QString pdf = carpeta.path(QStringLiteral("lista.pdf"));
    print::printers::ScopedStandIns una({{QStringLiteral("Oficina"), pdf}}, QStringLiteral("Oficina"));
    l->Idioma("C");
    avisos.answerMessage(ui::Answer::Yes, "Va a imprimir los datos. ¿Está Vd. seguro?");
    imprimir();
    EXPECT_TRUE(QFileInfo::exists(pdf));
}
