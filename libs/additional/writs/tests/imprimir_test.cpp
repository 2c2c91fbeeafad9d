#include "libs/additional/writs/ComandoEscrito.h"
#include "libs/additional/writs/tests/guion.h"
#include "platform/print/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <sys/inotify.h>
#include <unistd.h>

using namespace guion;

namespace {

// Counts the print jobs a stood-in printer writes: each job opens its PDF
// file, writes it and closes it. The opens are watched too, so that the
// kernel does not fold one job's close into the next one's.
class Trabajos {
public:
    Trabajos(const QString& carpeta, const QString& fichero) : m_fichero(fichero.toLocal8Bit()) {
        m_fd = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(m_fd, carpeta.toLocal8Bit().constData(), IN_OPEN | IN_CLOSE_WRITE);
    }
    ~Trabajos() { ::close(m_fd); }
    int cuenta() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_CLOSE_WRITE) && e->len > 0 && m_fichero == e->name) ++m_cuenta;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return m_cuenta;
    }

private:
    int m_fd = -1;
    QByteArray m_fichero;
    int m_cuenta = 0;
};

QString ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text printed in a zone of one page, in points from the top left.
QString zona(const QString& pdf, int pagina, int x, int y, int ancho, int alto) {
    return ejecutar("pdftotext", {"-r", "72", "-f", QString::number(pagina), "-l", QString::number(pagina), "-x",
                                  QString::number(x), "-y", QString::number(y), "-W", QString::number(ancho), "-H",
                                  QString::number(alto), pdf, "-"})
        .trimmed();
}

int paginas(const QString& pdf) {
    for (const QString& l : componente::infoPdf(pdf).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    return 0;
}

int imagenes(const QString& pdf) { return ejecutar("pdfimages", {"-list", pdf}).trimmed().split('\n').size() - 2; }

QString alegaciones(int lineas) {
    QStringList t;
    for (int i = 1; i <= lineas; ++i) t << QString("Alegación línea %1").arg(i);
    return t.join('\n');
}

class EscritoImpreso : public ::testing::Test {
protected:
    QString trabajo() const { return QFileInfo(carpeta.usuario()).absolutePath(); }
    componente::Carpeta carpeta;
    testsupport::TempFolder tmp;
    testsupport::ScopedEnv windows{"GQ130_WINDOWS_DIR", tmp.path("windows")};
    print::printers::ScopedStandIns impresoras{{{"Oficina", tmp.path("oficina.pdf")}, {"Casa", tmp.path("casa.pdf")}},
                                               "Casa"};
};

}  // namespace

