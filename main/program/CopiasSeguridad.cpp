#include "main/program/CopiasSeguridad.h"

#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/LongitudesDeclarantes.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "common/BFG_FINI.h"
#include "common/MensajesPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ConversorBDCopias::ConversorBDCopias() : m_conversor(std::make_shared<ClsConversionBD>()) {}

std::optional<long> ConversorBDCopias::lngVersionBD(const QString& rutaBD) {
    const std::optional<qint32> version = ClsConversionBD::optVersionBD(rutaBD);
    if (!version) return std::nullopt;
    return long(*version);
}

bool ConversorBDCopias::booTranspasarDatos(const QString& origen, const QString& destino) {
    return m_conversor->booTranspasarDatos(origen, destino);
}

bool ConversorBDCopias::booAgregarTabla(const QString& tabla, bool conDatos) {
    return m_conversor->booAgregarTabla(tabla, conDatos);
}

namespace CopiasSeguridad {
namespace {

const QString kSeccion = QStringLiteral("CopiasSeguridad");
const QString kUltimaCarpeta = QStringLiteral("UltimaCarpeta");

// Where the file dialogs of a backup open: the folder of the last backup made,
// while it is there; else the user's documents, or home. Never the program's
// own work folder, which is no place for the user's files.
QString strCarpetaInicial(const GQ130_MAIN& principal) {
    const QString ultima = BFG_FINI::strLeerValorINI(principal.strFicheroINI(), kSeccion, kUltimaCarpeta, QString());
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir()) return ultima;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
    return QDir::homePath();
}

// The backup and the restore check a database alike: a backup is made only
// when its restore would take it.
void preparar(clsGestorCopiaSeguridad& g, const GQ130_MAIN& principal, const QString& idioma) {
    g.strIdioma = idioma;
    g.strClave = QStringLiteral("COP_130_") + QString::number(GQ130_MAIN::EJERCICIO);
    g.strModelo = QStringLiteral("130");
    g.intEjercicio = qint16(GQ130_MAIN::EJERCICIO);
    g.strCarpetaTrabajo = principal.strCarpetaTrabajo();
    g.strCarpetaSeleccionArchivos = strCarpetaInicial(principal);
    if (auto* propio = dynamic_cast<ConversorBDCopias*>(principal.objConversionBD.get())) {
        g.objConversorBD = propio->conversor();
        // A database of this version must be exactly one made from the shipped template.
        g.objConversorBD->strPlantilla = principal.strCarpetaPrograma() + QStringLiteral("/DA130D14VB.mdb");
    }
    // A text longer than its field would be cut by every read and save of it:
    // such a database is neither restored nor backed up, naming each
    // declarant and field.
    g.comprobarValores = [&principal, idioma](const QString& base, clsGestorCopiaSeguridad::Uso uso) {
        return ui::trapErrors(QStringLiteral("Korvanko Foru Aldundia"), false, [&] {
            auto bd = dao::DBEngine().OpenDatabase(base, false, true);
            const LongitudesDeclarantes::Hallazgos largos = LongitudesDeclarantes::todos(principal, *bd);
            bd->Close();
            if (largos.empty()) return true;
            const QString cabecera = uso == clsGestorCopiaSeguridad::Uso::Copia
                                         ? MensajesPrograma::texto(idioma, MensajesPrograma::Id::CopiaValoresLargos)
                                         : LongitudesDeclarantes::strMensaje(principal, 3, idioma);
            ui::msgBox(LongitudesDeclarantes::strTexto(principal, cabecera, largos, idioma), ui::Icon::Exclamation,
                       ui::Buttons::OK, QStringLiteral("Korvanko Foru Aldundia"));
            return false;
        });
    };
}

}  // namespace

bool booHacerCopia(const GQ130_MAIN& principal, const QString& idioma, QString& ruta, bool& cancelado) {
    clsGestorCopiaSeguridad g;
    preparar(g, principal, idioma);
    if (!g.booAgregarFichero(QString(), QStringLiteral("DA130D14.MDB"))) return false;
    if (!g.booSalvar(ruta, cancelado)) {
        // Refused because another process holds the database: its box said
        // so, naming the holder; nothing was made and nothing more is said.
        if (!g.booRetenidaDicha) return false;
        cancelado = true;
        return true;
    }
    if (!cancelado && !ruta.isEmpty())
        BFG_FINI::EscribirValorINI(principal.strFicheroINI(), kSeccion, kUltimaCarpeta, QFileInfo(ruta).absolutePath());
    return true;
}

bool booRecuperarCopia(const GQ130_MAIN& principal, const QString& idioma, bool& cancelado) {
    clsGestorCopiaSeguridad g;
    preparar(g, principal, idioma);
    g.strBDLectura = principal.strCarpetaPrograma() + QStringLiteral("/DU130R14.MDB");
    g.strFIni = principal.strFicheroINI();
    g.colConsultas << QStringLiteral("RESUMEN_DECLARANTES");
    cancelado = false;
    if (g.booRestaurar(cancelado, true)) return true;
    // Refused because another process holds the database: said once, naming
    // the holder; nothing was changed and nothing more is said.
    if (!g.booRetenidaDicha) return false;
    cancelado = true;
    return true;
}

void Conectar(GQ130_MAIN::Servicios& arranque, Mdi::Servicios& ventana, GQ130_MAIN* const& principal,
              std::function<QString()> idioma) {
    arranque.crearConversor = [] { return std::make_unique<ConversorBDCopias>(); };
    ventana.hacerCopia = [&principal, idioma](QString& ruta, bool& cancelado) {
        return booHacerCopia(*principal, idioma(), ruta, cancelado);
    };
    ventana.recuperarCopia = [&principal, idioma](bool& cancelado) {
        return booRecuperarCopia(*principal, idioma(), cancelado);
    };
}

}  // namespace CopiasSeguridad
