/*
 * Holds box correspondences in two collections, one keyed by territory number and sequence, the
 * other by common number and sequence, and answers look-ups in both directions.
 * AgregarConversiones fills them from blocks of loops that pass each record through
 * AgregarConversion. A look-up tries the exact key first, then the any-sequence key, and leaves
 * the partida as it came when neither is there, so the table must be filled beforehand.
 * Territory-to-common look-ups also change state: the unique conversions end once the one marked
 * last has been made.
 */
#include "libs/print/formats/clsConversorPartidas.h"

#include "platform/ui/dialogs.h"

namespace {

const QString kNpKorvana = QStringLiteral("NP_KORVANA");
const QString kNsKorvana = QStringLiteral("NS_KORVANA");
const QString kTpKorvana = QStringLiteral("TP_KORVANA");
const QString kNpComun = QStringLiteral("NP_COMUN");
const QString kNsComun = QStringLiteral("NS_COMUN");
const QString kTpComun = QStringLiteral("TP_COMUN");
const QString kVecComun = QStringLiteral("VEC_COMUN");
const QString kGenerable = QStringLiteral("GENERABLE_KORVANA");
const QString kUnica = QStringLiteral("CONVERSION_UNICA");
const QString kUltimo = QStringLiteral("ULTIMO_INDICADOR");

// A text territory value that the common format wants as a whole number.
const QString kTX = QStringLiteral("TX");
const QString kENT = QStringLiteral("ENT");

// The record under the key, or none; a look-up never fails aloud.
vb::CollectionPtr buscar(const vb::Collection& c, const QString& clave) {
    if (!c.Exists(clave)) return nullptr;
    return c.collection(clave);
}

}  // namespace

clsConversorPartidas::clsConversorPartidas()
    : m_colConversionesKorvana(vb::Collection::create()), m_colConversionesComun(vb::Collection::create()) {}

// Any negative sequence gives the same key, while zero counts as a real sequence: (2025, 2)
// becomes K_2025_2, (-1710, 0) becomes K_-1710_0 and (2002, -1) becomes K_2002_K. Storing and
// looking up both build their keys here, so they stay in step if the format changes.
QString clsConversorPartidas::strClaveConversion(qint32 p_lngNumero, qint32 p_lngSecuencia) {
    return QStringLiteral("K_") + QString::number(p_lngNumero) +
           (p_lngSecuencia >= 0 ? QStringLiteral("_") + QString::number(p_lngSecuencia) : QStringLiteral("_K"));
}

void clsConversorPartidas::AgregarConversion(qint32 p_lngNpKorvana, qint32 p_lngNsKorvana, qint32 p_lngNpComun,
                                             qint32 p_lngNsComun, const Otros& p_Otros) {
    const auto r = vb::Collection::create();
    const QString titulo = QStringLiteral("AgregarConversion");
    ui::trapErrorsVoid(titulo, [&] {
        r->Add(p_lngNpKorvana, kNpKorvana);
        r->Add(p_lngNsKorvana, kNsKorvana);
        r->Add(p_Otros.tpKorvana, kTpKorvana);
        r->Add(p_lngNpComun, kNpComun);
        r->Add(p_lngNsComun, kNsComun);
        r->Add(p_Otros.tpComun, kTpComun);
        r->Add(p_Otros.vecComun, kVecComun);
        r->Add(p_Otros.generable, kGenerable);
        r->Add(p_Otros.unica, kUnica);
        r->Add(p_Otros.ultimo, kUltimo);
    });
    // Each key on its own: a record refused under one is still added under the other.
    ui::trapErrorsVoid(titulo, [&] {
        m_colConversionesKorvana->Add(vb::toVariant(r), strClaveConversion(p_lngNpKorvana, p_lngNsKorvana));
    });
    ui::trapErrorsVoid(titulo, [&] {
        m_colConversionesComun->Add(vb::toVariant(r), strClaveConversion(p_lngNpComun, p_lngNsComun));
    });
}

