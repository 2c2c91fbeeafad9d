#pragma once

#include "platform/fs/sharedfolder.h"
#include "platform/vb/error.h"

#include <QString>
#include <QStringList>

#include <span>

// The texts the program says before its message database is open, or where
// that database cannot be reached: the start, the installation and its
// windows, the backup, the restore, the lock database and the network
// folder. Each text is in Spanish and in Basque; "%1", "%2"... are filled in
// order (a path, a name). The language is "E" for Basque, anything else
// Spanish; without one, the language the boxes speak now
// (BotonesEstandar::strIdiomaInstalado).
namespace MensajesPrograma {

enum class Id {
    // Titles of boxes and windows.
    TituloInstalacion,
    TituloInicio,
    TituloBaseDatos,
    TituloCarpetaRed,
    TituloCopia,
    TituloRecuperarCopia,
    TituloVersionBD,
    TituloDatosAnteriores,
    // The start.
    CarpetaNoCreada,
    CargaNoIniciada,
    CopiaAutomaticaNoEjecutada,
    BuscandoActualizaciones,
    AbriendoRed,
    AbriendoLectura,
    AbriendoEscritura,
    CargandoMensajes,
    CargandoPantallas,
    CargandoObjetos,
    CargandoErrores,
    CargandoValidaciones,
    CargandoConexiones,
    CargandoFicheros,
    // The automatic backup: what a run says, and the start's wait for it.
    CsaArchivoNoEscribible,
    CsaArchivoNoLegible,
    CsaArchivoDanado,
    CsaArchivoRetenido,
    CsaDiscoLleno,
    CsaCopiaDescartada,
    CsaTerminadaSinCopia,
    CsaInterrumpida,
    CsaEnCurso,
    CsaSeguirSinEsperar,
    // The installation window and the network folder's window.
    InstalacionBanda,
    InstalacionPregunta,
    InstalacionLocal,
    InstalacionRed,
    Continuar,
    Aceptar,
    Cancelar,
    Examinar,
    CarpetaRedPregunta,
    RutaObligatoria,
    RutaNoCompleta,
    RutaNoValida,
    // The installation's checks.
    IniNoLegible,
    IniNoEscribible,
    PermisoLecturaEscritura,
    PermisoEscritura,
    PermisoLectura,
    SinPermisoCarpetaRed,
    SinPermisoFicheroRed,
    SinPermisoCarpeta,
    SinPermisoFichero,
    GrupoCarpetaRed,
    CarpetaRedSinGrupo,
    CarpetaRedOtroReparto,
    EnlaceNoSeguido,
    CarpetaRedNoEncontrada,
    CarpetaRedFaltaNivel,
    Origen,
    Destino,
    FaltaBDVacia,
    FaltaBDEscritura,
    VersionIlegible,
    VersionIlegibleMotivo,
    VersionCero,
    VersionInferior,
    SinConversor,
    BDEnUsoNoActualizable,
    BDActualizadaNoColocada,
    ActualizacionDeshecha,
    RestauracionDeshecha,
    BDRecuperada,
    // The data of the previous year.
    AnteriorNoInstalado,
    AnteriorNoCorresponde,
    AnteriorIndicar,
    AnteriorTitulo,
    AnteriorNota,
    AnteriorNoExiste,
    AnteriorNombreIncorrecto,
    // A database's reason, said with its file.
    BDEnUso,
    BDNoEncontrada,
    BDDanada,
    BDNoAbierta,
    BDSoloLectura,
    BDDiscoLleno,
    BDErrorDisco,
    BDEscrituraAMedias,
    BDFicheroDeOtraCuenta,
    BDFallo,
    // A statement the database itself refused, and why (the second value).
    BDRechazada,
    BDRechazoDisparador,
    BDRechazoFuncionNoPermitida,
    BDRechazoFuncionDesconocida,
    BDRechazoTablaProtegida,
    BDRechazoNoAutorizado,
    // Files of the backup and the restore.
    FicheroNoLegible,
    FicheroNoEscribible,
    TemporalNoCreado,
    FicheroExiste,
    NoComprimido,
    NoDescomprimido,
    CarpetaTrabajoNoCreada,
    CarpetaTrabajoSustituida,
    TemporalCopiaPerdido,
    CopiaDeOtroEjercicio,
    CopiaBDDanada,
    BDProgramaNoEncontrada,
    ClaveNoCoincide,
    CopiaDanada,
    CopiaNoRestaurable,
    CopiaValoresLargos,
    BDIntegridadFallida,
    // The version and transfer of a database.
    BDVersionNoEncontrada,
    BDDestinoExiste,
    BDOrigenNoExiste,
    FicheroNoEncontrado,
    TablaNoEncontrada,
    NumeroTablasDistinto,
    FiltroBD,
    TituloGrabacion,
    BDEnUsoApertura,
    TituloTransferencia,
    BDAbiertaNoSustituible,
    BDNoEsDeEstePrograma,
    ClaseTabla,
    ClaseConsulta,
    ClaseIndice,
    ClaseDesencadenador,
    Sobra,
    Falta,
    EsDistinta,
    EsDistinto,
    EstructuraIlegible,
    NoEsBDPrograma,
    VersionNoLegibleDetalle,
    // A wait for a database another workstation holds.
    TituloEsperaBD,
    EsperaBD,
    DejarDeEsperar,
    // Workstations whose locks do not reach one another.
    CerrojosNoLlegan,
    PuestoQueTiene,
    PuestoDeCuenta,
    PuestoEnMaquina,
    PuestoDesde,
    QuienImpidePuesto,
    QuienImpideFichero,
    // A backup that failed before the user named its file.
    CopiaNoRealizada,
    // After the user stopped such a wait: the database, then what was left undone.
    BDEsperaDetenida,
    EsperaDetenidaNadaCambiado,
    EsperaDetenidaListaSinLeer,
    EsperaDetenidaDeclaranteSinGrabar,
    // A network folder's file system that does not keep what the
    // workstations rely on, and each thing it lacks.
    SistemaFicherosNoValido,
    SistemaSinIdentidad,
    SistemaSinPropietarios,
    SistemaSinPermisos,
    SistemaSinCerrojos,
    // The installation's copies, said by the file or folder they concern.
    CarpetaTrabajoInstalacion,
    // A folder of the user's own work refused, and why.
    TituloCarpetaTrabajo,
    TituloDocumentoPDF,
    CarpetaPropiaRechazada,
    CausaEnlaceAjeno,
    CausaCarpetaAjena,
    CausaCarpetaAbierta,
    CausaNoEsCarpeta,
    CausaSinPermiso,
    CausaDiscoLleno,
    CausaSoloLectura,
    CausaNoExiste,
    CausaSubeTrasNueva,
    PDFNoEscrito,
    // How a program started and waited for ended, when it failed.
    ProcesoTerminadoConCodigo,
    ProcesoInterrumpido,
    PuestosNoComprobables,
    // A folder of the user's own work whose name others may make lead elsewhere.
    CausaNombreCambiable,
    // A database whose path passes through a link the rule for links refuses.
    BDNivelRechazado,
    // The print module: its parameters file, its working folder, and its
    // end as the main program tells it.
    TituloModuloImpresion,
    ParametrosNoLeidos,
    ParametrosNoGuardados,
    CausaFicheroNoExiste,
    CausaNoEsFichero,
    CausaEnlaceDeOtraCuenta,
    CausaSinPermisoLectura,
    TrabajoPropiaNoCreada,
    TrabajoEnUso,
    TrabajoNoUsable,
    ModuloNoIniciado,
    ModuloSinEspera,
    ModuloTerminoConCodigo,
    ModuloInterrumpido,
    ModuloNoHizoNada,
    // The automatic backup's archive: what a run sorted out, and why it could not replace it.
    CsaArchivoRecuperado,
    CsaEntradasApartadas,
    CsaYOtras,
    CsaArchivoDeOtraCuenta,
    CsaResultadoAnterior,
    CsaArchivoIlegibleApartado,
    // The automatic backup: one entry set aside or left out, a folder that
    // cannot give a name without replacing, and what stood at the result's name.
    CsaEntradaApartada,
    CsaEntradaIlegible,
    CsaEntradasIlegibles,
    CsaNombreNoReservable,
    CsaResultadoNoFichero,
    CsaResultadoNoFicheroQueda,
    // A save refused because another workstation changed or deleted the
    // record after this window read it.
    DeclaranteCambiadoEnOtroPuesto,
    DeclaracionCambiadaEnOtroPuesto,
    // A workstation that others took for gone (stopped, asleep, cut off):
    // what it lost and who holds it now, before it writes.
    PuestoDadoPorTerminado,
    PerdidoConTitular,
    PerdidoSinTitular,
    PerdidoSuPuesto,
    PerdidoNadaGrabado,
    PerdidoNoGuardar,
    PerdidoSigueAbierto,
    PuestoSinComprobar,
    // The print module's parameters file far bigger than any such file is.
    CausaParametrosDemasiadoGrande,
};

struct Entrada {
    Id id;
    const char* castellano;
    const char* euskera;
};

// Every text, in the order of Id.
std::span<const Entrada> tabla();

// The text in the language given, its place holders filled in order.
QString texto(const QString& idioma, Id id, const QStringList& valores = {});
// The text in the language the boxes speak now.
QString texto(Id id, const QStringList& valores = {});

// "E" when the system's language (LC_ALL, else LC_MESSAGES, else LANG) is
// Basque, "C" otherwise: the language of a first start whose settings name none.
QString strIdiomaSistema();

// What the user is told of a database error: the program's words naming the
// file (the one the error names, else `ruta`). The engine's own text goes to
// the log.
QString strMotivoBD(const vb::Error& e, const QString& ruta, const QString& idioma);
QString strMotivoBD(const vb::Error& e, const QString& ruta = QString());
// Whether a database error is a fault of the statement itself (a duplicate
// key, a required field missing, a rule or a related record refused): its
// own text says it, where any other (the database in use, missing, damaged,
// full...) is said by strMotivoBD.
bool booFalloDeSentencia(const vb::Error& e);

// What the user is told of a file that could not be read or written: the
// program's words naming it; the system's text (`motivo`) goes to the log.
QString strFicheroNoLegible(const QString& ruta, const QString& motivo, const QString& idioma);
QString strFicheroNoEscribible(const QString& ruta, const QString& motivo, const QString& idioma);

// Why the folder `ruta` was refused, as `carpeta` (an open that failed,
// fs::Folder::open, make or makeOwn) tells it: a co-worker's link on its way
// and whose it is, a folder of another account or one others may change, a
// file where a folder is wanted, no permission to write the folder above, a
// full or read-only disk. One clause, in the language given.
QString strCausaCarpeta(const fs::Folder& carpeta, const QString& ruta, const QString& idioma);
// The same for the system's error `error` met at `nivel`, a level of `ruta`
// (or a file in it).
QString strCausa(int error, const QString& nivel, const QString& ruta, const QString& idioma);
// The user's own folder `ruta` refused: "No se puede usar la carpeta ...: "
// and its cause.
QString strCarpetaPropiaRechazada(const fs::Folder& carpeta, const QString& ruta, const QString& idioma);
// The same for a folder whose name another account may make lead elsewhere
// (fs::nameOthersMayChange): the folder at fault (`nivel`), whose it is, and
// the mend (a folder in the user's home folder, or that folder made sticky
// or not writable by others).
QString strNombreCambiable(const QString& ruta, const fs::ChangeableLevel& nivel, const QString& idioma);
// The user's folder `ruta`, which the program then works on by its name: had
// as fs::Folder::makeOwn has it, and refused as well where another account
// may make its name lead elsewhere. Empty when it is had, else the refusal
// said in the language given (strCarpetaPropiaRechazada, strNombreCambiable).
// Such a refusal writes nothing: a folder still missing is judged before it
// is made.
QString strRechazoCarpetaPropia(const QString& ruta, const QString& idioma);

}  // namespace MensajesPrograma
