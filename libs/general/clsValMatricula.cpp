/*
 * Splits a registration into prefix, digits and suffix, then decides which numbering it follows.
 * strValor resets the fields and runs the three steps in order, each one starting at the position
 * the one before returned; they share the failure flag and the separator found after the prefix.
 * Only a complete split reaches Validar, which chooses the national or the provincial rules by the
 * length of the suffix. A correct format therefore means that the text could be split, and a
 * correct value that its numbering was recognised.
 */
#include "libs/general/clsValMatricula.h"

#include "libs/general/General.h"
#include "libs/general/valsupport.h"
#include "platform/vb/strings.h"

namespace vs = general::valsupport;

namespace {

const QString kProvincias = QStringLiteral(
    "VI|AB|A |AL|O |AV|BA|B |BU|CC|CA|S |CS|CR|CO|CU|GI|GR|GU|SS|H |HU|IB|J |LE|L |LU|M |MA|MU|NA|"
    "OU|P |GC|PO|LO|SA|TF|SG|SE|SO|T |TE|TO|V |VA|BI|ZA|Z |CE|ML|C ");

// A blank counts as a character of the prefix or suffix, which lets a one-letter province fill two
// places, as in "M 1234AB".
bool isLetterOrBlank(QChar c) { return vs::isUpperLetter(c) || c == u' '; }
bool onlyBlanks(const QString& s) { return vb::Trim(s).isEmpty(); }

}  // namespace

clsValMatricula::clsValMatricula() {
    // The one-letter provinces are written with a blank beside them in the
    // list; the split trims every part, so each code is its own key.
    General().booDescomponerCadena(kProvincias, m_provincias, QStringLiteral("|"), true, true);
}

void clsValMatricula::strValor(const QString& valor) {
    vs::trapFailure(QStringLiteral("Let_strValor"), [&] {
        m_objValidacion.strValor(valor);
        if (m_objValidacion.booValor_Iniciado() && m_objValidacion.booValor_Cambiado()) {
            // The steps append to these fields and count upwards, so leftovers from the previous
            // text would spoil the new split.
            Iniciar_Propiedades();
            if (Analizar()) Validar();
            m_objValidacion.booValor_Cambiado(false);
        }
    }, [this](long) { m_objValidacion.intError(100); });
}

void clsValMatricula::strSeparadores_Validos(const QString& v) {
    if (v == m_strSeparadores_Validos) return;
    m_strSeparadores_Validos = v;
    if (m_objValidacion.booValor_Iniciado()) {
        // The text itself is the same, so it must be marked as changed or strValor would not
        // analyse it again.
        m_objValidacion.booValor_Cambiado(true);
        strValor(m_objValidacion.strValor());
    }
}

void clsValMatricula::Iniciar_Propiedades() {
    m_booFallo = m_booHay_Espacio_Prefijo = m_booHay_Espacio_Sufijo = m_booHay_Separador = false;
    m_intNum_Car_Prefijo = m_intNum_Digitos = m_intNum_Car_Sufijo = 0;
    m_strPrefijo.clear();
    m_strDigitos.clear();
    m_strSufijo.clear();
    m_strFormato.clear();
    m_strProvincia.clear();
    // "0" stands for no separator, and m_booHay_Separador tells whether one was found.
    m_strSeparador = QStringLiteral("0");
}

bool clsValMatricula::Analizar() {
    if (!m_objValidacion.booValor_Iniciado()) return false;
    int pos = Analizar_Prefijo(1);
    if (pos == 0 || m_objValidacion.intError() > 0) return false;
    pos = Analizar_Digitos(pos);
    if (pos == 0 || m_objValidacion.intError() > 0) return false;
    pos = Analizar_Sufijo(pos);
    if (pos == 0 || m_objValidacion.intError() > 0) return false;
    // Text is left over when the suffix already has three characters, so "1234BCDF" ends here with
    // error 4.
    if (pos <= m_objValidacion.strValor().size()) {
        m_objValidacion.intError(4);
        return false;
    }
    m_objValidacion.booFormato_Correcto(true);
    return true;
}

// Positions count from 1; each step gives where the next part begins, or 0.
int clsValMatricula::Analizar_Prefijo(int inicio) {
    const QString s = m_objValidacion.strValor();
    int pos = inicio;
    for (; pos <= s.size(); ++pos) {
        const QChar c = s[pos - 1];
        if (isLetterOrBlank(c)) {
            // A third letter is left unread, and the digit step then stops on it with error 2.
            if (m_intNum_Car_Prefijo == 2) break;
            m_strPrefijo += c;
            ++m_intNum_Car_Prefijo;
            if (c == u' ') m_booHay_Espacio_Prefijo = true;
            continue;
        }
        if (vs::isDigit(c)) break;
        // An empty list accepts any character that is not a digit, a capital letter or a blank.
        // The separator is stepped over here so that the digit step starts on a digit.
        if (m_strSeparadores_Validos.isEmpty() || m_strSeparadores_Validos.contains(c)) {
            m_booHay_Separador = true;
            m_strSeparador = c;
            ++pos;
        } else {
            m_booFallo = true;
        }
        break;
    }
    // A separator needs something before it: "-1234BCD" fails with error 1, while "1234BCD" passes
    // with an empty prefix.
    if (m_booHay_Separador && onlyBlanks(m_strPrefijo)) m_booFallo = true;
    if (m_booFallo) {
        m_objValidacion.intError(1);
        return 0;
    }
    return pos;
}

