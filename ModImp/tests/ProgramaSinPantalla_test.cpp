// The built print module started as another program may start it where no
// display is and nobody can answer a box: no DISPLAY, no WAYLAND_DISPLAY, no
// platform chosen. Every bad input of its trial ends the run; none waits.
// A run that does not end is stopped by the fixture after a generous wait and
// fails the test. Started as by hand, without a working folder in its
// parameters, it works in a folder of its own in the temporary folder, which
// holds copies of the user's data and goes however the run ended.
#include "ModImp/tests/ProgramaFixtura.h"

namespace {

using entorno::Entorno;
using programa::Instalacion;
using programa::Parametros;

QProcessEnvironment sinPantalla() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) e.remove(QString::fromLatin1(v));
    return e;
}

// A path below a regular file: nobody, root included, can create it.
QString bajoUnFichero(const Instalacion& x, const char* nombre) {
    return x.t.file(QStringLiteral("no_es_una_carpeta"), "x") + QLatin1Char('/') + QString::fromLatin1(nombre);
}

TEST(ProgramaSinPantalla, EveryBadInputEndsTheRunWithoutWaitingOnABox) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    struct Caso {
        const char* nombre;
        std::function<void(Instalacion&, Parametros&)> preparar;
        int estado;
        QString fin;  // the log's last entry, "" when there is no log
    };
    const auto datos = [&e](Instalacion& x) { x.escribirDatos(e.lineasEjemplo()); };
    const Caso casos[] = {
        {"sample data file", [&](Instalacion& x, Parametros&) { datos(x); }, 0, QStringLiteral("101")},
        {"missing data file", [](Instalacion&, Parametros&) {}, 1, QString()},
        {"empty data file", [](Instalacion& x, Parametros&) { testsupport::writeFile(x.datos(), QByteArray()); }, 0,
         QStringLiteral("101")},
        {"truncated data file",
         [&e](Instalacion& x, Parametros&) {
             const QByteArray todo = win::toAnsi(e.lineasEjemplo().join(QStringLiteral("\r\n")));
             testsupport::writeFile(x.datos(), todo.left(todo.size() * 2 / 3));
         },
         0, QStringLiteral("102")},
        {"garbage data file",
         [](Instalacion& x, Parametros&) {
             QByteArray basura;
             quint32 semilla = 130;
             for (int i = 0; i < 200000; ++i) {
                 semilla = semilla * 1103515245u + 12345u;
                 basura += char(semilla >> 24);
             }
             basura.replace(1000, 1, QByteArray(1, '\0'));
             testsupport::writeFile(x.datos(), basura);
         },
         0, QStringLiteral("102")},
        {"unwritable PDF folder",
         [&](Instalacion& x, Parametros& p) {
             datos(x);
             p.pdf = bajoUnFichero(x, "130.pdf");
         },
         0, QStringLiteral("102")},
        {"unwritable log folder",
         [&](Instalacion& x, Parametros&) {
             datos(x);
             // The log's place is a folder: it cannot be opened as a file.
             QDir().mkpath(x.log());
         },
         1, QString()},
        {"unwritable filing folder",
         [&](Instalacion& x, Parametros& p) {
             datos(x);
             p.internet = bajoUnFichero(x, "2015_T_1.130");
             p.copiasInteresado = p.copiasAdministracion = QStringLiteral("0");
         },
         0, QStringLiteral("102")},
        {"neither a printer nor a PDF",
         [&](Instalacion& x, Parametros& p) {
             datos(x);
             p.pdf.clear();
             p.impresora.clear();
         },
         0, QStringLiteral("102")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion x;
        Parametros p;
        p.pdf = x.ruta(QStringLiteral("Inprimaketak/130.pdf"));
        p.carpetaTrabajo = false;
        c.preparar(x, p);
        const QString temporal = x.t.path(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        QProcessEnvironment entorno = sinPantalla();
        entorno.insert(QStringLiteral("GQ130_TEMP_DIR"), temporal);
        // A user's session has its runtime folder (without one Qt itself says
        // so on standard error, whatever the program does).
        const QString sesion = x.t.path(QStringLiteral("sesion"));
        QDir().mkpath(sesion);
        QFile::setPermissions(sesion, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), sesion);
        const programa::Salida s = x.ejecutar({x.escribirParametros(p)}, entorno);
        ASSERT_TRUE(s.terminado);
        EXPECT_EQ(s.estado, c.estado) << s.error.toStdString();
        EXPECT_EQ(QDir(temporal).entryList({QStringLiteral("RED13014-*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
        // A failed start names its reason; a box that nobody could see is on standard error.
        if (c.estado != 0) {
            EXPECT_TRUE(s.error.contains(QStringLiteral("RED13014: "))) << s.error.toStdString();
        }
        // A run that went well has nothing to say there.
        if (c.fin == u"101") {
            EXPECT_EQ(s.error, QString()) << s.error.toStdString();
        }
        if (c.fin.isEmpty()) continue;
        const QStringList resumen = programa::resumenLog(programa::leerLog(e, x.log()));
        ASSERT_FALSE(resumen.isEmpty());
        EXPECT_TRUE(resumen.last().contains(QLatin1Char(' ') + c.fin + QLatin1Char(' '))) << resumen.join('\n').toStdString();
        if (c.fin == u"102") {
            EXPECT_TRUE(resumen.join(QLatin1Char('\n')).contains(QStringLiteral(" GRV"))) << resumen.join('\n').toStdString();
        }
    }
}

}  // namespace