void clsConversorPartidas::AgregarConversion(qint32 p_lngNpKorvana, qint32 p_lngNsKorvana, qint32 p_lngNpComun,
                                             qint32 p_lngNsComun) {
    AgregarConversion(p_lngNpKorvana, p_lngNsKorvana, p_lngNpComun, p_lngNsComun, Otros{});
}

void clsConversorPartidas::AgregarConversiones(const QString& p_strModelo) {
    if (p_strModelo == QLatin1String("220"))
        AgregarBloqueA();
    else
        AgregarBloqueB();
    AgregarBloqueC();
    m_booAgregada = true;
}

void clsConversorPartidas::AgregarBloqueA() {
    // A sequence of -1 on both sides makes an any-sequence record: territory 2002 with sequence 3
    // keeps its number and sequence and only gets type ENT and replacement 99.
    AgregarConversion(2002, -1, 2002, -1, Otros{kTX, kENT, QStringLiteral("99")});
    static constexpr qint32 kBloques[] = {2025, 2031, 2026, 2027, 2028, 2029};
    // Sequences 2 to 17 move down to 0 to 15, so territory 2025 sequence 2 is common 2025 sequence
    // 0. Sequence 1 is left for the unique conversions below.
    for (qint32 j = 2; j <= 17; ++j)
        for (const qint32 b : kBloques) AgregarConversion(b, j, b, j - 2);
    static constexpr qint32 kUnicos[] = {2020, 2030, 2021, 2022, 2023, 2024};
    // The arrays are paired by position, 2025 with 2020 up to 2029 with 2024. Only that sixth pair
    // has the last mark, so it must be converted after the other five; if 2029 comes first, they
    // pass unchanged.
    for (int i = 0; i < 6; ++i) {
        Otros o;
        o.unica = true;
        o.ultimo = i == 5;
        AgregarConversion(kBloques[i], 1, kUnicos[i], -1, o);
    }
    AgregarConversion(1719, 0, 1719, 1);
    // Three territory numbers share common partida 1710, told apart there by sequences 1, 2 and 3.
    AgregarConversion(1710, 0, 1710, 1);
    AgregarConversion(-1710, 0, 1710, 2);
    AgregarConversion(-1711, 0, 1710, 3);
    for (qint32 i = 1; i <= 100; ++i)
        for (qint32 k = 0; k <= 5; ++k) AgregarConversion(10138 + k, i, 2800 + k, i);
    for (const qint32 n : {6020, 6120, 6220, 6320, 6420}) AgregarConversion(n, -1, n, -1, Otros{kTX, kENT, QStringLiteral("0000")});
}

void clsConversorPartidas::AgregarBloqueB() {
    for (qint32 n = 1800; n <= 1813; ++n) AgregarConversion(n, 1, n, 0);
    for (qint32 n = 1814; n <= 1999; ++n) {
        Otros o;
        // One number in three is not generable, starting with the first: 1814 and 1817 are not,
        // 1815 and 1816 are. Only ConversionComun_Korvana reads this mark.
        o.generable = (n - 1814) % 3 != 0;
        AgregarConversion(n, 1, n, 0, o);
    }
    for (qint32 n = 2000; n <= 2011; ++n) AgregarConversion(n, 1, n, 0);
    AgregarConversion(-5249, -1, 6605, -1);
    for (const qint32 n : {3576, 3573}) AgregarConversion(n, -1, n, -1, Otros{kTX, kENT, QStringLiteral("99")});
    AgregarConversion(-2308, 0, 1710, 1);
    AgregarConversion(-2309, 0, 1710, 2);
    AgregarConversion(-2310, 0, 1710, 3);
}

