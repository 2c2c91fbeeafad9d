/*
 * Holds the definition of one field of a fixed-width record. booAsignarPropiedades loads it from a
 * format-table row, booAgregar_LngIni_Campos then gives it its place in the record, and the
 * position and listing methods read what those two left. The type code is looked up once, at
 * loading, and kept as an index into kTipos, with -1 for an unknown code; formats, prefixes,
 * suffixes, defaults and lengths all go through that index.
 */
#include "libs/files/ClsCampo.h"
#include "libs/files/ClsCampo_tipos.h"

#include "libs/files/ModFunction.h"
#include "libs/files/cajaInformacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/rounding.h"

#include <array>

namespace {

using campo_tipos::kTipos;

// The texts of each kind made once: every record asks for them field by field.
struct TextosTipo {
    QString formateo, prefijo, sufijo, defecto;
};

// The value a field of a format kind takes when it is given none.
QString defectoDeFormato(const QString& tipo) {
    // The defaults are already in written form, sign and decimals included. The plus in a code is
    // no guide to the sign: FTO_DEC3 gives "+0.000" and FTO_DEC3+ gives "0.000".
    if (tipo == QLatin1String("FTO_NUM")) return QStringLiteral("0");
    if (tipo == QLatin1String("FTO_NUM+-") || tipo == QLatin1String("FTO_NUMN")) return QStringLiteral("+0");
    if (tipo == QLatin1String("FTO_DEC3")) return QStringLiteral("+0.000");
    if (tipo == QLatin1String("FTO_DEC3+")) return QStringLiteral("0.000");
    return QString();
}

const std::array<TextosTipo, kTipos.size()>& textosTipos() {
    // Built on the first call and kept for the rest of the run, in the order of kTipos, so one
    // index serves both tables and references into it stay valid.
    static const auto textos = [] {
        std::array<TextosTipo, kTipos.size()> t;
        for (size_t i = 0; i < kTipos.size(); ++i) {
            const QString formateo = QString::fromLatin1(kTipos[i].formateo);
            t[i] = {formateo, QString::fromLatin1(kTipos[i].prefijo), QString::fromLatin1(kTipos[i].sufijo),
                    defectoDeFormato(formateo)};
        }
        return t;
    }();
    return textos;
}

// The comparison is exact, so the code must already be trimmed and in capitals. The answer -1
// marks an unknown kind and has to be checked before it is used as an index.
qint8 indiceTipo(const QString& codigo) {
    for (size_t i = 0; i < kTipos.size(); ++i)
        if (codigo == QLatin1String(kTipos[i].codigo)) return qint8(i);
    return -1;
}

QString normalizar(const QString& texto) { return texto.trimmed().toUpper(); }

using ficheros::cajaInformacion;

}  // namespace

// ---------------------------------------------------------------------------
// Type codes

QString ClsCampo::strTipoFormateoSilencioso(bool& p_booConocido) const {
    // An unknown kind is treated as text, and the flag lets the caller tell it from a real text
    // field without a box being shown.
    p_booConocido = m_intTipo >= 0;
    static const QString texto = QStringLiteral("FTO_TXT");
    return p_booConocido ? textosTipos()[size_t(m_intTipo)].formateo : texto;
}

QString ClsCampo::strTipoFormateo() const {
    bool conocido = false;
    const QString tipo = strTipoFormateoSilencioso(conocido);
    // The box appears on every call for an unknown kind, so code that runs for each record is
    // better served by the silent variant.
    if (!conocido)
        ui::msgBox(QStringLiteral("Tipo de campo desconocido '") + m_strTipoCampo + QStringLiteral("'"));
    return tipo;
}

QString ClsCampo::strPrefijoCampo() const {
    return m_intTipo >= 0 ? textosTipos()[size_t(m_intTipo)].prefijo : QString();
}

QString ClsCampo::strSufijoCampo() const {
    return m_intTipo >= 0 ? textosTipos()[size_t(m_intTipo)].sufijo : QString();
}

void ClsCampo::ObtenerListaTipos(vb::Collection& p_Tipos) {
    p_Tipos.Clear();
    // This list is written out apart from kTipos, so a kind added there must be added here as well
    // to be offered.
    for (const char* codigo : {"TXT", "NUM", "NUM+-", "DEC3+-", "DEC3", "INE+", "NE+", "NNE+", "NE+-", "NNE+-",
                               "CENT+-", "CENT", "CENT3+-", "CENT3", "NUMN"})
        p_Tipos.Add(QString::fromLatin1(codigo));
}


