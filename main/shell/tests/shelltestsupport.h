#pragma once

#include <algorithm>

// What the shell's tests share: lock and user databases made from SQL, a second
// workstation in its own process, and counts of rows.
#include "main/shell/ConversorBD.h"
#include "main/shell/ConversorBDProvisional.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <csignal>

namespace shelltest {

// A database file made from an SQL script.
inline void crearBD(const QString& ruta, const QString& script) {
    QFile::remove(ruta);
    auto bd = dao::DBEngine().CreateDatabase(ruta);
    bd->ExecuteScript(script);
    bd->Close();
}

// In a lock row's holder, the place alone (the word before its life).
#define PUESTO_DE_FILA "substr(USUARIO, 1, instr(USUARIO || ' ', ' ') - 1)"

inline void crearBDBloqueos(const QString& ruta) {
    crearBD(ruta, QStringLiteral("CREATE TABLE BLOQUEOS (OBJETO TEXT(50) NOT NULL, VALOR TEXT(50) NOT NULL, "
                                 "USUARIO TEXT(50), PRIMARY KEY (OBJETO, VALOR));"));
}

// A write database of the given layout version.
inline void crearBDEscritura(const QString& ruta, long version, const QString& extra = QString()) {
    crearBD(ruta, QStringLiteral("CREATE TABLE T_VERSION (NUMERO INTEGER);"
                                 "INSERT INTO T_VERSION VALUES (%1);"
                                 "CREATE TABLE PERSONAS (NIF TEXT(9) PRIMARY KEY, NOMBRE TEXT(50));")
                      .arg(version) +
                      extra);
}

inline QStringList filas(const QString& rutaBD, const QString& sql) {
    QStringList out;
    auto bd = dao::DBEngine().OpenDatabase(rutaBD, false, true);
    auto rs = bd->OpenRecordset(sql, dao::dbOpenSnapshot);
    while (!rs->Eof()) {
        QStringList campos;
        for (int i = 0; i < rs->Fields().Count(); ++i) campos << rs->Fields(i).Value().toString();
        out << campos.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    rs->Close();
    bd->Close();
    return out;
}

// The database converter of the tests: carries the persons over, as the real
// converter carries every registered table; it can be made to fail, and it
// records the files it was given.
class ConversorPersonas : public ConversorBD {
public:
    bool falla = false;
    QStringList llamadas;
    std::function<void()> alTerminar;  // what happens once the copy is filled
    std::optional<long> lngVersionBD(const QString& ruta) override { return lngLeerVersionBD(ruta); }
    bool booAgregarTabla(const QString&, bool) override { return true; }
    bool booTranspasarDatos(const QString& origen, const QString& destino) override {
        llamadas << origen << destino;
        if (falla) return false;
        const QStringList personas = filas(origen, QStringLiteral("SELECT NIF, NOMBRE FROM PERSONAS"));
        auto bd = dao::DBEngine().OpenDatabase(destino);
        for (const QString& p : personas)
            bd->Execute(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)"),
                        {p.section(QLatin1Char('|'), 0, 0), p.section(QLatin1Char('|'), 1)});
        bd->Close();
        if (alTerminar) alTerminar();
        return true;
    }
};

// Another workstation: the helper program in its own process, driven a line at a time.
class Puesto {
public:
    // `como`: a command that runs it as another account (setpriv and its options).
    Puesto(const QString& carpetaPrograma, const QString& usuarios, const QString& bdRed,
           const QStringList& como = {}) {
        const QStringList argumentos{carpetaPrograma, usuarios, bdRed};
        if (como.isEmpty()) {
            m_proceso.setProgram(testsupport::buildFile(QStringLiteral(GQ_SHELL_HELPER)));
            m_proceso.setArguments(argumentos);
        } else {
            m_proceso.setProgram(como.first());
            m_proceso.setArguments(como.mid(1) +
                                   QStringList{testsupport::forOtherAccounts(QStringLiteral(GQ_SHELL_HELPER))} +
                                   argumentos);
        }
        m_proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proceso.start();
    }
    ~Puesto() {
        if (m_proceso.state() != QProcess::NotRunning) {
            m_proceso.kill();
            m_proceso.waitForFinished(10000);
        }
    }
    // The next line it prints; empty when it ended first.
    QString linea() {
        while (!m_proceso.canReadLine()) {
            if (m_proceso.state() == QProcess::NotRunning || !m_proceso.waitForReadyRead(30000)) {
                if (!m_proceso.canReadLine()) return QString();
            }
        }
        return QString::fromLocal8Bit(m_proceso.readLine()).trimmed();
    }
    void enviar(const QString& orden) {
        m_proceso.write((orden + QLatin1Char('\n')).toLocal8Bit());
        m_proceso.waitForBytesWritten(10000);
    }
    QString orden(const QString& texto) {
        enviar(texto);
        return linea();
    }
    // SIGKILL: no chance to let anything go. Run through a program that
    // forks (unshare --fork), the workstation itself is killed first, then
    // what started it: killed with its starter alone it would see its input
    // end and close in order.
    void matar() {
        std::vector<qint64> arbol{m_proceso.processId()};
        for (size_t i = 0; i < arbol.size(); ++i) {
            QFile hijos(QStringLiteral("/proc/%1/task/%1/children").arg(arbol[i]));
            if (!hijos.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& h : hijos.readAll().split(' '))
                if (const qint64 pid = h.trimmed().toLongLong(); pid > 0) arbol.push_back(pid);
        }
        // (A process already ended has no number: 0 would be this whole process group.)
        for (auto it = arbol.rbegin(); it != arbol.rend(); ++it)
            if (*it > 0) ::kill(pid_t(*it), SIGKILL);
        m_proceso.waitForFinished(10000);
    }
    void terminar() {
        enviar(QStringLiteral("QUIT"));
        m_proceso.waitForFinished(10000);
    }
    // Its process (the helper's own, where `como` runs it by exec); 0 once it ended.
    qint64 pid() const { return m_proceso.processId(); }
    // Sends it `senal`; false (sending nothing) once it has ended.
    bool senal(int senal) const {
        const qint64 p = pid();
        return p > 0 && ::kill(pid_t(p), senal) == 0;
    }
    // The lines it prints up to the first that starts with one of `finales`
    // ("SLOT ", "FAILED "...), that one last; the boxes' lines before it
    // (a box's text may take several) joined to their box. Up to where it
    // ended when it ends first.
    QStringList lineasHasta(const QStringList& finales) {
        QStringList r;
        int vacias = 0;  // a blank line of a box's text, or half a minute of nothing (given up after a few)
        for (QString l = linea(); !l.isEmpty() || (vacias < 10 && (m_proceso.canReadLine() ||
                                                                   m_proceso.state() == QProcess::Running));
             l = linea()) {
            if (l.isEmpty()) {
                ++vacias;
                continue;
            }
            const bool fin = std::any_of(finales.cbegin(), finales.cend(), [&](const QString& a) { return l.startsWith(a); });
            if (!fin && !r.isEmpty() && r.last().startsWith(QLatin1String("BOX ")) && !l.startsWith(QLatin1String("BOX ")) &&
                !l.startsWith(QLatin1String("WAIT ")))
                r.last() += QLatin1Char(' ') + l;
            else
                r << l;
            if (fin) break;
        }
        return r;
    }

private:
    QProcess m_proceso;
};

}  // namespace shelltest

