/*
 * Prints grid listings to a PDF through the controller and compares them with the expected text,
 * line by line. imprimir writes the PDF into the fixture's directory, stores its path in m_pdf and
 * passes it to lineasDelPdf, which rebuilds columns and blank lines from the word positions
 * pdftotext reports. vertical asks pdfinfo about that same file, so it only makes sense after a
 * call to imprimir. Both command line tools must be found on the path for the tests to pass.
 */
#include "libs/screens/tests/gridfixture.h"
#include "platform/print/surface.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class ListadoGrid : public gridfixture::Fixture {
protected:
    // The listing printed to a PDF and read back, one text a line, blanks on
    // the right dropped (pdftotext keeps the fixed-pitch columns).
    QStringList imprimir(const QString& objeto, FlexGrid& grid, const vb::CollectionPtr& datos,
                         const QString& titulo, const QString& titulo2, const QStringList& totales = {},
                         bool horizontal = false, bool inicializar = true) {
        const QString pdf = m_dir.filePath(QStringLiteral("listado.pdf"));
        // Without this, a second call in one test could read the pages of the first if the
        // printing wrote nothing.
        QFile::remove(pdf);
        print::Surface impresora(print::Target::pdf(pdf));
        impresora.setJobName(QStringLiteral("GQ130"));
        auto sumas = vb::Collection::create();
        for (const QString& t : totales) sumas->Add(t);
        // False when the test has already set up and loaded the controller. The listing then uses
        // that state, including changes made to the grid such as a hidden column.
        if (inicializar)
            controlador.Inicializar(&pantallas, &conexiones, &usuario, &objetos, &w, QStringLiteral("LISTA"), objeto,
                                    QStringLiteral("C"), &grid);
        controlador.ImprimirFlexGrid(impresora, titulo, titulo2, grid, datos, objetos, objeto, QStringLiteral("C"),
                                     sumas, horizontal, 10);
        // The listing must leave the job name the caller chose before printing.
        EXPECT_EQ(impresora.jobName(), QStringLiteral("GQ130"));
        m_pdf = pdf;
        return lineasDelPdf(pdf);
    }

    // The lines of a fixed-pitch listing rebuilt from the words' positions
    // (pdftotext -bbox): each word at the column its left edge falls on, and
    // an empty line for every missing line pitch between two lines.
    static QStringList lineasDelPdf(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // waitForFinished also gives false when the program could not be started, so a missing
        // pdftotext fails here and not only in the comparison of lines.
        EXPECT_TRUE(p.waitForFinished(30000));
        static const QRegularExpression palabra(
            QStringLiteral("<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" yMax=\"-?[0-9.]+\">([^<]*)</word>"));
        struct Palabra {
            double x, y, ancho;
            QString texto;
        };
        std::vector<Palabra> palabras;
        auto it = palabra.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
        while (it.hasNext()) {
            const auto m = it.next();
            const QString texto = m.captured(4).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            // The third value is the width of one character, the word's width shared among its
            // letters: a word of 4 letters from x 100 to x 124 gives 6.
            palabras.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                (m.captured(3).toDouble() - m.captured(1).toDouble()) / texto.size(), texto});
        }
        if (palabras.empty()) return {};
        const double paso = palabras.front().ancho;  // every character is as wide
        std::vector<double> ys;
        // Tops less than 1 unit apart count as the same line, so small differences between words
        // do not split it.
        for (const auto& w : palabras)
            if (std::none_of(ys.begin(), ys.end(), [&](double y) { return std::abs(y - w.y) < 1; })) ys.push_back(w.y);
        std::sort(ys.begin(), ys.end());
        // The smallest gap between two printed lines is taken as the line pitch, so the listing
        // needs at least one pair of adjacent lines. With a single line the value is never used.
        double interlinea = 1e9;
        for (size_t i = 1; i < ys.size(); ++i) interlinea = std::min(interlinea, ys[i] - ys[i - 1]);
        QStringList lineas;
        for (size_t i = 0; i < ys.size(); ++i) {
            // A gap of 36 with a pitch of 12 is 3 pitches, which adds 2 empty lines before this
            // one.
            if (i > 0)
                for (int vacia = int(std::lround((ys[i] - ys[i - 1]) / interlinea)) - 1; vacia > 0; --vacia) lineas << QString();
            QString linea;
            for (const auto& w : palabras) {
                if (std::abs(w.y - ys[i]) >= 1) continue;
                // Columns count from the edge of the page, not from a margin. The expected rules
                // start at column 0, so the print must begin within half a character of that edge.
                const int columna = int(std::lround(w.x / paso));
                if (linea.size() < columna) linea += QString(columna - linea.size(), QLatin1Char(' '));
                linea.replace(columna, w.texto.size(), w.texto);
            }
            lineas << linea;
        }
        return lineas;
    }

    // Whether the listing's page is upright, from pdfinfo's page size.
    bool vertical() {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {m_pdf});
        p.waitForFinished(30000);
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (!l.startsWith(QLatin1String("Page size:"))) continue;
            // A value such as "595 x 842 pts" splits into 595, x and 842, so the width is part 0
            // and the height part 2.
            const QStringList partes = l.mid(10).simplified().split(QLatin1Char(' '));
            return partes.value(0).toDouble() < partes.value(2).toDouble();
        }
        // The false below would otherwise pass for a landscape page.
        ADD_FAILURE() << "no page size";
        return false;
    }

    // Each pair becomes one DOS object, in the order given. The object has to be created in its
    // collection before its values are assigned.
    vb::CollectionPtr dos(std::initializer_list<std::pair<const char*, const char*>> filas) {
        auto datos = vb::Collection::create();
        for (const auto& [a, b] : filas) {
            auto i = vb::Collection::create();
            objetos.booCrearObjeto(QStringLiteral("DOS"), i);
            objetos.AsignarValor(QStringLiteral("DOS"), QStringLiteral("A"), QString::fromLatin1(a), i);
            objetos.AsignarValor(QStringLiteral("DOS"), QStringLiteral("B"), QString::fromLatin1(b), i);
            datos->Add(i);
        }
        return datos;
    }

    QString m_pdf;
};