int clsValMatricula::Analizar_Digitos(int inicio) {
    const QString s = m_objValidacion.strValor();
    int pos = inicio;
    for (; pos <= s.size(); ++pos) {
        const QChar c = s[pos - 1];
        if (!vs::isDigit(c)) {
            // A separator is accepted here only when it repeats the one after the prefix.
            // "E-1234-BCD" passes, but in "1234-BCD" the prefix step found none, so the suffix
            // step meets the "-" and gives error 3.
            if (m_booHay_Separador && QString(c) == m_strSeparador) ++pos;
            break;
        }
        // A seventh digit is left for the suffix step, which rejects it with error 3.
        if (m_intNum_Digitos == 6) break;
        m_strDigitos += c;
        ++m_intNum_Digitos;
    }
    if (m_intNum_Digitos == 0) {
        m_booFallo = true;
        m_objValidacion.intError(2);
        return 0;
    }
    return pos;
}

int clsValMatricula::Analizar_Sufijo(int inicio) {
    const QString s = m_objValidacion.strValor();
    int pos = inicio;
    for (; pos <= s.size(); ++pos) {
        const QChar c = s[pos - 1];
        if (!isLetterOrBlank(c)) {
            m_booFallo = true;
            break;
        }
        if (m_intNum_Car_Sufijo == 3) break;
        m_strSufijo += c;
        ++m_intNum_Car_Sufijo;
        if (c == u' ') m_booHay_Espacio_Sufijo = true;
    }
    // An empty suffix is not a failure, because the six-digit provincial numbering has none.
    if (m_booFallo) {
        m_objValidacion.intError(3);
        return 0;
    }
    return pos;
}

QString clsValMatricula::formatoNacional() const {
    // The caller has already seen three suffix characters. With four digits, "1234BCD" gives "2N"
    // and "E1234BCD" gives "2E"; a blank in the suffix rules the format out.
    if (m_booHay_Espacio_Sufijo || m_intNum_Digitos != 4) return QString();
    if (m_strPrefijo.isEmpty()) return QStringLiteral("2N");
    if (m_strPrefijo == u"E" || m_strPrefijo == u"R" || m_strPrefijo == u"C")
        return QStringLiteral("2") + m_strPrefijo;
    return QString();
}

QString clsValMatricula::formatoProvincial() const {
    // The count includes blanks, so a one-letter province qualifies only with its blank: "M
    // 1234AB" gives "11" and "M 123456" gives "13".
    if (m_intNum_Car_Prefijo != 2) return QString();
    switch (m_intNum_Digitos) {
    case 4:
        return m_intNum_Car_Sufijo == 2 ? QStringLiteral("11") : QString();
    case 5:
        // The special suffixes are tested first, since "R" would otherwise be taken for an
        // ordinary one-letter suffix and give "12".
        if (m_strSufijo == u"VE") return QStringLiteral("14");
        if (m_strSufijo == u"R") return QStringLiteral("15");
        return m_intNum_Car_Sufijo == 1 ? QStringLiteral("12") : QString();
    case 6:
        return m_intNum_Car_Sufijo == 0 ? QStringLiteral("13") : QString();
    default:
        return QString();
    }
}

bool clsValMatricula::Validar() {
    if (!m_objValidacion.booValor_Iniciado() || !booFmt_Correcto()) return false;
    if (m_intNum_Car_Sufijo == 3) {
        m_strFormato = formatoNacional();
    } else {
        m_strFormato = formatoProvincial();
        // An unknown province leaves the value incorrect, but the recognised format stays readable
        // in strFormato.
        if (!m_strFormato.isEmpty() && !ValidarProvincia()) return false;
    }
    if (m_strFormato.isEmpty()) return false;
    m_objValidacion.booValor_Correcto(true);
    return true;
}

bool clsValMatricula::ValidarProvincia() {
    if (!m_objValidacion.booValor_Iniciado() || !booFmt_Correcto()) return false;
    if (m_intNum_Car_Sufijo != 3 && m_intNum_Car_Prefijo == 2) {
        // The keys were stored without blanks, so "M " must be trimmed to "M" before the lookup.
        const QString code = vb::Trim(m_strPrefijo);
        if (General().booExisteClave(m_provincias, code)) m_strProvincia = code;
    }
    if (m_strProvincia.isEmpty()) return false;
    m_objValidacion.booProvincia_Correcto(true);
    return true;
}

QString clsValMatricula::strMatricula() const {
    return booFmt_Correcto() ? m_strPrefijo + m_strDigitos + m_strSufijo : QString();
}

QString clsValMatricula::strMatriculaS() const {
    if (!booFmt_Correcto()) return QString();
    // With no typed separator "-" is used, so "1234BCD" comes out as "1234-BCD". A blank or empty
    // part gets no separator beside it.
    const QString sep = m_booHay_Separador ? m_strSeparador : QStringLiteral("-");
    QString out = m_strPrefijo;
    if (!onlyBlanks(m_strPrefijo)) out += sep;
    out += m_strDigitos;
    if (!onlyBlanks(m_strSufijo)) out += sep;
    return out + m_strSufijo;
}
