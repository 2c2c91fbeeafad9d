/*
 * Turns message identifiers, database errors, system error numbers and folder refusals into the
 * sentences a user reads, in Spanish or Basque. A constant table pairs an identifier with its two
 * wordings; texto() picks one and fills its %1 to %9 markers. The functions after it choose an
 * identifier from the failure they are given and often put one text inside another, the cause
 * within the sentence that names the file or folder. Some of them also write to the log or look at
 * the disk, and strRechazoCarpetaPropia goes further: it creates the folder it judges.
 */
#include "common/MensajesPrograma.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "platform/dao/jeterror.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <cstdlib>

namespace MensajesPrograma {

namespace {

// clang-format off
constexpr Entrada kTextos[] = {
    {Id::TituloInstalacion, "Instalación", "Instalazioa"},
    {Id::TituloInicio, "Inicio del programa", "Programaren abiaraztea"},
    {Id::TituloBaseDatos, "Base de Datos", "Datu-basea"},
    {Id::TituloCarpetaRed, "Carpeta de red", "Sareko karpeta"},
    {Id::TituloCopia, "Copia de seguridad", "Segurtasun-kopia"},
    {Id::TituloRecuperarCopia, "Recuperar copia de seguridad", "Segurtasun-kopia berreskuratu"},
    {Id::TituloVersionBD, "Versión de la base de datos", "Datu-basearen bertsioa"},
    {Id::TituloDatosAnteriores, "Recuperar datos del ejercicio anterior", "Aurreko ekitaldiko datuak berreskuratu"},

    {Id::CarpetaNoCreada, "No se ha podido crear la carpeta %1", "Ezin izan da karpeta hau sortu: %1"},
    {Id::CargaNoIniciada, "No se pudo iniciar correctamente la carga de la aplicación '%1'.",
     "Ezin izan da '%1' aplikazioa behar bezala abiarazi."},
    {Id::CopiaAutomaticaNoEjecutada, "No se ha podido ejecutar la copia de seguridad automática:\r\n%1",
     "Ezin izan da segurtasun-kopia automatikoa exekutatu:\r\n%1"},
    {Id::BuscandoActualizaciones, "Buscando actualizaciones", "Eguneraketak bilatzen"},
    {Id::AbriendoRed, "Abriendo el Interfaz de Red", "Sareko interfazea irekitzen"},
    {Id::AbriendoLectura, "Abriendo base de datos de lectura", "Irakurtzeko datu-basea irekitzen"},
    {Id::AbriendoEscritura, "Abriendo base de datos de escritura", "Idazteko datu-basea irekitzen"},
    {Id::CargandoMensajes, "Cargando el gestor de mensajes", "Mezuen kudeatzailea kargatzen"},
    {Id::CargandoPantallas, "Cargando el gestor de pantallas", "Pantailen kudeatzailea kargatzen"},
    {Id::CargandoObjetos, "Cargando el gestor de objetos", "Objektuen kudeatzailea kargatzen"},
    {Id::CargandoErrores, "Cargando el gestor de errores", "Erroreen kudeatzailea kargatzen"},
    {Id::CargandoValidaciones, "Cargando el gestor de validaciones", "Balidazioen kudeatzailea kargatzen"},
    {Id::CargandoConexiones, "Cargando el gestor de conexiones SQL", "SQL konexioen kudeatzailea kargatzen"},
    {Id::CargandoFicheros, "Cargando el gestor de ficheros", "Fitxategien kudeatzailea kargatzen"},
    {Id::CsaArchivoNoEscribible,
     "No se puede escribir el archivo de copias %1. Compruebe que su carpeta existe y que puede escribir en ella; "
     "mientras tanto no se guardan copias nuevas.",
     "Ezin da kopien fitxategi hau idatzi: %1. Egiaztatu bere karpeta badagoela eta bertan idatz dezakezula; "
     "bitartean ez da kopia berririk gordetzen."},
    {Id::CsaArchivoNoLegible,
     "No se puede leer el archivo de copias %1. Compruebe que puede leerlo; mientras tanto no se guardan copias "
     "nuevas.",
     "Ezin da kopien fitxategi hau irakurri: %1. Egiaztatu irakur dezakezula; bitartean ez da kopia berririk "
     "gordetzen."},
    {Id::CsaArchivoDanado,
     "El archivo de copias %1 está dañado y no se le puede añadir la copia. Bórrelo con el botón de la copia "
     "automática de la ventana de configuración, o llévelo a otra carpeta: la próxima copia empezará un archivo "
     "nuevo.",
     "Kopien %1 fitxategia hondatuta dago, eta ezin zaio kopia gehitu. Ezabatu konfigurazio-leihoko kopia "
     "automatikoaren botoiarekin, edo eraman beste karpeta batera: hurrengo kopiak fitxategi berri bat hasiko du."},
    {Id::CsaArchivoRetenido,
     "El archivo de copias %1 lo está usando otro puesto que hace su propia copia. La copia se hará en el próximo "
     "inicio.",
     "Beste lanpostu bat %1 kopien fitxategia erabiltzen ari da bere kopia egiteko. Hurrengo abiaraztean egingo da "
     "kopia."},
    {Id::CsaDiscoLleno,
     "No queda espacio en el disco del archivo de copias %1. Libere espacio en él; la copia se hará en el próximo "
     "inicio.",
     "Ez dago lekurik %1 kopien fitxategiaren diskoan. Egin lekua bertan; hurrengo abiaraztean egingo da kopia."},
    {Id::CsaCopiaDescartada,
     "La copia %1 del archivo de copias %2 estaba dañada y no se podría recuperar: se ha descartado y se ha "
     "añadido la copia nueva.",
     "%2 kopien fitxategiko %1 kopia hondatuta zegoen, eta ezingo litzateke berreskuratu: baztertu egin da, eta "
     "kopia berria gehitu da."},
    {Id::CsaTerminadaSinCopia,
     "La copia de seguridad automática (%1) ha terminado sin hacer la copia (estado %2).",
     "Segurtasun-kopia automatikoa (%1) kopia egin gabe amaitu da (%2 egoera)."},
    {Id::CsaInterrumpida,
     "La copia de seguridad automática (%1) fue interrumpida (señal %2) sin hacer la copia.",
     "Segurtasun-kopia automatikoa (%1) eten egin da (%2 seinalea), kopia egin gabe."},
    {Id::CsaEnCurso, "Haciendo la copia de seguridad automática de %1: %2 % (%3 s).",
     "%1 datu-basearen segurtasun-kopia automatikoa egiten: % %2 (%3 s)."},
    {Id::CsaSeguirSinEsperar, "&Continuar sin esperar", "&Itxaron gabe jarraitu"},

    {Id::InstalacionBanda, "Instalación en Red", "Sareko instalazioa"},
    {Id::InstalacionPregunta, "Seleccione el tipo de Instalación", "Aukeratu instalazio mota"},
    {Id::InstalacionLocal, "Instalación NO de Red", "Sarekoa EZ den instalazioa"},
    {Id::InstalacionRed, "Instalación en Red", "Sareko instalazioa"},
    {Id::Continuar, "Continuar", "Jarraitu"},
    {Id::Aceptar, "&Aceptar", "&Onartu"},
    {Id::Cancelar, "&Cancelar", "&Utzi"},
    {Id::Examinar, "Examinar", "Arakatu"},
    {Id::CarpetaRedPregunta, "Indique la Carpeta de Red donde el programa ubicará los datos compartidos",
     "Adierazi programak datu partekatuak zein sareko karpetatan jarriko dituen"},
    {Id::RutaObligatoria, "Debe especificar la ruta.", "Bidea adierazi behar da."},
    {Id::RutaNoCompleta, "Indique la ruta completa de la carpeta, desde la raíz y sin \"..\": %1",
     "Adierazi karpetaren bide osoa, errotik hasita eta \"..\" gabe: %1"},
    {Id::RutaNoValida, "La ruta indicada: %1 no es válida.", "Adierazitako bidea ez da baliozkoa: %1"},

    {Id::IniNoLegible, "No se puede leer el fichero de configuración %1",
     "Ezin da konfigurazio-fitxategi hau irakurri: %1"},
    {Id::IniNoEscribible, "No se puede escribir en el fichero de configuración %1",
     "Ezin da konfigurazio-fitxategi honetan idatzi: %1"},
    {Id::PermisoLecturaEscritura, "lectura y escritura", "irakurtzeko eta idazteko"},
    {Id::PermisoEscritura, "escritura", "idazteko"},
    {Id::PermisoLectura, "lectura", "irakurtzeko"},
    {Id::SinPermisoCarpetaRed, "Este usuario no tiene permiso de %1 en la carpeta de red %2.",
     "Erabiltzaile honek ez du %1 baimenik sareko karpeta honetan: %2."},
    {Id::SinPermisoFicheroRed, "Este usuario no tiene permiso de %1 en el fichero %2 de la carpeta de red.",
     "Erabiltzaile honek ez du %1 baimenik sareko karpetako fitxategi honetan: %2."},
    {Id::SinPermisoCarpeta, "Este usuario no tiene permiso de %1 en la carpeta %2.",
     "Erabiltzaile honek ez du %1 baimenik karpeta honetan: %2."},
    {Id::SinPermisoFichero, "Este usuario no tiene permiso de %1 en el fichero %2.",
     "Erabiltzaile honek ez du %1 baimenik fitxategi honetan: %2."},
    {Id::GrupoCarpetaRed,
     "Los puestos que comparten la carpeta deben pertenecer a su grupo, con permiso de lectura y escritura.",
     "Karpeta partekatzen duten lanpostuek haren taldekoak izan behar dute, irakurtzeko eta idazteko baimenarekin."},
    {Id::CarpetaRedSinGrupo,
     "Lo que un puesto crea en la carpeta de red %1 no queda para el grupo de la carpeta (le falta el bit "
     "set-group-ID) y los demás puestos no podrían usarlo. Un administrador puede arreglarlo con: chmod 2770 %1",
     "Lanpostu batek %1 sareko karpetan sortzen duena ez da karpetaren taldearentzat geratzen (set-group-ID bita "
     "falta zaio), eta beste lanpostuek ezin izango lukete erabili. Administratzaile batek honela konpon dezake: "
     "chmod 2770 %1"},
    {Id::CarpetaRedOtroReparto,
     "La carpeta %1 no es del grupo de la carpeta de red %2 o está más abierta que ella, y los puestos no podrían "
     "compartirla. Un administrador puede arreglarlo con: chgrp --reference=%2 %1; chmod --reference=%2 %1",
     "%1 karpeta ez da %2 sareko karpetaren taldekoa, edo hura baino irekiagoa dago, eta lanpostuek ezin izango "
     "lukete partekatu. Administratzaile batek honela konpon dezake: chgrp --reference=%2 %1; chmod --reference=%2 %1"},
    {Id::EnlaceNoSeguido,
     "No se ha seguido el enlace %1: está en una carpeta en la que pueden escribir otros usuarios, y el enlace no es "
     "de este usuario ni del administrador. No se ha hecho nada en la carpeta a la que lleva.",
     "Ez da %1 esteka jarraitu: beste erabiltzaile batzuek idatz dezaketen karpeta batean dago, eta esteka ez da "
     "erabiltzaile honena, ezta administratzailearena ere. Ez da ezer egin estekak daraman karpetan."},
    {Id::CarpetaRedNoEncontrada, "No se encuentra la carpeta de red %1.", "Ez da aurkitzen sareko karpeta hau: %1."},
    {Id::CarpetaRedFaltaNivel, "No se encuentra la carpeta de red %1: no existe la carpeta %2.",
     "Ez da aurkitzen sareko karpeta hau: %1. Ez dago karpeta hau: %2."},
    {Id::Origen, "Origen: %1", "Jatorria: %1"},
    {Id::Destino, "Destino: %1", "Helburua: %1"},
    {Id::FaltaBDVacia, "Falta el Nombre de la BD Vacia", "Datu-base hutsaren izena falta da"},
    {Id::FaltaBDEscritura, "Falta el Nombre de la BD Escritura ", "Idazteko datu-basearen izena falta da"},
    {Id::VersionIlegible, "No se puede leer la versión de la base de datos %1",
     "Ezin da datu-base honen bertsioa irakurri: %1"},
    {Id::VersionIlegibleMotivo,
     "No se puede leer la versión de la base de datos %1 (no existe, no es una base de datos del programa o está en uso).",
     "Ezin da datu-base honen bertsioa irakurri: %1 (ez dago, ez da programaren datu-basea edo beste lanpostu batean "
     "erabiltzen ari dira)."},
    {Id::VersionCero, "La versión de base de datos de escritura no es valida : 0",
     "Idazteko datu-basearen bertsioa ez da baliozkoa: 0"},
    {Id::VersionInferior,
     "Está trabajando con una versión de programa inferior, debe instalarse la versión superior",
     "Programaren bertsio zaharrago batekin ari zara lanean; bertsio berriagoa instalatu behar da"},
    {Id::SinConversor, "No hay conversor de bases de datos.", "Ez dago datu-baseen bihurgailurik."},
    {Id::BDEnUsoNoActualizable,
     "La base de datos %1 está en uso en otro puesto y no puede actualizarse a la versión de este programa.\r\n"
     "Cierre el programa en los demás puestos e inícielo de nuevo.",
     "%1 datu-basea beste lanpostu batean erabiltzen ari dira, eta ezin da programa honen bertsiora eguneratu.\r\n"
     "Itxi programa beste lanpostuetan eta abiarazi berriro."},
    {Id::BDActualizadaNoColocada, "No se puede colocar la base de datos actualizada en %1: %2",
     "Ezin da datu-base eguneratua hemen jarri: %1: %2"},
    {Id::ActualizacionDeshecha,
     "Se ha deshecho una actualización interrumpida de la base de datos %1: sigue la base de datos anterior.",
     "Datu-base honen eguneratze eten bat desegin da: %1. Aurreko datu-baseak jarraitzen du."},
    {Id::RestauracionDeshecha,
     "Se ha deshecho una restauración interrumpida de la base de datos %1: siguen los datos anteriores a ella.",
     "Datu-base honen berreskuratze eten bat desegin da: %1. Aurreko datuek jarraitzen dute."},
    {Id::BDRecuperada, "Se ha recuperado la base de datos %1 que una actualización interrumpida dejó como %2.",
     "Berreskuratu da %1 datu-basea, eguneratze eten batek %2 izenarekin utzi zuena."},

    {Id::AnteriorNoInstalado,
     "No se ha encontrado la instalación del programa del ejercicio anterior.\r\n"
     "¿Desea intentar recuperar datos del Ejercicio anterior de todas formas?",
     "Ez da aurkitu aurreko ekitaldiko programaren instalazioa.\r\n"
     "Hala ere, aurreko ekitaldiko datuak berreskuratzen saiatu nahi duzu?"},
    {Id::AnteriorNoCorresponde, "La base de datos escogida no corresponde al programa del ejercicio anterior",
     "Aukeratutako datu-basea ez dagokio aurreko ekitaldiko programari"},
    {Id::AnteriorIndicar,
     "Indique la ubicación del archivo %1 si desea importar los datos que tenía grabados en la versión anterior.",
     "Adierazi non dagoen %1 fitxategia, aurreko bertsioan grabatuta zeneuzkan datuak inportatu nahi badituzu."},
    {Id::AnteriorTitulo, "%1 - Recuperación de datos de la versión anterior.",
     "%1 - Aurreko bertsioko datuak berreskuratzea."},
    {Id::AnteriorNota, "Nota: sólo podrá ejecutar este proceso en este momento. ",
     "Oharra: une honetan bakarrik exekutatu ahal izango duzu prozesu hau."},
    {Id::AnteriorNoExiste, "No existe el fichero.", "Fitxategia ez dago."},
    {Id::AnteriorNombreIncorrecto, "Nombre de Fichero incorrecto.", "Fitxategiaren izena ez da zuzena."},

    {Id::BDEnUso,
     "La base de datos %1 está en uso en otro puesto. Inténtelo de nuevo cuando quede libre.",
     "%1 datu-basea beste lanpostu batean erabiltzen ari dira. Saiatu berriro libre dagoenean."},
    {Id::BDNoEncontrada, "No se encuentra la base de datos %1.", "Ez da aurkitzen datu-base hau: %1."},
    {Id::BDDanada, "La base de datos %1 está dañada o no es una base de datos del programa.",
     "%1 datu-basea hondatuta dago, edo ez da programaren datu-basea."},
    {Id::BDNoAbierta,
     "No se puede abrir la base de datos %1: este usuario no tiene permiso para leerla o escribirla, o el disco no la "
     "deja abrir.",
     "Ezin da %1 datu-basea ireki: erabiltzaile honek ez du hura irakurtzeko edo idazteko baimenik, edo diskoak ez du "
     "irekitzen uzten."},
    {Id::BDSoloLectura, "No se puede escribir en la base de datos %1.", "Ezin da %1 datu-basean idatzi."},
    {Id::BDDiscoLleno, "No queda espacio en el disco de la base de datos %1.",
     "Ez dago lekurik %1 datu-basearen diskoan."},
    {Id::BDErrorDisco, "Error de lectura o escritura en el disco de la base de datos %1.",
     "Irakurtze- edo idazte-errorea %1 datu-basearen diskoan."},
    {Id::BDEscrituraAMedias,
     "Un puesto de la cuenta '%2' dejó a medias una escritura en la base de datos %1, y sólo esa cuenta puede "
     "deshacerla (%3). Arranque el programa una vez en un puesto de esa cuenta y vuelva a intentarlo.",
     "'%2' kontuko lanpostu batek idazketa bat erdizka utzi zuen %1 datu-basean, eta kontu horrek bakarrik desegin "
     "dezake (%3). Abiarazi programa behin kontu horretako lanpostu batean, eta saiatu berriro."},
    {Id::BDFicheroDeOtraCuenta,
     "El fichero %1 es de la cuenta '%2' y esta cuenta no puede abrirlo, así que no se puede escribir en la base de "
     "datos que tiene al lado: arranque el programa una vez en un puesto de esa cuenta, o pida a un administrador que "
     "borre ese fichero.",
     "%1 fitxategia '%2' kontuarena da, eta kontu honek ezin du ireki; beraz, ezin da haren ondoko datu-basean idatzi: "
     "abiarazi programa behin kontu horretako lanpostu batean, edo eskatu administratzaile bati fitxategi hori "
     "ezabatzeko."},
    {Id::BDFallo, "No se ha podido trabajar con la base de datos %1.", "Ezin izan da %1 datu-basearekin lan egin."},
    {Id::BDRechazada, "La base de datos %1 no ha admitido el cambio: %2.",
     "%1 datu-baseak ez du aldaketa onartu: %2."},
    {Id::BDRechazoDisparador,
     "una orden guardada en la propia base de datos (un disparador que no es del programa) lo ha rechazado con este "
     "motivo: \"%1\"",
     "datu-basean bertan gordetako agindu batek (programarena ez den abiarazle batek) ukatu egin du, arrazoi honekin: "
     "\"%1\""},
    {Id::BDRechazoFuncionNoPermitida,
     "una orden guardada en la propia base de datos (un disparador o una vista que no son del programa) usa la "
     "función %1, que el programa no permite usar ahí",
     "datu-basean bertan gordetako agindu batek (programarenak ez diren abiarazle edo ikuspegi batek) %1 funtzioa "
     "erabiltzen du, eta programak ez du hor erabiltzen uzten"},
    {Id::BDRechazoFuncionDesconocida,
     "una orden guardada en la propia base de datos (un disparador o una vista que no son del programa) usa la "
     "función %1, que el programa no conoce",
     "datu-basean bertan gordetako agindu batek (programarenak ez diren abiarazle edo ikuspegi batek) %1 funtzioa "
     "erabiltzen du, eta programak ez du ezagutzen"},
    {Id::BDRechazoTablaProtegida,
     "una orden guardada en la propia base de datos (un disparador que no es del programa) intenta cambiar la tabla "
     "%1, que nadie puede cambiar",
     "datu-basean bertan gordetako agindu batek (programarena ez den abiarazle batek) %1 taula aldatu nahi du, eta "
     "inork ezin du aldatu"},
    {Id::BDRechazoNoAutorizado, "la base de datos no permite esa operación (%1)",
     "datu-baseak ez du eragiketa hori onartzen (%1)"},

    {Id::FicheroNoLegible, "No se puede leer el fichero %1.", "Ezin da fitxategi hau irakurri: %1."},
    {Id::FicheroNoEscribible, "No se puede escribir el fichero %1.", "Ezin da fitxategi hau idatzi: %1."},
    {Id::TemporalNoCreado, "No se puede crear un fichero temporal en %1",
     "Ezin da aldi baterako fitxategirik sortu hemen: %1"},
    {Id::FicheroExiste, "El fichero ya existe. ¿Desea sobreescribirlo?", "Fitxategi hau badago. Gainean idatzi nahi duzu?"},
    {Id::NoComprimido, "No se ha podido comprimir el fichero", "Ezin izan da fitxategia konprimitu"},
    {Id::NoDescomprimido, "No se ha podido descomprimir el fichero", "Ezin izan da fitxategia deskonprimitu"},
    {Id::CarpetaTrabajoNoCreada, "No se pudo crear una carpeta de trabajo en '%1'.",
     "Ezin izan da lan-karpeta bat sortu hemen: '%1'."},
    {Id::CarpetaTrabajoSustituida,
     "La carpeta de los datos %1 ha sido sustituida mientras el programa trabajaba (por un enlace o por otra "
     "carpeta): no se ha hecho nada. Cierre el programa e inícielo de nuevo.",
     "Datuen karpeta (%1) ordezkatu egin da programa lanean ari zela (esteka batekin edo beste karpeta "
     "batekin): ez da ezer egin. Itxi programa eta abiarazi berriro."},
    {Id::TemporalCopiaPerdido,
     "No se pudo completar la restauración ya que no se encontró el archivo temporal de la copia: '%1'.",
     "Ezin izan da berreskuratzea osatu, ez delako aurkitu kopiaren aldi baterako fitxategia: '%1'."},
    {Id::CopiaDeOtroEjercicio,
     "No se recuperarán los datos por no ser una copia de seguridad de este ejercicio",
     "Ez dira datuak berreskuratuko, ez delako ekitaldi honetako segurtasun-kopia bat"},
    {Id::CopiaBDDanada, "La base de datos de la copia de seguridad está dañada: %1",
     "Segurtasun-kopiako datu-basea hondatuta dago: %1"},
    {Id::BDProgramaNoEncontrada, "No se pudo encontrar la base de datos del programa.",
     "Ezin izan da programaren datu-basea aurkitu."},
    {Id::ClaveNoCoincide, "La clave no coincide con la de esta copia de seguridad (%1)",
     "(%1)tan agertzen den gakoa ez dator bat sartutakoarekin"},
    {Id::CopiaDanada, "La copia de seguridad está dañada: %1", "Segurtasun-kopia hondatuta dago: %1"},
    {Id::CopiaNoRestaurable,
     "No se ha hecho la copia de seguridad: su restauración no aceptaría la base de datos %1: %2",
     "Ez da segurtasun-kopia egin: berreskuratzeak ez luke onartuko %1 datu-basea: %2"},
    {Id::CopiaValoresLargos,
     "No se ha hecho la copia de seguridad: la base de datos tiene datos más largos que sus campos, que se cortarían, y "
     "su restauración no la aceptaría. Corríjalos antes en la ventana del declarante:",
     "Ez da segurtasun-kopia egin: datu-baseak bere eremuak baino luzeagoak diren datuak ditu, moztu egingo "
     "liratekeenak, eta berreskuratzeak ez luke onartuko. Zuzendu itzazu lehenago aitortzailearen leihoan:"},
    {Id::BDIntegridadFallida, "está dañada: no supera la comprobación de su integridad.",
     "hondatuta dago: ez du bere osotasunaren egiaztapena gainditzen."},

    {Id::BDVersionNoEncontrada, "No se encuentra la base de datos cuya versión desea consultar.\r\n\r\nBase de datos: %1",
     "Ez da aurkitzen bertsioa kontsultatu nahi duzun datu-basea.\r\n\r\nDatu-basea: %1"},
    {Id::BDDestinoExiste, "La base de datos '%1' ya existe.", "'%1' datu-basea badago lehendik."},
    {Id::BDOrigenNoExiste, "La base de datos '%1' no existe.", "'%1' datu-basea ez dago."},
    {Id::FicheroNoEncontrado, "No se encuentra el archivo '%1'.", "Ez da aurkitzen '%1' fitxategia."},
    {Id::TablaNoEncontrada, "No se encuentra la tabla '%1'.", "Ez da aurkitzen '%1' taula."},
    {Id::NumeroTablasDistinto, "El número de tablas de la BD %1 es diferente al de tablas consignadas %2.",
     "%1 datu-baseko taulen kopurua eta adierazitako taulena (%2) ez datoz bat."},
    {Id::FiltroBD, "Todos los archivos (*.*)|*.*|Archivos de Base de Datos |*.mdb",
     "Fitxategi guztiak (*.*)|*.*|Datu-baseen fitxategiak |*.mdb"},
    {Id::TituloGrabacion, "Error de grabación en Base de Datos ", "Datu-basean grabatzeko errorea"},
    {Id::BDEnUsoApertura, "No se ha podido abrir la base de datos \r\n%1\r\nporque está siendo utilizada por otro usuario",
     "Ezin izan da datu-base hau ireki:\r\n%1\r\nbeste erabiltzaile bat erabiltzen ari delako"},
    {Id::TituloTransferencia, "Traspaso de datos", "Datuen lekualdaketa"},
    {Id::BDAbiertaNoSustituible,
     "La base de datos '%1' está abierta en otro programa o puesto y no se puede sustituir.\r\nCiérrela e inténtelo de nuevo.",
     "'%1' datu-basea beste programa edo lanpostu batean irekita dago, eta ezin da ordeztu.\r\nItxi eta saiatu berriro."},
    {Id::BDNoEsDeEstePrograma, "La base de datos '%1' no es una base de datos de este programa: %2",
     "'%1' datu-basea ez da programa honen datu-basea: %2"},
    {Id::ClaseTabla, "la tabla '%1'", "'%1' taula"},
    {Id::ClaseConsulta, "la consulta '%1'", "'%1' kontsulta"},
    {Id::ClaseIndice, "el índice '%1'", "'%1' indizea"},
    {Id::ClaseDesencadenador, "el desencadenador '%1'", "'%1' abiarazlea"},
    {Id::Sobra, "sobra %1.", "%1 soberan dago."},
    {Id::Falta, "falta %1.", "%1 falta da."},
    {Id::EsDistinta, "%1 es distinta.", "%1 desberdina da."},
    {Id::EsDistinto, "%1 es distinto.", "%1 desberdina da."},
    {Id::EstructuraIlegible, "no se puede leer su estructura.", "ezin da haren egitura irakurri."},
    {Id::NoEsBDPrograma, "'%1' no es una base de datos del programa.", "'%1' ez da programaren datu-basea."},
    {Id::VersionNoLegibleDetalle, "no se puede leer la versión de la base de datos.",
     "ezin da datu-basearen bertsioa irakurri."},
    {Id::TituloEsperaBD, "Esperando a la base de datos", "Datu-basearen zain"},
    {Id::EsperaBD, "La base de datos %1 está en uso en otro puesto. Esperando a que quede libre: %2 s de %3 s.",
     "%1 datu-basea beste lanpostu batean erabiltzen ari dira. Libre geratu arte itxaroten: %2 s / %3 s."},
    {Id::DejarDeEsperar, "&Dejar de esperar", "&Utzi itxaroteari"},
    {Id::CerrojosNoLlegan,
     "Este puesto no puede trabajar en la carpeta compartida %1: su sistema de ficheros no lleva los bloqueos de "
     "un puesto a otro. %2 sigue trabajando, pero su bloqueo no se ve desde este puesto; si los dos siguieran, "
     "tomarían el mismo puesto y los mismos declarantes y dañarían la base de datos. Monte la carpeta en cada "
     "puesto de modo que los bloqueos lleguen a todos (en NFS sin la opción nolock, en SMB sin nobrl), como "
     "explica el apartado de la instalación en red del fichero README.",
     "Lanpostu honek ezin du lan egin %1 karpeta partekatuan: bere fitxategi-sistemak ez ditu blokeoak lanpostu "
     "batetik bestera eramaten. %2 lanean ari da oraindik, baina bere blokeoa ez da lanpostu honetatik ikusten; "
     "biek jarraituko balute, lanpostu bera eta aitortzaile berak hartuko lituzkete eta datu-basea hondatuko "
     "lukete. Muntatu karpeta lanpostu bakoitzean blokeoak guztietara irits daitezen (NFSn nolock aukerarik gabe, "
     "SMBn nobrl gabe), README fitxategiko sareko instalazioaren atalak azaltzen duen bezala."},
    {Id::PuestoQueTiene, "El puesto %1", "%1 lanpostua"},
    {Id::PuestoDeCuenta, "cuenta %1", "%1 kontua"},
    {Id::PuestoEnMaquina, "máquina %1", "%1 makina"},
    {Id::PuestoDesde, "en marcha desde %1", "%1etik martxan"},
    {Id::QuienImpidePuesto, "%1 sigue en marcha: ciérrelo e inténtelo de nuevo.",
     "%1 martxan dago oraindik: itxi ezazu eta saiatu berriro."},
    {Id::QuienImpideFichero,
     "Un proceso que no es un puesto del programa tiene bloqueado el fichero %1%2: termine ese proceso, o pida "
     "al administrador del equipo que lo haga, e inténtelo de nuevo.",
     "Programaren lanpostua ez den prozesu batek %1 fitxategia blokeatuta dauka%2: amaitu prozesu hori, edo "
     "eskatu ekipoko administratzaileari egin dezala, eta saiatu berriro."},
    {Id::CopiaNoRealizada, "No se ha podido realizar la copia de seguridad.", "Ezin izan da segurtasun-kopia egin."},
    {Id::BDEsperaDetenida, "Se ha dejado de esperar a la base de datos %1, que está en uso en otro puesto. %2",
     "%1 datu-basearen zain egoteari utzi zaio; beste lanpostu batean erabiltzen ari dira. %2"},
    {Id::EsperaDetenidaNadaCambiado, "No se ha cambiado nada.", "Ez da ezer aldatu."},
    {Id::EsperaDetenidaListaSinLeer, "La lista no se ha leído y sigue como estaba: no se ha cambiado nada.",
     "Zerrenda ez da irakurri eta lehen zegoen bezala dago: ez da ezer aldatu."},
    {Id::EsperaDetenidaDeclaranteSinGrabar, "El declarante no se ha grabado: no se ha cambiado nada.",
     "Aitortzailea ez da grabatu: ez da ezer aldatu."},
    {Id::SistemaFicherosNoValido,
     "La carpeta de red %1 está en un sistema de ficheros que no sirve para que los puestos compartan los datos "
     "del programa:%2\r\nNo se ha hecho nada en ella. El administrador debe ofrecer la carpeta en un sistema de "
     "ficheros que lo haga (por ejemplo NFS o un disco local compartido por las cuentas del grupo).",
     "%1 sareko karpeta lanpostuek programaren datuak partekatzeko balio ez duen fitxategi-sistema batean dago:%2"
     "\r\nEz da ezer egin bertan. Administratzaileak karpeta hori egiten duen fitxategi-sistema batean eskaini "
     "behar du (adibidez NFS, edo taldeko kontuek partekatzen duten disko lokal bat)."},
    {Id::SistemaSinIdentidad,
     "no mantiene un fichero como uno solo bajo sus dos nombres (un segundo nombre aparece como otro fichero)",
     "ez du fitxategi bat bakar gisa gordetzen bere bi izenen azpian (bigarren izen bat beste fitxategi bat "
     "bezala agertzen da)"},
    {Id::SistemaSinPropietarios,
     "muestra todos los ficheros como de una sola cuenta, no de quien los creó ni con su grupo",
     "fitxategi guztiak kontu bakar batenak balira bezala erakusten ditu, ez sortu zituenarenak ezta haien "
     "taldearekin ere"},
    {Id::SistemaSinPermisos, "no conserva los permisos que el programa da a sus ficheros",
     "ez ditu gordetzen programak bere fitxategiei ematen dizkien baimenak"},
    {Id::SistemaSinCerrojos,
     "no mantiene separados los bloqueos de dos procesos sobre un mismo fichero (un montaje que reenvía los "
     "bloqueos de todos como suyos, por ejemplo bindfs con --enable-lock-forwarding): dos puestos escribirían a la "
     "vez en las bases de datos y las dañarían",
     "ez ditu bi prozesuren blokeoak bereizita gordetzen fitxategi beraren gainean (guztien blokeoak bereak bailiran "
     "birbidaltzen dituen muntaketa bat, adibidez bindfs --enable-lock-forwarding aukerarekin): bi lanpostuk aldi "
     "berean idatziko lukete datu-baseetan eta hondatu egingo lituzkete"},
    {Id::CarpetaTrabajoInstalacion, "No se puede crear una carpeta de trabajo del programa en la carpeta %1.",
     "Ezin da programaren lan-karpeta bat sortu %1 karpetan."},
    // A folder of the user's own work refused, and why.
    {Id::TituloCarpetaTrabajo, "Carpeta de trabajo", "Lan-karpeta"},
    {Id::TituloDocumentoPDF, "Documento PDF", "PDF dokumentua"},
    {Id::CarpetaPropiaRechazada, "No se puede usar la carpeta %1: %2.", "Ezin da %1 karpeta erabili: %2."},
    {Id::CausaEnlaceAjeno,
     "%1 es un enlace de la cuenta '%2' en una carpeta que otras cuentas pueden cambiar, y no se sigue; indique una "
     "carpeta que no pase por ese enlace",
     "%1 '%2' kontuaren esteka da, beste kontu batzuek alda dezaketen karpeta batean, eta ez zaio jarraitzen; "
     "adierazi esteka horretatik igarotzen ez den karpeta bat"},
    {Id::CausaCarpetaAjena,
     "la carpeta %1 es de la cuenta '%2', y lo que el programa guarda para usted va en una carpeta solo suya; indique "
     "otra carpeta, o una que aún no exista y el programa la creará solo para usted",
     "%1 karpeta '%2' kontuarena da, eta programak zuretzat gordetzen duena zurea bakarrik den karpeta batean doa; "
     "adierazi beste karpeta bat, edo oraindik ez dagoen bat, eta programak zuretzat bakarrik sortuko du"},
    {Id::CausaCarpetaAbierta,
     "otras cuentas pueden cambiar la carpeta %1 (permisos %2), y lo que el programa guarda para usted va en una "
     "carpeta solo suya; bórrela, o indique otra que aún no exista, y el programa la creará solo para usted",
     "beste kontu batzuek alda dezakete %1 karpeta (%2 baimenak), eta programak zuretzat gordetzen duena zurea bakarrik "
     "den karpeta batean doa; ezabatu, edo adierazi oraindik ez dagoen beste bat, eta programak zuretzat bakarrik "
     "sortuko du"},
    {Id::CausaNoEsCarpeta, "%1 no es una carpeta", "%1 ez da karpeta bat"},
    {Id::CausaSinPermiso, "no tiene permiso para escribir en la carpeta %1",
     "ez duzu %1 karpetan idazteko baimenik"},
    {Id::CausaDiscoLleno, "no queda espacio en el disco de la carpeta %1", "ez dago lekurik %1 karpetaren diskoan"},
    {Id::CausaSoloLectura, "el disco de la carpeta %1 solo se puede leer",
     "%1 karpetaren diskoa irakurri bakarrik egin daiteke"},
    {Id::CausaNoExiste, "la carpeta %1 no existe", "%1 karpeta ez dago"},
    {Id::CausaSubeTrasNueva, "la ruta %1 sube con '..' desde una carpeta que aún no existe",
     "%1 bideak '..' erabiliz igotzen du oraindik ez dagoen karpeta batetik"},
    {Id::PDFNoEscrito, "No se puede escribir el documento PDF %1: %2.", "Ezin da %1 PDF dokumentua idatzi: %2."},
    {Id::ProcesoTerminadoConCodigo, "El proceso %1 terminó con el código %2.", "%1 prozesua %2 kodearekin amaitu da."},
    {Id::ProcesoInterrumpido, "El proceso %1 fue interrumpido (señal %2).", "%1 prozesua eten egin da (%2 seinalea)."},
    {Id::PuestosNoComprobables,
     "La base de datos %1 no se actualiza: no se puede saber si otro puesto está trabajando con ella.\r\n%2",
     "%1 datu-basea ez da eguneratzen: ezin da jakin beste lanpostu bat harekin lanean ari den.\r\n%2"},
    {Id::CausaNombreCambiable,
     "otras cuentas pueden cambiar la carpeta %2 (de la cuenta '%3' y el grupo '%4', permisos %5) y con ello hacer "
     "que el nombre %1 lleve a una carpeta suya; indique una carpeta dentro de su carpeta personal, o pida que a %2 "
     "se le ponga el bit sticky (chmod +t %2) o que otras cuentas no puedan escribir en ella",
     "beste kontu batzuek alda dezakete %2 karpeta ('%3' kontuarena eta '%4' taldearena, %5 baimenak), eta horrela "
     "%1 izenak haien karpeta batera eraman dezake; adierazi zure karpeta pertsonalaren barruko karpeta bat, edo "
     "eskatu %2 karpetari sticky bita jartzeko (chmod +t %2) edo beste kontuek bertan idatzi ezin izateko"},
    {Id::BDNivelRechazado,
     "No se puede abrir la base de datos %1: en su camino, %2 es un enlace de la cuenta '%3' en una carpeta que otras "
     "cuentas pueden cambiar, y no se sigue; pida que ese enlace se quite o se cambie por la carpeta a la que lleva.",
     "Ezin da %1 datu-basea ireki: bidean, %2 '%3' kontuaren esteka da, beste kontu batzuek alda dezaketen karpeta "
     "batean, eta ez zaio jarraitzen; eskatu esteka hori kentzeko edo daraman karpetarekin ordezteko."},
    {Id::TituloModuloImpresion, "Módulo de impresión", "Inprimatze-modulua"},
    {Id::ParametrosNoLeidos, "No se puede leer el fichero de parámetros %1: %2.",
     "Ezin da %1 parametro-fitxategia irakurri: %2."},
    {Id::ParametrosNoGuardados, "No se pueden guardar los parámetros en %1: %2.",
     "Ezin dira parametroak %1 fitxategian gorde: %2."},
    {Id::CausaFicheroNoExiste, "el fichero no existe", "fitxategia ez dago"},
    {Id::CausaNoEsFichero, "%1 no es un fichero normal", "%1 ez da fitxategi arrunta"},
    {Id::CausaEnlaceDeOtraCuenta,
     "%1 es un enlace de la cuenta '%2', y el programa no escribe a través de él; bórrelo, y el programa creará allí "
     "un fichero solo suyo",
     "%1 '%2' kontuaren esteka da, eta programak ez du haren bidez idazten; ezabatu, eta programak zurea bakarrik den "
     "fitxategi bat sortuko du bertan"},
    {Id::CausaSinPermisoLectura, "no tiene permiso para leer %1", "ez duzu %1 irakurtzeko baimenik"},
    {Id::TrabajoPropiaNoCreada, "No se puede crear una carpeta de trabajo propia en %1: %2.",
     "Ezin da lan-karpeta propiorik sortu hemen: %1: %2."},
    {Id::TrabajoEnUso,
     "Otra ejecución del módulo de impresión está usando la carpeta de trabajo %1 de este fichero de parámetros.",
     "Inprimatze-moduluaren beste exekuzio bat parametro-fitxategi honen %1 lan-karpeta erabiltzen ari da."},
    {Id::TrabajoNoUsable, "No se puede usar la carpeta de trabajo %1: %2.", "Ezin da %1 lan-karpeta erabili: %2."},
    {Id::ModuloNoIniciado, "No se pudo iniciar el módulo de impresión %1: %2",
     "Ezin izan da %1 inprimatze-modulua abiarazi: %2"},
    {Id::ModuloSinEspera, "No se pudo esperar al final del módulo de impresión: %1",
     "Ezin izan da inprimatze-moduluaren amaierari itxaron: %1"},
    {Id::ModuloTerminoConCodigo, "El módulo de impresión terminó con el código %1.",
     "Inprimatze-modulua %1 kodearekin amaitu da."},
    {Id::ModuloInterrumpido, "El módulo de impresión fue interrumpido (señal %1).",
     "Inprimatze-modulua eten egin da (%1 seinalea)."},
    {Id::ModuloNoHizoNada, "El módulo de impresión no imprimió nada:\r\n%1",
     "Inprimatze-moduluak ez du ezer inprimatu:\r\n%1"},
    {Id::CsaArchivoRecuperado,
     "El índice del archivo de copias %1 estaba dañado. Se han conservado las copias que se podían leer (%2) y se ha "
     "añadido la copia nueva.",
     "%1 kopien fitxategiaren aurkibidea hondatuta zegoen. Irakur zitezkeen kopiak gorde dira (%2), eta kopia berria "
     "gehitu da."},
    {Id::CsaEntradasApartadas,
     "El archivo de copias %1 guardaba %2 entradas que no son copias de la base de datos hechas por el programa: %3. "
     "Se han apartado, tal como estaban, en el archivo %4, que puede revisar o borrar; no cuentan entre las copias "
     "que se guardan.",
     "%1 kopien fitxategiak programak egindako datu-basearen kopiak ez diren %2 sarrera zituen: %3. Bere horretan "
     "bereizi dira %4 fitxategian, berrikusi edo ezabatu dezakezuna; ez dira gordetzen diren kopien artean "
     "zenbatzen."},
    {Id::CsaYOtras, " y %1 más", " eta beste %1"},
    {Id::CsaArchivoDeOtraCuenta,
     "El archivo de copias %1 es de la cuenta '%2', y su carpeta %3 tiene el bit sticky: en ella solo esa cuenta puede "
     "sustituirlo, así que las copias de esta cuenta no se guardan. Quite el bit sticky a la carpeta (chmod -t %3; "
     "con el bit set-group-ID, chmod 2770 %3), o desactive la copia automática en este puesto.",
     "%1 kopien fitxategia '%2' kontuarena da, eta bere %3 karpetak sticky bita du: han kontu horrek bakarrik ordez "
     "dezake, beraz, kontu honen kopiak ez dira gordetzen. Kendu sticky bita karpetari (chmod -t %3; set-group-ID "
     "bitarekin, chmod 2770 %3), edo desaktibatu kopia automatikoa lanpostu honetan."},
    {Id::CsaResultadoAnterior,
     "La copia de seguridad automática empezada el %1, que el inicio dejó de esperar, terminó así:\r\n%2",
     "%1 datan hasitako segurtasun-kopia automatikoa, abiarazteak itxaron gabe utzi zuena, honela amaitu zen:\r\n%2"},
    {Id::CsaArchivoIlegibleApartado,
     "El archivo de copias %1 está dañado y no se puede leer. Se ha apartado tal como estaba, con el nombre %2 (otro "
     "programa de archivos ZIP quizá pueda sacar copias de él), y se ha empezado un archivo nuevo con la copia de hoy.",
     "%1 kopien fitxategia hondatuta dago, eta ezin da irakurri. Bere horretan bereizi da, %2 izenarekin (ZIP "
     "fitxategietarako beste programa batek agian kopiak atera ditzake hortik), eta fitxategi berri bat hasi da "
     "gaurko kopiarekin."},
    {Id::CsaEntradaApartada,
     "El archivo de copias %1 guardaba una entrada que no es copia de la base de datos hecha por el programa: %2. "
     "Se ha apartado, tal como estaba, en el archivo %3, que puede revisar o borrar; no cuenta entre las copias que "
     "se guardan.",
     "%1 kopien fitxategiak programak egindako datu-basearen kopia ez den sarrera bat zuen: %2. Bere horretan "
     "bereizi da %3 fitxategian, berrikusi edo ezabatu dezakezuna; ez da gordetzen diren kopien artean zenbatzen."},
    {Id::CsaEntradaIlegible,
     "El archivo de copias %1 guardaba una entrada que no se podía leer (sus datos no están en el archivo): %2. Se "
     "ha dejado fuera, y se ha añadido la copia nueva.",
     "%1 kopien fitxategiak irakurri ezin zen sarrera bat zuen (bere datuak ez daude fitxategian): %2. Kanpoan utzi "
     "da, eta kopia berria gehitu da."},
    {Id::CsaEntradasIlegibles,
     "El archivo de copias %1 guardaba %2 entradas que no se podían leer (sus datos no están en el archivo): %3. Se "
     "han dejado fuera, y se ha añadido la copia nueva.",
     "%1 kopien fitxategiak irakurri ezin ziren %2 sarrera zituen (haien datuak ez daude fitxategian): %3. Kanpoan "
     "utzi dira, eta kopia berria gehitu da."},
    {Id::CsaNombreNoReservable,
     "No se puede dar su nombre al archivo de copias %1: el sistema de archivos de su carpeta (un montaje SFTP, por "
     "ejemplo) no puede crear un nombre sin sustituir lo que haya en él, así que no se guardan copias ahí. Ponga "
     "la carpeta de trabajo en otro disco o montaje, o desactive la copia automática en este puesto.",
     "Ezin zaio bere izena eman %1 kopien fitxategiari: bere karpetaren fitxategi-sistemak (SFTP muntaketa batek, "
     "adibidez) ezin du izen bat sortu bertan dagoena ordeztu gabe, beraz, ez da kopiarik gordetzen han. Jarri "
     "lan-karpeta beste disko edo muntaketa batean, edo desaktibatu kopia automatikoa lanpostu honetan."},
    {Id::CsaResultadoNoFichero,
     "Donde la copia de seguridad automática deja su resultado (%1) había algo que no es un fichero; se ha apartado "
     "con el nombre %2.",
     "Segurtasun-kopia automatikoak bere emaitza uzten duen lekuan (%1) fitxategia ez den zerbait zegoen; %2 "
     "izenarekin bereizi da."},
    {Id::CsaResultadoNoFicheroQueda,
     "Donde la copia de seguridad automática deja su resultado (%1) hay algo que no es un fichero y no se puede "
     "apartar: quítelo de ahí, o los resultados de las copias que el inicio deje de esperar se perderán.",
     "Segurtasun-kopia automatikoak bere emaitza uzten duen lekuan (%1) fitxategia ez den zerbait dago, eta ezin da "
     "bereizi: kendu hortik; bestela, abiarazteak itxaron gabe uzten dituen kopien emaitzak galdu egingo dira."},
    {Id::DeclaranteCambiadoEnOtroPuesto,
     "Otro puesto ha cambiado o borrado el declarante %1 después de que se leyera aquí. Para no perder lo que se "
     "grabó allí no se ha grabado nada; lo que ha escrito sigue en la ventana. Cancele y vuelva a abrir el "
     "declarante para ver lo que tiene ahora.",
     "Beste lanpostu batek %1 aitortzailea aldatu edo ezabatu du hemen irakurri ondoren. Han grabatutakoa ez "
     "galtzeko ez da ezer grabatu; idatzi duzuna leihoan dago oraindik. Utzi eta ireki berriro aitortzailea "
     "orain duena ikusteko."},
    {Id::DeclaracionCambiadaEnOtroPuesto,
     "Otro puesto ha cambiado o borrado la declaración del declarante %1 (ejercicio %2, periodo %3) después de "
     "que se leyera aquí. Para no perder lo que se grabó allí no se ha grabado nada; lo que ha escrito sigue en "
     "la ventana. Cancele y vuelva a abrir la declaración para ver lo que tiene ahora.",
     "Beste lanpostu batek %1 aitortzailearen aitorpena (%2 ekitaldia, %3 aldia) aldatu edo ezabatu du hemen "
     "irakurri ondoren. Han grabatutakoa ez galtzeko ez da ezer grabatu; idatzi duzuna leihoan dago oraindik. "
     "Utzi eta ireki berriro aitorpena orain duena ikusteko."},
    {Id::PuestoDadoPorTerminado,
     "Este puesto ha estado detenido, suspendido o sin acceso a la carpeta compartida, y otro puesto lo ha dado por "
     "terminado. Ha perdido: %1.",
     "Lanpostu hau geldituta, eten-egoeran edo karpeta partekatura sarbiderik gabe egon da, eta beste lanpostu batek "
     "amaitutzat eman du. Hau galdu du: %1."},
    {Id::PerdidoConTitular, "%1 %2, que ahora tiene %3", "%1 %2, orain %3 daukana"},
    {Id::PerdidoSinTitular, "%1 %2, que ya no tiene ningún puesto (otro puede haberlo cambiado)",
     "%1 %2, orain inongo lanpostuk ez daukana (beste batek alda zezakeen)"},
    {Id::PerdidoSuPuesto, "su puesto %1, que ahora tiene %2", "bere %1 lanpostua, orain %2 daukana"},
    {Id::PerdidoNadaGrabado,
     "No se ha grabado nada: lo escrito sigue en la ventana. Ciérrela sin guardar y vuelva a abrirlo para ver lo que "
     "grabó el otro puesto.",
     "Ez da ezer grabatu: idatzitakoa leihoan dago oraindik. Itxi ezazu gorde gabe eta ireki berriro beste "
     "lanpostuak grabatu zuena ikusteko."},
    {Id::PerdidoNoGuardar, "No guarde en este puesto los cambios hechos en ello.",
     "Ez gorde lanpostu honetan haren gainean egindako aldaketak."},
    {Id::PerdidoSigueAbierto,
     "Este puesto ya no tiene %1: lo tiene otro puesto, o lo tuvo mientras este estaba detenido. No se ha grabado "
     "nada: cierre su ventana sin guardar y vuelva a abrirla.",
     "Lanpostu honek ez dauka jada %1: beste lanpostu batek dauka, edo izan zuen hau geldituta zegoen bitartean. Ez "
     "da ezer grabatu: itxi haren leihoa gorde gabe eta ireki berriro."},
    {Id::PuestoSinComprobar,
     "Este puesto ha estado detenido, suspendido o sin acceso a la carpeta compartida, y no puede comprobar que "
     "sigue teniendo lo que tenía: %1\r\nNo se ha grabado nada; inténtelo de nuevo cuando vuelva a tener acceso.",
     "Lanpostu hau geldituta, eten-egoeran edo karpeta partekatura sarbiderik gabe egon da, eta ezin du egiaztatu "
     "lehen zeukana daukala oraindik: %1\r\nEz da ezer grabatu; saiatu berriro sarbidea duenean."},
    {Id::CausaParametrosDemasiadoGrande,
     "%1 tiene %2 bytes, y un fichero de parámetros no tiene más de %3",
     "%1 fitxategiak %2 byte ditu, eta parametro-fitxategi batek ez ditu %3 baino gehiago"},
};
// clang-format on

bool euskera(const QString& idioma) { return idioma.trimmed().compare(QLatin1String("E"), Qt::CaseInsensitive) == 0; }

// Looks the identifier up by walking the table from the top, so the rows may stand in whatever
// order reads best and the first row wins if an identifier were repeated. The reference points
// into the constant table and stays valid as long as the program runs.
const Entrada& entrada(Id id) {
    for (const Entrada& e : kTextos)
        if (e.id == id) return e;
    // An identifier with no row in the table is found out here, at run time, not when compiling.
    // The error leaves through texto() and whichever function was composing the message, so a new
    // identifier needs its row before anything uses it.
    throw vb::Error(326, QStringLiteral("No se encontró el recurso con el identificador especificado"));
}

}  // namespace

// Gives a view over the table and copies nothing: the rows come in the order written above, and
// the length follows the array by itself when rows are added. The array is a constant with static
// life, so the view may be kept.
std::span<const Entrada> tabla() { return kTextos; }

// Builds the text in two steps: the row's wording for the language, then a walk over that wording
// that copies it character by character and swaps %n for the n-th value. The haste messages show
// both kinds of percent sign: CsaEnCurso with the values "datos", "40" and "3" gives "... de
// datos: 40 % (3 s).", where the bare "%" before the bracket survives.
QString texto(const QString& idioma, Id id, const QStringList& valores) {
    // Done before anything else, so an unknown identifier raises its error with no text half
    // built.
    const Entrada& e = entrada(id);
    // Basque is chosen just for the language "E", compared without blanks around it and without
    // regard to case, so " e " counts too. Whatever else comes, an empty language included, gives
    // the Spanish wording. The bytes are read as UTF-8 whatever the system's locale, which keeps
    // accents and the "ñ" right.
    QString t = QString::fromUtf8(euskera(idioma) ? e.euskera : e.castellano);
    // Filled in one pass: a value holding "%2" stays as it is.
    QString lleno;
    // The walk goes over the wording and writes to a second string. Replacing inside `t` itself
    // would move the positions still to be visited and would bring the inserted values under the
    // search.
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A "%" counts as a marker only with a digit right behind it. The length is tested before
        // the next character is read, so a "%" at the very end of a text is copied as it is and
        // nothing past the end is touched.
        if (t[i] == QLatin1Char('%') && i + 1 < t.size() && t[i + 1].isDigit()) {
            // One digit is read and no more, so the markers run from %1 to %9. "%10" would be
            // taken as %1 followed by a plain "0"; a text that needs a tenth value needs a change
            // here.
            const int n = t[i + 1].digitValue();
            // A marker without its value is left in the text, not dropped and not raised as an
            // error: with one value, "%1: %2" keeps its "%2" on the screen. "%0" is kept for the
            // same reason, since n - 1 would be -1.
            if (n >= 1 && n <= valores.size()) {
                // Markers count from 1 and the list from 0, so %1 takes element 0. A value can be
                // used more than once and out of order: CarpetaRedSinGrupo repeats %1, and the
                // Basque text of CsaCopiaDescartada puts %2 first. A translation can therefore
                // order its sentence freely, as long as the numbers keep their meaning.
                lleno += valores.at(n - 1);
                // Steps over the digit; the loop's own increment then steps over one more place.
                // Without this line the digit would be copied behind the value, and "%1" filled
                // with "datos" would come out as "datos1".
                ++i;
                // Keeps the "%" of a filled marker from being copied as well by the line that ends
                // the loop body.
                continue;
            }
        }
        // Reached by ordinary characters and by a "%" that was not filled. In the second case just
        // the "%" is copied now and its digit follows on the next turn as an ordinary character.
        lleno += t[i];
    }
    return lleno;
}

