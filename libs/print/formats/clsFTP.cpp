/*
 * Keeps a list of files to fetch and at most one library package, and hands them to an F_FTP
 * window that does the transfer. Entries are added first, then booRecuperarArchivos is called; it
 * leaves them in place, so NuevaTransferencia has to come before an unrelated batch. When the
 * transfer fails, its errors are logged and the package is searched for in folders taken from the
 * VOV.INI entries of the program code. A package found there turns the failed transfer into
 * success.
 */
#include "libs/print/formats/clsFTP.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/F_FTP.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"

#include <QFile>

namespace {

struct Entrada {
    QString archivo;
    QString subcarpeta;
    QString destino;
};

}  // namespace

// The list stays unset until the first AgregarArchivo, and the package slot holds one entry, so a
// second package replaces the first.
struct clsFTP::Estado {
    std::optional<QList<Entrada>> archivos;
    std::optional<Entrada> comprimido;
    QStringList informe;
};

clsFTP::clsFTP() : m(std::make_unique<Estado>()) {}
// Defined here because unique_ptr needs the complete Estado to destroy it, and the header only
// declares that type.
clsFTP::~clsFTP() = default;

// Clears the list, the package and the report together; the URL, credentials and waiting time stay
// as set.
void clsFTP::NuevaTransferencia() { *m = Estado(); }

void clsFTP::AgregarArchivo(const QString& p_strArchivo, const QString& p_strSubcarpetaFTP,
                            const QString& p_strCarpetaDestino, bool p_booComprimido) {
    ui::trapErrorsVoid(QStringLiteral("AgregarArchivo"), [&] {
        if (!m->archivos) m->archivos.emplace();
        const Entrada e{p_strArchivo, p_strSubcarpetaFTP, p_strCarpetaDestino};
        if (p_booComprimido) m->comprimido = e;
        else m->archivos->append(e);
    });
}

qint32 clsFTP::lngNumArchivos() const { return m->archivos ? qint32(m->archivos->size()) : 0; }

bool clsFTP::booRecuperarArchivos(bool p_booMostrarVentana, bool& p_booTransferencia,
                                  const QString& p_strCodigoPrograma, vb::CollectionPtr& p_colErrores) {
    p_booTransferencia = false;
    // Only the list is tested: with a package entry and no listed file, the call returns true
    // without creating the window or transferring.
    if (!m->archivos || m->archivos->isEmpty()) return true;
    return ui::trapErrors(QStringLiteral("booRecuperarArchivos"), false, [&] {
        F_FTP ventana;
        ventana.strURL = strURL;
        ventana.strUsuario = strUsuario;
        ventana.strPassword = strPassword;
        ventana.lngTiempoEspera = lngTiempoEspera;
        ventana.Mostrar();
        for (const Entrada& e : std::as_const(*m->archivos)) ventana.AgregarArchivo(e.archivo, e.subcarpeta, e.destino, false);
        if (m->comprimido)
            ventana.AgregarArchivo(m->comprimido->archivo, m->comprimido->subcarpeta, m->comprimido->destino, true);
        bool correcto = ventana.booTransferirArchivos(false, p_booTransferencia);
        if (!correcto) {
            auto errores = vb::Collection::create();
            for (const QString& e : ventana.colErrores()) errores->Add(e);
            // A default RegistroMotor stands in when the caller gave none, so the errors take the
            // same path either way.
            const RegistroMotor apagado;
            (objRegistro ? *objRegistro : apagado).AgregarErroresLog(QStringLiteral("FTP"), errores, p_colErrores);
            const QString codigo = vb::UCase(vb::Trim(p_strCodigoPrograma));
            if (m->comprimido && !codigo.isEmpty())
                correcto = booLocalizarLibreriaEnProgramaAyuda(
                    p_strCodigoPrograma, BFG_FIC::strComponerRuta(m->comprimido->destino, m->comprimido->archivo),
                    p_colErrores);
        }
        // Comes after the failure branch because the error list is read from the window.
        ventana.Descargar();
        return correcto;
    });
}

void clsFTP::GuardarInformeErrores(const QString& p_strFichero) {
    const QString fichero = p_strFichero.isEmpty()
                                ? BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("FTP_ERR.TXT"))
                                : p_strFichero;
    QFile f(BFG_FIC::strRutaSistema(fichero));
    // Opening truncates, so an earlier report is replaced, even by an empty file when the list is
    // empty. A file that cannot be opened ends the call silently.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const QString& l : std::as_const(m->informe)) f.write(win::toAnsi(l) + "\r\n");
}

bool clsFTP::booLocalizarLibreriaEnProgramaAyuda(const QString& p_strCodigo, const QString& p_strLibreria,
                                                 vb::CollectionPtr& p_colErrores) {
    const QString codigo = vb::UCase(vb::Trim(p_strCodigo));
    const QString destino = vb::Trim(p_strLibreria);
    if (destino.isEmpty()) return false;
    try {
        const QString paquete = BFG_FIC::strExtraerNombreFichero(destino);
        const QString ini = BFG_FIC::strFicheroVOVINI();
        // Folders are searched in the order they are added, so the print module's come before the
        // help program's.
        QStringList candidatas;
        const QString modulo = BFG_FINI::strLeerValorINI(ini, QStringLiteral("Módulos de impresión"), codigo, QString());
        if (!modulo.isEmpty()) {
            const QString carpeta = BFG_FIC::strExtraerRuta(modulo, true);
            candidatas << carpeta << BFG_FIC::strExtraerRuta(carpeta, true);
        }
        const QString ayuda = BFG_FINI::strLeerValorINI(ini, QStringLiteral("Programas de Ayuda"), codigo, QString());
        if (!ayuda.isEmpty()) candidatas << BFG_FIC::strExtraerRuta(ayuda, true);
        for (const QString& c : std::as_const(candidatas)) {
            const QString origen = BFG_FIC::strComponerRuta(BFG_FIC::strComponerRuta(c, QStringLiteral("KVL")), paquete);
            if (!BFG_FIC::booExisteFichero(origen)) continue;
            // The package's folder may not exist yet: no transfer made it.
            BFG_FIC::booCrearRuta(BFG_FIC::strExtraerRuta(destino, true));
            BFG_FIC::booCopiarFichero(origen, destino);
            // The presence of the destination file decides, not the result of the copy; without it
            // the next candidate is tried.
            if (BFG_FIC::booExisteFichero(destino)) return true;
        }
    } catch (const std::exception& e) {
        const RegistroMotor apagado;
        (objRegistro ? *objRegistro : apagado)
            .AgregarErrorLog(QString::fromLocal8Bit(e.what()), QStringLiteral("booLocalizarLibreriaEnProgramaAyuda"),
                             p_colErrores, true);
    }
    return false;
}
