// The texts of a value for the screen and printing (PAN), the fixed-format
// file (FIC) and the table of boxes, and the keyed value maps built from them.
#include "libs/objects/clsDefinicionObjeto.h"

#include "common/BFG_BAS.h"
#include "common/FCC.h"
#include "libs/objects/ReglasLectura.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/variant.h"

#include <limits>

namespace {


vb::Currency importe(const QVariant& valor) { return vb::CCur(valor); }

// The value as the database and the file write it (a decimal point), trimmed.
QString textoPlano(const QVariant& valor) { return BFG_BAS::strValorTexto(valor).trimmed(); }

bool esCero(const QVariant& valor) {
    if (vb::IsNumberType(valor)) return vb::CDbl(valor) == 0;
    return vb::IsNumeric(valor) && !valor.toString().trimmed().isEmpty() && vb::CDbl(valor) == 0;
}

// "DD-MM-YYYY" to "YYYY-MM-DD" or "YYYYMMDD".
QString anioPrimero(const QString& fecha, const QString& separador) {
    if (fecha.isEmpty()) return QString();
    return fecha.mid(6, 4) + separador + fecha.mid(3, 2) + separador + fecha.left(2);
}

// The amount times 10 to the power of its decimals, exactly.
vb::Currency desplazado(const QVariant& valor, qint32 decimales) {
    qint64 bruto = importe(valor).raw();
    for (qint32 i = 0; i < decimales; ++i) {
        if (bruto > std::numeric_limits<qint64>::max() / 10 || bruto < std::numeric_limits<qint64>::min() / 10)
            throw vb::Error::standard(vb::err::Overflow);
        bruto *= 10;
    }
    return vb::Currency::fromRaw(bruto);
}

QString conCeroSiVacio(const QString& texto) { return texto.isEmpty() ? QStringLiteral("0") : texto; }

}  // namespace

QVariant clsDefinicionObjeto::valorDe(const QString& propiedad, const vb::CollectionPtr& instancia) const {
    if (!instancia) throw vb::Error::standard(91);
    return instancia->Item(propiedad);
}

void clsDefinicionObjeto::avisarTipoDesconocido(const QString& propiedad, const QString& tipo,
                                                const QString& titulo) const {
    ui::msgBox(QStringLiteral("La propiedad '") + propiedad + QStringLiteral("' del objeto '") + m_objeto + QStringLiteral("' tiene un tipo desconocido '") +
                   tipo + QLatin1Char('\''),
               ui::Icon::Information, ui::Buttons::OK, titulo);
}

QString clsDefinicionObjeto::textoPAN(const QString& p, const QVariant& v, const QString& idioma) const {
    const QString tipo = strTipoDato(p);
    if (tipo == QLatin1String("IMPORTE")) return FCC::strMEM_PAN_Currency(importe(v), true, 2, false);
    if (tipo == QLatin1String("ENTERO_EDIT")) return FCC::strMEM_PAN_Currency(importe(v), true, 0, false);
    if (tipo == QLatin1String("REAL") || tipo == QLatin1String("PORCENTAJE")) return FCC::strMEM_PAN_Currency(importe(v), false, intDecimales(p), false);
    if (tipo == QLatin1String("FECHA")) {
        const QString fecha = FCC::strFormatearFecha(vb::CStr(v));
        return ReglasLectura::codigo(idioma) == QLatin1String("E") ? anioPrimero(fecha, QStringLiteral("-")) : fecha;
    }
    if (tipo == QLatin1String("TEXTO") || tipo == QLatin1String("EPIGRAFE") || tipo == QLatin1String("MARCA")) return vb::CStr(v).trimmed();
    if (tipo == QLatin1String("LOGICO")) return vb::CBool(v) ? QStringLiteral("X") : QString();
    if (tipo == QLatin1String("CODIGO")) {
        const qint32 digitos = lngNumero(p);
        return digitos > 0 ? vb::Format(v, QString(digitos, QLatin1Char('0'))) : vb::CStr(v);
    }
    if (tipo == QLatin1String("ENTERO")) return esCero(v) ? QString() : textoPlano(v);
    avisarTipoDesconocido(p, tipo, QStringLiteral("Valor PAN"));
    return QString();
}

