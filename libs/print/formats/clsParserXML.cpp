#include "libs/print/formats/clsParserXML.h"

#include "common/BFG_FIC.h"
#include "common/BFG_STR.h"
#include "common/ErrorFichero.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/ErrorActual.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>

namespace {

constexpr qint64 kBloque = 1000;

// The report's tags are found when they stand at the end of what was read:
// checked after every character, the first time a tag is there is the first
// time it appears, so only the tail is compared. Every tag ends in '>', so the
// tail is compared only when that character has just been read.
bool termina(const QString& texto, QLatin1StringView etiqueta) {
    return texto.endsWith(etiqueta, Qt::CaseInsensitive);
}

}  // namespace

clsParserXML::clsParserXML(const RegistroMotor* p_Registro)
    : booDesarrollo(RegistroMotor::booVersionDesarrollo()), m_registro(p_Registro) {}

vb::CollectionPtr clsParserXML::colObtenerDatosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores) {
    const RegistroMotor apagado;
    const RegistroMotor& registro = m_registro ? *m_registro : apagado;
    try {
        QFile fichero(BFG_FIC::strRutaSistema(p_strFichero));
        if (!fichero.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(fichero);
        auto campos = vb::Collection::create();
        QString acumulado;
        int estado = 1;
        for (qint64 resto = fichero.size(); resto > 0;) {
            const QByteArray bloque = fichero.read(qMin(kBloque, resto));
            if (bloque.isEmpty()) throw ErrorFichero::desdeFichero(fichero);
            resto -= bloque.size();
            for (const QChar c : win::fromAnsi(bloque)) {
                if (c == u'\0' || c == u'\t' || c == u'\n' || c == u'\r') continue;
                if (estado == 3) continue;  // what follows the fields is not kept
                acumulado += c;
                if (c != u'>') continue;
                if (estado == 1) {
                    if (termina(acumulado, QLatin1StringView("<FIELDS>"))) {
                        estado = 2;
                        acumulado.clear();
                    }
                } else if (estado == 2) {
                    if (termina(acumulado, QLatin1StringView("</FIELDS>"))) {
                        estado = 3;
                        acumulado.clear();
                    } else if (termina(acumulado, QLatin1StringView("</FIELD>"))) {
                        AgregarCampoXRP(acumulado, *campos, p_colErrores);
                        acumulado.clear();
                    }
                } else {
                    acumulado.clear();
                }
            }
        }
        return campos;
    } catch (...) {
        registro.AgregarErrorLog(strDescripcionErrorActual(), QStringLiteral("colObtenerDatosXRP"), p_colErrores, true);
        return nullptr;
    }
}

void clsParserXML::AgregarCampoXRP(const QString& p_strElemento, vb::Collection& p_colCampos,
                                   vb::CollectionPtr& p_colErrores) {
    const RegistroMotor apagado;
    const RegistroMotor& registro = m_registro ? *m_registro : apagado;
    QString nombre;
    QString valor;
    auto propiedades = vb::Collection::create();
    try {
        const QString cuerpo = vb::Trim(BFG_STR::strExtraerTextoDelimitado(p_strElemento, "<FIELD", "</FIELD>"));
        const QString atributos = vb::Trim(BFG_STR::strExtraerTextoDelimitado(p_strElemento, "<FIELD", ">"));
        valor = BFG_STR::strExtraerTextoDelimitado(cuerpo, "<VALUE>", "</VALUE>");
        auto partes = vb::Collection::create();
        BFG_STR::DescomponerCadena(atributos, QStringLiteral(" "), partes, 0, true, false);
        for (const QVariant& p : *partes) {
            const QString parte = p.toString();
            if (!parte.contains(u'=')) continue;
            const QStringList piezas = parte.split(u'=');
            if (piezas.size() != 2) continue;
            const QString atributo = vb::UCase(BFG_STR::strQuitarComillas(vb::Trim(piezas.at(0))));
            const QString valorAtributo = vb::UCase(BFG_STR::strQuitarComillas(vb::Trim(piezas.at(1))));
            auto entrada = vb::Collection::create();
            entrada->Add(atributo, QStringLiteral("NOMBRE"));
            entrada->Add(valorAtributo, QStringLiteral("VALOR"));
            propiedades->Add(entrada, atributo);
            if (atributo == QLatin1String("NAME")) nombre = valorAtributo;
        }
    } catch (...) {
        registro.AgregarErrorLog(strDescripcionErrorActual(), QStringLiteral("AgregarCampoXRP"), p_colErrores, true);
        return;
    }
    if (nombre.isEmpty()) return;
    valor.replace(u'"', u'#').replace(u'\'', u'#');
    if (p_colCampos.Exists(nombre)) {
        const QString aviso = QStringLiteral("Campo duplicado en el XML: '") + nombre + QStringLiteral("' (se ignora).");
        registro.AgregarErrorLog(aviso, QStringLiteral("AgregarCampoXRP"), p_colErrores, false);
        if (booDesarrollo) ui::msgBox(aviso, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Versión en desarrollo"));
        return;
    }
    auto campo = vb::Collection::create();
    campo->Add(nombre, QStringLiteral("NOMBRE"));
    campo->Add(valor, QStringLiteral("VALOR"));
    campo->Add(propiedades, QStringLiteral("PROPIEDADES"));
    p_colCampos.Add(campo, nombre);
}
