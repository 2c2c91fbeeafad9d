// The arithmetic of form 130: the instalment percentages within their bounds,
// the boxes derived from them, the differences, the total, and the cap on an
// internet filing paid without direct debit.
#include "ModImp/clsDeclaracion130.h"

#include "common/FCC.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <array>

namespace {

const QString kDec130 = QStringLiteral("DEC130");
const QString kGrave = QStringLiteral("GRV");

// Length of the box list. Box n sits at index n − 1, so this must be at least the highest box
// number the rules use, 28.
constexpr int kNumeroPartidas = 32;

// The percentages in list order, with their lowest accepted value.
struct Porcentaje {
    const char* propiedad;
    // Lowest value accepted, itself included. The upper bound, 100, is common to the five and is
    // set in booValidarPorcentajes.
    vb::Currency minimo;
};
// Currency counts in ten-thousandths, so 5 * 10000 is 5, 5000 is 0.5 and 2500 is 0.25. The order
// matters: kProductos refers to these entries by position, so a percentage inserted in the middle
// would shift the rates used by the products.
const std::array<Porcentaje, 5> kPorcentajes{{
    {"GP1_PORCENTAJE", vb::Currency::fromRaw(5 * 10000)},
    {"GP2_PORCENTAJE", vb::Currency::fromRaw(20 * 10000)},
    {"GP5_PORCENTAJE", vb::Currency::fromRaw(2 * 10000)},
    {"GP7_PORCENTAJE", vb::Currency::fromRaw(5000)},
    {"GP8_PORCENTAJE", vb::Currency::fromRaw(2500)},
}};

// result box = base box / 100 × percentage (percentage by list position).
struct Producto {
    int resultado, base, porcentaje;
};
// {2, 1, 0} reads: box 2 is box 1 at the percentage in position 0, GP1_PORCENTAJE. The check stops
// at the first rule that fails, so this order also decides which box is named; box 10 comes before
// box 6.
constexpr std::array<Producto, 5> kProductos{{{2, 1, 0}, {10, 9, 1}, {6, 5, 2}, {16, 15, 3}, {20, 19, 4}}};

// result box = minuend − subtrahend.
struct Diferencia {
    int resultado, minuendo, sustraendo;
};
// {4, 2, 3} reads: box 4 is box 2 less box 3. The minuends 2, 6, 10 and 16 are results of the
// products above.
constexpr std::array<Diferencia, 4> kDiferencias{{{4, 2, 3}, {8, 6, 7}, {12, 10, 11}, {18, 16, 17}}};

// The boxes whose sum, never below zero, must equal box 28.
constexpr std::array<int, 5> kSumandos{4, 8, 12, 18, 20};

// Tells which boxes are read as amounts. The others are held as zero in the list, so a rule that
// needs a new box must have its number admitted here first.
bool esPartidaImporte(int n) { return (n >= 1 && n <= 12) || (n >= 15 && n <= 20) || n == 28; }

}  // namespace

using namespace ValoresDeclaracion;

// Currency is a fixed-point type, so the cent is exact: for a reference of 150.25 the amounts from
// 150.24 to 150.26 pass.
bool clsDeclaracion130::booImportesIguales(vb::Currency p_curImporte, vb::Currency p_curReferencia) {
    return ui::trapErrors(QStringLiteral("Obtener Valores Partidas"), false, [&] {
        const vb::Currency centimo = vb::Currency::fromRaw(100);
        return p_curReferencia - centimo <= p_curImporte && p_curImporte <= p_curReferencia + centimo;
    });
}

// Gives the text of message 164, a blank and the box number. If the message cannot be fetched the
// result is empty, and the finding is still recorded without this detail.
QString clsDeclaracion130::strMensajeErrorPartidas(const QString& p_strPartida) {
    return ui::trapErrors(QStringLiteral("Mensaje error partidas"), QString(), [&] {
        return strMensaje(QStringLiteral("164"), kGrave) + QLatin1Char(' ') + p_strPartida;
    });
}

// Appends to p_Lista, which must arrive empty for the positions to match kPorcentajes. It reads
// through the objGestorObjetos member, not a manager passed in, so that member must be set. After
// an error the list may be short, which is why callers test its size.
bool clsDeclaracion130::booObtenerValoresPorcentajes(std::vector<vb::Currency>& p_Lista,
                                                     const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Obtener Valores Porcentajes"), false, [&] {
        for (const Porcentaje& p : kPorcentajes)
            p_Lista.push_back(curValor(*objGestorObjetos, p_colDeclaracion, kDec130, QString::fromLatin1(p.propiedad)));
        return true;
    });
}

bool clsDeclaracion130::booObtenerValoresPartidas(std::vector<vb::Currency>& p_Lista,
                                                  const vb::CollectionPtr& p_colDeclaracion) {
    return ui::trapErrors(QStringLiteral("Obtener Valores Partidas"), false, [&] {
        for (int n = 1; n <= kNumeroPartidas; ++n) {
            if (!esPartidaImporte(n)) {
                // A zero keeps the place of a box that is not an amount, so that index n − 1 still
                // means box n.
                p_Lista.push_back(vb::Currency());
                continue;
            }
            QString objeto, propiedad;
            // The manager names both object and property for a box, so amounts are not tied to
            // DEC130. A number it does not know raises error 5, and the whole read returns false.
            if (!objGestorObjetos->booObtenerObjetoyPropiedadPorPartida(n, objeto, propiedad))
                throw vb::Error::standard(5);
            p_Lista.push_back(curValor(*objGestorObjetos, p_colDeclaracion, objeto, propiedad));
        }
        return true;
    });
}

