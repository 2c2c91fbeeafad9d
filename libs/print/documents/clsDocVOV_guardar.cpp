/*
 * Saves a document through a chain of temporary files: the record lines, a container that joins
 * them with the pictures and variables, the container's Base64 text, and last the archive that the
 * compression service makes at the target path. Each step reads what the one before it left, so
 * their order is fixed, and fallo carries the outcome from one to the next.
 */
#include "libs/print/documents/clsDocVOV.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/core/clsB64.h"
#include "libs/print/documents/IServicioCompresion.h"
#include "libs/print/documents/clsGesDocVOV.h"
#include "libs/print/formats/clsFicIMP.h"
#include "platform/vb/error.h"

#include <stdexcept>

// Every step after a failure is skipped but the clean-up and the log: no
// temporary file is left, and the target is only ever written by the service.
bool clsDocVOV::booGuardar(const QString& p_strFichero, clsGesDocVOV& p_objGesDoc) {
    const QString paso = QStringLiteral("booGuardar");
    const RegistroMotor& registro = p_objGesDoc.objRegistro();
    vb::CollectionPtr log = vb::Collection::create();
    auto error = [&](const QString& texto) { registro.AgregarErrorLog(texto, paso, log, false); };
    // A step that raises counts as failed, with the failure's description and its own line.
    auto intentar = [&](auto&& cuerpo, const QString& lineaPropia) {
        // A body that raises and has a line of its own leaves two log lines, the error's
        // description and then that line; one that merely returns False leaves only its own line,
        // if it has one.
        try {
            if (cuerpo()) return true;
        } catch (const vb::Error& e) {
            error(e.description());
        } catch (const std::exception& e) {
            error(QString::fromLocal8Bit(e.what()));
        }
        if (!lineaPropia.isEmpty()) error(lineaPropia);
        return false;
    };
    bool fallo = false;
    QString contenedor, rim, codificado;
    vb::CollectionPtr preimpresos;
    const RegistroMotor* anterior = m_registro;
    // booGenerarFicheroRIM logs through m_registro, so the manager's log context is lent to the
    // document for that call. The earlier pointer is put back afterwards, because the document
    // does not own either context.
    m_registro = &registro;
    intentar([&] { contenedor = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("KV3")); return true; }, QString());
    fallo = !intentar([&] { return booGenerarFicheroRIM(rim, log); }, QString());
    m_registro = anterior;
    if (!fallo)
        fallo = !intentar([&] { return (preimpresos = colPreimpresosWMF(p_objGesDoc.strBiblioteca())) != nullptr; },
                          QStringLiteral("Error al obtener los preimpresos"));
    {
        // The layout has to be loaded before the container is written with it, and this scope ends
        // the writer before the container is read for encoding.
        clsFicIMP escritor(&registro);
        if (!fallo)
            fallo = !intentar([&] { return escritor.booCargarFormato(p_objGesDoc.objDTB(), log, QStringLiteral("FORMATO_VOV")); },
                              QString());
        if (!fallo)
            fallo = !intentar([&] {
                // The count matches the lines in rim, since one line is written per stored record.
                return escritor.booGenerarFichero(rim, lngNumRegsRIM(), preimpresos, m_variables, contenedor, log);
            }, QString());
    }
    if (!fallo) {
        codificado = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("KV4"));
        registro.AgregarInfoLog(QStringLiteral("Codificación Base 64"), paso, log);
        clsB64 b64;
        fallo = !intentar([&] { return b64.booInicializarModoVeskor(); }, QStringLiteral("Error al inicializar"));
        if (!fallo)
            fallo = !intentar([&] { return b64.booCodificarFichero(contenedor, codificado, true); },
                              QStringLiteral("Error al codificar B64"));
    }
    if (!fallo) {
        registro.AgregarInfoLog(QStringLiteral("Compresion"), paso, log);
        auto parametros = vb::Collection::create();
        parametros->Add(codificado, QStringLiteral("FICHERO"));
        parametros->Add(p_strFichero, QStringLiteral("FIC_ZIP"));
        fallo = !intentar([&] {
            const auto servicio = p_objGesDoc.objInterfaz();
            // Raised inside intentar, so a missing service ends as a logged failure and not as an
            // exception to the caller.
            if (!servicio) throw vb::Error::standard(91);
            return servicio->booEjecutarServicio(QStringLiteral("ZIP"), QStringLiteral("COMPRIMIR"), parametros, log);
        }, QStringLiteral("Error al comprimir"));
    }
    preimpresos.reset();
    // The pictures are files of the library, so they are not in this list.
    for (const QString& temporal : {rim, contenedor, codificado}) BFG_FIC::booBorrarFichero(temporal);
    RegistroMotor::GuardarLog(log, QStringLiteral("VOV-SAVE"), p_objGesDoc.strCarpetaLog());
    return !fallo;
}
