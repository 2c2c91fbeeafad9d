/*
 * Turns a document archive into a list of clsDocVOV. booCargar decompresses it to one temporary
 * file, decodes that into a second and gives the second to one of two readers. The VOV reader
 * yields one document and stores the pictures the archive carries; the KVX reader takes records
 * line by line and may yield several documents. Both then call booLocalizarPreimpresos, which
 * requests by FTP the page pictures the library still lacks. All steps write to one log
 * collection, saved at the end.
 */
#include "libs/print/documents/clsGesDocVOV.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsB64.h"
#include "libs/print/documents/B_DOCVOV.h"
#include "libs/print/documents/clsDocVOV.h"
#include "libs/print/formats/clsFTP.h"
#include "libs/print/formats/clsFicIMP.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"

#include <QFile>

namespace {

// Names that come from a document file and become folders and files under the
// library root: only plain names.
bool booNombreLlano(const QString& nombre) {
    // A name of '..' would lead out of the folder it is joined to, and one with a separator would
    // span several levels. Both slashes are refused whatever the platform.
    return !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..") &&
           !nombre.contains(u'/') && !nombre.contains(u'\\');
}

// One page's picture, in the separate parts an FTP request needs and joined in ruta for the disk.
// Test llano before using ruta: ruta is filled even when a name was refused, and the log then
// quotes it.
struct Lugar {
    QString codigo, version, fichero, ruta;
    bool llano = false;
};

// Where a page's picture belongs under the library root.
Lugar lugarImagen(const clsDocVOV& documento, const vb::CollectionPtr& pagina, const QString& biblioteca) {
    Lugar l;
    l.codigo = documento.strCodigoDocumento();
    l.version = documento.strVersionDocumento();
    // Only the file name is used, trimmed and upper-cased. With 'RED13014', '1.0' and 'p1.svg' the
    // picture belongs in RED13014/1.0/P1.SVG under the library.
    l.fichero = BFG_FIC::strExtraerNombreFichero(B_FUN_IMAGEN::strPropiedadPagina(pagina, QStringLiteral("PREIMPRESO_WMF")))
                    .trimmed()
                    .toUpper();
    l.llano = booNombreLlano(l.codigo) && booNombreLlano(l.version) && booNombreLlano(l.fichero);
    l.ruta = BFG_FIC::strComponerRuta(
        BFG_FIC::strComponerRuta(BFG_FIC::strComponerRuta(biblioteca, l.codigo), l.version), l.fichero);
    return l;
}

bool mismosBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different, so a picture absent from the library gets
    // copied. Unequal sizes settle the matter without reading either file.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
    return fa.readAll() == fb.readAll();
}

}  // namespace

