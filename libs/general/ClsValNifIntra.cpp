/*
 * Validates a country code and VAT number pair by table lookup. The check trims both stored
 * values, ruleFor finds the country's row in rules(), and the number must then satisfy that row.
 * The number starts empty, a length no row accepts, so it has to be set before the check.
 */
#include "libs/general/ClsValNifIntra.h"

#include "libs/general/valsupport.h"
#include "platform/vb/strings.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace vs = general::valsupport;

namespace {

struct CountryRule {
    std::vector<const char16_t*> codes;
    bool digitsOnly;
    std::vector<int> lengths;
};

const std::vector<CountryRule>& rules() {
    // Built once, on the first call, and never changed, so the pointers ruleFor hands out stay
    // valid.
    static const std::vector<CountryRule> table = {
        {{u"DK", u"FI", u"LU", u"SI", u"HU", u"MT"}, true, {8}},
        {{u"CZ"}, true, {8, 9, 10}},
        {{u"IE"}, false, {8, 9}},
        {{u"AT", u"CY"}, false, {9}},
        {{u"DE", u"EL", u"PT", u"EE"}, true, {9}},
        {{u"BG"}, true, {9, 10}},
        {{u"LT"}, true, {9, 12}},
        {{u"PL", u"SK", u"BE"}, true, {10}},
        {{u"RO"}, true, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{u"FR"}, false, {11}},
        {{u"IT", u"LV", u"HR"}, true, {11}},
        {{u"NL"}, false, {12}},
        {{u"SE"}, true, {12}},
        {{u"GB"}, false, {5, 9, 12}},
    };
    return table;
}

// Letter case counts: "dk" finds no row and gives null.
const CountryRule* ruleFor(const QString& code) {
    for (const CountryRule& rule : rules())
        for (const char16_t* c : rule.codes)
            if (code == QStringView(c)) return &rule;
    return nullptr;
}

}  // namespace

bool ClsValNifIntra::booValidarNifIntracomunitario() const {
    const QString number = vb::Trim(m_strNifIntraComunitario);
    const CountryRule* rule = ruleFor(vb::Trim(m_strCodPais));
    if (!rule) return false;
    if (rule->digitsOnly && !vs::allDigits(number)) return false;
    // For CZ, 9 digits match the second length and pass; 11 match none and fail.
    for (int length : rule->lengths)
        if (number.size() == length) return true;
    return false;
}