// The same text in the installed language, which is asked for on each call and not kept here. Code
// that already holds a language should pass it to the other overload, so that the parts of one
// message cannot come out in different languages.
QString texto(Id id, const QStringList& valores) { return texto(BotonesEstandar::strIdiomaInstalado(), id, valores); }

// Guesses the language from the environment and gives the same one-letter codes that texto()
// reads: "E" for Basque, "C" for the rest. It looks only at the environment and takes no account
// of the installed language.
QString strIdiomaSistema() {
    // The order is the system's own precedence for the language of messages: LC_ALL overrides
    // LC_MESSAGES, and LANG is the general fallback. Changing the order would make the program
    // disagree with other programs of the same session.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is not set comes back from getenv as a null pointer, which fromLocal8Bit
        // turns into an empty string. Unset, empty and blank variables are thus passed over alike.
        const QString valor = QString::fromLocal8Bit(std::getenv(variable)).trimmed();
        if (valor.isEmpty()) continue;
        // The first variable with something in it decides, even when it does not name Basque:
        // LC_ALL "es_ES.UTF-8" with LANG "eu_ES.UTF-8" gives "C". Only the beginning is compared,
        // so "eu", "eu_ES" and "eu_ES.UTF-8" all give "E".
        return valor.startsWith(QLatin1String("eu"), Qt::CaseInsensitive) ? QStringLiteral("E") : QStringLiteral("C");
    }
    // None of the three variables says anything: Spanish, as for a language that is not Basque.
    return QStringLiteral("C");
}

