#pragma once

#include "common/BFG_BAS.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/IGesDocVOV.h"
#include "platform/vb/collection.h"

#include <QList>
#include <functional>
#include <QString>
#include <memory>

class ClsProcesadorImpresion;
class IServicioCompresion;
class clsDocVOV;
class clsFTP;
class clsFicIMP;
namespace MotorImpresion {
class F_DOC_VOV;
}

using ColDocumentosVOV = QList<std::shared_ptr<clsDocVOV>>;

// What another program works with VOV document files through: it holds the
// outside objects the documents, the viewer and the loader need (shared with
// their creator, never closed here), unpacks document files and print
// libraries through the host's compression service, and holds the engine log's
// context that its operations write to.
class clsGesDocVOV : public IGesDocVOV {
public:
    clsGesDocVOV();
    ~clsGesDocVOV() override;
    clsGesDocVOV(const clsGesDocVOV&) = delete;
    clsGesDocVOV& operator=(const clsGesDocVOV&) = delete;

    // --- properties the creator sets (shared with it; nothing here closes them) ---
    std::shared_ptr<IServicioCompresion> objInterfaz() const { return m_interfaz; }
    void objInterfaz(std::shared_ptr<IServicioCompresion> v) { m_interfaz = std::move(v); }
    // Holds the container's layout table.
    BFG_BAS::DatabasePtr objDTB() const { return m_dtb; }
    void objDTB(BFG_BAS::DatabasePtr v) { m_dtb = std::move(v); }
    void objFTP(std::shared_ptr<clsFTP> v) { m_ftp = std::move(v); }
    // The processor the viewer prints pages with.
    std::shared_ptr<ClsProcesadorImpresion> objPI() const { return m_pi; }
    void objPI(std::shared_ptr<ClsProcesadorImpresion> v) { m_pi = std::move(v); }
    // Root folder of the print libraries.
    void strBiblioteca(const QString& v) { m_biblioteca = v; }
    // The settings file the viewer keeps its folders in.
    QString strArchivoINI() const { return m_archivoINI; }
    void strArchivoINI(const QString& v) { m_archivoINI = v; }
    // The engine log's switch a preview starts with.
    bool booLogActivo() const { return m_logActivo; }
    void booLogActivo(bool v) { m_logActivo = v; }

    // Where the load and save logs go; empty: the program's folder.
    QString strCarpetaLog() const { return m_carpetaLog; }
    void strCarpetaLog(const QString& v) { m_carpetaLog = v; }

    // The section names of the text variant of document files.
    vb::CollectionPtr colSecciones() const { return m_secciones; }
    // The engine log's switch and lines of this manager's operations.
    RegistroMotor& objRegistro() { return m_registro; }
    const RegistroMotor& objRegistro() const { return m_registro; }

    // Unpacks a print library into the folder and decodes, there, the pictures
    // the archive delivered (Base64 in the engine's alphabet): a picture that
    // stood in the folder before is left alone.
    bool booDescomprimirCarpeta(const QString& p_strArchivo, const QString& p_strCarpetaDestino,
                                vb::CollectionPtr& p_colErrores);
    // Unpacks the one file of a document file over p_strDestino.
    bool booDescomprimir(const QString& p_strArchivo, const QString& p_strDestino, vb::CollectionPtr& p_colErrores);

    // Loads a VOV document file (a container, or with the extension "KVX" the
    // text of print records) into documents, placing the pictures it carries in
    // the library folder and fetching missing ones by FTP; the run's log goes to
    // "VOV-LOAD". p_colDocumentos is replaced, and keeps what was built before a failure.
    bool booCargar(const QString& p_strArchivo, ColDocumentosVOV& p_colDocumentos);

    // Shows the document file (the blank one when it cannot be opened) in the
    // viewer and returns once the user has closed it. The log switch takes
    // booLogActivo and keeps it. The viewer's maker can be replaced (tests).
    void PrevisualizarDocumento(const QString& p_strDocumento, const QString& p_strDocumentoBlanco);
    std::function<void(MotorImpresion::F_DOC_VOV&)> alMostrarVisor;

    // --- what the container reader asks of the manager ---
    std::shared_ptr<clsFTP> objFTP() const override { return m_ftp; }
    QString strBiblioteca() const override { return m_biblioteca; }
    bool booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                          const QString& p_strCodigo, const QString& p_strVersion,
                                          vb::CollectionPtr& p_colInforme) override;

private:
    bool booCargarDeFicheroVOV(const QString& fichero, ColDocumentosVOV& documentos, vb::CollectionPtr& log);
    bool booCargarDeColeccionVOV(const vb::CollectionPtr& registros, ColDocumentosVOV& documentos,
                                 const vb::CollectionPtr& imagenes, const vb::CollectionPtr& variables,
                                 vb::CollectionPtr& log);
    bool booCargarDeFicheroXML(const QString& fichero, ColDocumentosVOV& documentos, vb::CollectionPtr& log);
    bool booLocalizarPreimpresos(clsDocVOV& documento, std::shared_ptr<clsFTP> ftp, vb::CollectionPtr& log);
    QString strTipoSeccionPrincipal(const QString& linea) const;
    static QString DescomponerCampoHTML(const QString& linea);
    bool booServicio(const QString& servicio, const vb::CollectionPtr& parametros, vb::CollectionPtr& log);
    bool booDecodificarArchivo(const QString& origen, const QString& destino, const QString& paso,
                               vb::CollectionPtr& log);

    // Declared so that they are dropped in this order: sections, database, FTP,
    // processor, service.
    std::shared_ptr<IServicioCompresion> m_interfaz;
    std::shared_ptr<ClsProcesadorImpresion> m_pi;
    std::shared_ptr<clsFTP> m_ftp;
    BFG_BAS::DatabasePtr m_dtb;
    vb::CollectionPtr m_secciones;
    QString m_biblioteca;
    QString m_archivoINI;
    QString m_carpetaLog;
    bool m_logActivo = false;
    RegistroMotor m_registro;
};
