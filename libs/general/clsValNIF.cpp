/*
 * Checks Spanish tax identifiers by working out the control character that a text should end in
 * and comparing it with the one it has. Asignar_Valor normalises the text, Analizar tries it as a
 * person's or an entity's identifier, and Validar makes the comparison. The analysis leaves a
 * person or entity flag and a single mark at the position of the first character in its list, and
 * the kind predicates are read from these two. Validar uses some of those predicates to choose
 * between a control digit and a control letter, so it must come after the analysis.
 */
#include "libs/general/clsValNIF.h"

#include "libs/general/valsupport.h"
#include "platform/vb/strings.h"

namespace vs = general::valsupport;

namespace {

const QString kPersonFirsts = QStringLiteral("0KLXYZTM");
const QString kEntityFirsts = QStringLiteral("ABCDEFGHNPQSJRUVW");
// Indexed by the remainder less one, with a remainder of 0 counted as 23, so "R" stands for 1 and
// "T" for 0.
const QString kNifLetters = QStringLiteral("RWAGMYFPDXBNJZSQVHLCKET");
const QString kCifLetters = QStringLiteral("JABCDEFGHI");
const QString kTestPrefix = QStringLiteral("AZBD");
// As long as the longer of the two lists of first characters, so any position found in either list
// fits.
constexpr int kMarks = 17;

}  // namespace

clsValNIF::clsValNIF(bool booCompilacionPruebas) : m_booCompilacionPruebas(booCompilacionPruebas) {
    Limpiar();
}

// --- kind predicates ---------------------------------------------------------

bool clsValNIF::marked(bool kindFlag, const QString& list, QChar c) const {
    // Both lists share one row of marks, so the flag is needed to tell them apart: position 1 is
    // "K" for a person and "B" for an entity. The size test covers a row that is shorter than the
    // list.
    const qsizetype p = list.indexOf(c);
    return kindFlag && p >= 0 && p < m_strMarcas.size() && m_strMarcas[p] == u'X';
}

bool clsValNIF::personMark(QChar c) const { return marked(booPF(), kPersonFirsts, c); }
bool clsValNIF::entityMark(QChar c) const { return marked(booPJ(), kEntityFirsts, c); }

bool clsValNIF::booPFNormal() const { return personMark(u'0'); }
bool clsValNIF::booPFMenorDeEdad() const { return personMark(u'K'); }
bool clsValNIF::booPFResidenteEnExtranjero() const { return personMark(u'L'); }
bool clsValNIF::booPFExtranjeroConNie() const {
    return booPFExtranjeroConNie_X() || booPFExtranjeroConNie_Y() || booPFExtranjeroConNie_Z();
}
bool clsValNIF::booPFExtranjeroConNie_X() const { return personMark(u'X'); }
bool clsValNIF::booPFExtranjeroConNie_Y() const { return personMark(u'Y'); }
bool clsValNIF::booPFExtranjeroConNie_Z() const { return personMark(u'Z'); }
bool clsValNIF::booPFExtranjeroConNieNoResidente() const { return personMark(u'M'); }
bool clsValNIF::booPFExtranjeroSinNie() const { return personMark(u'T'); }
bool clsValNIF::booPJSociedadAnonima() const { return entityMark(u'A'); }
bool clsValNIF::booPJSociedadLimitada() const { return entityMark(u'B'); }
bool clsValNIF::booPJSociedadColectiva() const { return entityMark(u'C'); }
bool clsValNIF::booPJSociedadComanditaria() const { return entityMark(u'D'); }
bool clsValNIF::booPJComunidadDeBienes() const { return entityMark(u'E'); }
bool clsValNIF::booPJSociedadCooperativa() const { return entityMark(u'F'); }
bool clsValNIF::booPJAsociacion() const { return entityMark(u'G'); }
bool clsValNIF::booPJSociedadCivil() const { return entityMark(u'J'); }
bool clsValNIF::booPJComunidadDePropietarios() const { return entityMark(u'H'); }
bool clsValNIF::booPJEntidadRegimenAtribucionRentas() const {
    return booPJComunidadDeBienes() || booPJSociedadCivil();
}
bool clsValNIF::booPJEntidadNoResidente() const {
    return entityMark(u'N') || booPJEstablecimientoNOResidente();
}
bool clsValNIF::booPJCorporacionLocal() const { return entityMark(u'P'); }
bool clsValNIF::booPJOrganismoAutonomo() const { return entityMark(u'Q'); }
bool clsValNIF::booPJOrganoDeLaAdministracion() const { return entityMark(u'S'); }
bool clsValNIF::booPJOrganismoEstatalLocal() const {
    return booPJCorporacionLocal() || booPJOrganismoAutonomo() || booPJOrganoDeLaAdministracion();
}
bool clsValNIF::booPJUnionTemporalEmpresas() const { return entityMark(u'U'); }
bool clsValNIF::booPJOtrasAsociaciones() const { return entityMark(u'V'); }
bool clsValNIF::booPJEstablecimientoNOResidente() const { return entityMark(u'W'); }
bool clsValNIF::booPJInstitucionReligiosa() const { return entityMark(u'R'); }

