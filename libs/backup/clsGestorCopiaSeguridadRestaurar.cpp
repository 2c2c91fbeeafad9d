#include "libs/backup/clsGestorCopiaSeguridad.h"

#include "common/BFG_FIC.h"
#include "common/Sustitucion.h"
#include "libs/backup/ApoyoCopias.h"
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/ClsLLamarInforme.h"
#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/RestauracionInterrumpida.h"
#include "libs/tools/BusyCursor.h"
#include "libs/tools/clsCompresorPkware.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

const QString kTituloLibreria = QStringLiteral("DO14_GCS");
using Msg = MensajesPrograma::Id;

using copias::caja;
using copias::Temporal;

// A database taken out of a backup comes from outside: it is read-only, its
// schema is not trusted, and it must be whole.
bool booBaseSana(const QString& ruta, QString& error) {
    try {
        auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(ruta), false, true);
        bd->DistrustSchema();
        auto rs = bd->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), dao::dbOpenSnapshot, dao::dbReadOnly);
        const QString estado = rs->Eof() ? QString() : rs->value(0).toString();
        rs->Close();
        bd->Close();
        if (estado == u"ok") return true;
        error = estado;
    } catch (const vb::Error& e) {
        error = e.description();
    }
    return false;
}

}  // namespace

bool clsGestorCopiaSeguridad::booRetenida(const vb::Error& e) {
    return dao::isWaitStopped(e) || e.number() == dao::jet::LockedByOther || e.number() == dao::jet::DatabaseInUse;
}

QString clsGestorCopiaSeguridad::strRetenida(const vb::Error& e, const QString& destino) const {
    return strRetenida(e, destino, booEuskera() ? QStringLiteral("E") : QStringLiteral("C"));
}

QString clsGestorCopiaSeguridad::strRetenida(const vb::Error& e, const QString& destino, const QString& idioma) {
    const auto texto = [&](Msg id, const QStringList& valores) { return MensajesPrograma::texto(idioma, id, valores); };
    const QString dicho = MensajesPrograma::strMotivoBD(e, destino, idioma);
    struct stat st {};
    QString cuenta;
    if (::stat(QFile::encodeName(BFG_FIC::strRutaSistema(destino)).constData(), &st) == 0) {
        if (const auto titular = fs::lockHolder(st.st_dev, st.st_ino)) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(titular->pid));
            const QString programa =
                comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.read(64)).trimmed() : QString();
            cuenta = QStringLiteral(" (") + texto(Msg::PuestoDeCuenta, {fs::accountName(titular->uid)}) +
                     QStringLiteral(", %1 %2").arg(programa.isEmpty() ? QStringLiteral("pid") : programa).arg(titular->pid) +
                     u')';
        }
    }
    return dicho + QStringLiteral("\r\n") + texto(Msg::QuienImpideFichero, {destino, cuenta});
}

