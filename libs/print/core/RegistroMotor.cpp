/*
 * Builds log lines in a collection that the caller owns and saves them as a Base64 file. The error
 * and information methods all end in AgregarLineaLog, the one place that tests the switch and
 * creates the collection. GuardarLog uses no object state: it writes the lines to a temporary
 * file, encodes that into the destination and deletes it.
 */
#include "libs/print/core/RegistroMotor.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/VersionLibreria.h"
#include "libs/print/core/clsB64.h"
#include "platform/win/codepage.h"

#include <QCoreApplication>
#include <QFile>

void RegistroMotor::AgregarLineaLog(const QString& texto, const QString& tipo, const QString& paso,
                                    vb::CollectionPtr& log) const {
    if (!m_activo) return;
    if (!log) log = vb::Collection::create();
    log->Add(u'[' + tipo.trimmed().toUpper() + QStringLiteral("]:[") + paso + QStringLiteral("]:") + texto);
}

// The execution mark belongs to the text, after the step: "fallo" at step "P1" gives
// "[ERR]:[P1]:[EJEC]:fallo".
void RegistroMotor::AgregarErrorLog(const QString& texto, const QString& paso, vb::CollectionPtr& log,
                                    bool ejecucion) const {
    AgregarLineaLog(ejecucion ? QStringLiteral("[EJEC]:") + texto : texto, QStringLiteral("ERR"), paso, log);
}

void RegistroMotor::AgregarInfoLog(const QString& texto, const QString& paso, vb::CollectionPtr& log) const {
    AgregarLineaLog(texto, QStringLiteral("INF"), paso, log);
}

void RegistroMotor::AgregarErroresLog(const QString& paso, const vb::CollectionPtr& mensajes,
                                      vb::CollectionPtr& log) const {
    if (!mensajes) return;
    for (const QVariant& mensaje : *mensajes) AgregarErrorLog(mensaje.toString(), paso, log, false);
}

void RegistroMotor::GuardarLog(const vb::CollectionPtr& log, const QString& nombre, const QString& carpeta) {
    try {
        const QString destino = BFG_FIC::strComponerRuta(
            carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : carpeta, nombre + QStringLiteral(".LOG"));
        const QString temporal = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
        bool escrito = false;
        {
            // The enclosing block ends before the encoding so that f is closed, and its buffered
            // lines written, when clsB64 opens the file by name.
            QFile f(temporal);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                // A log that is nothing writes no lines, and the .LOG file then comes out empty.
                if (log)
                    for (const QVariant& linea : *log) f.write(win::toAnsi(linea.toString()) + "\r\n");
                escrito = f.error() == QFileDevice::NoError;
            }
        }
        if (escrito) {
            clsB64 b64;
            b64.booInicializarModoVeskor();
            b64.booCodificarFichero(temporal, destino, true);
        }
        BFG_FIC::booBorrarFichero(temporal);
    } catch (...) {
    }
}

bool RegistroMotor::booVersionDesarrollo() { return VersionLibreria::kRevision > 0; }