namespace {

// Declared ahead because strMotivoBD uses it and its definition comes further down. Both belong to
// the unnamed namespace of this source, so the two signatures must be kept the same; a differing
// one would be another overload, left without a body.
QString motivoBD(const vb::Error& e, const QString& fichero, const QString& idioma);

}  // namespace

// The log says first what the user reads, then the engine's own words.
QString strMotivoBD(const vb::Error& e, const QString& ruta, const QString& idioma) {
    // The file recorded in the error is preferred to the caller's path, because the failure may
    // concern a different file from the one the caller was working with. The path is what remains
    // when the error names none.
    const QString fichero = dao::errorFile(e).isEmpty() ? ruta : dao::errorFile(e);
    // Worked out once and used for both the log and the result, so what the user reads can be
    // found word for word in the log.
    const QString dicho = motivoBD(e, fichero, idioma);
    // (An error of the layer's own, already in these words, is not said twice.)
    if (e.description() == dicho)
        qWarning().noquote() << QStringLiteral("%1 (%2)").arg(dicho).arg(e.number());
    else
        qWarning().noquote() << QStringLiteral("%1 [%2 (%3)]").arg(dicho, e.description()).arg(e.number());
    // Only the sentence goes back to the caller. The error's number and its own description, when
    // that differs, stay in the log, which is the place to look when the sentence is a general
    // one.
    return dicho;
}