// The live database stays in place until the new one is complete and checked;
// then the live one is kept in "_bak" and the new one renamed in.
bool clsGestorCopiaSeguridad::booRestaurar(bool& p_booCancelado, bool p_booUtilizarConversor) {
    const bool cancelarAntes = p_booCancelado;
    // What a restore killed before it ended left in the work folder goes now;
    // what another workstation's program holds stays.
    const QString trabajo = BFG_FIC::strRutaSistema(strCarpetaTrabajo);
    // Opened once (made when missing); every step below works through this open.
    const fs::Folder carpetaTrabajo = fs::Folder::make(trabajo, fs::Kind::AsFound);
    win::removeStaleWorkFiles(carpetaTrabajo);
    // Everything is extracted into this restore's own folder (0700, held, and
    // reached through its open handle), never elsewhere.
    const copias::CarpetaDeTrabajo temporal(carpetaTrabajo, QStringLiteral("Restaurar"));
    if (temporal.ruta().isEmpty()) {
        caja(texto(Msg::CarpetaTrabajoNoCreada, {trabajo}), texto(Msg::TituloRecuperarCopia));
        return false;
    }
    m_strCarpetaTemporal = temporal.ruta();
    m_strCarpetaTemporalVista = temporal.vista();
    const auto fin = qScopeGuard([this] {
        m_strCarpetaTemporal.clear();
        m_strCarpetaTemporalVista.clear();
        m_strCopiaElegida.clear();
    });
    QString fichero;
    if (!booElegirCopia(fichero, p_booCancelado)) return false;
    m_strCopiaElegida = fichero;
    if (p_booCancelado || cancelarAntes) return true;

    QString restaurada;
    {
        const BusyCursor ocupado;
        if (fichero.trimmed().isEmpty()) return false;
        if (!booExtraer(fichero, temporal.ruta(), restaurada, p_booCancelado)) return false;
    }
    if (p_booCancelado) return true;
    struct stat st {};
    if (::lstat(QFile::encodeName(BFG_FIC::strRutaSistema(restaurada)).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        caja(texto(Msg::TemporalCopiaPerdido, {restaurada}), texto(Msg::TituloRecuperarCopia));
        return false;
    }
    const BusyCursor ocupado;
    // A restore cut between keeping the live database and renaming the new
    // one in is undone first, as the next start would: the live file is the
    // data before it, and it is the one replaced now.
    RestauracionInterrumpida::deshacer(
        BFG_FIC::strComponerRuta(strCarpetaTrabajo, BFG_FIC::strExtraerNombreFichero(restaurada)));
    return booComprobarRestaurada(restaurada) && (!comprobarValores || comprobarValores(restaurada, Uso::Restauracion)) &&
           booTomarDatos(restaurada, p_booUtilizarConversor);
}

bool clsGestorCopiaSeguridad::booElegirCopia(QString& fichero, bool& cancelado) {
    return ui::trapErrors(texto(Msg::TituloRecuperarCopia), false, [&] {
        F_ELEGIR dialogo;
        dialogo.strIdioma = strIdioma;
        dialogo.strPathDefecto = strCarpetaSeleccionArchivos;
        dialogo.AddExtension(QStringLiteral("*.VOV"), QStringLiteral("Copia de seguridad"),
                             QStringLiteral("Segurtasun  kopia"));
        if (alPrepararElegir) alPrepararElegir(dialogo);
        dialogo.Form_Load();
        ui::execDialog(dialogo);
        if (dialogo.booAceptar)
            fichero = dialogo.strArchivoEscogido();
        else
            cancelado = true;
        return true;
    });
}

// Every name and size of the file is checked before anything is written; each
// body is expanded into the temporary folder, the last one being the database.
bool clsGestorCopiaSeguridad::booExtraer(const QString& fichero, const QString& temporal, QString& restaurada,
                                         bool& cancelado) {
    // The backup is opened once, without following a link, and read through
    // that one open.
    QFile entrada;
    if (!booAbrirCopia(fichero, entrada)) return false;
    FicheroCopia::Cabecera cabecera;
    if (!booRecuperarCabeceras(entrada, fichero, cabecera)) return false;
    Temporal cuerpo(BFG_FIC::strRutaSistema(temporal));
    QString error;
    const bool unico = cabecera.entradas.size() == 1;
    const bool bien = FicheroCopia::booRecorrerCuerpos(
        entrada, cabecera, cuerpo.fd,
        [&](const FicheroCopia::Entrada& e, int) {
            const QString destino = strRutaContenida(temporal, e);
            if (unico) {
                const Aceptacion a = AceptarContenido(fichero, cuerpo.ruta);
                if (a == Aceptacion::Rechazada) cancelado = true;
                if (a != Aceptacion::Aceptada) return false;
            }
            if (!booDescomprimirFichero(destino, cuerpo.ruta, false)) return false;
            restaurada = destino;
            return true;
        },
        error, vistaDe(cuerpo.ruta));
    if (!bien && !error.isEmpty()) caja(error, texto(Msg::TituloRecuperarCopia));
    return bien || cancelado;
}

bool clsGestorCopiaSeguridad::booDescomprimirFichero(const QString& destino, const QString& comprimido, bool) {
    QDir().mkpath(QFileInfo(BFG_FIC::strRutaSistema(destino)).absolutePath());
    if (clsCompresorPkware().bPKWExtract(comprimido, BFG_FIC::strRutaSistema(destino))) return true;
    caja(booEspanolExacto() ? QStringLiteral("No se ha podido descomprimir el fichero")
                      : QStringLiteral("Fitxategia ezin izan da deskonprimatu"),
         texto(Msg::TituloRecuperarCopia));
    return false;
}

// A database that cannot be read is a failure of the restore, not the user's refusal.
clsGestorCopiaSeguridad::Aceptacion clsGestorCopiaSeguridad::AceptarContenido(const QString& fichero,
                                                                             const QString& cuerpo) {
    Temporal base(strCarpetaTemporal());
    if (base.ruta.isEmpty() || !booDescomprimirFichero(base.ruta, cuerpo, true)) return Aceptacion::Rechazada;
    QString error;
    if (!booBaseSana(base.ruta, error)) {
        AvisarBaseDanada(error);
        return Aceptacion::Fallo;
    }
    const bool aceptada = ui::trapErrors(texto(Msg::TituloRecuperarCopia), false, [&] {
        bool tieneResumen = false;
        {
            auto bd = dao::DBEngine().OpenDatabase(base.ruta, false, true);
            bd->DistrustSchema();
            tieneResumen = bd->hasQueryDef(QStringLiteral("RESUMEN_DECLARANTES"));
            bd->Close();
        }
        if (colConsultas.isEmpty()) return true;
        if (!tieneResumen) {
            caja(booEspanolExacto() ? QStringLiteral("No se recuperarán los datos por no ser una copia de seguridad de este ejercicio")
                              : QStringLiteral("Ez dira berreskuratuko datuak ez izateagaitik oraingo ekitaldikoak segurtasun-kopia"),
                 texto(Msg::TituloRecuperarCopia));
            return false;
        }
        ClsLLamarInforme informe;
        informe.strBDL = strBDLectura;
        informe.strConfiguracion = strFIni;
        informe.strRutaCs(fichero);
        informe.strIdioma = strIdioma;
        informe.strBDE = base.ruta;
        for (const QString& consulta : std::as_const(colConsultas)) informe.booAgregarConsultas(consulta);
        informe.strTituloListaElementos = strTituloListaElementos;
        informe.strTituloNumElementos = strTituloNumElementos;
        if (alPrepararInforme) alPrepararInforme(informe);
        informe.MostrarFormularioInforme();
        return informe.booAceptar;
    });
    return aceptada ? Aceptacion::Aceptada : Aceptacion::Rechazada;
}

void clsGestorCopiaSeguridad::AvisarBaseDanada(const QString& detalle) const {
    const QString copia = m_strCopiaElegida.isEmpty() ? QString() : QStringLiteral("\r\n") + m_strCopiaElegida;
    const QString dicho = (booEuskera() ? QStringLiteral("Segurtasun kopiako datu-basea hondatuta dago: ez da programa "
                                                         "honen datu-basea, edo ezin da irakurri. Ez da ezer berreskuratu.")
                                        : QStringLiteral("La base de datos de la copia de seguridad está dañada: no es "
                                                         "una base de datos de este programa o no se puede leer. No se "
                                                         "ha restaurado nada.")) +
                          copia;
    // The log says first what the user reads, then the engine's words.
    qWarning().noquote() << QStringLiteral("%1 [%2: %3]").arg(QString(dicho).replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                                                              kTituloLibreria, detalle);
    caja(dicho, texto(Msg::TituloRecuperarCopia));
}

// Besides being whole, a database the restore takes must be one of the
// program's: a name of its own (".MDB"), a version that can be read, and,
// when it is of the version of the database `destino` it replaces whole,
// exactly the tables, columns, indexes, views and triggers of the program's
// own database (its template, or `destino` without one). The backup runs the
// same on the copy of each database it writes (its `nombre`, and the file
// it was taken from as `destino`).
clsGestorCopiaSeguridad::Reparo clsGestorCopiaSeguridad::reparoDeBase(const QString& base, const QString& nombre,
                                                                      const QString& destino) const {
    Reparo r;
    if (!booBaseSana(base, r.motor)) {
        r.danada = true;
        if (r.motor.isEmpty()) r.motor = QStringLiteral("no se puede comprobar su integridad.");
        r.motivo = texto(Msg::BDIntegridadFallida);
        return r;
    }
    if (!nombre.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive) || nombre.size() <= 4) {
        r.motivo = texto(Msg::NoEsBDPrograma, {nombre});
    } else if (const auto version = ClsConversionBD::optVersionLegible(base); !version) {
        r.motivo = texto(Msg::VersionNoLegibleDetalle);
    } else if (BFG_FIC::booExisteFichero(destino)) {
        std::optional<vb::Error> error;
        const auto actual = ClsConversionBD::optVersionLegible(destino, error);
        if (!actual && error && booRetenida(*error)) {
            r.retenida = true;
            r.motivo = strRetenida(*error, destino);
        } else if (!actual) {
            r.motivo = texto(Msg::NoEsBDPrograma, {destino});
        } else if (*actual == *version) {
            ClsConversionBD modelo;
            if (objConversorBD) modelo.strPlantilla = objConversorBD->strPlantilla;
            QString motivo;
            if (!modelo.booEsBaseDelPrograma(base, destino, motivo)) r.motivo = motivo;
        }
    }
    return r;
}