// --- properties --------------------------------------------------------------

void clsValNIF::booDesconocido(bool v) {
    if (v == m_booDesconocido) return;
    m_booDesconocido = v;
    if (m_objValidacion.booValor_Iniciado()) {
        // The accept-any mode changes the outcome of the same text: analyse it again.
        m_objValidacion.booValor_Cambiado(true);
        // The repeat accepts both kinds, whichever kind the text was first assigned as.
        Asignar_Valor(m_objValidacion.strValor(), KindAny);
    }
}

bool clsValNIF::acceptsTestPrefix(const QString& s) const {
    return m_booCompilacionPruebas && m_intAppRevision >= 1 && s.startsWith(kTestPrefix);
}

// --- assignment and analysis -------------------------------------------------

QString clsValNIF::zeroFilled(const QString& v) const {
    // Empty text must leave here, because front and back need at least one character.
    if (m_booDesconocido || !m_booAutoFormato || v.isEmpty() || v.size() > 8) return v;
    const bool firstDigit = vs::isDigit(v.front());
    // Digits alone are filled to eight places and still lack a control letter, so the analysis
    // rejects them as too short with error 2.
    if (firstDigit && vs::isDigit(v.back())) return v.rightJustified(8, u'0');
    // A number that ends in a letter is filled in front: "1234567L" becomes "01234567L".
    if (firstDigit) return v.rightJustified(9, u'0');
    // The leading letter keeps its place and the zeros go after it: "X123L" becomes "X0000123L".
    return v.left(1) + QString(9 - v.size(), u'0') + v.mid(1);
}

void clsValNIF::Asignar_Valor(const QString& texto, int kind) {
    vs::trapFailure(QStringLiteral("[ValNif] Asignar_Valor"), [&] {
        // The lists and control letters are in capitals, so the text is raised to capitals before
        // it is stored and compared.
        m_objValidacion.strValor(zeroFilled(vb::Trim(texto).toUpper()));
        if (m_objValidacion.booValor_Iniciado() && m_objValidacion.booValor_Cambiado()) {
            Limpiar();
            if (Analizar(kind)) Validar(kind);
            m_objValidacion.booValor_Cambiado(false);
        }
    }, [this](long n) { m_objValidacion.intError(qint16(n)); });
}

// The marks are not cleared here; with both flags down every kind predicate is false whatever they
// hold.
void clsValNIF::Limpiar() {
    m_booPJ = false;
    m_booPF = false;
    m_strLetra_Control.clear();
    m_strDigito_Control.clear();
}

bool clsValNIF::Analizar(int kind) {
    if (!m_objValidacion.booValor_Iniciado()) return false;
    const bool ran = vs::trapFailure(QStringLiteral("[ValNif] Analizar"), [&] {
        const QString s = m_objValidacion.strValor();
        if (kind == KindAny) {
            // The two lists of first characters have none in common, so apart from test
            // identifiers a text fits one kind at most.
            if (AnalizarComoNif(s)) {
                m_objValidacion.booFormato_Correcto(true);
                m_booPF = true;
                // With both flags raised, a test identifier passes as a person and as an entity.
                if (acceptsTestPrefix(s)) m_booPJ = true;
            } else if (AnalizarComoCif(s)) {
                m_objValidacion.booFormato_Correcto(true);
                m_booPJ = true;
            }
        } else if (kind == KindNif && AnalizarComoNif(s)) {
            m_objValidacion.booFormato_Correcto(true);
            m_booPF = true;
        } else if (kind == KindCif && AnalizarComoCif(s)) {
            m_objValidacion.booFormato_Correcto(true);
            m_booPJ = true;
        }
        // The accept-any mode overrides a failed analysis, so the format can be correct while
        // neither flag is raised.
        if (m_booDesconocido) m_objValidacion.booFormato_Correcto(true);
    }, [this](long n) { m_objValidacion.intError(qint16(n)); });
    return ran && m_objValidacion.booFormato_Correcto();
}

bool clsValNIF::markPosition(const QString& list, QChar c) {
    // The whole row is renewed on each attempt, so a mark from an earlier try or text cannot
    // survive beside the new one.
    m_strMarcas = QString(kMarks, u' ');
    const qsizetype p = list.indexOf(c);
    if (p < 0) return false;
    m_strMarcas[p] = u'X';
    return true;
}

