#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The run-time variables of one owner (the fiscal year, EJERCICIO): texts kept
// in definition tables may say "{$EJERCICIO$}", "{$EJERCICIO-1$}" or
// "{$EJERCICIO+1$}" and get the value when they are read. Every owner (storage
// interface, message manager, error manager, screen manager) makes its own
// instance; instances share nothing.
//
// Names are stored trimmed and upper-cased; tokens in a text are matched
// exactly (letter case counts, no trimming), so "{$ejercicio$}" is no token.
class clsGestorVariables {
public:
    clsGestorVariables() = default;

    // Registers a variable. A name already registered keeps its first value:
    // a box titled "booAgregarVariable" and false.
    bool booAgregarVariable(const QString& p_strNombre, const QString& p_strValor);

    // The text with the tokens of the registered variables replaced. An offset
    // token reads the value's leading number and adds or takes the offset; only
    // the first offset token of each variable and sign is worked out (all its
    // copies are replaced). When a step fails (a result beyond the number
    // range) a box titled "strReemplazarVariables" is shown and the text comes
    // back as it was given.
    QString strReemplazarVariables(const QString& p_strCadena) const;

private:
    struct Variable {
        QString nombre;
        QString valor;
    };
    // Replaces every copy of the first offset token of this variable and sign
    // (nothing when there is none or its offset is no number).
    static void reemplazarDesplazamiento(QString& texto, const Variable& variable, QChar signo);

    vb::Collection colVariables;  // key: name; item: value
};
