/*
 * Puts the same sequence of adds and look-ups to a vb::Collection and to an IndiceClaves and
 * compares them after each step. The collection is the reference, so the cases list keys and no
 * expected results. An add that the collection refuses with error 457 must be refused by agregar,
 * and positions are compared after taking one from the collection's, which count from 1.
 */
#include "libs/import/IndiceClaves.h"

#include "platform/vb/collection.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One step: a key added ('+') or looked up ('?').
struct Paso {
    char op;
    QString clave;
};

// Both ends are included: Corridos(1, 3) adds K_1, K_2 and K_3.
std::vector<Paso> Corridos(int desde, int hasta) {
    std::vector<Paso> p;
    for (int i = desde; i <= hasta; ++i) p.push_back({'+', QStringLiteral("K_%1").arg(i)});
    return p;
}

}  // namespace

// The reading pass keeps its records by key as a collection would: the same
// keys taken and refused, the same records found, whatever keys a host gives.
TEST(IndiceClaves, TakesRefusesAndFindsKeysAsACollectionDoes) {
    const QString kelvin = QString(QChar(0x212A));  // folds to "k"
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
    };
    // K_9000 takes position 0 and the running keys positions 1 to 5000. Afterwards k_9000 must be
    // refused, K_9000 still be found at 0, and K_5001 not be found.
    std::vector<Paso> lejos = {{'+', "K_9000"}};
    for (const Paso& p : Corridos(1, 5000)) lejos.push_back(p);
    lejos.insert(lejos.end(), {{'+', "k_9000"}, {'?', "K_9000"}, {'?', "K_5000"}, {'?', "K_5001"}});
    // The long numbers lie on both sides of what 64 bits hold: nineteen digits starting with 1
    // still fit, twenty-three don't.
    const std::vector<Caso> casos = {
        {"running keys and their look-ups",
         {{'+', "K_1"}, {'+', "K_2"}, {'+', "K_3"}, {'?', "k_2"}, {'?', "K_3"}, {'?', "K_4"}, {'?', "K_03"}}},
        {"a key again in other capitals", {{'+', "K_2"}, {'+', "k_2"}, {'+', "K_1"}, {'?', "k_1"}}},
        {"a sign that folds to k", {{'+', "K_7"}, {'+', kelvin + "_7"}, {'?', kelvin + "_7"}, {'+', kelvin + "_8"},
                                    {'+', "K_8"}, {'?', "k_8"}}},
        {"leading zeros make another key", {{'+', "K_7"}, {'+', "K_07"}, {'?', "k_07"}, {'?', "K_7"}, {'+', "K_007"}}},
        {"number zero, no number, letters after it",
         {{'+', "K_0"}, {'+', "k_0"}, {'+', "K_"}, {'+', "k_"}, {'+', "K_1a"}, {'?', "K_1A"}, {'?', "K_1"}}},
        {"numbers far past the running ones",
         {{'+', "K_99999999999"}, {'+', "k_99999999999"}, {'?', "K_99999999999"}, {'+', "K_123456789012345678"},
          {'?', "k_123456789012345678"}, {'+', "K_1234567890123456789"}, {'?', "K_1234567890123456789"},
          {'+', "K_12345678901234567890"}, {'?', "k_12345678901234567890"}, {'+', "k_99999999999999999999999"},
          {'?', "K_99999999999999999999999"}}},
        {"a key far ahead, then the running keys reach past it", lejos},
        {"keys without a number", {{'+', "Camión"}, {'+', "CAMIÓN"}, {'+', "camion"}, {'?', "cAMIÓN"}, {'?', "x"}}},
        {"empty keys are kept without a key", {{'+', ""}, {'+', ""}, {'?', ""}, {'+', "K_1"}, {'?', "K_1"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        vb::Collection coleccion;
        IndiceClaves indice;
        for (const Paso& p : c.pasos) {
            SCOPED_TRACE((QString(QChar(p.op)) + p.clave).toStdString());
            if (p.op == '+') {
                // Read before the add, so it is the new item's position from 0. A refused key
                // doesn't raise the count, and the next one taken gets the same position.
                const qsizetype posicion = coleccion.Count();
                bool tomada = true;
                try {
                    coleccion.Add(QVariant(), p.clave);
                } catch (const vb::Error& e) {
                    // Any other error would mean that the add failed for a reason other than a
                    // repeated key.
                    ASSERT_EQ(e.number(), 457);
                    tomada = false;
                }
                EXPECT_EQ(indice.agregar(p.clave, posicion), tomada);
            } else {
                // IndexOf gives 0 for a missing key, so buscar is expected to answer -1.
                EXPECT_EQ(indice.buscar(p.clave), coleccion.IndexOf(p.clave) - 1);
            }
        }
    }
}
