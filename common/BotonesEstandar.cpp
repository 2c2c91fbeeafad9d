#include "common/BotonesEstandar.h"

#include "common/MensajesPrograma.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/buttoncaptions.h"

namespace BotonesEstandar {

namespace {

ui::ButtonCaptions euskera() {
    return {QStringLiteral("Ados"),     QStringLiteral("Utzi"), QStringLiteral("Abortatu"),
            QStringLiteral("Saiatu berriro"), QStringLiteral("Ez ikusi"), QStringLiteral("Bai"),
            QStringLiteral("Ez")};
}

QString& instalado() {
    static QString idioma = QStringLiteral("C");
    return idioma;
}

}  // namespace

void Instalar(const QString& p_strIdioma) {
    const bool euskara = p_strIdioma.trimmed().toUpper() == QLatin1String("E");
    ui::setButtonCaptions(euskara ? euskera() : ui::defaultButtonCaptions());
    // A database error is said in the program's words, naming its file, as
    // the save road says it: a fault of the statement itself keeps its text.
    const QString idioma = euskara ? QStringLiteral("E") : QStringLiteral("C");
    ui::setErrorWording([idioma](const vb::Error& e) {
        const QString fichero = dao::errorFile(e);
        return fichero.isEmpty() || MensajesPrograma::booFalloDeSentencia(e)
                   ? e.description()
                   : MensajesPrograma::strMotivoBD(e, fichero, idioma);
    });
    instalado() = euskara ? QStringLiteral("E") : QStringLiteral("C");
}

QString strIdiomaInstalado() { return instalado(); }

}  // namespace BotonesEstandar