bool clsGesDocVOV::booCargar(const QString& p_strArchivo, ColDocumentosVOV& p_colDocumentos) {
    const QString paso = QStringLiteral("booCargar");
    vb::CollectionPtr log = vb::Collection::create();
    // Emptied before anything can fail, so documents of an earlier call never remain. A failed
    // load may still leave new ones, as booCargarDeColeccionVOV appends before it copies pictures:
    // the return value tells success, not the list.
    p_colDocumentos.clear();
    bool fallo = false;
    QString kv1, kv2;
    auto ejecucion = [&](const vb::Error& e) {
        m_registro.AgregarErrorLog(e.description(), paso, log, true);
        fallo = true;
    };
    try {
        kv1 = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("KV1"));
        kv2 = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("KV2"));
        m_registro.AgregarInfoLog(QStringLiteral("Descompresión ") + kv1, paso, log);
        fallo = !booDescomprimir(p_strArchivo, kv1, log);
    } catch (const vb::Error& e) {
        ejecucion(e);
    }
    if (!fallo) {
        m_registro.AgregarInfoLog(QStringLiteral("Decodificación B64"), paso, log);
        clsB64 b64;
        if (!b64.booInicializarModoVeskor()) {
            m_registro.AgregarErrorLog(QStringLiteral("Error de inicialización"), paso, log, false);
            fallo = true;
        } else if (!b64.booDecodificarFichero(kv1, kv2)) {
            m_registro.AgregarErrorLog(QStringLiteral("Error de decodificación"), paso, log, false);
            fallo = true;
        }
    }
    if (!fallo) {
        try {
            // The kind comes from the name the caller gave, since kv2 is a temporary file. 'a.kvx'
            // goes to the XML reader, as case does not count; every other extension goes to the
            // VOV reader.
            const bool kvx = BFG_FIC::strExtraerExtension(p_strArchivo).trimmed().toUpper() == QLatin1String("KVX");
            m_registro.AgregarInfoLog(kvx ? QStringLiteral("Carga KVX") : QStringLiteral("Carga VOV"), paso, log);
            fallo = kvx ? !booCargarDeFicheroXML(kv2, p_colDocumentos, log)
                        : !booCargarDeFicheroVOV(kv2, p_colDocumentos, log);
        } catch (const vb::Error& e) {
            ejecucion(e);
        }
        if (fallo) m_registro.AgregarErrorLog(QStringLiteral("Error al cargar"), paso, log, false);
    }
    // Reached on success and failure alike: the readers have finished with kv2 by now, and the log
    // is saved even when the first step failed.
    BFG_FIC::booBorrarFichero(kv1);
    BFG_FIC::booBorrarFichero(kv2);
    RegistroMotor::GuardarLog(log, QStringLiteral("VOV-LOAD"), m_carpetaLog);
    return !fallo;
}

bool clsGesDocVOV::booCargarDeFicheroVOV(const QString& fichero, ColDocumentosVOV& documentos, vb::CollectionPtr& log) {
    const QString paso = QStringLiteral("booCargarDeFicheroVOV");
    return ui::trapErrors(paso, false, [&] {
        clsFicIMP lector(&m_registro);
        if (!lector.booCargarFormato(m_dtb, log, QStringLiteral("FORMATO_VOV"))) {
            m_registro.AgregarErrorLog(QStringLiteral("Error al cargar el formato."), paso, log, false);
            return false;
        }
        bool guardar = false;
        if (!lector.booCargar(fichero, this, guardar, log)) {
            m_registro.AgregarErrorLog(QStringLiteral("Error al cargar ") + fichero, paso, log, false);
            return false;
        }
        // Pictures carried by the file go into the library first, so the search that follows finds
        // them there and requests just the rest.
        bool fallo = !booCargarDeColeccionVOV(lector.colRegsRIM, documentos, lector.colArchivosWMF, lector.colVariables, log);
        if (!fallo)
            for (const auto& documento : documentos)
                if (!booLocalizarPreimpresos(*documento, lector.objFTP, log)) fallo = true;
        // A report converted on reading is saved again in the present form, into
        // the working copy only: the file on disk keeps its own.
        if (!fallo && guardar && !documentos.isEmpty()) {
            const QString temporal = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
            // The working copy is replaced only after the save to another name has succeeded, so a
            // failed save leaves fichero as it was.
            fallo = !documentos.first()->booGuardar(temporal, *this);
            if (!fallo) {
                BFG_FIC::booBorrarFichero(fichero);
                fallo = !BFG_FIC::booCopiarFicheroTrabajo(temporal, fichero);
            }
            BFG_FIC::booBorrarFichero(temporal);
        }
        return !fallo;
    });
}

