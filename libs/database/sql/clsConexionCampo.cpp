#include "libs/database/sql/clsConexionCampo.h"

#include "common/FCC.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/objects/ReglasLectura.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

// A database number: whole numbers bind as integers, others as doubles (the
// text has "." as its decimal point). Anything else stays the text it is, a
// value and never part of the statement.
QVariant valorNumerico(const QString& texto) {
    bool bien = false;
    const qlonglong entero = texto.toLongLong(&bien);
    if (bien) return entero;
    const double real = texto.toDouble(&bien);
    if (bien) return real;
    return texto;
}

}  // namespace

bool clsConexionCampo::booTextoTal(const QString& texto, qint32 n) {
    if (n > 0 && texto.size() > n) return false;
    return texto.isEmpty() || (!texto.front().isSpace() && !texto.back().isSpace());
}

QString clsConexionCampo::strNombreSQL() const { return QLatin1Char('[') + m_strNombre + QLatin1Char(']'); }

QVariant clsConexionCampo::varValorBAS(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos) const {
    vb::CollectionPtr instancia;
    try {
        instancia = vb::toCollection(p_Valores->Item(m_strObjeto));
    } catch (const vb::Error&) {
        // Reported below, where the value is read.
    }
    return varValorBAS(instancia.get(), p_GestorObjetos);
}

QVariant clsConexionCampo::varValorBAS(const vb::Collection* p_Instancia, clsgestorObjetos& p_GestorObjetos) const {
    // The instance's own value, read in place; Empty when it cannot be read.
    static const QVariant vacio;
    const QVariant* leido = &vacio;
    ui::trapErrorsVoid(QStringLiteral("strValorBAS"), [&] {
        if (!p_Instancia) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        const qsizetype posicion = posicionEn(*p_Instancia);
        leido = posicion > 0 ? &p_Instancia->Item(posicion) : &p_Instancia->Item(m_strPropiedad);
    });
    const QVariant& valor = *leido;
    const qint32 n = metadatos(p_GestorObjetos).lngNumero;
    const bool numero = ReglasLectura::esCodigo(m_strTipo, "NUM");
    if (numero) {
        // Numbers straight to their value: what the database text of the
        // number would read back as, without writing and reading it.
        if (valor.userType() == QMetaType::Int) return valor.toInt() == 0 ? vb::Null() : QVariant(qlonglong(valor.toInt()));
        if (valor.userType() == qMetaTypeId<vb::Currency>()) {
            const vb::Currency importe = *static_cast<const vb::Currency*>(valor.constData());
            if (importe == vb::Currency()) return vb::Null();
            return FCC::curRedondear(importe, n).toDouble();
        }
    }
    // A text with nothing to trim and within the property's length is its own
    // database text; any other value is written out the general way.
    const QString texto =
        valor.typeId() == QMetaType::QString && booTextoTal(*static_cast<const QString*>(valor.constData()), n)
            ? *static_cast<const QString*>(valor.constData())
            : FCC::strMEM_BAS(valor, n);
    if (texto.isEmpty()) return vb::Null();
    if (numero) return valorNumerico(texto.trimmed());
    if (ReglasLectura::esCodigo(m_strTipo, "FEC")) {
        const QString fecha = FCC::strFechaMEM_BAS(texto);
        return fecha.isEmpty() ? vb::Null() : QVariant(fecha);
    }
    return texto;
}

const clsConexionCampo::Metadatos& clsConexionCampo::metadatos(clsgestorObjetos& p_GestorObjetos) const {
    const void* definiciones = p_GestorObjetos.idDefiniciones();
    if (m_gestorMetadatos != &p_GestorObjetos || m_definicionesMetadatos != definiciones) {
        m_metadatos.strTipoMemoria = p_GestorObjetos.strTipoMemoria(m_strObjeto, m_strPropiedad);
        m_metadatos.lngNumero = p_GestorObjetos.lngNumero(m_strObjeto, m_strPropiedad);
        // What failed (and was shown) is asked again next time.
        const bool conocido = !m_metadatos.strTipoMemoria.isEmpty();
        m_gestorMetadatos = conocido ? &p_GestorObjetos : nullptr;
        m_definicionesMetadatos = conocido ? definiciones : nullptr;
    }
    return m_metadatos;
}

qsizetype clsConexionCampo::posicionEn(const vb::Collection& p_Instancia) const {
    // A key equal to the property's name, letter for letter, is the property's
    // own: no two keys of a collection are equal.
    // Asked in place: no copy of the key is made to compare it.
    if (p_Instancia.HasKeyAt(m_posicion, m_strPropiedad)) return m_posicion;
    m_posicion = p_Instancia.IndexOf(m_strPropiedad);
    return m_posicion;
}

bool clsConexionCampo::booCargarPropiedades(const QString& p_strConexion, const QString& p_strTabla,
                                            const vb::Collection& p_Fila) {
    return ui::trapErrors(QStringLiteral("Cargar Propiedades"), false, [&] {
        m_strNombre = p_Fila.Item(1).toString().trimmed().toUpper();
        m_booClave = p_Fila.Item(2).toString().trimmed().toUpper() == QLatin1String("S");
        // The object's and the property's names key every instance the
        // field fills: kept as lasting texts, the ones the instances made from
        // the definitions hold, they are told by their address in each row.
        m_strObjeto = vb::lastingKey(p_Fila.Item(3).toString().trimmed().toUpper());
        m_strPropiedad = vb::lastingKey(p_Fila.Item(4).toString().trimmed().toUpper());
        m_strTipo = p_Fila.Item(5).toString().trimmed().toUpper();
        if (m_strTipo != QLatin1String("TXT") && m_strTipo != QLatin1String("NUM") && m_strTipo != QLatin1String("FEC")) {
            ui::msgBox(QStringLiteral("Tipo de campo de conexión incorrecto: ") + p_strConexion + QLatin1Char(',') +
                           p_strTabla + QLatin1Char(',') + m_strNombre + QStringLiteral(" de tipo '") + m_strTipo +
                           QLatin1Char('\''),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Carga de Campo"));
            return false;
        }
        // The name goes into every statement between brackets.
        SentenciaSQL::strNombreCorchetes(m_strNombre);
        return true;
    });
}
