/*
 * Splits typed date text into day, month and year and judges it in two stages. strValor clears the
 * results of the previous text, reads the three parts from left to right in the order set by
 * Formato, completes the year and then checks the date against the calendar and the allowed years.
 * m_objValidacion holds the text, the error number and both verdicts. The readers of the parts
 * depend on the format verdict alone, so a well-formed but impossible date can still be read.
 * Changing a setting sends the stored text through the same path again.
 */
#include "libs/general/clsValFecha.h"

#include "libs/general/valsupport.h"

#include <QDate>

namespace vs = general::valsupport;

namespace {
// One letter a month, January first: "S" for a month with a 31st day.
const QString kMesesDe31 = QStringLiteral("SNSNSNSSNSNS");
constexpr int kAnoMinimo = 1500;
constexpr int kAnoMaximo = 2500;
}  // namespace

// A negative year is treated like 0, so the stored reference year is always above zero.
clsValFecha::clsValFecha(ReglaSiglo regla, int anoReferencia)
    : m_regla(regla), m_anoReferencia(anoReferencia > 0 ? anoReferencia : anoReferenciaSistema()) {}

int clsValFecha::anoReferenciaSistema() {
    const int year = QDate::currentDate().year();
    return year > 2000 ? year : 2020;
}

// A century year is a leap year only when its century number divides by four: 2000 gives 20 and
// passes, 1900 gives 19 and fails.
bool clsValFecha::booAno_Bisiesto(int ano) {
    if (ano == 0) return false;
    if (ano % 100 != 0) return ano % 4 == 0;
    return (ano / 100) % 4 == 0;
}

// --- assignment and analysis -------------------------------------------------

void clsValFecha::strValor(const QString& valor) {
    vs::trapFailure(QStringLiteral("Let_strValor"), [&] {
        m_objValidacion.strValor(valor);
        if (m_objValidacion.booValor_Iniciado() && m_objValidacion.booValor_Cambiado()) {
            // The parts must be empty before the analysis, because leerParte appends to the text
            // and the digit count it finds.
            Iniciar_Propiedades();
            if (Analizar()) Validar_Fecha();
            m_objValidacion.booValor_Cambiado(false);
        }
    }, [this](long) { m_objValidacion.intError(100); });
}

void clsValFecha::Iniciar_Propiedades() {
    m_dia = m_mes = m_ano = Parte();
    m_booHay_Separador = false;
    m_strSeparador = QStringLiteral("0");
    m_intAno_con_siglo = 0;
    m_strAno_con_Siglo.clear();
}

// The error number belongs to the part and not to its place: 1 for the day, 2 for the month and 3
// for the year in both orders. A position of 0 stops the chain, so the first failing part sets the
// number. A format other than the two known ones fails here without a number.
bool clsValFecha::Analizar() {
    const QString s = m_objValidacion.strValor();
    int pos = 0;
    if (m_Formato == tipffDDMMAAAA) {
        pos = leerParte(m_dia, 2, Lugar::Primera, pos, 1);
        if (pos) pos = leerParte(m_mes, 2, Lugar::Media, pos, 2);
        if (pos) pos = leerParte(m_ano, 4, Lugar::Ultima, pos, 3);
    } else if (m_Formato == tipffaaaammdd) {
        pos = leerParte(m_ano, 4, Lugar::Primera, pos, 3);
        if (pos) pos = leerParte(m_mes, 2, Lugar::Media, pos, 2);
        if (pos) pos = leerParte(m_dia, 2, Lugar::Ultima, pos, 1);
    } else {
        return false;
    }
    if (!pos) return false;
    // Only surplus digits get this far, as in "01/02/20245"; leerParte itself rejects any other
    // character after the last part.
    if (pos <= s.size()) {
        m_objValidacion.intError(4);
        return false;
    }
    m_objValidacion.booFormato_Correcto(true);
    Asignar_Siglo_Ano();
    return true;
}

// Reads one part from the 1-based position `pos` (0 means the start); gives the
// position after it, or 0 with the part's error number set.
int clsValFecha::leerParte(Parte& parte, int maxDigitos, Lugar lugar, int pos, qint16 error) {
    const QString s = m_objValidacion.strValor();
    if (pos == 0) pos = 1;
    bool fault = false;
    while (pos <= s.size()) {
        const QChar c = s[pos - 1];
        if (vs::isDigit(c)) {
            // A full part leaves the next digit unread, which is how "01022024" splits into 01, 02
            // and 2024 without separators. In the year-first order "240102" would give the year
            // 2401, so a short year there needs a separator after it.
            if (parte.digitos == maxDigitos) break;
            parte.texto += c;
            ++parte.digitos;
            ++pos;
            continue;
        }
        // The first part decides which separator the text uses, and an empty list accepts any
        // character that is not a digit. The middle part must repeat that same one, so "1/2-2024"
        // fails with error 2, and the last part takes none.
        if (lugar == Lugar::Primera &&
            (m_strSeparadores_Validos.isEmpty() || m_strSeparadores_Validos.contains(c))) {
            m_booHay_Separador = true;
            m_strSeparador = c;
            ++pos;
        } else if (lugar == Lugar::Media && m_booHay_Separador && QString(c) == m_strSeparador) {
            ++pos;
        } else {
            fault = true;
        }
        break;
    }
    // The digit count catches text that ends too soon: "01/" reads the day, then finds no month
    // and gives error 2.
    if (fault || parte.digitos == 0) {
        m_objValidacion.intError(error);
        return 0;
    }
    // At most four digits are collected, so the number fits in a qint16.
    parte.numero = qint16(parte.texto.toInt());
    return pos;
}