bool clsDeclaracion130::booValidarPorcentajes(clsgestorObjetos& p_GestorObjetos,
                                              const vb::CollectionPtr& p_colDeclaracion) {
    const QString titulo = QStringLiteral("Validar Porcentajes");
    return ui::trapErrors(titulo, false, [&] {
        const QString referencia = strReferencia(p_GestorObjetos, p_colDeclaracion);
        std::vector<vb::Currency> lista;
        bool correcto = booObtenerValoresPorcentajes(lista, p_colDeclaracion);
        // A comparison that cannot be made counts as a percentage out of range.
        const bool enLimites = ui::trapErrors(titulo, false, [&] {
            // A short list raises error 9 inside the inner trap, so it ends in finding 122 just as
            // a percentage out of bounds does.
            if (lista.size() < kPorcentajes.size()) throw vb::Error::standard(9);
            const vb::Currency cien = vb::Currency::fromRaw(100 * 10000);
            for (size_t i = 0; i < kPorcentajes.size(); ++i)
                if (lista[i] < kPorcentajes[i].minimo || lista[i] > cien) return false;
            return true;
        });
        if (!enLimites) {
            Registrar(QStringLiteral("122"), kGrave, QString(), referencia);
            correcto = false;
        }
        return correcto;
    });
}

// Works in three separately trapped parts: the reference, the rules between boxes and the cap on
// the total. An error in one does not stop the next.
bool clsDeclaracion130::booValidarImportes(clsgestorObjetos& p_GestorObjetos,
                                           const vb::CollectionPtr& p_colDeclaracion) {
    const QString titulo = QStringLiteral("Validar Importes");
    bool correcto = true;
    const QString referencia = ui::trapErrors(titulo, QString(), [&] {
        return strReferencia(p_GestorObjetos, p_colDeclaracion);
    });
    ui::trapErrorsVoid(titulo, [&] {
        std::vector<vb::Currency> porcentajes, partidas;
        const bool listas = booObtenerValoresPorcentajes(porcentajes, p_colDeclaracion) &&
                            booObtenerValoresPartidas(partidas, p_colDeclaracion);
        // Without both full lists the rules cannot be worked out: the check fails with no finding
        // of its own, and only this part ends, so the cap is still checked.
        if (!listas || porcentajes.size() < kPorcentajes.size() || partidas.size() < size_t(kNumeroPartidas)) {
            correcto = false;
            return;
        }
        auto partida = [&](int n) { return partidas[size_t(n - 1)]; };
        // Zero means no rule failed. Only one box is reported, and later groups overwrite earlier
        // ones: a failed difference replaces a failed product, and box 28 replaces both.
        int nombrada = 0;
        for (const Producto& r : kProductos) {
            // A product beyond the currency range is shown as the error it is
            // and counts as a rule that does not hold; the rules after the
            // products still run.
            const bool cumple = ui::trapErrors(titulo, false, [&] {
                // With box 1 at 1234.56 and a percentage of 20 the product is 246.912, rounded to
                // 246.91, so box 2 may hold 246.90 to 246.92.
                const double producto = vb::CDbl(partida(r.base)) / 100 * vb::CDbl(porcentajes[size_t(r.porcentaje)]);
                const vb::Currency calculado = FCC::curRedondear(vb::CCur(producto), 2);
                return booImportesIguales(partida(r.resultado), calculado);
            });
            if (!cumple) {
                nombrada = r.resultado;
                break;
            }
        }
        for (const Diferencia& r : kDiferencias) {
            // Exact, without the cent of tolerance: the terms are the declared boxes, not
            // recalculated ones, so no rounding comes in.
            if (partida(r.resultado) != partida(r.minuendo) - partida(r.sustraendo)) {
                nombrada = r.resultado;
                break;
            }
        }
        vb::Currency suma;
        for (int n : kSumandos) suma = suma + partida(n);
        // A negative sum is declared as zero: with box 4 at 100, box 12 at −150 and the rest at 0,
        // the sum is −50 and box 28 must be 0.
        const vb::Currency esperado = suma < vb::Currency() ? vb::Currency() : suma;
        if (partida(28) != esperado) nombrada = 28;
        if (nombrada != 0) {
            Registrar(QStringLiteral("120"), kGrave,
                      QStringLiteral(".") + strMensajeErrorPartidas(QString::number(nombrada)), referencia);
            correcto = false;
        }
    });
    // The cap on a total paid other than by direct debit is checked whatever
    // the rules above gave.
    ui::trapErrorsVoid(titulo, [&] {
        // Skips the first two characters, the place of the check digits in an IBAN once ES is put
        // in front, so check digits without an account do not count as direct debit.
        const bool domiciliada = vb::Val(strPartesIBAN(p_GestorObjetos, p_colDeclaracion).mid(2)) > 0;
        if (!booInternet() || domiciliada) return;
        const vb::Currency total = curValor(p_GestorObjetos, p_colDeclaracion, kDec130, QStringLiteral("GP10_TOTAL"));
        // The raw figure is 99,999,999.99; a total of exactly that amount passes and only a higher
        // one gives finding 163.
        if (total > vb::Currency::fromRaw(Q_INT64_C(999999999900))) {
            Registrar(QStringLiteral("163"), kGrave, QString(), referencia);
            correcto = false;
        }
    });
    return correcto;
}