bool clsGestorCopiaSeguridad::booComprobarRestaurada(const QString& restaurada) {
    const QString nombre = BFG_FIC::strExtraerNombreFichero(restaurada);
    const Reparo r = reparoDeBase(restaurada, nombre, BFG_FIC::strComponerRuta(strCarpetaTrabajo, nombre));
    if (r.vale()) return true;
    if (r.danada)
        AvisarBaseDanada(r.motor);
    else if (r.retenida) {
        caja(r.motivo, texto(Msg::TituloRecuperarCopia));
        booRetenidaDicha = true;
    }
    else
        caja(texto(Msg::CopiaBDDanada, {r.motivo}), texto(Msg::TituloRecuperarCopia));
    return false;
}

bool clsGestorCopiaSeguridad::booTomarDatos(const QString& restaurada, bool conversor) {
    const QString destino =
        BFG_FIC::strComponerRuta(strCarpetaTrabajo, BFG_FIC::strExtraerNombreFichero(restaurada));
    if (!BFG_FIC::booExisteFichero(destino)) {
        caja(texto(Msg::BDProgramaNoEncontrada), texto(Msg::TituloRecuperarCopia));
        return false;
    }
    const QString nombre = m_cabeceras.isEmpty() ? BFG_FIC::strExtraerNombreFichero(restaurada)
                                                 : m_cabeceras.first().nombre.trimmed();
    // The database replaced is kept in "_bak" (reached from the work
    // folder's handle, never through a link) under the first of
    // <name>1.BAK, <name>2.BAK... free at the moment it is kept.
    const Sustitucion::Conservacion conservar = RestauracionInterrumpida::conservacion(nombre);
    if (conversor) {
        objConversorBD->conservarDestino = conservar;
        const bool bien = objConversorBD->booTranspasarDatos(restaurada, destino);
        objConversorBD->conservarDestino = {};
        if (bien) strFicheroBAK = objConversorBD->strConservada;
        return bien;
    }
    // Without the converter the restored file itself replaces the database,
    // under the same exclusive use the converter takes.
    std::shared_ptr<dao::Database> uso;
    try {
        uso = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(destino), true, false);
    } catch (const vb::Error& e) {
        booRetenidaDicha = booRetenida(e);
        caja(booRetenidaDicha ? strRetenida(e, destino) : MensajesPrograma::strMotivoBD(e, destino, strIdioma),
             texto(Msg::TituloRecuperarCopia));
        return false;
    }
    QString error;
    win::WorkFileHold sujeto;
    const QString copia = Sustitucion::strCopiaJunto(restaurada, destino, &error, &sujeto);
    if (copia.isEmpty()) {
        if (!error.isEmpty()) caja(error, texto(Msg::TituloRecuperarCopia));
        return false;
    }
    QString conservada;
    const bool bien = Sustitucion::booSustituir(copia, destino, conservar, &error, &sujeto, &conservada);
    if (!bien) {
        Sustitucion::BorrarCopia(copia, sujeto);
        caja(error, texto(Msg::TituloRecuperarCopia));
    } else {
        strFicheroBAK = conservada;
    }
    sujeto.release();
    uso->Close();
    return bien;
}
