#pragma once

#include "common/clsFicTemporal.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/tests/declarantesfixture.h"
#include "platform/print/printers.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QFile>

// The file processor's header cannot stand beside the screen manager's: these
// two reach it from their own source file.
bool booCargarFormatosEntrada(GQ130_MAIN& principal);
// The record formats of the data file without those of one record type.
bool booCargarFormatosEntradaSin(GQ130_MAIN& principal, const QString& carpeta, const QString& tipo);
QString strCampoRegistro(GQ130_MAIN& principal, const QString& registro, const QString& nombre);

// The main program's managers over a program folder of the test's own, whose
// ModImp/RED13014 is the stand-in print module: it records its arguments and
// the files handed to it beside itself and writes as its log the test's
// "log.txt" there. The declarant 12345678Z has a three-word name and an IBAN.
class PresentacionFixture : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        programa = carpeta.path("programa");
        ASSERT_TRUE(QDir().mkpath(programa + "/ModImp"));
        // A copy: the engine opens no database through a link.
        ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB"), programa + "/DU130R14.MDB"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_MODIMP_STANDIN), modimp("RED13014")));
        QFile::setPermissions(modimp("RED13014"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
        // The same managers, under a module whose program folder is the test's.
        auto nuevo = std::make_unique<GQ130_MAIN>(programa, carpeta.path("local"), GQ130_MAIN::Servicios{});
        GQ130_MAIN& p = *principal;
        nuevo->objBDLectura = p.objBDLectura;
        nuevo->objBDEscritura = p.objBDEscritura;
        nuevo->objGestorMensajes = p.objGestorMensajes;
        nuevo->objGestorObjetos = p.objGestorObjetos;
        nuevo->objGestorErrores = p.objGestorErrores;
        nuevo->objGesVal130 = p.objGesVal130;
        nuevo->objGestorConexSQL = p.objGestorConexSQL;
        principal = std::move(nuevo);
        principal->colListas = vb::Collection::create();
        ASSERT_TRUE(principal->booCargarListas());
        ASSERT_TRUE(booCargarFormatosEntrada(*principal));
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(*principal->objBDLectura, GQ130_MAIN::EJERCICIO));
        persona("12345678Z", "GARCIA PEREZ JUAN");
        otro->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, SUCURSAL, DC, CUENTA, CODIBAN) VALUES "
                      "('12345678Z', '2077', '0024', '00', '3102575766', 'ES7620770024003102575766')");
        impresoras = std::make_unique<print::printers::ScopedStandIns>(
            QList<print::printers::StandIn>{{QStringLiteral("Laser"), carpeta.path("laser.pdf")}},
            QStringLiteral("Laser"));
    }
    void TearDown() override {
        impresoras.reset();
        DeclarantesFixture::TearDown();
    }

    QString modimp(const char* nombre) const { return programa + "/ModImp/" + QString::fromLatin1(nombre); }
    // The user's folder, where the run's output and working folders go.
    QString usuario(const QString& nombre = QString()) const {
        return nombre.isEmpty() ? carpeta.path("local") : carpeta.path("local/" + nombre);
    }
    // The last run's copy of one of its work files, kept beside the runs' folders.
    QString ejecucion(const QString& nombre) const { return usuario("Ejecuciones/" + nombre); }
    // What the runs' folder holds: once a run has ended, whatever way, its four
    // copies and nothing of the run itself (its folder, its lock).
    QStringList ejecuciones() const {
        return QDir(usuario("Ejecuciones"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QStringList soloCopias() { return {"VOVDAT.TXT", "VOVERR.TXT", "VOVMAR.TXT", "VOVPAR.TXT"}; }
    // What the runs' folder held while the stand-in module ran.
    QStringList ejecucionesDurante() const { return leer(modimp("ejecuciones.txt")).split('\n', Qt::SkipEmptyParts); }
    QString leer(const QString& ruta) const {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? win::fromAnsi(f.readAll()) : QStringLiteral("<none>");
    }
    // Each start of the print module: its arguments.
    QList<QStringList> arranques() const {
        QList<QStringList> r;
        const QString t = leer(modimp("arranques.txt"));
        if (t == QLatin1String("<none>")) return r;
        for (const QString& l : t.split('\n', Qt::SkipEmptyParts)) r << l.split(QChar(0x1f));
        return r;
    }
    // One line of the print module's log.
    static QString lineaLog(const char* tipo, const char* texto, const char* codigo = "001", int declaracion = 1) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(declaracion, 6)
            .arg(QString(), -15)
            .arg(QString::fromLatin1(codigo))
            .arg(QString::fromLatin1(tipo), -5)
            .arg(QString::fromLatin1(texto), -100);
    }
    // What the stand-in writes as its log; a run that finishes logs its start and end.
    void log(const QStringList& lineas) {
        QFile f(modimp("log.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(win::toAnsi(lineas.join("\r\n") + "\r\n"));
    }
    void logCompleto() { log({lineaLog("MEN", "Inicio del proceso"), lineaLog("MEN", "Fin del proceso")}); }
    // Work files left in the temporary folder.
    static QStringList trabajo() {
        return QDir(clsFicTemporal().strGetTempPath()).entryList({"VOV*"}, QDir::Files);
    }
    QStringList registros(const QString& ruta) const {
        QStringList r = leer(ruta).split("\r\n");
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        return r;
    }
    QString campo(const QString& registro, const char* nombre) const {
        return strCampoRegistro(*principal, registro, QString::fromLatin1(nombre)).trimmed();
    }

    QString programa;
    clsGestorPantallas pantallas;
    std::unique_ptr<print::printers::ScopedStandIns> impresoras;
};