const QString& ClsCampo::refValorDefecto() const {
    const QString& ciego = m_strCampoCiego;  // normalised when the definition was read
    // A default from the definition wins over that of the kind, but FILLER counts as none. For a
    // field of format FTO_NUM, "5" gives "5", while an empty text or FILLER gives "0".
    if (!ciego.isEmpty() && ciego != QLatin1String("FILLER")) return m_strCampoCiego;
    // An unknown kind formats as text, which has no default.
    static const QString ninguno;
    // What is returned is a reference, so each branch points at something that outlives the call:
    // a member, the static table or the static empty text. The member's text changes if the
    // definition is loaded again.
    return m_intTipo >= 0 ? textosTipos()[size_t(m_intTipo)].defecto : ninguno;
}


// ---------------------------------------------------------------------------
// Filling from a format-table row

QString ClsCampo::strRecuperarPropiedad(const vb::Collection& p_Fila, const QString& p_strColumna,
                                        const QString& p_strFormato, const QString& p_strTablaBD) const {
    // Rows are keyed by column names in capitals, so the name asked for is brought to the same
    // form.
    const auto valor = p_Fila.find(normalizar(p_strColumna));
    if (!valor) {
        cajaInformacion(QStringLiteral("No se pudo recuperar la propiedad '") + p_strColumna +
                        QStringLiteral("' del formato '") + p_strFormato + QStringLiteral("' de la tabla '") +
                        p_strTablaBD + QStringLiteral("'."));
        // A missing column is reported and then read as an empty text; no error is raised for it
        // here.
        return QString();
    }
    return valor->toString();
}

bool ClsCampo::booAsignarPropiedades(const vb::Collection& p_Fila, const QString& p_strFormato,
                                     const QString& p_strTablaBD) {
    bool ok = true;
    auto leer = [&](const char* columna) {
        return strRecuperarPropiedad(p_Fila, QString::fromLatin1(columna), p_strFormato, p_strTablaBD);
    };
    // Each property is read in a trap of its own, so one bad column is reported and the rest are
    // still loaded. Any failure makes the final answer False, and the member concerned may keep
    // its former value.
    auto paso = [&](auto&& cuerpo) {
        try {
            cuerpo();
        } catch (...) {
            ui::reportCurrentException(QStringLiteral("Asignar Propiedades"));
            ok = false;
        }
    };
    paso([&] {
        m_strNombreCampo = normalizar(leer("NOMBRE"));
        // Emptied first because a field can be loaded more than once, and the CAMPO and VALOR keys
        // must be there just once.
        m_colParCampoValor.Clear();
        // The name goes into every pair a record is read into.
        m_colParCampoValor.Add(vb::lastingKey(m_strNombreCampo), QStringLiteral("CAMPO"));
        m_colParCampoValor.Add(QString(), QStringLiteral("VALOR"));
    });
    paso([&] {
        m_strTipoCampo = normalizar(leer("TIPO_DATO"));
        // Resolved straight after the code is read, because the real length and the digit check
        // further down depend on it.
        m_intTipo = indiceTipo(m_strTipoCampo);
    });
    paso([&] { m_strCampoCiego = normalizar(leer("VAL_DEF")); });
    paso([&] { m_strCampoDescripcion = leer("DESCRIPCION"); });
    paso([&] { m_strObjeto = normalizar(leer("OBJETO")); });
    paso([&] { m_strPropiedad = normalizar(leer("PROPIEDAD")); });
    paso([&] { m_strTipoVisor = normalizar(leer("TIPO_VISOR")); });
    paso([&] {
        // The key is made here once instead of for every record: counter 12 gives "K_12".
        m_lngContador = ModFunction::lngNumeroColumna(leer("CONTADOR"));
        // The key of every record's value read by counters.
        m_claveContador = vb::Key(QStringLiteral("K_") + QString::number(m_lngContador));
    });
    paso([&] {
        const long longitud = ModFunction::lngNumeroColumna(leer("LONGITUD"));
        // The length is kept in 16 bits. A value such as 32768 raises an overflow here, before the
        // narrowing below could turn it into a negative number.
        if (longitud > 32767) throw vb::Error(vb::err::Overflow, QStringLiteral("Desbordamiento"));
        m_intLongCampo = qint16(longitud);
    });
    // The real length is the declared one plus the characters that the kind adds around the value:
    // a declared 10 with 2 added takes 12 places. An unknown kind adds none. Type and length must
    // both have been read by now.
    m_lngLongReal = m_intTipo < 0 ? long(m_intLongCampo)
                                  : long(m_intLongCampo) + campo_tipos::kAdornos[size_t(m_intTipo)];
    // Only "S" switches a flag on, in either case and with spaces around it; any other text, an
    // empty one included, means no.
    paso([&] { m_booDefineTipo = normalizar(leer("DEFINE_REG")) == QLatin1String("S"); });
    paso([&] { m_booObligatorio = normalizar(leer("OBLIGATORIO")) == QLatin1String("S"); });
    // A negative length, or a decimal field too short for its sign, point and
    // decimals, cannot hold any value: refuse the definition when it is loaded
    // instead of failing on every record later.
    paso([&] {
        if (m_intLongCampo < 0)
            throw vb::Error(vb::err::InvalidProcedureCall,
                            QStringLiteral("La longitud del campo '") + m_strNombreCampo +
                                QStringLiteral("' no puede ser negativa."));
        // Comes last because the count of whole digits needs both the kind and the length.
        if (lngDigitosEnteros() < 0)
            throw vb::Error(vb::err::InvalidProcedureCall,
                            QStringLiteral("La longitud del campo '") + m_strNombreCampo +
                                QStringLiteral("' es insuficiente para su tipo."));
    });
    return ok;
}

