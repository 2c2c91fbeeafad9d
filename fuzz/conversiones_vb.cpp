// VB's conversions of text from outside: numbers, amounts, dates and formats.
// A text that IsDate accepts converts, and its date number gives the date
// back; a text that IsNumeric accepts converts to a number.
#include "fuzz/fuzzsupport.h"
#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"

#include <cmath>

namespace {

template <typename F>
void probar(F&& f) {
    try {
        f();
    } catch (const vb::Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QByteArray bytes = fuzz::bytes(data, size);
    const qsizetype corte = bytes.indexOf('\0');
    const QString texto = QString::fromLatin1(corte < 0 ? bytes : bytes.left(corte));
    const QString patron = corte < 0 ? QString() : QString::fromLatin1(bytes.mid(corte + 1));
    const QVariant v(texto);

    // VB's Val reads "d" and "e" as exponents: a huge one overflows (error 6), as in VB.
    probar([&] { vb::Val(texto); });
    probar([&] { vb::CLng(v); });
    probar([&] { vb::CInt(v); });
    probar([&] { vb::CLngLng(v); });
    probar([&] { vb::CByte(v); });
    probar([&] { vb::CBool(v); });
    probar([&] { vb::CCur(v); });
    probar([&] { vb::CStr(vb::CDbl(v)); });
    if (vb::IsNumeric(v)) {
        try {
            vb::CDbl(v);
        } catch (const vb::Error&) {
            fuzz::fallo("IsNumeric accepted a text that CDbl refuses");
        }
    }
    if (vb::IsDate(v)) {
        QDateTime fecha;
        try {
            fecha = vb::CDate(v);
        } catch (const vb::Error&) {
            fuzz::fallo("IsDate accepted a text that CDate refuses");
        }
        if (vb::fromDateNumber(vb::toDateNumber(fecha)) != fecha) fuzz::fallo("a date does not survive its number");
    }
    if (patron.size() <= 64) {
        probar([&] { vb::Format(v, patron); });
        probar([&] { vb::Format(vb::Val(texto), patron); });
        probar([&] { vb::Format(vb::CCur(vb::Val(texto) / 1e6), patron); });
        probar([&] { vb::Format(QDate(2014, 7, 5), patron); });
    }
    return 0;
}