void clsConversorPartidas::AgregarBloqueC() {
    for (qint32 n = 1700; n <= 1707; ++n) AgregarConversion(n, 0, n, 1);
    for (qint32 n = 2320; n <= 2324; ++n) AgregarConversion(n, 0, n, 1);
    // Each common sequence takes the next five territory numbers: s = 2 covers 9800 to 9804, s = 3
    // starts at 9805 and s = 10 ends at 9844. Sequence 1 comes from the loop above.
    for (qint32 s = 2; s <= 10; ++s)
        for (qint32 k = 0; k <= 4; ++k) AgregarConversion(9800 + 5 * (s - 2) + k, 0, 2320 + k, s);
    for (qint32 s = 1; s <= 5; ++s) AgregarConversion(-6200, s, 2454, s);
    for (qint32 s = 1; s <= 5; ++s) AgregarConversion(-6202, s, 2459, s);
    for (const qint32 n : {4004, 4014, 4023, 4035, 6000, 6100, 6200, 6300, 6400})
        AgregarConversion(n, -1, n, -1, Otros{kTX, kENT, QStringLiteral("0000")});
}

void clsConversorPartidas::ConversionKorvana_Comun(qint32 p_lngNumParKorvana, qint32 p_lngNumSecKorvana,
                                                   qint32& p_lngNumParComun, qint32& p_lngNumSecComun,
                                                   QString& p_strTipoComun, QString& p_strVecComun) {
    p_lngNumParComun = p_lngNumParKorvana;
    p_lngNumSecComun = p_lngNumSecKorvana;
    try {
        if (const auto r = buscar(*m_colConversionesKorvana, strClaveConversion(p_lngNumParKorvana, p_lngNumSecKorvana))) {
            if (r->Item(kUnica).toBool()) {
                // Spent: the partida passes unchanged, without the any-sequence record.
                if (m_booConversionUnicaRealizada) return;
                // The record with the last mark still converts itself. No method lowers the flag
                // again, so another round of unique conversions needs a new object.
                if (r->Item(kUltimo).toBool()) m_booConversionUnicaRealizada = true;
            }
            p_lngNumParComun = r->Item(kNpComun).toInt();
            p_lngNumSecComun = r->Item(kNsComun).toInt();
            p_strTipoComun = r->Item(kTpComun).toString();
            p_strVecComun = r->Item(kVecComun).toString();
            return;
        }
        // An any-sequence record replaces the number and keeps the caller's sequence: territory
        // -5249 with sequence 4 becomes 6605 with sequence 4. That record has no type or
        // replacement value, so both outputs become empty.
        if (const auto r = buscar(*m_colConversionesKorvana, strClaveConversion(p_lngNumParKorvana, -1))) {
            p_lngNumParComun = r->Item(kNpComun).toInt();
            p_strTipoComun = r->Item(kTpComun).toString();
            p_strVecComun = r->Item(kVecComun).toString();
        }
    } catch (...) {
    }
}

void clsConversorPartidas::ConversionComun_Korvana(qint32 p_lngNumParComun, qint32 p_lngNumSecComun,
                                                   qint32& p_lngNumParKorvana, qint32& p_lngNumSecKorvana,
                                                   QString& p_strTipoKorvana, bool& p_booGenerable) const {
    p_lngNumParKorvana = p_lngNumParComun;
    p_lngNumSecKorvana = p_lngNumSecComun;
    p_booGenerable = true;
    try {
        // The unique mark plays no part in this direction. Common 2020 with sequence -1 matches
        // its record exactly and takes the stored sequence, giving 2025 with 1; 2020 with 0
        // matches only at the second try and keeps its 0.
        if (const auto r = buscar(*m_colConversionesComun, strClaveConversion(p_lngNumParComun, p_lngNumSecComun))) {
            p_lngNumParKorvana = r->Item(kNpKorvana).toInt();
            p_lngNumSecKorvana = r->Item(kNsKorvana).toInt();
            p_booGenerable = r->Item(kGenerable).toBool();
            p_strTipoKorvana = r->Item(kTpKorvana).toString();
        } else if (const auto r = buscar(*m_colConversionesComun, strClaveConversion(p_lngNumParComun, -1))) {
            p_lngNumParKorvana = r->Item(kNpKorvana).toInt();
            p_booGenerable = r->Item(kGenerable).toBool();
            p_strTipoKorvana = r->Item(kTpKorvana).toString();
        }
    } catch (...) {
    }
}