namespace {

// Chooses the sentence for a database error without logging it. The order matters: the questions
// about a particular cause come first, and the error number is looked at last, when none of them
// applied. A case that knows more than its number must therefore be asked before the switch at the
// end, or the user would read the less exact sentence.
QString motivoBD(const vb::Error& e, const QString& fichero, const QString& idioma) {
    // The texts for a file reached under another name, and for one that is not the program's, are
    // composed by ErrorFichero. Here they only have to be recognised and handed the file and the
    // language.
    if (dao::hasOtherName(e)) return ErrorFichero::strOtroNombre(fichero, idioma);
    // Asked ahead of the error number, so that this text is not lost to the broader "dañada o no
    // es una base de datos del programa" that UnrecognizedFormat gives below.
    if (dao::isNotProgramFile(e)) return ErrorFichero::strNoEsDelPrograma(fichero, idioma);
    // A write another account's workstation left half done, that only it may undo.
    if (dao::isUnfinishedWrite(e))
        return texto(idioma, Id::BDEscrituraAMedias, {dao::unfinishedWriteDatabase(e), dao::unfinishedWriteAccount(e), fichero});
    // Refused by the database itself: said with the reason.
    if (const dao::Refusal motivo = dao::refusalOf(e); motivo != dao::Refusal::None) {
        // The starting value serves NotAuthorized, whose case changes nothing, and would also
        // serve a kind of refusal added to the engine and not yet to this switch: the user would
        // still get a sentence, with the detail in brackets.
        Id porque = Id::BDRechazoNoAutorizado;
        // The five refusals do not share a wording because their detail is not the same sort of
        // thing: it is set into the chosen text as a quoted reason, as a function's name, as a
        // table's name or as an operation in brackets.
        switch (motivo) {
        // A trigger supplies its own words for refusing, so this text quotes the detail instead of
        // naming an object with it.
        case dao::Refusal::TriggerRaise: porque = Id::BDRechazoDisparador; break;
        // Kept apart from the next case because the advice differs: here the function is known but
        // not permitted inside the database, there the program does not know it at all.
        case dao::Refusal::UnsafeFunction: porque = Id::BDRechazoFuncionNoPermitida; break;
        case dao::Refusal::UnknownFunction: porque = Id::BDRechazoFuncionDesconocida; break;
        case dao::Refusal::ProtectedTable: porque = Id::BDRechazoTablaProtegida; break;
        case dao::Refusal::NotAuthorized:
        // Cannot come up, since the condition above already excluded it. It is listed so that the
        // switch names the value openly and needs no default, which lets a compiler warn when a
        // new kind of refusal has no case.
        case dao::Refusal::None: break;
        }
        // Two texts in one: the reason is built first and becomes %2 of the outer sentence, after
        // a colon and before the full stop. That is why the BDRechazo... texts start in small
        // letters and end without a stop. Since texto() does not search the values it inserts, a
        // detail that holds "%1" cannot disturb the outer sentence.
        return texto(idioma, Id::BDRechazada, {fichero, texto(idioma, porque, {dao::refusalDetail(e)})});
    }
    // A wait the user stopped: said so, with what it left undone.
    if (dao::isWaitStopped(e)) {
        // What was left undone travels inside the error. It is set at the end of the message as it
        // comes, so it has to be a complete sentence, already in the user's language; nothing here
        // translates it. When it is empty, the general "No se ha cambiado nada." takes its place.
        const QString undone = dao::waitStoppedUndone(e);
        return texto(idioma, Id::BDEsperaDetenida,
                     {fichero, undone.isEmpty() ? texto(idioma, Id::EsperaDetenidaNadaCambiado) : undone});
    }
    // A file of the engine's (a journal) another account left closed to this one.
    if (dao::isForeignFile(e)) return texto(idioma, Id::BDFicheroDeOtraCuenta, {fichero, dao::foreignFileAccount(e)});
    // A level on its way that is a link the rule for links refuses: named, with its owner.
    if (dao::isRefusedLevel(e))
        return texto(idioma, Id::BDNivelRechazado, {fichero, dao::refusedLevelLink(e), dao::refusedLevelAccount(e)});
    // From here the number alone decides, and every answer names the file and nothing more. Errors
    // that carry an account, a link or a reason have been dealt with above.
    switch (e.number()) {
    // Two numbers, one sentence: whether the whole database or a part of it is held elsewhere, the
    // user has the same thing to do, which is to try again once it is free.
    case dao::jet::DatabaseInUse:
    case dao::jet::LockedByOther: return texto(idioma, Id::BDEnUso, {fichero});
    case dao::jet::FileNotFound: return texto(idioma, Id::BDNoEncontrada, {fichero});
    // The sentence leaves both possibilities open, damaged or not a database of the program,
    // because a format that is not recognised does not tell one from the other.
    case dao::jet::UnrecognizedFormat: return texto(idioma, Id::BDDanada, {fichero});
    // Covers a missing permission and a disk that will not let the file be opened, and so names
    // both. A file that is not there has its own number and its own text, FileNotFound above.
    case dao::jet::CannotOpenFile: return texto(idioma, Id::BDNoAbierta, {fichero});
    case dao::jet::ReadOnlyDatabase: return texto(idioma, Id::BDSoloLectura, {fichero});
    case dao::jet::DiskFull: return texto(idioma, Id::BDDiscoLleno, {fichero});
    case dao::jet::DiskError: return texto(idioma, Id::BDErrorDisco, {fichero});
    // A number without a text of its own still gives a sentence, never an empty one. What is
    // special about the error is then to be found only in the log line that strMotivoBD writes, so
    // a number that turns up often deserves a case here.
    default: return texto(idioma, Id::BDFallo, {fichero});
    }
}

}  // namespace

