/*
 * Holds the configuration dialog's texts in Spanish and Basque and runs that dialog. Gestionar
 * loads the texts of one language into a local message object, passes that object and its own
 * arguments to the window, loads the window and then shows it modally. Nothing is returned to the
 * caller, and the class keeps nothing between calls.
 */
#include "libs/tools/clsGesParamApp.h"

#include "libs/tools/F_APP_PARAM.h"
#include "libs/tools/clsGesMsgDll.h"
#include "platform/ui/dialogs.h"

namespace {

// Group "PARSAPP"; some Basque texts end with a blank, as stored.
const char* const kTextos[31][2] = {
    {"Configuración de la aplicación", "Aplikazioaren konfigurazioa"},
    {"Actualizaciones automáticas", "Egunerapen automatikoak"},
    {"Tipo de instalación de la aplicación", "Aplikazioaren instalazio-mota"},
    {"Copia de seguridad automática", "Segurtasun kopia automatikoa"},
    {"Archivo de configuración", "Konfiguraziorako fitxategia"},
    {"Instalación local", "Instalazio lokala"},
    {"Instalación en red", "Sareko instalazioa"},
    {"&Aceptar", "&Onartu"},
    {"&Cancelar", "&Utzi"},
    {"Comprobar siempre", "Egiaztatu beti"},
    {"Comprobar cada cierto número de días", "Noizbehinka egiaztatu"},
    {"No comprobar nunca", "Inoiz ez egiaztatu"},
    {"Activar copia de seguridad automática", "Segurtasun kopia automatikoa aktibatu"},
    {"Eliminar el archivo donde se almacenan las copias de seguridad automáticas",
     "Segurtasun kopia automatikoak gordetzen diren fitxategia ezabatu"},
    {"Permite configurar el programa para que busque actualizaciones de manera automática siempre que inicie la "
     "aplicación o cada cierto número de días",
     "Aplikazioa hasieratzen den guztietan edo egun jakin batzuetan programa konfiguratzen uzten du, egunerapenak "
     "automatikoki bilatzeko."},
    {"Permite modificar el tipo de instalación del programa", "Programaren instalazio-mota aldatzen uzten du"},
    {"Permite configurar la copia de seguridad que el programa hace de forma automática",
     "Programak automatikoki egiten duen segurtasun kopia konfiguratzen uzten du"},
    {"Archivo de configuración de la aplicación", "Aplikazioaren konfiguraziorako fitxategia"},
    {"Debe indicar la carpeta de Red de Instalación de la aplicación",
     "Aplikazioaren Instalazio-Sarearen karpeta adierazi behar duzu"},
    {"No se encuentra la carpeta de Red", "Sare-karpeta ez da aurkitu"},
    {"La carpeta de Red seleccionada no contiene una instalación en Red",
     "Aukeratutako Sare-karpetak ez du Sareko instalaziorik "},
    {"No se han encontrado los archivos necesarios", "Beharrezko fitxategiak ez dira aurkitu "},
    {"-", "-"},
    {"-", "-"},
    {"Para que tengan efecto los cambios, debe reiniciar la aplicación",
     "Aldaketek eragina izan dezaten, aplikazioa berrabiarazi behar duzu "},
    {"No se puede instalar un archivo existente", "Dagoeneko existitzen den fitxategirik ezin daiteke instalatu "},
    {"El archivo ya está eliminado", "Fitxategia ezabatu da "},
    {"¿Desea eliminar el archivo de copia de seguridad automática?",
     "Segurtasun kopia automatikoaren fitxategia ezabatu nahi duzu?"},
    {"No se pudo eliminar el archivo", "Ezin izan da fitxategia ezabatu"},
    {"¿Desea abrir el archivo de configuración de la aplicación?",
     "Aplikazioaren konfiguraziorako fitxategia ireki nahi duzu? "},
    {"Debe introducir un número de días superior a Cero", "Egunen zenbakia sartu behar duzu, zerotik gorakoa"},
};

}  // namespace

QString clsGesParamApp::strTexto(int numero, bool euskera) {
    // The limit repeats the row count of kTextos and the end of the loop in Gestionar; a text
    // added to the table needs all three changed.
    if (numero < 1 || numero > 31) return QString();
    // Numbers start at 1 and rows at 0: number 8 in Basque reads row 7, column 1, "&Onartu". The
    // literals are taken as UTF-8.
    return QString::fromUtf8(kTextos[numero - 1][euskera ? 1 : 0]);
}

// The first five arguments are all QString, so the compiler does not notice two of them swapped;
// p_strBdW goes to strBaseDatosEscritura and p_strBdN to strBaseDatosRed.
void clsGesParamApp::Gestionar(const QString& p_strIdioma, const QString& p_strINI, const QString& p_strBdW,
                               const QString& p_strBdN, const QString& p_strEXE, qint32 p_lngAppMajor,
                               qint32 p_lngAppMinor, qint32 p_lngAppRevision, bool p_booHabiliarCSA) {
    ui::trapErrorsVoid(QStringLiteral("Gestionar"), [&] {
        clsGesMsgDll mensajes;
        mensajes.strIdioma(p_strIdioma);
        // Trapped apart from the rest, so that a failure while loading the texts still lets the
        // dialog open.
        ui::trapErrorsVoid(QStringLiteral("CargarMensajes"), [&] {
            // The comparison is exact: "E" alone selects Basque, while "e" or an empty language
            // gives Spanish.
            const bool euskera = p_strIdioma == u"E";
            for (int n = 1; n <= 31; ++n) mensajes.CargarMensaje(strTexto(n, euskera), QString::number(n));
        });
        F_APP_PARAM ventana;
        // mensajes is declared before the window, so it is destroyed after it and this pointer
        // holds for the window's whole life.
        ventana.objGesMsg = &mensajes;
        ventana.booHabilitarCSA = p_booHabiliarCSA;
        ventana.strBaseDatosEscritura = p_strBdW;
        ventana.strBaseDatosRed = p_strBdN;
        ventana.strIni = p_strINI;
        ventana.strArchivoExe = p_strEXE;
        ventana.lngAppMajor = p_lngAppMajor;
        ventana.lngAppMinor = p_lngAppMinor;
        ventana.lngAppRevision = p_lngAppRevision;
        // Called by hand once the fields above are set, so that loading finds them filled; a field
        // set later would come too late for it.
        ventana.Form_Load();
        ui::execDialog(ventana);
    });
}
