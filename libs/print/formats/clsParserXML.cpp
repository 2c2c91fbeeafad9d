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

constexpr qint64 kBloque = 64 * 1024;

// The report's tags are found when they stand at the end of what was read:
// checked after every character, the first time a tag is there is the first
// time it appears, so only the tail is compared. Every tag ends in '>', so the
// tail is compared only when that character has just been read.
bool termina(const QString& texto, QLatin1StringView etiqueta) {
    return texto.endsWith(etiqueta, Qt::CaseInsensitive);
}

// Appends the characters, leaving out NULs, tabs and line ends, by runs.
void anadirSinControles(QString& destino, const QChar* datos, qsizetype n) {
    qsizetype desde = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = datos[k].unicode();
        if (u == u'\0' || u == u'\t' || u == u'\n' || u == u'\r') {
            if (k > desde) destino.append(datos + desde, k - desde);
            desde = k + 1;
        }
    }
    if (n > desde) destino.append(datos + desde, n - desde);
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
            if (estado == 3) continue;  // what follows the fields is not kept
            const QString texto = win::fromAnsi(bloque);
            // Up to each '>' at a time: the tags are looked for only there.
            for (qsizetype i = 0; i < texto.size() && estado != 3;) {
                const qsizetype mayor = texto.indexOf(u'>', i);
                const qsizetype hasta = mayor < 0 ? texto.size() : mayor + 1;
                anadirSinControles(acumulado, texto.constData() + i, hasta - i);
                i = hasta;
                if (mayor < 0) break;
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
                        acumulado.resize(0);  // keeps its room for the next field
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
            entrada->reserve(2);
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
    // Each collection made at its size: growing them one item at a time cost
    // more than reading the report.
    auto campo = vb::Collection::create();
    campo->reserve(3);
    campo->Add(nombre, QStringLiteral("NOMBRE"));
    campo->Add(valor, QStringLiteral("VALOR"));
    campo->Add(propiedades, QStringLiteral("PROPIEDADES"));
    p_colCampos.Add(campo, nombre);
}
