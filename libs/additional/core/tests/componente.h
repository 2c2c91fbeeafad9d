/*
 * Gives the component's tests files they may change and a writ class they can steer. Carpeta
 * copies the databases into a temporary folder, and EscritoPrueba takes their paths from the test
 * and forwards loading, validating and storing to functions the test can replace. A helper process
 * shows whether a database is still held open, which the test's own process could not tell as
 * reliably.
 */
#pragma once

// A private copy of the program folder's component files (the _DA folder and
// the main program's read database) with a fresh user database, and a writ
// class that only names its databases.
#include "libs/additional/core/IEscrito.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/additional/core/clsGestorPeriodos.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace componente {

inline QString enPrograma(const QString& relativa) { return QStringLiteral(GQ_PROGRAM_DIR "/") + relativa; }

// Copies the folder with its subfolders. An existing file at the target is kept, since QFile::copy
// does not overwrite, and a failed copy is not reported. The target must lie outside the source,
// or the copy would descend into itself.
inline void copiarCarpeta(const QString& origen, const QString& destino) {
    QDir().mkpath(destino);
    const QDir dir(origen);
    for (const QString& f : dir.entryList(QDir::Files)) QFile::copy(dir.filePath(f), destino + "/" + f);
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent.
    for (const QString& d : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copiarCarpeta(dir.filePath(d), destino + "/" + d);
}

// The user database lies beside the program folder, not in it, as the work folder and the program
// folder are separate for the component.
struct Carpeta {
    testsupport::TempFolder tmp;
    QString programa() const { return tmp.path("programa"); }
    QString usuario() const { return tmp.path("DA130D14.MDB"); }
    QString lectura() const { return programa() + "/DU130R14.MDB"; }

    Carpeta() {
        copiarCarpeta(enPrograma("_DA"), programa() + "/_DA");
        QFile::copy(enPrograma("DU130R14.MDB"), lectura());
        QFile::copy(enPrograma("DA130D14.MDB"), usuario());
        // QFile::copy takes the permissions along, so copies of read-only files could not be
        // opened for writing without this.
        for (const QString& f : {usuario(), lectura()}) QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
};

// A writ class that names its databases and records what it is asked; its
// reading and storing answer as the test sets them.
class EscritoPrueba : public IEscrito {
public:
    QString escritura, programa;
    clsGestorPeriodos periodos;
    qint32 secuencia = 0;
    bool primeraVez = true;
    // Unless a test replaces them, these answer as for a new writ that can be stored: creating
    // succeeds without adding anything, reading finds nothing, and storing succeeds without
    // touching a database.
    std::function<bool(const vb::CollectionPtr&)> nuevo = [](const vb::CollectionPtr&) { return true; };
    std::function<bool(const vb::CollectionPtr&)> leer = [](const vb::CollectionPtr&) { return false; };
    std::function<bool(const vb::CollectionPtr&, const QString&, const QString&, bool, bool)> guardar =
        [](const vb::CollectionPtr&, const QString&, const QString&, bool, bool) { return true; };

    QString strBDEscrituraPA() const override { return escritura; }
    QString strBDProgramaAyuda() const override { return programa; }
    clsGestorPeriodos& objPeriodo() override { return periodos; }
    bool booNuevo(const vb::CollectionPtr& c) override { return nuevo(c); }
    bool booBAS_MEM(const vb::CollectionPtr& c) override { return leer(c); }
    bool booMEM_BAS(const vb::CollectionPtr& c, const QString& idioma, const QString& conexion, bool alta,
                    bool persona) override {
        return guardar(c, idioma, conexion, alta, persona);
    }
    std::function<bool(const vb::CollectionPtr&, QString&, const QString&)> validar =
        [](const vb::CollectionPtr&, QString&, const QString&) { return true; };
    // The language is not handed on to validar; campo is passed by reference so the test can name
    // the property to focus.
    bool booValidar(const vb::CollectionPtr& c, const QString&, QString& campo, const QString& form) override {
        return validar(c, campo, form);
    }
    qint32 lngSecuencia() const override { return secuencia; }
    void lngSecuencia(qint32 s) override { secuencia = s; }
    bool booPrimeraVez() const override { return primeraVez; }
    void booPrimeraVez(bool b) override { primeraVez = b; }
};

// Whether another process can open the database for itself alone.
inline QString abrirExclusivaEnOtroProceso(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral(GQ_DAO_HELPER), {QStringLiteral("hold"), ruta, QStringLiteral("exclusive")});
    if (!p.waitForStarted(10000)) return QStringLiteral("not started");
    // Waits until a whole line has arrived; each wait lasts ten seconds at most and also ends when
    // the helper exits, so the answer may be empty.
    while (!p.canReadLine() && p.waitForReadyRead(10000)) {
    }
    const QString respuesta = QString::fromUtf8(p.readLine()).trimmed();
    // The end of its input tells the helper to finish; if it has not done so after ten seconds it
    // is killed, so that it does not keep the database open.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) p.kill();
    return respuesta;
}

}  // namespace componente