bool clsGesDocVOV::booCargarDeColeccionVOV(const vb::CollectionPtr& registros, ColDocumentosVOV& documentos,
                                           const vb::CollectionPtr& imagenes, const vb::CollectionPtr& variables,
                                           vb::CollectionPtr& log) {
    const QString paso = QStringLiteral("booCargarDeColeccionVOV");
    bool fallo = false;
    std::shared_ptr<clsDocVOV> documento;
    try {
        // One call makes one document out of all the records. It joins the list only when every
        // record was accepted; the loop goes on after a bad one, so the log names each of them.
        documento = std::make_shared<clsDocVOV>();
        documento->objRegistro(&m_registro);
        if (variables) documento->colVariablesInternet(variables);
        if (registros)
            for (const QVariant& r : *registros)
                if (!documento->booAgregarRegistroImpresion(r.toString())) {
                    m_registro.AgregarErrorLog(QStringLiteral("Error al cargar el RIM ") + r.toString(), paso, log, false);
                    fallo = true;
                }
        if (!fallo) documentos.append(documento);
        if (!documento || !imagenes || fallo) return !fallo;
        for (const QVariant& item : *documento->colPaginas()) {
            const auto pagina = vb::toCollection(item);
            const QString codigo =
                B_FUN_IMAGEN::strPropiedadPagina(pagina, QStringLiteral("COD_PAGINA")).trimmed().toUpper();
            const Lugar lugar = lugarImagen(*documento, pagina, m_biblioteca);
            // A page without an image is logged but does not fail the load here: the library may
            // already hold its picture, which booCargarDeFicheroVOV checks next through
            // booLocalizarPreimpresos.
            const auto entrada = imagenes->find(codigo);
            if (!entrada) {
                m_registro.AgregarErrorLog(QStringLiteral("El archivo no contiene el preimpreso de la página '") +
                                               codigo + QStringLiteral("'."),
                                           paso, log, false);
                continue;
            }
            const QString archivo = vb::toCollection(*entrada)->Item(QStringLiteral("ARCHIVO")).toString();
            // Another form of the same size is still another form: compare the bytes.
            if (lugar.llano && mismosBytes(lugar.ruta, archivo)) continue;
            bool copiada = false;
            // After one failed copy no more are tried: later pages whose picture is not already in
            // place are logged as failed too. The folder is made and the old picture removed
            // before the copy.
            if (!fallo && lugar.llano && BFG_FIC::booCrearRuta(BFG_FIC::strExtraerRuta(lugar.ruta, true))) {
                BFG_FIC::booBorrarFichero(lugar.ruta);
                copiada = BFG_FIC::booCopiarFichero(archivo, lugar.ruta);
            }
            if (!copiada) {
                fallo = true;
                m_registro.AgregarErrorLog(QStringLiteral("No se pudo cargar el archivo '") + lugar.ruta +
                                               QStringLiteral("'."),
                                           paso, log, false);
            }
        }
    } catch (const vb::Error& e) {
        m_registro.AgregarErrorLog(e.description(), paso, log, false);
        fallo = true;
    }
    return !fallo;
}

QString clsGesDocVOV::strTipoSeccionPrincipal(const QString& linea) const {
    const QString l = linea.trimmed().toUpper();
    // Only the start of the line is tested: '<IMPRESOS>' gives IMPRESOS, while '</IMPRESOS>' gives
    // an empty string. As the line is upper-cased, names in m_secciones match only if they are in
    // upper case.
    for (const QVariant& nombre : *m_secciones)
        if (l.startsWith(u'<' + nombre.toString())) return nombre.toString();
    return QString();
}

QString clsGesDocVOV::DescomponerCampoHTML(const QString& linea) {
    const auto abre = linea.indexOf(u'>');
    // The value runs from the first '>' to the last '<', so a '<' inside it survives. In
    // '<SUBREG>AB</SUBREG>' the rest is 'AB</SUBREG>', cierra is 2, and 3 > 2 gives 'AB'. With no
    // '<' after the value cierra is -1 and the result is empty.
    if (abre < 0 || abre == linea.size() - 1) return QString();
    const QString resto = linea.mid(abre + 1);
    const auto cierra = resto.lastIndexOf(u'<');
    // Positions counted from 1, as the format's writers count them: a value of
    // one character reads as empty.
    return cierra + 1 > 2 ? resto.left(cierra) : QString();
}