namespace shelltest {

// A second process holding a database open for shared use until it is destroyed.
class Sujecion {
public:
    explicit Sujecion(const QString& rutaBD, bool exclusiva = false) {
        m_proceso.setProgram(QStringLiteral(GQ_SHELL_HELPER));
        m_proceso.setArguments({QStringLiteral("--hold"), rutaBD, exclusiva ? QStringLiteral("exclusive") : QString()});
        m_proceso.start();
        m_proceso.waitForReadyRead(30000);
        m_respuesta = QString::fromLocal8Bit(m_proceso.readLine()).trimmed();
    }
    ~Sujecion() {
        m_proceso.closeWriteChannel();
        if (!m_proceso.waitForFinished(10000)) m_proceso.kill();
    }
    bool sujeta() const { return m_respuesta == QLatin1String("HELD"); }

private:
    QProcess m_proceso;
    QString m_respuesta;
};

// A program folder for a start: the shipped databases copied in, and `csa`
// as the automatic backup's stand-in (a shell script).
inline void prepararPrograma(const QString& programa, const QByteArray& csa) {
    QDir().mkpath(programa);
    for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, programa + "/" + f)) << f;
    testsupport::writeFile(programa + "/CSA", csa);
    QFile::setPermissions(programa + "/CSA", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace shelltest