// ---------------------------------------------------------------------------
// Placing

bool ClsCampo::booAgregar_LngIni_Campos(bool p_booEnTabla, long& p_lngPosicion, long p_lngLongFila) {
    bool ok = true;
    m_booEnTabla = p_booEnTabla;
    // The position comes in as the first free place of the record and becomes the start of this
    // field.
    m_lngInicio = p_lngPosicion;
    if (p_booEnTabla) {
        m_lngLongFila = p_lngLongFila;
        // With a row length of 0 every row of the table would fall on the same position, so it is
        // reported and answered with False.
        if (p_lngLongFila == 0) {
            cajaInformacion(QStringLiteral("La longitud de la fila no puede ser 0 en un campo de una tabla."),
                            QStringLiteral("Establecer posiciones iniciales"));
            ok = false;
        }
    } else {
        m_lngLongFila = 0;
    }
    // Moves the caller's position just past this field, so the fields must be placed in record
    // order. Starting at 1 with a real length of 9, the next field starts at 10. The position
    // moves on even when the row length was refused.
    p_lngPosicion += lngLongRealCampo();
    return ok;
}

long ClsCampo::lngPosicionEnTabla(long p_lngFila) const {
    // Rows count from 1. A row of 0 or less is reported, and 0 is returned in place of a position.
    if (p_lngFila <= 0) {
        cajaInformacion(QStringLiteral("Debe especificar el número de la fila del campo que desea recuperar."),
                        QStringLiteral("Posición Inicial"));
        return 0;
    }
    // A field that starts at 20 in a table with rows of 50 has its third row at 20 + 2 * 50 = 120.
    return m_lngInicio + (p_lngFila - 1) * m_lngLongFila;
}

long ClsCampo::lngPosicionFinal(long p_lngFila) const {
    // The row matters only inside a table, so a field outside one may be asked with any number
    // here.
    if (m_booEnTabla && p_lngFila <= 0) {
        cajaInformacion(QStringLiteral("Debe especificar el número de la fila del campo que desea recuperar."),
                        QStringLiteral("Posición Inicial"));
        return 0;
    }
    // This is the position just after the field, not its last character: a start of 10 and a real
    // length of 5 give 15. The listings below subtract 1 to show the last character.
    return lngPosicionInicial(p_lngFila) + lngLongRealCampo();
}

// ---------------------------------------------------------------------------
// Viewer attributes

