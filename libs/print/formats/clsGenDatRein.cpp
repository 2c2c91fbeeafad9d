/*
 * Adds period label and coefficient elements to a page whose data contain one of the known data
 * boxes. The constructor expands a fixed table of periods into an index keyed by data box, where
 * each group holds the two elements that box brings in. ControlDatosReinvesion reads the box
 * number from an element's lines, finds its group and appends the text lines of the elements not
 * yet produced. A second collection remembers what was produced and has to be emptied with
 * ClearRegistroPagina at each new page, or later pages would lack their labels and coefficients.
 */
#include "libs/print/formats/clsGenDatRein.h"

#include "common/BFG_STR.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <cmath>

namespace {

// Keys of the values in one conversion entry: the data box that triggers it, the box to write, its
// text and its type.
const QString kOrigen = QStringLiteral("PARTIDA_ORIGEN");
const QString kGenerar = QStringLiteral("PARTIDA_A_GENERAR");
const QString kValor = QStringLiteral("VALOR");
const QString kTipo = QStringLiteral("TIPO");

// Shared by the index and the record of produced boxes, so both are searched the same way: 1815
// gives "K_1815".
QString clave(qint32 partida) { return QStringLiteral("K_") + QString::number(partida); }

// One row a period: label text, coefficient text (kept as stored, never
// rounded). Row k has label box 1814 + 6k, coefficient box 1817 + 6k and data
// boxes 1815, 1816, 1818 and 1819 + 6k.
struct Fila {
    const char* etiqueta;
    const char* coeficiente;
};
// A row's position decides its box numbers, so inserting or moving a row shifts the boxes of those
// after it. The last row, 2013, has k = 30: label 1994, coefficient 1997 and data boxes 1995,
// 1996, 1998 and 1999.
constexpr Fila kFilas[] = {
    {"Hasta 31-12-1983", "2.411"}, {"1984", "2.190"}, {"1985", "2.022"}, {"1986", "1.903"}, {"1987", "1.813"},
    {"1988", "1.732"}, {"1989", "1.649"}, {"1990", "1.585"}, {"1991", "1.532"}, {"1992", "1.486"},
    {"1993", "1.473"}, {"1994", "1.444"}, {"1995", "1.378"}, {"1996", "1.329"}, {"1997", "1.307"},
    {"1998", "1.360"}, {"1999", "1.311"}, {"2000", "1.224"}, {"2001", "1.206"}, {"2002", "1.185"},
    {"2003", "1.168"}, {"2004", "1.154"}, {"2005", "1.133"}, {"2006", "1.112"}, {"2007", "1.087"},
    {"2008", "1.053"}, {"2009", "1.036"}, {"2010", "1.035"}, {"2011", "1.018"}, {"2012", "1.008"},
    {"2013", "1.000"},
};
// The 31 rows cover boxes 1814 to 1999 without gaps; adding or losing a row stops the build here.
static_assert(std::size(kFilas) == 31);

}  // namespace

clsGenDatRein::clsGenDatRein()
    : m_colConversiones(vb::Collection::create()), m_colPartidasGeneradas(vb::Collection::create()) {
    ConfigurarInfoGenerable();
}

void clsGenDatRein::ConfigurarInfoGenerable() {
    ui::trapErrorsVoid(QStringLiteral("ConfigurarInfoGenerable"), [&] {
        qint32 k = 0;
        for (const Fila& f : kFilas) {
            // For 1984, k is 1 and b is 1820: the coefficient goes to 1823 and the data boxes are
            // 1821, 1822, 1824 and 1825.
            const qint32 b = 1814 + 6 * k++;
            const QString origenes = QStringLiteral("%1,%2,%3,%4").arg(b + 1).arg(b + 2).arg(b + 4).arg(b + 5);
            AgregarCON(QString::fromUtf8(f.etiqueta), b, QString::fromUtf8(f.coeficiente), b + 3, origenes);
        }
    });
}

void clsGenDatRein::AgregarCON(const QString& p_strEtiqueta, qint32 p_lngEtiqueta, const QString& p_strCoeficiente,
                               qint32 p_lngCoeficiente, const QString& p_strOrigenes) {
    ui::trapErrorsVoid(QStringLiteral("AgregarCON"), [&] {
        auto partes = vb::Collection::create();
        BFG_STR::DescomponerCadena(p_strOrigenes, QStringLiteral(","), partes, 0, true, false);
        while (partes->Count() > 0) {
            const qint32 origen = qint32(vb::Val(partes->Item(1).toString()));
            // The label goes first because its call opens the data box's group, which the
            // coefficient's call then expects to find. This also fixes the output order.
            AgregarCONV(origen, p_lngEtiqueta, p_strEtiqueta, QStringLiteral("TXT"), true);
            AgregarCONV(origen, p_lngCoeficiente, p_strCoeficiente, QStringLiteral("PCT"), false);
            partes->Remove(1);
        }
    });
}