QString clsDefinicionObjeto::textoFIC(const QString& p, const QVariant& v) const {
    const QString tipo = strTipoDato(p);
    if (tipo == QLatin1String("IMPORTE")) return FCC::strMEM_FIC_Currency(importe(v), 2);
    if (tipo == QLatin1String("ENTERO_EDIT")) return FCC::strMEM_FIC_Currency(importe(v), 0);
    if (tipo == QLatin1String("REAL")) {
        const qint32 decimales = intDecimales(p);
        return decimales == 6 ? textoPlano(v) : FCC::strMEM_FIC_Currency(importe(v), decimales);
    }
    if (tipo == QLatin1String("PORCENTAJE")) return FCC::strMEM_FIC_Currency(importe(v), intDecimales(p));
    if (tipo == QLatin1String("FECHA")) return anioPrimero(FCC::strFormatearFecha(vb::CStr(v)), QString());
    if (tipo == QLatin1String("TEXTO") || tipo == QLatin1String("EPIGRAFE") || tipo == QLatin1String("MARCA")) return vb::CStr(v).trimmed();
    if (tipo == QLatin1String("LOGICO")) return vb::CBool(v) ? QStringLiteral("X") : QString();
    if (tipo == QLatin1String("CODIGO") || tipo == QLatin1String("ENTERO")) return textoPlano(v);
    avisarTipoDesconocido(p, tipo, QStringLiteral("Valor FIC"));
    return QString();
}

QString clsDefinicionObjeto::textoTablaPartidas(const QString& p, const QVariant& v, bool texto) const {
    const QString tipo = strTipoDato(p);
    if (tipo == QLatin1String("IMPORTE")) return FCC::strQuitarPuntoDecimal(FCC::strMEM_FIC_Currency(importe(v), 2));
    if (tipo == QLatin1String("ENTERO_EDIT")) return FCC::strMEM_FIC_Currency(importe(v), 0);
    if (tipo == QLatin1String("REAL") || tipo == QLatin1String("PORCENTAJE"))
        return FCC::strMEM_FIC_Currency(desplazado(v, intDecimales(p)), 0);
    if (tipo == QLatin1String("FECHA")) return texto ? FCC::strFechaAAAAMMDD(vb::CStr(v).trimmed()) : QString();
    if (tipo == QLatin1String("TEXTO")) return vb::CStr(v).trimmed();
    if (tipo == QLatin1String("LOGICO")) return vb::CBool(v) ? QStringLiteral("1") : QString();
    if (tipo == QLatin1String("CODIGO") || tipo == QLatin1String("ENTERO")) return esCero(v) ? QString() : textoPlano(v);
    avisarTipoDesconocido(p, tipo, QStringLiteral("Valor Tabla Partidas"));
    return QString();
}

QString clsDefinicionObjeto::strValorPAN(const QString& p, const vb::CollectionPtr& instancia,
                                         const QString& idioma) const {
    return ui::trapErrors(QStringLiteral("Valor PAN"), QString(), [&] {
        const QVariant v = valorDe(p, instancia);
        return ui::trapErrors(QStringLiteral("Valor PAN"), QString(), [&] { return textoPAN(p, v, idioma); });
    });
}