bool clsValNIF::AnalizarComoNif(const QString& s) {
    auto fail = [this](qint16 n) { m_objValidacion.intError(n); return false; };
    if (s.size() >= 10) return fail(1);
    if (s.size() <= 8) return fail(2);
    QString w = s;
    QChar f = s[0];
    if (f == u'Y') {
        // "Y" and "Z" count as the digits 1 and 2 in the number, while f keeps the letter for the
        // mark. "Y1234567X" is worked out from 11234567, whose remainder of 10 gives "X".
        w = QStringLiteral("1") + s.mid(1, 8);
    } else if (f == u'Z') {
        w = QStringLiteral("2") + s.mid(1, 8);
    } else if (acceptsTestPrefix(s)) {
        // A test identifier has no first-character class: no predicate reports one.
        m_strMarcas = QString(kMarks, u' ');
        return true;
    }
    // All ten digits share the "0" entry of the list, which marks an ordinary number.
    if (vs::isDigit(f)) f = u'0';
    if (!markPosition(kPersonFirsts, f)) return fail(4);
    // Digits, "Y" and "Z" contribute to the number, which then has eight digits. Other letters are
    // dropped and leave seven; for "X" this is the same as counting it as 0.
    const int start = (f == u'0' || f == u'Y' || f == u'Z') ? 0 : 1;
    const QString digits = w.mid(start, 8 - start);
    if (!vs::allDigits(digits)) return fail(5);
    const qint64 n = digits.toLongLong();
    // The remainder is moved from 0-22 to 1-23 so that the index below starts at 0. For 12345678
    // it is 14, which picks "Z".
    const qint64 r = n % 23 == 0 ? 23 : n % 23;
    // The number 1 gets no control letter, so no identifier with it is correct.
    if (n != 1) m_strLetra_Control = kNifLetters.mid(int(r) - 1, 1);
    return true;
}

bool clsValNIF::AnalizarComoCif(const QString& s) {
    auto fail = [this](qint16 n) { m_objValidacion.intError(n); return false; };
    if (s.size() >= 10) return fail(1);
    if (s.size() <= 8) return fail(2);
    if (vs::isDigit(s[0])) return fail(3);
    if (!markPosition(kEntityFirsts, s[0])) return fail(4);
    const QString digits = s.mid(1, 7);
    if (!vs::allDigits(digits)) return fail(5);
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = digits[i].digitValue();
        // The first, third, fifth and seventh digits are doubled and the digits of the result
        // added. For 1234567 the terms are 2, 2, 6, 4, 1, 6 and 5, which make 26.
        sum += (i % 2 == 0) ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    // The sum 26 gives 4, so the control is "4" or the letter "D"; the outer remainder keeps a sum
    // such as 30 at 0, which is "J".
    const int c = (10 - sum % 10) % 10;
    // "W" and "N" get no control digit, so the digit comparison in Validar cannot succeed and only
    // the letter is accepted.
    if (s[0] != u'W' && s[0] != u'N') m_strDigito_Control = QString::number(c);
    m_strLetra_Control = kCifLetters.mid(c, 1);
    return true;
}

bool clsValNIF::Validar(int kind) {
    if (!m_objValidacion.booValor_Iniciado() || !booFmt_Correcto()) return false;
    vs::trapFailure(QStringLiteral("[ValNif] Validar"), [&] {
        const QString s = m_objValidacion.strValor();
        const QString last = s.right(1);
        const bool testId = acceptsTestPrefix(s);
        // "N", "W", "R", "P", "Q" and "S" end in a letter. The last four are also shut out of the
        // digit test below, and the remaining entities are checked by digit alone.
        const bool byLetter = booPJEntidadNoResidente() || booPJInstitucionReligiosa() ||
                              booPJOrganismoEstatalLocal();
        const bool byDigit = !booPJInstitucionReligiosa() && !booPJOrganismoEstatalLocal();
        if ((kind == KindAny || kind == KindNif) && booPF() &&
            (last == strLetra_Control() || testId))
            m_objValidacion.booValor_Correcto(true);
        if ((kind == KindAny || kind == KindCif) && booPJ() &&
            ((byDigit && last == strDigito_Control()) || (byLetter && last == strLetra_Control()) ||
             testId))
            m_objValidacion.booValor_Correcto(true);
        // In the accept-any mode the value counts as correct whatever the comparisons gave.
        if (m_booDesconocido) m_objValidacion.booValor_Correcto(true);
    }, [this](long n) { m_objValidacion.intError(qint16(n)); });
    return m_objValidacion.booValor_Correcto();
}