// The same reason in the installed language; it logs as well, through the overload it calls.
// Calling it twice for one error leaves two lines in the log.
QString strMotivoBD(const vb::Error& e, const QString& ruta) {
    return strMotivoBD(e, ruta, BotonesEstandar::strIdiomaInstalado());
}

// Tells the failures that come from the data of a statement from those of the database or its
// file. It matters to a caller because motivoBD has no case for the five numbers below: unless one
// of its earlier questions applies, it would answer them with the general BDFallo sentence.
bool booFalloDeSentencia(const vb::Error& e) {
    // The database's own refusal is said with its reason, whatever its number.
    if (dao::refusalOf(e) != dao::Refusal::None) return false;
    // Anything not listed counts as a failure of the database, unknown numbers included, so a new
    // number that concerns only the data has to be added here by hand.
    switch (e.number()) {
    // These five speak of the record being written or deleted: a repeated key, an empty required
    // field, a broken validation rule, and records in another table that hold on to this one or
    // that it needs. The database itself is in working order in all five.
    case dao::jet::DuplicateKey:
    case dao::jet::FieldRequired:
    case dao::jet::ValidationRule:
    case dao::jet::RelatedRecordsExist:
    case dao::jet::RelatedRecordRequired: return true;
    default: return false;
    }
}