bool clsGesDocVOV::booCargarDeFicheroXML(const QString& fichero, ColDocumentosVOV& documentos, vb::CollectionPtr& log) {
    const QString paso = QStringLiteral("booCargarDeFicheroXML");
    if (!BFG_FIC::booExisteFichero(fichero)) {
        ui::msgBox(QStringLiteral("No se encuentra el archivo '") + fichero + QStringLiteral("'."), ui::Icon::Information);
        return false;
    }
    const bool leido = ui::trapErrors(paso, false, [&] {
        QFile f(fichero);
        if (!f.open(QIODevice::ReadOnly)) throw vb::Error::standard(53);
        QString seccion;
        while (!f.atEnd()) {
            // readLine keeps the line ending. Both characters are cut below, so files with CR LF
            // and with LF alone read the same.
            QByteArray bytes = f.readLine();
            while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
            const QString linea = win::fromAnsi(bytes);
            const QString nueva = strTipoSeccionPrincipal(linea);
            if (!nueva.isEmpty()) {
                seccion = nueva;
                continue;
            }
            // A section stays in force until another opening line, as closing lines name none.
            if (seccion != QLatin1String("IMPRESOS")) continue;
            const QString l = linea.trimmed().toUpper();
            if (l.startsWith(QLatin1String("<SUBREG"))) {
                // A record belongs to the latest <REG line; one that comes before any has no
                // document and is dropped.
                if (!documentos.isEmpty()) documentos.last()->booAgregarRegistroImpresion(DescomponerCampoHTML(linea));
            } else if (l.startsWith(QLatin1String("<REG"))) {
                auto documento = std::make_shared<clsDocVOV>();
                documento->objRegistro(&m_registro);
                documentos.append(documento);
            }
        }
        return true;
    });
    if (!leido) return false;
    bool fallo = false;
    // Each document is checked even after one has failed, so the log covers them all. A file
    // without <REG lines gets here with an empty list and returns true.
    for (const auto& documento : documentos)
        if (!booLocalizarPreimpresos(*documento, m_ftp, log)) fallo = true;
    return !fallo;
}

// The FTP object is asked only when a picture is missing: a document whose
// pictures all stand in the library needs none.
bool clsGesDocVOV::booLocalizarPreimpresos(clsDocVOV& documento, std::shared_ptr<clsFTP> ftp, vb::CollectionPtr& log) {
    const QString paso = QStringLiteral("booLocalizarPreimpresos");
    bool fallo = false;
    try {
        if (!ftp) ftp = m_ftp;
        QList<Lugar> faltan;
        for (const QVariant& item : *documento.colPaginas()) {
            const Lugar lugar = lugarImagen(documento, vb::toCollection(item), m_biblioteca);
            if (!lugar.llano) {
                m_registro.AgregarErrorLog(QStringLiteral("No se pudo cargar el archivo '") + lugar.ruta +
                                               QStringLiteral("'."),
                                           paso, log, false);
                fallo = true;
                continue;
            }
            if (!BFG_FIC::booExisteFichero(lugar.ruta)) faltan << lugar;
        }
        if (faltan.isEmpty() || fallo) return !fallo;
        if (!ftp) throw vb::Error::standard(91);
        ftp->NuevaTransferencia();
        for (const Lugar& l : faltan)
            ftp->AgregarArchivo(l.fichero, l.codigo + u'/' + l.version, BFG_FIC::strExtraerRuta(l.ruta, true), false);
        // The missing pictures belong to one document and share its code and version, so the first
        // can stand for all when the library file is requested. booRecuperarArchivos receives
        // transferencia, which then goes to booGestionarComprimidoBiblioteca, whose result is
        // returned.
        const Lugar& primero = faltan.first();
        ftp->AgregarArchivo(B_DOCVOV::strNombreFicheroBiblioteca(primero.codigo, primero.version),
                            B_DOCVOV::strMayusculas(primero.codigo), B_DOCVOV::strRutaCodigo(m_biblioteca, primero.codigo),
                            true);
        bool transferencia = false;
        if (!ftp->booRecuperarArchivos(false, transferencia, primero.codigo, log)) return false;
        return B_DOCVOV::booGestionarComprimidoBiblioteca(transferencia, m_biblioteca, primero.codigo, primero.version,
                                                          log, *this);
    } catch (const vb::Error& e) {
        m_registro.AgregarErrorLog(e.description(), paso, log, false);
        return false;
    }
}
