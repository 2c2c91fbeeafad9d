/*
 * Builds the texts that tell the user, in Spanish, Basque or both, that the program cannot show
 * its windows, and reads the saved language that selects between them. The language is a
 * one-letter code, "E" or "C", with empty for not known. Both message functions write the two
 * versions in full and let one shared helper choose, so a change to one version needs its twin
 * changed too.
 */
#include "main/shell/SinPantalla.h"

#include "main/shell/RutasPrograma.h"
#include "platform/win/profile.h"

#include <QFileInfo>

namespace SinPantalla {
namespace {

// The text in the user's language; both, Spanish first, while it is not known.
QString enSuIdioma(const QString& idioma, const QString& castellano, const QString& euskera) {
    if (idioma == QLatin1String("E")) return euskera;
    if (idioma == QLatin1String("C")) return castellano;
    // Each text already ends in a line break, so this one leaves a blank line between the two. A
    // lower-case "e" would also land here, as the comparisons are exact.
    return castellano + u'\n' + euskera;
}

}  // namespace

QString strIdiomaGuardado() {
    const QString ini = RutasPrograma::strFicheroINI(RutasPrograma::strCarpetaLocal());
    if (!QFileInfo(ini).isFile()) return QString();
    // Trimmed and upper-cased to suit those exact comparisons: " e " becomes "E".
    const QString idioma =
        win::profile::value(ini, QStringLiteral("Opciones"), QStringLiteral("Idioma")).value_or(QString()).trimmed().toUpper();
    // A missing or blank entry must stay empty; falling through would turn it into "C" and drop
    // the Basque text.
    if (idioma.isEmpty()) return QString();
    return idioma == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("C");
}

QString strMensaje(const QString& idioma, const QString& programa) {
    const QString castellano =
        QStringLiteral("%1 no puede mostrar sus ventanas: no hay pantalla. No está definida la variable DISPLAY (X11) "
                       "ni WAYLAND_DISPLAY (Wayland), y QT_QPA_PLATFORM no indica una plataforma que no la necesite.\n"
                       "Inicie el programa desde una sesión gráfica, o indique su pantalla, por ejemplo: "
                       "DISPLAY=:0 %1\n")
            .arg(programa);
    const QString euskera =
        QStringLiteral("%1 programak ezin ditu bere leihoak erakutsi: ez dago pantailarik. Ez dago DISPLAY (X11) "
                       "ez WAYLAND_DISPLAY (Wayland) aldagairik, eta QT_QPA_PLATFORM aldagaiak ez du pantailarik "
                       "behar ez duen plataformarik adierazten.\n"
                       "Abiarazi programa saio grafiko batetik, edo adierazi haren pantaila, adibidez: "
                       "DISPLAY=:0 %1\n")
            .arg(programa);
    return enSuIdioma(idioma, castellano, euskera);
}

QString strMensajeNoSeAbre(const QString& idioma, const QString& programa, const QString& pantalla) {
    const QString castellano =
        QStringLiteral("%1 no puede mostrar sus ventanas: no se ha podido abrir la pantalla que indica %2.\n"
                       "Compruebe que esa sesión gráfica sigue abierta y que esta cuenta puede usarla, o inicie el "
                       "programa indicando otra pantalla, por ejemplo: DISPLAY=:0 %1\n")
            .arg(programa, pantalla);
    // Here %2 is followed by the Basque word for "variable", so `pantalla` has to be a variable's
    // name, such as DISPLAY, not its value.
    const QString euskera =
        QStringLiteral("%1 programak ezin ditu bere leihoak erakutsi: ezin izan da %2 aldagaiak adierazten duen "
                       "pantaila ireki.\n"
                       "Egiaztatu saio grafiko hori irekita dagoela eta kontu honek erabil dezakeela, edo abiarazi "
                       "programa beste pantaila bat adierazita, adibidez: DISPLAY=:0 %1\n")
            .arg(programa, pantalla);
    return enSuIdioma(idioma, castellano, euskera);
}

}  // namespace SinPantalla