namespace {

// The nearest level of `ruta` that is there (as the system reads the path),
// for a cause that names the folder at fault.
QString existente(const QString& ruta) {
    // Climbs from the path towards the root until something is there. With only "/srv/datos" on
    // the disk, "/srv/datos/a/b" is tried first, then "/srv/datos/a", and "/srv/datos" is the
    // answer. An empty path comes back empty, without a look at the disk.
    QString nivel = ruta;
    struct stat st {};
    // lstat looks at the name itself, so a link counts as being there even when its target is
    // gone. Every failure makes the loop climb, not just a missing name: for "/srv/f.txt/sub",
    // where "f.txt" is a plain file, the first look fails and the second stops at the file, which
    // is the name the message needs.
    while (!nivel.isEmpty() && ::lstat(QFile::encodeName(nivel).constData(), &st) != 0) {
        const QString arriba = QFileInfo(nivel).path();
        // The root is its own parent. Without this test a path that cannot be looked at even there
        // would keep the loop turning for ever.
        if (arriba == nivel) break;
        nivel = arriba;
    }
    // May be a file or a link as well as a folder; the callers say what is wrong with it, and this
    // function only finds the name.
    return nivel;
}

}  // namespace

// Explains why a folder could not be used, and is meant for one that failed: it starts from the
// error the folder carries. The two causes that need more than an error number, a refused link and
// a folder that is not the user's alone, are told here with their owner or permissions; the rest
// goes to strCausa.
QString strCausaCarpeta(const fs::Folder& carpeta, const QString& ruta, const QString& idioma) {
    const int error = carpeta.error();
    // ELOOP is also what the system gives for links that go round in a circle. Only when the
    // folder names a refused link is this the rule about other accounts' links; otherwise strCausa
    // gives the system's own words.
    if (error == ELOOP && !carpeta.refusedLink().isEmpty()) {
        struct stat st {};
        const QString enlace = carpeta.refusedLink();
        // lstat and not stat, because the account wanted is the owner of the link and not that of
        // the folder it leads to. The link may have been removed since it was refused; the message
        // then shows "?" for the account and still names the link.
        const QString cuenta = ::lstat(QFile::encodeName(enlace).constData(), &st) == 0 ? fs::accountName(st.st_uid)
                                                                                          : QStringLiteral("?");
        return texto(idioma, Id::CausaEnlaceAjeno, {enlace, cuenta});
    }
    // One error number stands for two situations: the folder belongs to another account, or it is
    // the user's but open to others. The recorded owner tells them apart, and it is tested for
    // presence before it is read.
    if (error == fs::kNotOwn && carpeta.foreignOwner()) {
        // Compared with the effective user, the identity under which the system checks access to
        // files and gives new ones their owner.
        if (*carpeta.foreignOwner() != ::geteuid())
            return texto(idioma, Id::CausaCarpetaAjena, {ruta, fs::accountName(*carpeta.foreignOwner())});
        // From here the owner is this user, so the fault lies in the permissions. They are read
        // afresh for the message, which means that it shows them as they are now and not as they
        // were at the refusal.
        struct stat st {};
        // The mask takes away the bits for the kind of file and keeps the permissions with
        // set-user-ID, set-group-ID and sticky. Base 8 gives the form chmod uses: a folder whose
        // mode is 042770 is shown as "2770". If the folder cannot be read, "?" stands in its
        // place.
        const QString modo = ::stat(QFile::encodeName(ruta).constData(), &st) == 0
                                 ? QString::number(st.st_mode & 07777, 8)
                                 : QStringLiteral("?");
        // The advice is to delete the folder or name one not made yet, since the program creates a
        // missing one for the user alone.
        return texto(idioma, Id::CausaCarpetaAbierta, {ruta, modo});
    }
    // The level the system stopped at: the folder the failing open or birth named.
    return strCausa(error, carpeta.path().isEmpty() ? ruta : carpeta.path(), ruta, idioma);
}