QString clsDefinicionObjeto::strValorFIC(const QString& p, const vb::CollectionPtr& instancia) const {
    return ui::trapErrors(QStringLiteral("Valor FIC"), QString(), [&] {
        const QVariant v = valorDe(p, instancia);
        const QString texto = ui::trapErrors(QStringLiteral("Valor FIC"), QString(), [&] { return textoFIC(p, v); });
        // Amounts, numbers and codes never leave an empty field in the file.
        const QString tipo = strTipoDato(p);
        const bool ceroSiVacio = tipo == QLatin1String("IMPORTE") || tipo == QLatin1String("ENTERO_EDIT") || tipo == QLatin1String("REAL") ||
                                 tipo == QLatin1String("PORCENTAJE") || tipo == QLatin1String("CODIGO") || tipo == QLatin1String("ENTERO");
        return ceroSiVacio ? conCeroSiVacio(texto) : texto;
    });
}

QString clsDefinicionObjeto::strValorTablaPartidas(const QString& p, const vb::CollectionPtr& instancia,
                                                   bool texto) const {
    return ui::trapErrors(QStringLiteral("Valor Tabla Partidas"), QString(), [&] {
        const QVariant v = valorDe(p, instancia);
        return ui::trapErrors(QStringLiteral("Valor Tabla Partidas"), QString(), [&] { return textoTablaPartidas(p, v, texto); });
    });
}

bool clsDefinicionObjeto::agregarAlMapa(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                                        bool contadorAlternativo, const QString& titulo,
                                        const std::function<QString(const QString&)>& textoDe) const {
    bool ok = true;
    for (const QVariant& f : *m_propiedades) {
        ok = ui::trapErrors(titulo, false, [&] {
                 const QString campo = vb::toCollection(f)->Item("CAMPO").toString();
                 const qint32 contador = contadorAlternativo ? lngContadorAlternativo(campo) : lngContador(campo);
                 if (contador == 0) return true;
                 if (!mapa) throw vb::Error::standard(91);
                 mapa->Add(textoDe(campo), QStringLiteral("K_") + QString::number(contador));
                 return true;
             }) && ok;
    }
    return ok;
}

bool clsDefinicionObjeto::booObtenerMAC_IMP(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                                            bool contadorAlternativo, const QString& idioma) const {
    return agregarAlMapa(instancia, mapa, contadorAlternativo, QStringLiteral("Obtener MAC"),
                         [&](const QString& campo) { return strValorPAN(campo, instancia, idioma); });
}

bool clsDefinicionObjeto::booObtenerMAC_FIC(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                                            bool contadorAlternativo) const {
    return agregarAlMapa(instancia, mapa, contadorAlternativo, QStringLiteral("Obtener MAC FIC"),
                         [&](const QString& campo) { return strValorFIC(campo, instancia); });
}

bool clsDefinicionObjeto::booObtenerTablaPartidas(const vb::CollectionPtr& instancia, const vb::CollectionPtr& tabla,
                                                  bool texto) const {
    bool ok = true;
    for (const QVariant& f : *m_propiedades) {
        ok = ui::trapErrors(QStringLiteral("Obtener Tabla de Partidas"), false, [&] {
                 const QString campo = vb::toCollection(f)->Item("CAMPO").toString();
                 const qint32 partida = lngPartida(campo);
                 if (partida <= 0 || (!texto && strTipoMemoria(campo) == QLatin1String("STR"))) return true;
                 return booAgregarItemTablaPartidas(partida, strValorTablaPartidas(campo, instancia, texto), tabla);
             }) && ok;
    }
    return ok;
}

bool clsDefinicionObjeto::booAgregarItemTablaPartidas(qint32 partida, const QString& texto,
                                                      const vb::CollectionPtr& tabla) const {
    return ui::trapErrors(QStringLiteral("booAgregarItemTablaPartidas"), false, [&] {
        if (partida < 1 || texto.isEmpty()) return true;
        if (!tabla) throw vb::Error::standard(91);
        auto item = vb::Collection::create();
        item->Add(QString::number(partida), QStringLiteral("PARTIDA"));
        item->Add(texto, QStringLiteral("VALOR"));
        tabla->Add(item, QStringLiteral("K_") + QString::number(partida));
        return true;
    });
}
