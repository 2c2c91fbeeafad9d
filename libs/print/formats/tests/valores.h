/*
 * Builds the declaration data and the fixed time that a test hands to the print engine. Control
 * starts in documento, which edits the default pairs from cabecera while they are still a plain
 * list and only then turns them, and the xml pairs, into keyed collections through objeto. Each
 * call builds new collections, so one test's changes do not reach another's.
 */
#pragma once

// The object and property values of a declaration as the print engine's
// caller hands them in, and a fixed clock, for the common-format tests.
#include "platform/vb/collection.h"

#include <QDateTime>
#include <utility>
#include <vector>

namespace valores {

using Pares = std::vector<std::pair<const char*, QString>>;

// Add takes the value first and the key second, the reverse of the order within each pair.
inline vb::CollectionPtr objeto(const Pares& pares) {
    auto o = vb::Collection::create();
    for (const auto& [clave, valor] : pares) o->Add(valor, QString::fromUtf8(clave));
    return o;
}

inline Pares cabecera(const QString& modelo) {
    return {{"ADMONDEST", "01"},         {"EJERCICIO", "2014"},          {"MODELO", modelo},
            {"NIF_ENT", "12345678Z"},    {"NOMBRE_ENT", "ENTIDAD EJEMPLO"}, {"NIF_CON", "87654321X"},
            {"NOMBRE_CON", "CONTRIBUYENTE"}, {"TELEFONO_CON", "944000000"}, {"EMAIL", ""},
            {"FECHA_INI", "01/04/2014"}, {"FECHA_FIN", "30/06/2014"},    {"IDIOMA", "C"},
            {"DEC_COMP", "N"},           {"RES_POS", "X"},               {"RES_DEV", ""},
            {"RES_NEG", ""},             {"RENUNCIA_DEV", ""},           {"IMPORTE_RES_POS", "125,50"},
            {"IMPORTE_RES_DEV", "0"},    {"BANCO", "2095"},              {"SUCURSAL", "0001"},
            {"DIG_CONT", "12"},          {"NUM_CTA", "1234567890"},      {"IBAN", "ES1220950001121234567890"},
            {"NOMBRE_REP_1", "REPRESENTANTE UNO"}, {"NIF_REP_1", "11111111H"}, {"FECHA_REP_1", "01/01/2014"},
            {"NOTARIA_REP_1", "NOTARIA"}, {"NOMBRE_REP_2", ""},          {"NIF_REP_2", ""},
            {"FECHA_REP_2", ""},         {"NOTARIA_REP_2", ""},          {"NOMBRE_REP_3", ""},
            {"NIF_REP_3", ""},           {"FECHA_REP_3", ""},            {"NOTARIA_REP_3", ""}};
}

inline Pares xml() { return {{"RDO", "125,50"}, {"IMPORTETOTAL", "125,50"}, {"FP", "1"}}; }

// CABECERA and XML; `cambios` replace or (with a null text) remove CABECERA properties.
inline vb::CollectionPtr documento(const QString& modelo = QStringLiteral("130"), const Pares& cambios = {}) {
    Pares c = cabecera(modelo);
    for (const auto& [clave, valor] : cambios) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            // A key that cabecera does not hold matches nothing, so that change is dropped
            // silently; changes never add a property.
            if (QByteArray(it->first) != clave) continue;
            // Null and empty differ: QString() removes the property, while "" keeps it with an
            // empty text. erase invalidates the iterator, so the loop has to end right after it.
            if (valor.isNull()) c.erase(it);
            else it->second = valor;
            break;
        }
    }
    auto v = vb::Collection::create();
    v->Add(vb::toVariant(objeto(c)), QStringLiteral("CABECERA"));
    v->Add(vb::toVariant(objeto(xml())), QStringLiteral("XML"));
    return v;
}

// Day, month, hour, minute and second are all single digits, so padded and unpadded output differ.
inline QDateTime reloj() { return QDateTime(QDate(2014, 7, 5), QTime(9, 8, 7)); }

}  // namespace valores