void ClsCampo::ObtenerAtributosTipoVisor(vb::Collection& p_Atributos) const {
    // The attributes are a comma-separated list in which empty parts are skipped: "oculto,
    // ,filler" gives OCULTO and FILLER. They are added to whatever p_Atributos already holds.
    const QStringList partes = normalizar(m_strTipoVisor).split(QLatin1Char(','));
    for (const QString& parte : partes) {
        const QString atributo = parte.trimmed();
        if (atributo.isEmpty()) continue;
        try {
            // Each attribute is its own key, which is what lets booTieneAtributo find it. A
            // repeated one raises an error that is shown in a box, and the loop goes on with the
            // next.
            p_Atributos.Add(atributo, atributo);
        } catch (const vb::Error& e) {
            ui::msgBox(e.description() + QLatin1Char('\n') + m_strNombreCampo + QLatin1Char('(') + m_strTipoVisor +
                           QLatin1Char('|') + atributo + QLatin1Char(')'),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Obtener Atributos Tipo Visor"));
        }
    }
}

bool ClsCampo::booTieneAtributo(const vb::Collection& p_Atributos, const QString& p_strAtributo) {
    return p_Atributos.Exists(p_strAtributo);
}

bool ClsCampo::booImportable() const {
    // Any one of the three attributes rules the field out. An error also answers False, so a field
    // whose attributes cannot be read is not imported.
    return ui::trapErrors(QStringLiteral("booImportable"), false, [&] {
        vb::Collection atributos;
        ObtenerAtributosTipoVisor(atributos);
        for (const char* oculto : {"FILLER", "OCULTO", "IMPORTACION_OCULTO"})
            if (booTieneAtributo(atributos, QString::fromLatin1(oculto))) return false;
        return true;
    });
}

// ---------------------------------------------------------------------------
// Listings

void ClsCampo::PropiedadesGrid(vb::Collection& p_Lista) const {
    ui::trapErrorsVoid(QStringLiteral("Propiedades Grid"), [&] {
        const QChar tab(9);
        // The order of the entries is the order of the grid's columns, joined by tabs into one
        // line. A counter of 0 shows as "-", and a flag that is off as a space.
        const QStringList columnas{
            m_lngContador == 0 ? QStringLiteral("-") : QString::number(m_lngContador),
            m_strNombreCampo,
            m_strTipoCampo,
            QString::number(m_intLongCampo),
            m_strCampoCiego,
            m_booDefineTipo ? QStringLiteral("S") : QStringLiteral(" "),
            m_strCampoDescripcion,
            m_booObligatorio ? QStringLiteral("S") : QStringLiteral(" "),
            m_strObjeto,
            m_strPropiedad,
            m_strTipoVisor,
        };
        p_Lista.Add(columnas.join(tab));
    });
}

QString ClsCampo::strResumenPropiedades() const {
    using ModFunction::strRellenarTexto;
    // Made once because the line uses it twice, at the front and again after the length.
    const QString contador = strRellenarTexto(3, QString::number(m_lngContador), true);
    return contador + strRellenarTexto(18, m_strNombreCampo, true) + strRellenarTexto(1, m_strTipoCampo, true) +
           QLatin1Char(' ') + strRellenarTexto(2, QString::number(m_intLongCampo), true) + contador +
           strRellenarTexto(6, m_strCampoCiego, true) + strRellenarTexto(32, m_strCampoDescripcion, true) +
           strRellenarTexto(15, m_strObjeto, true) + strRellenarTexto(18, m_strPropiedad, true);
}

QString ClsCampo::strLineaInforme(qint16 p_intNumCampo, long p_lngFila) const {
    using ModFunction::strRellenarNumero;
    using ModFunction::strRellenarTexto;
    const long inicio = lngPosicionInicial(p_lngFila);
    const QChar blanco(' ');
    return strRellenarNumero(p_intNumCampo, 5) + blanco + strRellenarNumero(qint32(inicio), 5) + blanco +
           strRellenarNumero(qint32(inicio + lngLongRealCampo() - 1), 5) + blanco +
           strRellenarNumero(m_intLongCampo, 5) + blanco + strRellenarNumero(qint32(m_lngContador), 5) + blanco +
           strRellenarTexto(5, m_strTipoCampo, true) + strRellenarTexto(10, strValorDefecto(), true) +
           strRellenarTexto(40, m_strNombreCampo, true);
}

void ClsCampo::ObtenerInforme(long p_lngFila, vb::Collection& p_Datos, qint16 p_intNumCampo) const {
    // An error in making the line is shown in a box and nothing is added to p_Datos.
    ui::trapErrorsVoid(QStringLiteral("Obtener Informe"),
                       [&] { p_Datos.Add(strLineaInforme(p_intNumCampo, p_lngFila)); });
}

void ClsCampo::ObtenerDatosCampo(qint16 p_intNumCampo, long p_lngFila, vb::Collection& p_Datos) const {
    const long inicio = lngPosicionInicial(p_lngFila);
    // The values carry no keys, so whoever reads them depends on this order, in which the declared
    // length comes both fourth and eleventh. The numbers are stored with explicit widths so that
    // each variant keeps its type. Nothing is trapped here, unlike in ObtenerInforme, so an error
    // reaches the caller.
    p_Datos.Add(QVariant::fromValue<qint16>(p_intNumCampo));
    p_Datos.Add(QVariant::fromValue<qint32>(qint32(inicio)));
    p_Datos.Add(QVariant::fromValue<qint32>(qint32(inicio + lngLongRealCampo() - 1)));
    p_Datos.Add(QVariant::fromValue<qint16>(m_intLongCampo));
    p_Datos.Add(m_strTipoCampo);
    p_Datos.Add(strValorDefecto());
    p_Datos.Add(m_strNombreCampo);
    p_Datos.Add(m_strCampoDescripcion);
    p_Datos.Add(m_booObligatorio);
    p_Datos.Add(m_booDefineTipo);
    p_Datos.Add(QVariant::fromValue<qint16>(m_intLongCampo));
    p_Datos.Add(m_strTipoVisor);
}
