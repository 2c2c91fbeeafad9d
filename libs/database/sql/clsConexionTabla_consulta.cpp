// A table's row transfer into objects, its filtered query and its design entry.
#include "common/FCC.h"
#include "libs/database/sql/clsConexionTabla.h"
#include "libs/objects/ReglasLectura.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void rechazar(const QString& texto) { throw vb::Error(vb::err::InvalidProcedureCall, texto); }

bool booOperadorAdmitido(const QString& operador) {
    static const QStringList admitidos = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                          QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                          QStringLiteral("LIKE")};
    return admitidos.contains(operador);
}

// A caller's field name is written as the caller gave it when it is a plain
// word, else as the field's bracketed name.
QString strNombreEscrito(const QString& nombreDado, const clsConexionCampo& campo) {
    static const QRegularExpression palabra(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString nombre = nombreDado.trimmed();
    return palabra.match(nombre).hasMatch() ? nombre : campo.strNombreSQL();
}

// Memory value of a database text for the property's memory type; an empty
// QVariant for a type that cannot be handled.
// A database amount in its plain form ("-1234.56", at most four decimals) is
// read exactly and rounded as the screen reading would round it; any other
// text goes the general way.
bool booImporteSimple(const QString& texto, qint32 n, vb::Currency& importe) {
    qsizetype i = texto.startsWith(u'-') ? 1 : 0;
    const qsizetype inicio = i;
    while (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128) ++i;
    const qsizetype enteros = i - inicio;
    if (enteros == 0 || enteros > 14) return false;
    if (i < texto.size()) {
        if (texto[i] != u'.') return false;
        const qsizetype decimales = texto.size() - i - 1;
        if (decimales < 1 || decimales > 4) return false;
        for (qsizetype k = i + 1; k < texto.size(); ++k)
            if (!texto[k].isDigit() || texto[k].unicode() >= 128) return false;
    }
    vb::Currency leido;
    if (!vb::Currency::fromInvariantString(texto, leido)) return false;
    importe = FCC::curRedondear(leido, n);
    return true;
}

// A whole number written plainly ("2015", "-7"; at most nine digits), which
// the general reading would give back as itself.
bool booEnteroSimple(const QString& texto, qint32 n, qint32& valor) {
    if (texto.isEmpty() || texto.size() > 10 || (n > 0 && texto.size() > n)) return false;
    const bool negativo = texto.front() == u'-';
    qsizetype i = negativo ? 1 : 0;
    if (i == texto.size() || texto.size() - i > 9) return false;
    qint32 v = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    valor = negativo ? -v : v;
    return true;
}

QVariant valorMemoria(const QString& tipo, const QString& texto, qint32 n, const QString& tipoBaseDatos) {
    if (ReglasLectura::esCodigo(tipo, "STR") && tipoBaseDatos != QLatin1String("FEC") &&
        clsConexionCampo::booTextoTal(texto, n))
        return texto;
    if (ReglasLectura::esCodigo(tipo, "LNG")) {
        qint32 entero = 0;
        if (booEnteroSimple(texto, n, entero)) return QVariant(entero);
    }
    if (ReglasLectura::esCodigo(tipo, "CUR")) {
        vb::Currency importe;  // an empty text (NULL) is no amount: zero, as the general reading gives it
        if (texto.isEmpty() || booImporteSimple(texto, n, importe)) return QVariant::fromValue(importe);
        return QVariant::fromValue(FCC::curBAS_MEM_Currency(texto, n));
    }
    if (ReglasLectura::esCodigo(tipo, "LNG")) return QVariant(FCC::lngBAS_MEM_Long(texto, n));
    if (ReglasLectura::esCodigo(tipo, "BOO")) return QVariant(FCC::booBAS_MEM_Boolean(texto));
    if (ReglasLectura::esCodigo(tipo, "STR")) return QVariant(FCC::strBAS_MEM_String(texto, n, tipoBaseDatos));
    return QVariant();
}

// An amount read as a value (clsInterfazAlmacDAO36::booRecuperarValoresSQL)
// becomes what its text would: a plain amount of at most 14 whole digits is
// rounded for the property, anything else goes the text's way.
// An amount the rounding leaves as it is keeps the row's own value.
QVariant valorMemoria(const QString& tipo, const QVariant& celda, qint32 n, const QString& tipoBaseDatos) {
    constexpr qint64 kLimiteSimple = 1'000'000'000'000'000'000;  // 10^14 in ten-thousandths
    const vb::Currency importe = *static_cast<const vb::Currency*>(celda.constData());
    if (ReglasLectura::esCodigo(tipo, "CUR") && importe.raw() < kLimiteSimple && importe.raw() > -kLimiteSimple) {
        const vb::Currency redondeado = FCC::curRedondear(importe, n);
        return redondeado == importe ? celda : QVariant::fromValue(redondeado);
    }
    return valorMemoria(tipo, importe.toInvariantString(), n, tipoBaseDatos);
}

}  // namespace