void clsValFecha::Asignar_Siglo_Ano() {
    const qint16 ano = m_ano.numero;
    const QString typed = m_ano.texto;
    // Two-digit years above the pivot go to the 1900s. With the reference year 2024 the general
    // rule has pivot 25, so 25 becomes 2025 and 26 becomes 1926; the other rule has pivot 24, so
    // 25 already becomes 1925.
    const int pivot = m_regla == ReglaSiglo::General ? (m_anoReferencia + 1) % 2000
                                                     : m_anoReferencia % 2000;
    switch (m_ano.digitos) {
    case 1:
        m_intAno_con_siglo = qint16(ano + 2000);
        m_strAno_con_Siglo = QStringLiteral("200") + typed;
        break;
    case 2:
        m_intAno_con_siglo = qint16(ano > pivot ? 1900 + ano : 2000 + ano);
        m_strAno_con_Siglo = (ano > pivot ? QStringLiteral("19") : QStringLiteral("20")) + typed;
        break;
    case 3:
        // Three digits lack only the first one: "024" becomes 2024 and "999" becomes 1999. The
        // split at 500 keeps the results between 1500 and 2499.
        m_intAno_con_siglo = qint16(ano < 500 ? 2000 + ano : 1000 + ano);
        m_strAno_con_Siglo = (ano < 500 ? QStringLiteral("2") : QStringLiteral("1")) + typed;
        break;
    default:
        m_intAno_con_siglo = ano;
        m_strAno_con_Siglo = typed;
        break;
    }
}

// The checks run from the general to the particular and the first failure sets the number: 31
// February gives 14, 30 February gives 15 and 29 February 2023 gives 16. The format verdict is
// left as it was.
bool clsValFecha::Validar_Fecha() {
    auto fail = [this](qint16 n) { m_objValidacion.intError(n); return false; };
    const int d = m_dia.numero, mes = m_mes.numero, ano = m_intAno_con_siglo;
    if (d < 1 || d > 31) return fail(10);
    if (mes < 1 || mes > 12) return fail(11);
    if (ano > m_intAno_Mayor_Valido) return fail(12);
    if (ano < m_intAno_Menor_Valido) return fail(13);
    // The month has already passed its range check, so the index stays within the twelve letters.
    if (d == 31 && kMesesDe31[mes - 1] != u'S') return fail(14);
    if (mes == 2 && d > 29) return fail(15);
    if (mes == 2 && d == 29 && !booAno_Bisiesto(ano)) return fail(16);
    m_objValidacion.booValor_Correcto(true);
    return true;
}

// --- settings ----------------------------------------------------------------

void clsValFecha::reanalyse() {
    if (!m_objValidacion.booValor_Iniciado()) return;
    // strValor skips text that is not marked as changed, so the mark must be raised before the
    // same text is assigned again.
    m_objValidacion.booValor_Cambiado(true);
    strValor(m_objValidacion.strValor());
}

void clsValFecha::strSeparadores_Validos(const QString& v) {
    if (v == m_strSeparadores_Validos) return;
    m_strSeparadores_Validos = v;
    reanalyse();
}

void clsValFecha::Formato(tipFormatoFecha v) {
    if (v == m_Formato) return;
    m_Formato = v;
    reanalyse();
}

void clsValFecha::intAno_Mayor_Valido(qint16 v) {
    // A refused limit is dropped silently and the old one stays. The lower limit must remain
    // strictly below the upper one.
    if (v < kAnoMinimo || v > kAnoMaximo || v == m_intAno_Mayor_Valido || v <= m_intAno_Menor_Valido)
        return;
    m_intAno_Mayor_Valido = v;
    reanalyse();
}

void clsValFecha::intAno_Menor_Valido(qint16 v) {
    // Each limit is checked against the current value of the other, so order matters when both
    // move: from 1600-1700 to 1800-1900 the upper one must be set first, or 1800 is refused.
    if (v < kAnoMinimo || v > kAnoMaximo || v == m_intAno_Menor_Valido || v >= m_intAno_Mayor_Valido)
        return;
    m_intAno_Menor_Valido = v;
    reanalyse();
}

// --- readers -----------------------------------------------------------------

