#pragma once

// A program folder of the test's own, laid out as an installation: the
// definitions database built by data/, the print module below it with its page
// images, and the folders for PDF files and filing files; the parameters file
// and the data file written as the main program writes them; the built program
// run in it as the main program runs it.
#include "ModImp/tests/Entorno130.h"
#include "common/BFG_FINI.h"
#include "common/B_Utilidades_Comun.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace programa {

inline const QString kConstruido = QStringLiteral(GQ_PROGRAM_DIR);

// The keys of section "Parametros" in the order the main program writes them.
struct Parametros {
    QString internet;
    QString copiasInteresado = QStringLiteral("1");
    QString copiasAdministracion = QStringLiteral("1");
    QString impresora;
    QString idioma = QStringLiteral("C");
    QString previsualizar = QStringLiteral(" ");
    QString pdf;
    QString abrirPdf = QStringLiteral("N");
    QString soloUnDoc;  // not written by the main program: empty leaves it out
    // The run's working folder the main program names (section "VOV"); off
    // leaves the key out.
    bool carpetaTrabajo = true;
};

struct Salida {
    bool terminado = false;
    int estado = -1;
    QString error;
};

class Instalacion {
public:
    explicit Instalacion(bool conDefiniciones = true) {
        QDir().mkpath(modulo() + QStringLiteral("/_WMF"));
        for (const char* sub : {"Inprimaketak", "Aurkezbide", "trabajo"}) QDir().mkpath(ruta(QString::fromLatin1(sub)));
        if (conDefiniciones) {
            EXPECT_TRUE(QFile::copy(kConstruido + QStringLiteral("/DU130R14.MDB"), ruta(QStringLiteral("DU130R14.MDB"))));
        }
        EXPECT_TRUE(QFile::copy(kConstruido + QStringLiteral("/ModImp/RED13014"), programa()));
        const QDir wmf(kConstruido + QStringLiteral("/ModImp/_WMF"));
        for (const QString& f : wmf.entryList(QDir::Files))
            QFile::copy(wmf.filePath(f), modulo() + QStringLiteral("/_WMF/") + f);
    }

    QString ruta(const QString& nombre = QString()) const {
        return nombre.isEmpty() ? t.path(QStringLiteral("prog")) : t.path(QStringLiteral("prog/") + nombre);
    }
    QString modulo() const { return ruta(QStringLiteral("ModImp")); }
    QString programa() const { return modulo() + QStringLiteral("/RED13014"); }
    QString trabajo(const QString& nombre) const { return ruta(QStringLiteral("trabajo/") + nombre); }
    // The folder of the run's working files, as the main program names it.
    QString ejecucion(const QString& nombre = QString()) const {
        const QString carpeta = t.path(QStringLiteral("usuario/Ejecuciones/una/ModImp"));
        return nombre.isEmpty() ? carpeta : carpeta + u'/' + nombre;
    }
    QString datos() const { return trabajo(QStringLiteral("VOV1.tmp")); }
    QString log() const { return trabajo(QStringLiteral("VOV3.tmp")); }

    // The parameters file of a run, written key by key as the main program does.
    QString escribirParametros(const Parametros& p) const {
        const QString fichero = trabajo(QStringLiteral("VOV2.tmp"));
        QFile::remove(fichero);
        const std::pair<const char*, QString> claves[] = {
            {"FICHERODATOS", datos()},
            {"FICHEROERRORES", log()},
            {"FICHEROINTERNET", p.internet},
            {"COPIASINTERESADO", p.copiasInteresado},
            {"COPIASADMINISTRACION", p.copiasAdministracion},
            {"IMPRESORA", p.impresora},
            {"VOV", QStringLiteral("S")},
            {"IDIOMA", p.idioma},
            {"PREVISUALIZAR", p.previsualizar},
            {"FicheroPDF", p.pdf},
            {"AbrirPDF", p.abrirPdf},
        };
        for (const auto& [clave, valor] : claves)
            B_Utilidades_Comun::EscribirINIFichero(fichero, QStringLiteral("Parametros"), QString::fromLatin1(clave), valor);
        BFG_FINI::GrabarMarcaOrigenPrograma(fichero);
        if (!p.soloUnDoc.isEmpty())
            B_Utilidades_Comun::EscribirINIFichero(fichero, QStringLiteral("Parametros"), QStringLiteral("SOLO_UN_DOC"),
                                                   p.soloUnDoc);
        if (p.carpetaTrabajo)
            B_Utilidades_Comun::EscribirINIFichero(fichero, QStringLiteral("VOV"), QStringLiteral("CarpetaTrabajo"),
                                                   ejecucion());
        return fichero;
    }

    // The data file: each record a line ended by CR LF, in the ANSI code page.
    void escribirDatos(const QStringList& registros) const {
        QByteArray bytes;
        for (const QString& r : registros) bytes += win::toAnsi(r) + "\r\n";
        testsupport::writeFile(datos(), bytes);
    }

    // Runs the built program as the main program does; a run that does not end
    // (a box waiting for an answer) is stopped and reported.
    Salida ejecutar(const QStringList& argumentos,
                    const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) const {
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.setProgram(programa());
        p.setArguments(argumentos);
        p.start();
        Salida s;
        if (!p.waitForStarted(30000)) return s;
        s.terminado = p.waitForFinished(240000);
        if (!s.terminado) {
            p.kill();
            p.waitForFinished(10000);
            ADD_FAILURE() << "the print module did not end (a box waiting?)";
            return s;
        }
        s.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.error = QString::fromLocal8Bit(p.readAllStandardError());
        return s;
    }

    testsupport::TempFolder t;
};

// One entry of a log, read through the shipped log format.
struct Entrada {
    int declaracion = 0;
    QString referencia, codigo, tipo, descripcion;
};

inline std::vector<Entrada> leerLog(entorno::Entorno& e, const QString& fichero) {
    std::vector<Entrada> out;
    const QByteArray bytes = testsupport::readFile(fichero);
    for (const QString& linea : win::fromAnsi(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        auto campo = [&](const char* n) {
            return e.lector.strFTO_ExtraerCampo(linea, QString::fromLatin1(n), QString(), 0).trimmed();
        };
        Entrada x{campo("NUM_DECLARACION").toInt(), campo("REFERENCIA"), campo("CODIGO_ERROR"), campo("TIPO_ERROR"),
                  campo("DESCRIPCION_ERROR")};
        if (x.tipo == u"-----" && !out.empty()) out.back().descripcion += QLatin1Char(' ') + x.descripcion;
        else out.push_back(x);
    }
    return out;
}

// "number reference code type" of every entry.
inline QStringList resumenLog(const std::vector<Entrada>& entradas) {
    QStringList out;
    for (const Entrada& x : entradas)
        out << QStringLiteral("%1 %2 %3 %4").arg(x.declaracion).arg(x.referencia, x.codigo, x.tipo);
    return out;
}

inline QString salidaDe(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int paginasPdf(const QString& pdf) {
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(salidaDe(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

inline QString textoPagina(const QString& pdf, int pagina) {
    return salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                                  QString::number(pagina), QStringLiteral("-layout"), pdf,
                                                  QStringLiteral("-")});
}

// "A" for a page of the administration copy, "I" for the taxpayer's, "?" else.
inline QString ejemplar(const QString& texto) {
    if (texto.contains(QStringLiteral("Ejemplar para la Administración"))) return QStringLiteral("A");
    if (texto.contains(QStringLiteral("Ejemplar para el interesado"))) return QStringLiteral("I");
    return QStringLiteral("?");
}

}  // namespace programa