// A row's item is a text, or an amount's vb::Currency value when the row was
// read with the storage interface's booRecuperarValoresSQL.
bool clsConexionTabla::booBAS_MEM(const vb::Collection& p_BAS, const vb::CollectionPtr& p_MEM,
                                  clsgestorObjetos& p_GestorObjetos) const {
    bool todo = true;
    qsizetype i = 0;
    // The fields of a table mostly fill one instance: the one found for the
    // previous field serves while the object's name is the same.
    const QString* objetoHallado = nullptr;
    vb::CollectionPtr instanciaHallada;
    for (const auto& campo : m_colCampos) {
        ++i;
        const bool bien = ui::trapErrors(QStringLiteral("BAS->MEM"), false, [&] {
            const QVariant& celda = p_BAS.Item(i);
            const clsConexionCampo::Metadatos& meta = campo->metadatos(p_GestorObjetos);
            const QString& tipo = meta.strTipoMemoria;
            const qint32 n = meta.lngNumero;
            QVariant valor = celda.metaType() == QMetaType::fromType<vb::Currency>()
                                 ? valorMemoria(tipo, celda, n, campo->strTipo())
                                 : valorMemoria(tipo, celda.toString(), n, campo->strTipo());
            const bool tipado = valor.isValid();
            if (!tipado) {
                ui::msgBox(QStringLiteral("Error en el tipo de la propiedad '") + campo->strPropiedad() +
                               QStringLiteral("' del objeto '") + campo->strObjeto() + QStringLiteral("', el tipo '") +
                               tipo + QStringLiteral("' no es tratable."),
                           ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Gestor de Conexiones SQL"));
                valor = QString();
            }
            if (!instanciaHallada || !clsConexionCampo::booMismoTexto(*objetoHallado, campo->strObjeto())) {
                instanciaHallada = vb::toCollection(p_MEM->Item(campo->strObjeto()));
                objetoHallado = &campo->strObjeto();
            }
            // A value made for the property's memory type goes straight into
            // the instance's place for it, as the manager would write it; the
            // manager writes (or refuses, with its box) anything else.
            const qsizetype posicion = tipado && instanciaHallada ? campo->posicionEn(*instanciaHallada) : 0;
            if (posicion > 0)
                instanciaHallada->Replace(posicion, std::move(valor));
            else
                p_GestorObjetos.AsignarValor(campo->strObjeto(), campo->strPropiedad(), valor, instanciaHallada);
            return true;
        });
        todo = todo && bien;
    }
    return todo;
}

bool clsConexionTabla::booGenerarCONSULTA(const vb::CollectionPtr& p_Valores, const vb::CollectionPtr& p_CamposOrden,
                                          const vb::CollectionPtr& p_CamposWhere, clsgestorObjetos& p_GestorObjetos,
                                          SentenciaSQL& p_SQL) const {
    p_SQL = SentenciaSQL();
    return ui::trapErrors(QStringLiteral("Generar CONSULTA"), false, [&] {
        auto campoDado = [&](const QString& nombre) -> const clsConexionCampo& {
            const clsConexionCampo* campo = campoPorNombre(nombre);
            if (!campo)
                rechazar(QStringLiteral("El campo '") + nombre + QStringLiteral("' no pertenece a la tabla '") +
                         m_strNombre + QStringLiteral("'."));
            return *campo;
        };
        QString campos;
        for (const auto& campo : m_colCampos) campos = strConcatenar(campos, campo->strNombreSQL(), QStringLiteral(", "));

        QString condiciones;
        QVariantList valores;
        for (const QVariant& item : *p_CamposWhere) {
            const vb::CollectionPtr entrada = vb::toCollection(item);
            const QString nombre = entrada->Item("CAMPO").toString();
            const QString operador = entrada->Item("OPERADOR").toString().trimmed().toUpper();
            const clsConexionCampo& campo = campoDado(nombre);
            if (!booOperadorAdmitido(operador))
                rechazar(QStringLiteral("Operador de comparación no admitido: '") + operador + QLatin1Char('\''));
            const QVariant valor = campo.varValorBAS(p_Valores, p_GestorObjetos);
            if (vb::IsNull(valor)) continue;
            condiciones = strConcatenar(condiciones, strNombreEscrito(nombre, campo) + QLatin1Char(' ') + operador +
                                                         QStringLiteral(" ?"),
                                        QStringLiteral(" AND "));
            valores << valor;
        }

        QString orden;
        const bool registros = !p_CamposOrden->isEmpty() && vb::isCollection(p_CamposOrden->Item(1));
        for (const QVariant& item : *p_CamposOrden) {
            QString nombre = item.toString();
            QString sentido = QStringLiteral("ASC");
            if (registros) {
                const vb::CollectionPtr entrada = vb::toCollection(item);
                nombre = entrada->Item("CAMPO").toString();
                sentido = entrada->Item("TIPO_ORDEN").toString().trimmed().toUpper();
            }
            if (!sentido.isEmpty() && sentido != QLatin1String("ASC") && sentido != QLatin1String("DESC"))
                rechazar(QStringLiteral("Sentido de ordenación no admitido: '") + sentido + QLatin1Char('\''));
            orden = strConcatenar(orden, strNombreEscrito(nombre, campoDado(nombre)), QStringLiteral(", ")) +
                    QLatin1Char(' ') + sentido;
        }

        QString texto = QStringLiteral("SELECT DISTINCT ") + campos + QStringLiteral(" FROM ") + strNombreSQL();
        if (!condiciones.isEmpty()) texto += QStringLiteral(" WHERE ") + condiciones;
        if (!orden.trimmed().isEmpty()) texto += QStringLiteral(" ORDER BY ") + orden;
        p_SQL = SentenciaSQL(texto.trimmed(), valores);
        return true;
    });
}

void clsConexionTabla::DisenoBaseDatos(const vb::CollectionPtr& p_Lista) const {
    auto entrada = vb::Collection::create();
    entrada->Add(strNombreSQL(), QStringLiteral("TABLA"));
    auto campos = vb::Collection::create();
    for (const auto& campo : m_colCampos) campos->Add(campo->strNombreSQL());
    entrada->Add(campos, QStringLiteral("CAMPOS"));
    p_Lista->Add(entrada);
}