// Each writ, from the main program's command through every window to the
// printer, in Basque; the printed form in Spanish values.
TEST_F(EscritoImpreso, EachWritFromTheCommandToPaper) {
    using ComandoEscrito::Escrito;
    const struct {
        Escrito escrito;
        const char* ventana;
        bool desdeLista;            // from the declarant list's pop-up
        int paginas;                // ordinary pages printed, then two annex sheets
        int paginaLista;            // the page whose list overflows, and its total field's top in points
        int altoTotal;
    } casos[] = {
        {Escrito::Requerimiento, "F_REQUER", true, 2, 1, 405},
        {Escrito::Rectificacion, "F_RECTIF", false, 2, 1, 383},
        {Escrito::Recurso, "F_RECURSO", false, 3, 2, 82},
    };
    const QString pdf = tmp.path("oficina.pdf");
    for (const auto& c : casos) {
        QFile::remove(pdf);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        QString titulo;
        h.answerDialog([&](QDialog& d) {
            auto& v = como<F_ESCRITO>(d);
            EXPECT_EQ(v.objectName(), c.ventana);
            const bool recurso = v.objectName() == "F_RECURSO";
            const Guion primero = recurso ? Guion(personas) : Guion(cabecera);
            const Guion segundo = recurso ? Guion(acto) : Guion([&](QDialog& p) {
                auto& w = como<F_PERSONAS>(p);
                // The declarant handed over by the pop-up.
                EXPECT_EQ(w.txt(4)->Text(), c.desdeLista ? "12345678Z" : "");
                EXPECT_EQ(w.txt(5)->Text(), c.desdeLista ? "GARCÍA PEÑA ANA" : "");
                return personas(p);
            });
            pulsar(h, v, 0, {primero});
            pulsar(h, v, 1, {segundo});
            pulsar(h, v, 2, {texto(alegaciones(110))});
            pulsar(h, v, 3, {texto("Copia del DNI.")});
            titulo = v.windowTitle();
            pulsar(h, v, v.intImprimir(), {impresora("vitoria", "2014/12/25", "3", "Oficina")});
            v.cmd(v.intSalir())->click();
            return v.result();
        });
        Trabajos trabajos(tmp.path(""), "oficina.pdf");
        std::optional<ComandoEscrito::Declarante> declarante;
        if (c.desdeLista) declarante = ComandoEscrito::Declarante{"12345678Z", "GARCÍA PEÑA ANA"};
        ComandoEscrito::Mostrar(c.escrito, carpeta.programa(), trabajo(), "E", false, declarante);
        for (const auto& m : h.messages()) ADD_FAILURE() << c.ventana << ": " << m.text.toStdString();
        EXPECT_FALSE(titulo.isEmpty());
        EXPECT_EQ(trabajos.cuenta(), 3) << c.ventana;
        const QString texto = componente::textoPdf(pdf);
        const QStringList hojas = texto.split('\f');
        ASSERT_EQ(paginas(pdf), c.paginas + 2) << c.ventana << texto.toStdString();
        for (const char* valor : {"12345678Z", "87654321X", "VITORIA 2014/12/25", "ALEGACION LINEA 1\n",
                                  "IRPF - Pagos fraccionados", "Departamento de Hacienda y Finanzas"})
            EXPECT_TRUE(texto.contains(valor)) << c.ventana << " " << valor << "\n" << texto.toStdString();
        // The Basque texts of the values stay out (the page image's own Basque
        // labels, drawn as text, name "Foru Ogasuna").
        for (const char* ausente : {"Alegación", "línea", "Zatikako", "Ogasun eta"})
            EXPECT_FALSE(texto.contains(ausente)) << c.ventana << " " << ausente;
        // The lines the list holds on its page, the rest on the two annex sheets after the ordinary pages.
        EXPECT_TRUE(hojas.value(c.paginaLista - 1).contains("ALEGACION LINEA 1\n"));
        EXPECT_FALSE(hojas.value(c.paginaLista - 1).contains("ALEGACION LINEA 110"));
        EXPECT_TRUE(hojas.value(c.paginas).contains("ALEGACION LINEA"));
        EXPECT_TRUE(hojas.value(c.paginas + 1).contains("ALEGACION LINEA 110"));
        EXPECT_EQ(zona(pdf, c.paginaLista, 450, c.altoTotal - 25, 145, 50), "2") << c.ventana;
        // The short documentation has no annex page.
        EXPECT_EQ(texto.count("COPIA DEL DNI."), 1);
    }
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR "/grabs/additional"));
    QProcess::execute("pdftoppm", {"-png", "-r", "60", pdf, QStringLiteral(GQ_BINARY_DIR "/grabs/additional/REP_impreso")});
}

// The test flag prints the watermark on every page; a text that fits its
// list prints no annex page.
TEST_F(EscritoImpreso, TheTestFlagsWatermark) {
    int conMarca = 0, sinMarca = 0;
    for (bool pruebas : {true, false}) {
        QFile::remove(tmp.path("oficina.pdf"));
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerDialog([&](QDialog& d) {
            auto& v = como<F_ESCRITO>(d);
            pulsar(h, v, 0, {cabecera});
            pulsar(h, v, 1, {personas});
            pulsar(h, v, 2, {texto("Breve.")});
            pulsar(h, v, v.intImprimir(), {impresora("Bilbao", "25/12/2014", "1", "Oficina")});
            v.cmd(v.intSalir())->click();
            return v.result();
        });
        Trabajos trabajos(tmp.path(""), "oficina.pdf");
        ComandoEscrito::Mostrar(ComandoEscrito::Escrito::Requerimiento, carpeta.programa(), trabajo(), "C", pruebas);
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(trabajos.cuenta(), 1);
        EXPECT_EQ(paginas(tmp.path("oficina.pdf")), 2);
        (pruebas ? conMarca : sinMarca) = imagenes(tmp.path("oficina.pdf"));
    }
    EXPECT_GT(conMarca, sinMarca);
}
