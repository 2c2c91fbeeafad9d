#pragma once

// A whole print-module run in process: a program folder of the test's own
// (the module's folder with its page images beside a working folder), the
// parameters file and the data file written as the main program writes them,
// the shipped definitions, and the run's log read back.
#include "ModImp/clsMI130.h"
#include "ModImp/clsMain.h"
#include "ModImp/tests/Entorno130.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "libs/printsupport/frmProgreso.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace ejecucion {

using entorno::Entrada;

inline QString salida(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
inline QString textoPdf(const QString& pdf) {
    return salida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}
inline int paginasPdf(const QString& pdf) {
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(salida(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A valid NIF of a natural person from its number.
inline QString nif(int numero) {
    static const char* letras = "TRWAGMYFPDXBNJZSQVHLCKE";
    return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')) + QLatin1Char(letras[numero % 23]);
}

// The keys of section "Parametros" the main program writes, in its order.
struct Parametros {
    QString datos;
    QString errores;
    QString internet;
    QString copiasInteresado = QStringLiteral("1");
    QString copiasAdministracion = QStringLiteral("1");
    QString impresora;
    QString idioma = QStringLiteral("C");
    QString previsualizar = QStringLiteral(" ");
    QString pdf;
    QString tipoCaracteres;  // not written by the main program: empty leaves it out
};

// A declaration's handler whose collective flag is noted, and that can
// press the progress window's cancel button while it computes.
class MI130Vigilado : public clsMI130 {
public:
    explicit MI130Vigilado(std::vector<bool>* colectivas, std::function<void()> alCalcular)
        : m_colectivas(colectivas), m_alCalcular(std::move(alCalcular)) {}
    bool booObtenerValoresCalculados(const vb::CollectionPtr& v, bool i, bool vov) override {
        m_colectivas->push_back(booColectiva);
        if (m_alCalcular) m_alCalcular();
        return clsMI130::booObtenerValoresCalculados(v, i, vov);
    }

private:
    std::vector<bool>* m_colectivas;
    std::function<void()> m_alCalcular;
};

class MainVigilado : public clsMain {
public:
    using clsMain::clsMain;
    std::vector<bool> colectivas;
    // Called while the declaration of that number (from 1) computes its values.
    std::function<void(int)> alCalcular;

protected:
    std::unique_ptr<clsMI130> objNuevoMI130() override {
        return std::make_unique<MI130Vigilado>(&colectivas, [this] {
            if (alCalcular) alCalcular(int(colectivas.size()));
        });
    }
};

class Instalacion {
public:
    explicit Instalacion(const QString& cambios = QString()) : e(cambios) {
        QDir().mkpath(modulo() + QStringLiteral("/_WMF"));
        QDir().mkpath(trabajo(QString()));
        QDir().mkpath(temporal());
        const QDir wmf(QStringLiteral(GQ_PROGRAM_DIR "/ModImp/_WMF"));
        for (const QString& f : wmf.entryList(QDir::Files))
            QFile::copy(wmf.filePath(f), modulo() + QStringLiteral("/_WMF/") + f);
        p.datos = trabajo(QStringLiteral("VOV1.tmp"));
        p.errores = trabajo(QStringLiteral("ERRORES.LOG"));
    }

    QString modulo() const { return t.path(QStringLiteral("prog/ModImp")); }
    QString enModulo(const char* nombre) const { return modulo() + QLatin1Char('/') + QString::fromLatin1(nombre); }
    QString trabajo(const QString& nombre) const { return t.path(QStringLiteral("prog/trabajo/") + nombre); }
    QString temporal() const { return t.path(QStringLiteral("tmp")); }
    QString ini() const { return trabajo(QStringLiteral("PARAM.INI")); }

    // The parameters file as the main program writes it (ANSI, CR LF).
    void escribirParametros(const QString& ruta = QString()) {
        QString s = QStringLiteral("[Parametros]\r\n");
        auto clave = [&](const char* k, const QString& v) {
            s += QString::fromLatin1(k) + QLatin1Char('=') + v + QStringLiteral("\r\n");
        };
        clave("FICHERODATOS", p.datos);
        clave("FICHEROERRORES", p.errores);
        clave("FICHEROINTERNET", p.internet);
        clave("COPIASINTERESADO", p.copiasInteresado);
        clave("COPIASADMINISTRACION", p.copiasAdministracion);
        clave("IMPRESORA", p.impresora);
        clave("VOV", QStringLiteral("S"));
        clave("IDIOMA", p.idioma);
        clave("PREVISUALIZAR", p.previsualizar);
        clave("FicheroPDF", p.pdf);
        clave("AbrirPDF", QStringLiteral("N"));
        clave("TIPO_ORIGEN", QStringLiteral("C"));
        if (!p.tipoCaracteres.isEmpty()) clave("TIPO_CARACTERES", p.tipoCaracteres);
        testsupport::writeFile(ruta.isEmpty() ? ini() : ruta, win::toAnsi(s));
    }
    // The data file from its lines, each ended by CR LF, in ANSI.
    void escribirDatos(const QStringList& lineas) {
        QByteArray bytes;
        for (const QString& l : lineas) bytes += win::toAnsi(l) + "\r\n";
        testsupport::writeFile(p.datos, bytes);
    }

    // One declaration's lines: the worked one under its own NIF and name;
    // `fallida` gives it a box 28 that does not follow from its groups.
    QStringList declaracion(const QString& nifDeclarante, const QString& nombre = QStringLiteral("GARCIA LOPEZ, JUAN"),
                            bool fallida = false, const QString& referencia = QString()) const {
        QStringList l = e.lineasEjemplo(referencia);
        l[0] = e.registro("R01", {QStringLiteral("R01"), QStringLiteral("130"), QStringLiteral("2015"), QStringLiteral("1T"),
                                  nifDeclarante, nombre});
        if (fallida) l.last() = e.importe(28, "100000");
        return l;
    }
    QStringList declaraciones(int cuantas, int fallida = 0) const {
        QStringList l;
        for (int i = 1; i <= cuantas; ++i)
            l += declaracion(nif(10000000 + i), QStringLiteral("DECLARANTE %1, PRUEBA").arg(i), i == fallida);
        return l;
    }

    // The run, as the program's start makes it.
    bool ejecutar(const QString& lineaComandos, const win::Version& version = win::programVersion()) {
        MainVigilado m(lineaComandos, modulo(), version);
        m.dtbDefiniciones(e.db);
        if (!carpetaTrabajo.isEmpty()) m.strCarpetaTrabajo(carpetaTrabajo);
        if (fabrica) m.setFabricaPreview(fabrica);
        if (superficie) m.setSuperficie(superficie);
        m.alCalcular = alCalcular;
        // The filing-file writer keeps a working file of its own while it lives.
        const QStringList antes = QDir(temporal()).entryList(QDir::Files);
        const bool r = m.booRealizarDeclaraciones(progreso);
        colectivas = m.colectivas;
        motivo = m.strMotivo();
        
        temporalesAlTerminar = QDir(temporal()).entryList(QDir::Files);
        for (const QString& f : antes) temporalesAlTerminar.removeAll(f);
        return r;
    }
    bool ejecutar() { return ejecutar(ini()); }

    std::vector<Entrada> log() const {
        std::vector<Entrada> out;
        QFile f(p.errores);
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QString& linea : win::fromAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            auto campo = [&](const char* n) {
                return e.lector.strFTO_ExtraerCampo(linea, QString::fromLatin1(n), QString(), 0).trimmed();
            };
            Entrada x{campo("CODIGO_ERROR"), campo("TIPO_ERROR"), campo("DESCRIPCION_ERROR"), campo("REFERENCIA"),
                      campo("NUM_DECLARACION").toInt()};
            if (x.tipo == u"-----" && !out.empty()) out.back().descripcion += QLatin1Char(' ') + x.descripcion;
            else out.push_back(x);
        }
        return out;
    }
    // "CODE TYPE REFERENCE" of every entry of the run itself and every
    // declaration's closing entry, in order.
    QStringList resumenLog() const {
        QStringList out;
        for (const Entrada& x : log())
            if (x.codigo == u"094" || x.codigo == u"098" || x.codigo == u"099" || x.codigo == u"101" ||
                x.codigo == u"102" || x.codigo == u"161")
                out << (x.codigo + QLatin1Char(' ') + x.tipo + QLatin1Char(' ') + x.referencia).trimmed();
        return out;
    }
    // The whole log, for a failure's message.
    std::string textoLog() const {
        QStringList out;
        for (const Entrada& x : log()) out << x.codigo + QLatin1Char(' ') + x.tipo + QLatin1Char(' ') + x.descripcion;
        return out.join(QLatin1Char('\n')).toStdString();
    }
    bool existe(const QString& ruta) const { return QFileInfo::exists(ruta); }

    testsupport::TempFolder t;
    testsupport::ScopedEnv entornoTemporal{"GQ130_TEMP_DIR", t.path(QStringLiteral("tmp"))};
    // Every box is recorded and answered with its default button, every
    // dialog rejected; installed before anything can show one.
    struct Guion {
        Guion() { h.setLenient(); }
        ui::ScriptedHandler h;
    } guion;
    ui::ScopedHandler scope{guion.h};
    ui::ScriptedHandler& handler{guion.h};
    entorno::Entorno e;
    clsGestorProgreso progreso;
    Parametros p;
    FabricaVentanaPreview fabrica;
    std::shared_ptr<print::Surface> superficie;
    // The run's working folder, handed by its path; empty: the module's folder.
    QString carpetaTrabajo;
    std::function<void(int)> alCalcular;
    std::vector<bool> colectivas;
    // What the run told its caller besides its result.
    QString motivo;
    // The files the run left in the temporary folder, before its driver is released.
    QStringList temporalesAlTerminar;
};

}  // namespace ejecucion