// Words for a system error number. `nivel` is the level where the operation stopped and is what
// most of the texts are about; `ruta` is the path as the user gave it and serves only the case of
// "..". The result is a fragment with no capital by rule and no full stop, made to be set into
// another sentence.
QString strCausa(int error, const QString& nivel, const QString& ruta, const QString& idioma) {
    switch (error) {
    case ENOTDIR:
    // Both numbers mean that something which is not a folder stands where one was needed: ENOTDIR
    // when the path goes through it, EEXIST when the folder was to be created at that name. For
    // "/srv/f.txt/sub" the climb ends at "/srv/f.txt", and that is what the message names.
    case EEXIST: {
        // The first level that is there and is no folder.
        return texto(idioma, Id::CausaNoEsCarpeta, {existente(nivel)});
    }
    // EACCES and EPERM differ for the system, but the user is told the same: the permission to
    // write is missing.
    case EACCES:
    case EPERM: {
        // Creating a name takes permission in the folder that holds it, so the search starts one
        // level above the one that failed. For "/srv/datos/nueva", with "/srv/datos" on the disk,
        // the message names "/srv/datos". If several levels are missing, the climb goes on to the
        // first that exists, the one whose permissions can be changed.
        const QString arriba = existente(QFileInfo(nivel).path());
        // Falls back on the failed level when the climb gives nothing, so that the sentence is not
        // left without a folder.
        return texto(idioma, Id::CausaSinPermiso, {arriba.isEmpty() ? nivel : arriba});
    }
    case ENOSPC:
    // A used-up quota is told as a full disk. Space may be left for other accounts, but none for
    // this one, and the remedy of freeing some is the same.
    case EDQUOT: return texto(idioma, Id::CausaDiscoLleno, {existente(nivel)});
    // The nearest existing level is named, as for a full disk, because a folder that was never
    // made cannot show the user which disk is meant.
    case EROFS: return texto(idioma, Id::CausaSoloLectura, {existente(nivel)});
    // The one case where the missing level itself is named and no search is made for an existing
    // one: the absent folder is exactly what the user has to know.
    case ENOENT: return texto(idioma, Id::CausaNoExiste, {nivel});
    // Here the whole path is shown, not the level, since the fault is in how it was written: a
    // ".." that climbs out of a folder not made yet, as in "/srv/nueva/../otra" while "/srv/nueva"
    // does not exist.
    case EINVAL: return texto(idioma, Id::CausaSubeTrasNueva, {ruta});
    // The system's own description, in the language of the process's locale and not in `idioma`;
    // it is read in the local encoding for that reason. A number that users meet often is better
    // served by a case of its own.
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Puts the cause into the sentence "No se puede usar la carpeta %1: %2.", which supplies the colon
// and the full stop. The folder must be one that failed, because the cause is taken from its
// error. Nothing is logged here.
QString strCarpetaPropiaRechazada(const fs::Folder& carpeta, const QString& ruta, const QString& idioma) {
    return texto(idioma, Id::CarpetaPropiaRechazada, {ruta, strCausaCarpeta(carpeta, ruta, idioma)});
}

// The refusal of a path whose name other accounts could make lead elsewhere, because they can
// change a folder on the way. It names that folder with its owner, group and permissions, the
// facts an administrator needs to put it right.
QString strNombreCambiable(const QString& ruta, const fs::ChangeableLevel& nivel, const QString& idioma) {
    // An owner of uid_t(-1) marks a level whose data were not obtained. Group and mode are then
    // meaningless too, so the three are replaced by "?" together and none is looked up.
    const bool visto = nivel.owner != uid_t(-1);
    const QString cuenta = visto ? fs::accountName(nivel.owner) : QStringLiteral("?");
    const QString grupo = visto ? fs::groupName(nivel.group) : QStringLiteral("?");
    // The same octal form as chmod takes, with the special bits kept. The sticky bit must show,
    // since the message's advice is to set it: "777" lacks it and "1777" has it.
    const QString modo = visto ? QString::number(nivel.mode & 07777, 8) : QStringLiteral("?");
    // The path goes in twice, once for each sentence, because the two number their values
    // separately: in the inner one %1 is the path and %2 the folder at fault, which also completes
    // the command "chmod +t %2".
    return texto(idioma, Id::CarpetaPropiaRechazada,
                 {ruta, texto(idioma, Id::CausaNombreCambiable, {ruta, nivel.folder, cuenta, grupo, modo})});
}

// An empty result means that the folder can be used; otherwise it is the sentence to show. The
// check is also what creates the folder: after an empty result it exists. The order is look, make,
// look again: the first look spares making a folder that would be refused, and the second judges
// the path as it stands once the folder is there.
QString strRechazoCarpetaPropia(const QString& ruta, const QString& idioma) {
    // The looks and the creation work on this form of the path, while the messages keep `ruta`, so
    // that users read the path they gave.
    const QString sistema = BFG_FIC::strRutaSistema(ruta);
    // Filled by the calls to nameOthersMayChange, and to be read only after one of them has
    // returned true.
    fs::ChangeableLevel nivel;
    struct stat st {};
    // lstat makes a link that leads nowhere count as present, so it is not taken for a folder
    // still to be made. Only ENOENT means missing: a level that may not be searched gives another
    // error, and the reason is then left to makeOwn. errno must be read straight after the call,
    // before something else changes it.
    const bool falta = ::lstat(QFile::encodeName(sistema).constData(), &st) != 0 && errno == ENOENT;
    // A folder still to be made is judged before it is, so that a refusal
    // makes nothing; a level that cannot be looked at is left to makeOwn,
    // which says why.
    if (falta && fs::nameOthersMayChange(sistema, &nivel) && nivel.error == 0)
        return strNombreCambiable(ruta, nivel, idioma);
    // Called for a folder that already exists as well, where it settles whether the folder is the
    // user's own.
    const fs::Folder propia = fs::Folder::makeOwn(sistema);
    // A folder that could not be had ends the check here, with the cause it carries. The second
    // look would make no sense without a folder.
    if (!propia.valid()) return strCarpetaPropiaRechazada(propia, ruta, idioma);
    // For a folder that was there from the start this is the first look and not the second, as the
    // earlier one is made only for a missing folder. It must not be dropped as a repetition:
    // without it an existing folder under a level others can change would be accepted.
    if (!fs::nameOthersMayChange(sistema, &nivel)) return QString();
    // The levels above changed since the look before it was made: refused,
    // the folder (empty, the user's alone) left where it is, since this look
    // cannot tell it from one the user made meanwhile.
    if (nivel.error != 0)
        return texto(idioma, Id::CarpetaPropiaRechazada, {ruta, strCausa(nivel.error, nivel.folder, ruta, idioma)});
    // The level was seen and others can change it, so the refusal names it, in the same words as
    // before the folder was made.
    return strNombreCambiable(ruta, nivel, idioma);
}

// The user gets the plain sentence, and the technical reason goes just to the log, behind it in
// square brackets. A caller that wants the user to see the reason has to add it. Each call writes
// a line, so it should be made once for each failure.
QString strFicheroNoLegible(const QString& ruta, const QString& motivo, const QString& idioma) {
    const QString dicho = texto(idioma, Id::FicheroNoLegible, {ruta});
    // Both values go into a single arg() call, which replaces them together. With two chained
    // calls, a path holding "%2" would be taken for the place of the reason.
    qWarning().noquote() << QStringLiteral("%1 [%2]").arg(dicho, motivo);
    return dicho;
}

// The counterpart for writing, with the same division between what is shown and what is logged.
// Neither of the two looks at the file: the caller has already met the failure and brings the
// reason.
QString strFicheroNoEscribible(const QString& ruta, const QString& motivo, const QString& idioma) {
    const QString dicho = texto(idioma, Id::FicheroNoEscribible, {ruta});
    // noquote() keeps the log from putting quotation marks around the text and from escaping its
    // accents and backslashes, so the sentence can be searched for as the user saw it.
    qWarning().noquote() << QStringLiteral("%1 [%2]").arg(dicho, motivo);
    return dicho;
}

}  // namespace MensajesPrograma