TEST_F(ListadoGrid, TheTwoColumnExampleLineByLine) {
    FlexGrid g;
    g.Cols(2);
    g.ColAlignment(0, 1);
    g.ColAlignment(1, 2);
    // The title is trimmed, put in capitals and centred on the rule: (22 - 5) / 2 leaves 8 blanks
    // before LISTA. The row number takes 6 characters, so the first column starts at 6 and the
    // second at 11, in the header and in the rows.
    const QStringList lineas = imprimir(QStringLiteral("DOS"), g, dos({{"ab", "cd"}, {"e", "f"}}), QStringLiteral(" lista "),
                                        QString());
    const QString regla(22, QLatin1Char('-'));
    EXPECT_EQ(lineas, QStringList({regla, "", "        LISTA", "", "      Uno  Dos", regla, "", "   1. ab   cd",
                                   "   2. e    f"}));
    EXPECT_TRUE(vertical());
}

TEST_F(ListadoGrid, TotalsHiddenColumnsAndTitles) {
    fila(1, QStringLiteral("11111111H"), QStringLiteral("Ana"), "99999.99");
    fila(2, QStringLiteral("11111111H"), QStringLiteral("Luis"), "1");
    configurar(QStringLiteral("11111111H"));
    controlador.CargarGrid(orden({"CONTADOR"}));
    w.grid->ColWidth(1, 0);  // the NIF column hidden
    // A zero total is blank; NIF is hidden; "Contador" is cut to its column; the
    // amount of 9 characters widens its column of 8 on every line, and the
    // total of 10 is cut to it keeping its left part.
    const QStringList lineas = imprimir(QStringLiteral("LST"), *w.grid, controlador.Datos(), QString(),
                                        QStringLiteral("segundo"),
                                        {QStringLiteral(" importe "), QStringLiteral("CONTADOR"), QStringLiteral("nombre")},
                                        true, false);
    // One character wider than the rule of the empty listing below, because of the widened amount
    // column. The totals are asked for with blanks and in mixed case, and still find their
    // columns.
    const QString regla(36, QLatin1Char('-'));
    EXPECT_EQ(lineas, QStringList({regla, "      Cont Nombre       Importe", regla, "", "   1.    1 Ana        99.999,99",
                                   "   2.    2 Luis            1,00", "", regla, "      3,00            100.000,9", regla}))
        << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(vertical());

    // No rows: no totals.
    const QStringList vacio = imprimir(QStringLiteral("LST"), *w.grid, vb::Collection::create(), QString(), QString(),
                                       {QStringLiteral("IMPORTE")}, false, false);
    // With no amount of 9 characters the last column keeps its 8, hence 35 and not 36. Empty
    // titles take no lines either.
    EXPECT_EQ(vacio, QStringList({QString(35, QLatin1Char('-')), "      Cont Nombre      Importe", QString(35, QLatin1Char('-'))}))
        << vacio.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
