/*
 * Unpacks document files and picture libraries by way of the host's compression service. Both
 * unpacking methods put their paths in a parameter collection and go through booServicio, so the
 * service must be set first. A document file is unpacked straight to its destination, while each
 * file of a library passes through a private folder, a Base64 check and a temporary decoded copy.
 * Failures come back as False, and vb errors raised on the way become lines in the caller's log.
 */
#include "libs/print/documents/clsGesDocVOV.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsB64.h"
#include "libs/print/documents/B_DOCVOV.h"
#include "libs/print/documents/IServicioCompresion.h"
#include "libs/print/formats/clsFTP.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Every character of a Base64 text in the engine's alphabet (line breaks and
// padding aside), and a length that can end a text: the codec itself reads any
// byte, so a file that is no such text would come out as rubbish.
bool booTextoB64(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray texto = f.readAll();
    texto.replace("\r", "").replace("\n", "").replace("=", "");
    // With padding gone, a remainder of 1 would be a lone character of 6 bits, too few for a byte.
    // Eight characters ending in one "=" leave 7, remainder 3, and pass; five characters leave
    // remainder 1 and fail. An empty file passes.
    if (texto.size() % 4 == 1) return false;
    for (char c : texto)
        if (!clsB64::kAlfabetoSistema.contains(c)) return false;
    return true;
}

}  // namespace

clsGesDocVOV::clsGesDocVOV() : m_secciones(vb::Collection::create()) {
    try {
        m_secciones->Add(QStringLiteral("R0"));
        m_secciones->Add(QStringLiteral("IMPRESOS"));
    } catch (...) {
    }
}

// Each reset gives up only this manager's share: an object that its creator still holds lives on.
clsGesDocVOV::~clsGesDocVOV() {
    m_secciones.reset();
    m_dtb.reset();
    m_ftp.reset();
    m_pi.reset();
    m_interfaz.reset();
}

// A missing service raises instead of returning False, so a caller needs a handler for vb::Error,
// as both unpacking methods have.
bool clsGesDocVOV::booServicio(const QString& servicio, const vb::CollectionPtr& parametros, vb::CollectionPtr& log) {
    if (!m_interfaz) throw vb::Error::standard(91);
    return m_interfaz->booEjecutarServicio(QStringLiteral("ZIP"), servicio, parametros, log);
}

bool clsGesDocVOV::booDescomprimir(const QString& p_strArchivo, const QString& p_strDestino,
                                   vb::CollectionPtr& p_colErrores) {
    try {
        auto parametros = vb::Collection::create();
        // FIC_ZIP is the input here and FICHERO the output, the reverse of their roles when a
        // document is saved.
        parametros->Add(p_strArchivo, QStringLiteral("FIC_ZIP"));
        parametros->Add(p_strDestino, QStringLiteral("FICHERO"));
        return booServicio(QStringLiteral("DESCOMPRIMIR"), parametros, p_colErrores);
    } catch (const vb::Error& e) {
        m_registro.AgregarErrorLog(e.description(), QStringLiteral("booDescomprimir"), p_colErrores, true);
    }
    return false;
}

// The archive is unpacked into a private folder and only what it delivered is
// decoded into the destination: a picture already there is not taken for Base64.
bool clsGesDocVOV::booDescomprimirCarpeta(const QString& p_strArchivo, const QString& p_strCarpetaDestino,
                                          vb::CollectionPtr& p_colErrores) {
    const QString paso = QStringLiteral("booDescomprimirCarpeta");
    // The folder and its contents are deleted when this object goes out of scope, whichever return
    // is taken.
    QTemporaryDir entregado;
    bool hecho = false;
    try {
        auto parametros = vb::Collection::create();
        parametros->Add(p_strArchivo, QStringLiteral("FIC_ZIP"));
        parametros->Add(entregado.path(), QStringLiteral("CARPETA"));
        // isValid is tested first, so the service is not called when the temporary folder could
        // not be made.
        hecho = entregado.isValid() && booServicio(QStringLiteral("DESCOMPRIMIR_CARPETA"), parametros, p_colErrores);
    } catch (const vb::Error& e) {
        m_registro.AgregarErrorLog(e.description(), paso, p_colErrores, true);
    }
    if (!hecho) {
        m_registro.AgregarErrorLog(QStringLiteral("Error al descomprimir los archivos."), paso, p_colErrores, false);
        return false;
    }
    auto archivos = vb::Collection::create();
    if (!BFG_FIC::booObtenerListaArchivos(entregado.path(), QStringLiteral("*.*"), archivos, false, 0, true) ||
        !BFG_FIC::booCrearRuta(p_strCarpetaDestino)) {
        m_registro.AgregarErrorLog(QStringLiteral("Error al obtener los archivos de ") + p_strCarpetaDestino, paso,
                                   p_colErrores, false);
        return false;
    }
    bool fallo = false;
    // Stops at the first failure, and what was already placed stays: of three files with the
    // second one bad, the first is in the destination and the third is not touched. An empty list
    // counts as success.
    while (archivos->Count() > 0 && !fallo) {
        const QString nombre = archivos->Item(1).toString();
        archivos->Remove(1);
        fallo = !booDecodificarArchivo(BFG_FIC::strComponerRuta(entregado.path(), nombre),
                                       BFG_FIC::strComponerRuta(p_strCarpetaDestino, nombre), paso, p_colErrores);
    }
    if (fallo) m_registro.AgregarErrorLog(QStringLiteral("Error al decodificar archivos."), paso, p_colErrores, false);
    return !fallo;
}

bool clsGesDocVOV::booDecodificarArchivo(const QString& origen, const QString& destino, const QString& paso,
                                         vb::CollectionPtr& log) {
    bool correcto = false;
    try {
        const QString temporal = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
        clsB64 b64;
        if (!b64.booInicializarModoVeskor()) {
            m_registro.AgregarErrorLog(QStringLiteral("Error al inicializar B64"), paso, log, false);
        } else if (!booTextoB64(origen) || !b64.booDecodificarFichero(origen, temporal)) {
            m_registro.AgregarErrorLog(QStringLiteral("Error al decodificar B64"), paso, log, false);
        } else {
            // Reached only after the whole text has been decoded into the temporary file, so a
            // source that is not Base64 leaves an existing picture of the same name in place.
            BFG_FIC::booBorrarFichero(destino);
            correcto = BFG_FIC::booCopiarFichero(temporal, destino);
            if (!correcto)
                m_registro.AgregarErrorLog(QStringLiteral("Error al copiar '") + temporal + QStringLiteral("' a '") +
                                               destino + u'\'',
                                           paso, log, false);
        }
        // The branches above meet here, so the temporary copy goes whether the decoding worked or
        // was refused.
        BFG_FIC::booBorrarFichero(temporal);
    } catch (const vb::Error& e) {
        m_registro.AgregarErrorLog(e.description(), paso, log, true);
        correcto = false;
    }
    return correcto;
}

// Hands the work to B_DOCVOV with this manager as the last argument, and returns its result
// unchanged.
bool clsGesDocVOV::booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                                    const QString& p_strCodigo, const QString& p_strVersion,
                                                    vb::CollectionPtr& p_colInforme) {
    return B_DOCVOV::booGestionarComprimidoBiblioteca(p_booDescomprimir, p_strBiblioteca, p_strCodigo, p_strVersion,
                                                      p_colInforme, *this);
}