qint16 clsValFecha::intDia() const { return booFmt_Correcto() ? m_dia.numero : 0; }
qint16 clsValFecha::intMes() const { return booFmt_Correcto() ? m_mes.numero : 0; }
qint16 clsValFecha::intAno() const { return booFmt_Correcto() ? m_ano.numero : 0; }
qint16 clsValFecha::intAno_con_siglo() const { return booFmt_Correcto() ? m_intAno_con_siglo : 0; }
qint16 clsValFecha::intNum_Digitos_Dia() const { return booFmt_Correcto() ? m_dia.digitos : 0; }
qint16 clsValFecha::intNum_Digitos_Mes() const { return booFmt_Correcto() ? m_mes.digitos : 0; }
qint16 clsValFecha::intNum_Digitos_Ano() const { return booFmt_Correcto() ? m_ano.digitos : 0; }
QString clsValFecha::strDia() const { return booFmt_Correcto() ? m_dia.texto : QString(); }
QString clsValFecha::strMes() const { return booFmt_Correcto() ? m_mes.texto : QString(); }
QString clsValFecha::strAno() const { return booFmt_Correcto() ? m_ano.texto : QString(); }
bool clsValFecha::booHay_Separador() const { return booFmt_Correcto() && m_booHay_Separador; }
QString clsValFecha::strSeparador() const { return booFmt_Correcto() ? m_strSeparador : QString(); }
// Padding works on the typed text, so "5" and "05" both give "05".
QString clsValFecha::strDia_dd() const { return booFmt_Correcto() ? m_dia.texto.rightJustified(2, u'0') : QString(); }
QString clsValFecha::strMes_mm() const { return booFmt_Correcto() ? m_mes.texto.rightJustified(2, u'0') : QString(); }
QString clsValFecha::strAno_con_Siglo() const { return booFmt_Correcto() ? m_strAno_con_Siglo : QString(); }
QString clsValFecha::strAno_aaaa() const { return strAno_con_Siglo(); }
// Taken from the completed year, so a year typed as "5" gives "05".
QString clsValFecha::strAno_aa() const { return strAno_con_Siglo().right(2); }

QString clsValFecha::separatorFor(const QString& p_strSeparador) const {
    // Only the first character of the argument counts. An empty or blank one means the separator
    // that was typed, or "/" when the date had none.
    const QString given = p_strSeparador.left(1);
    if (!given.isEmpty() && given != QStringLiteral(" ")) return given;
    return m_booHay_Separador ? m_strSeparador : QStringLiteral("/");
}

QString clsValFecha::joined(const QString& a, const QString& b, const QString& c,
                            const QString& sep) const {
    // Without this test a date that could not be split would come out as bare separators, since
    // its parts read as empty.
    return booFmt_Correcto() ? a + sep + b + sep + c : QString();
}

QString clsValFecha::strFechaS_ddmmaa(const QString& p_strSeparador) const {
    return joined(strDia_dd(), strMes_mm(), strAno_aa(), separatorFor(p_strSeparador));
}
QString clsValFecha::strFechaS_ddmmaaaa(const QString& p_strSeparador) const {
    return joined(strDia_dd(), strMes_mm(), strAno_aaaa(), separatorFor(p_strSeparador));
}
QString clsValFecha::strFechaS_aammdd(const QString& p_strSeparador) const {
    return joined(strAno_aa(), strMes_mm(), strDia_dd(), separatorFor(p_strSeparador));
}
QString clsValFecha::strFechaS_aaaammdd(const QString& p_strSeparador) const {
    return joined(strAno_aaaa(), strMes_mm(), strDia_dd(), separatorFor(p_strSeparador));
}
QString clsValFecha::strFecha_ddmmaa() const { return joined(strDia_dd(), strMes_mm(), strAno_aa(), QString()); }
QString clsValFecha::strFecha_ddmmaaaa() const {
    return joined(strDia_dd(), strMes_mm(), strAno_aaaa(), QString());
}
QVariant clsValFecha::strFecha_aammdd() const {
    // Unlike the other layouts, this one gives a null variant and not an empty string when the
    // format is wrong.
    if (!booFmt_Correcto()) return QVariant();
    return joined(strAno_aa(), strMes_mm(), strDia_dd(), QString());
}
QString clsValFecha::strFecha_aaaammdd() const {
    return joined(strAno_aaaa(), strMes_mm(), strDia_dd(), QString());
}

QString clsValFecha::strFecha() const {
    // The output keeps the order of the input format, with the parts padded and the year
    // completed; an unknown format gives an empty string.
    if (m_Formato == tipffDDMMAAAA) return strFecha_ddmmaaaa();
    if (m_Formato == tipffaaaammdd) return strFecha_aaaammdd();
    return QString();
}

QString clsValFecha::strFechaS() const {
    if (m_Formato == tipffDDMMAAAA) return strFechaS_ddmmaaaa();
    if (m_Formato == tipffaaaammdd) return strFechaS_aaaammdd();
    return QString();
}