void clsGenDatRein::AgregarCONV(qint32 p_lngOrigen, qint32 p_lngGenerar, const QString& p_strValor,
                                const QString& p_strTipo, bool p_booNuevoGrupo) {
    ui::trapErrorsVoid(QStringLiteral("AgregarCONV"), [&] {
        auto e = vb::Collection::create();
        e->Add(p_lngOrigen, kOrigen);
        e->Add(p_lngGenerar, kGenerar);
        e->Add(p_strValor, kValor);
        e->Add(p_strTipo, kTipo);
        // The rows share no data box, so each group is opened once.
        if (p_booNuevoGrupo) m_colConversiones->Add(vb::toVariant(vb::Collection::create()), clave(p_lngOrigen));
        m_colConversiones->collection(clave(p_lngOrigen))->Add(vb::toVariant(e));
    });
}

// Only the record of produced boxes is replaced; the index built by the constructor stays valid
// for every page.
void clsGenDatRein::ClearRegistroPagina() { m_colPartidasGeneradas = vb::Collection::create(); }

void clsGenDatRein::ControlDatosReinvesion(const vb::Collection& p_colPartida, vb::Collection& p_colRegistrosExtras) {
    try {
        const QString codigo = LeerDatosPartida(p_colPartida);
        // The leading number, rounded to the nearest box (halves to even).
        const double v = vb::Val(codigo);
        // An infinite or too large number is dropped here, since converting it to qint32 would be
        // undefined.
        if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return;
        const qint32 partida = qint32(std::nearbyint(v));
        // Boxes that trigger nothing stop here, as does an element without CODIGO, whose empty
        // text reads as 0.
        if (!m_colConversiones->Exists(clave(partida))) return;
        const auto grupo = m_colConversiones->collection(clave(partida));
        for (qsizetype i = 1; i <= grupo->Count(); ++i) GenerarPartida(*grupo->collection(i), p_colRegistrosExtras);
    } catch (...) {
    }
}

QString clsGenDatRein::LeerDatosPartida(const vb::Collection& p_colPartida) {
    QString codigo;
    for (qsizetype i = 1; i <= p_colPartida.Count(); ++i) {
        QString etiqueta, valor;
        DescomponerLineaXML(p_colPartida.Item(i).toString(), etiqueta, valor);
        // When several CODIGO lines are present, the last one wins.
        if (etiqueta == QLatin1String("CODIGO")) codigo = valor;
    }
    return codigo;
}

// Splits one line holding a single element: a CODIGO element around 1815 gives "CODIGO" and
// "1815". Both results stay empty if the line does not start with an opening bracket or the tag
// has no name.
void clsGenDatRein::DescomponerLineaXML(const QString& p_strLinea, QString& p_strEtiqueta, QString& p_strValor) {
    p_strEtiqueta.clear();
    p_strValor.clear();
    QString linea = p_strLinea.trimmed();
    if (!linea.startsWith(QLatin1Char('<'))) return;
    linea = linea.mid(1).trimmed();
    const qsizetype cierre = linea.indexOf(QLatin1Char('>'));
    if (cierre <= 0) return;
    p_strEtiqueta = linea.left(cierre).trimmed().toUpper();
    linea = linea.mid(cierre + 1).trimmed();
    const qsizetype apertura = linea.indexOf(QLatin1Char('<'));
    // With no text before the next tag, or no closing tag at all, the label is kept and the value
    // stays empty.
    if (apertura <= 0) return;
    p_strValor = linea.left(apertura);
}

void clsGenDatRein::GenerarPartida(const vb::Collection& p_Conversion, vb::Collection& p_colRegistros) {
    ui::trapErrorsVoid(QStringLiteral("GenerarPartida"), [&] {
        const qint32 partida = p_Conversion.Item(kGenerar).toInt();
        // A row's four data boxes lead to the same two boxes. If 1815 and 1816 are both on the
        // page, 1814 and 1817 are written for the first one only.
        if (m_colPartidasGeneradas->Exists(clave(partida))) return;
        m_colPartidasGeneradas->Add(vb::toVariant(vb::Collection::create(p_Conversion)), clave(partida));
        p_colRegistros.Add(QStringLiteral("   <PARTIDA>"));
        p_colRegistros.Add(QStringLiteral("      <CODIGO>") + QString::number(partida) + QStringLiteral("</CODIGO>"));
        if (m_strModelo == QLatin1String("220")) p_colRegistros.Add(QStringLiteral("      <DESGLOSE>0</DESGLOSE>"));
        p_colRegistros.Add(QStringLiteral("      <SECUENCIA>0</SECUENCIA>"));
        p_colRegistros.Add(QStringLiteral("      <VALOR>") + p_Conversion.Item(kValor).toString() +
                           QStringLiteral("</VALOR>"));
        p_colRegistros.Add(QStringLiteral("      <TIPO>") + p_Conversion.Item(kTipo).toString() +
                           QStringLiteral("</TIPO>"));
        p_colRegistros.Add(QStringLiteral("      <PX>0</PX>"));
        p_colRegistros.Add(QStringLiteral("      <PY>0</PY>"));
        p_colRegistros.Add(QStringLiteral("   </PARTIDA>"));
    });
}
