#pragma once

#include "platform/vb/collection.h"

#include <QString>

// Sorts the rows of a collection in place by one column with a heap sort. Rows
// of equal value come out in the order the heap leaves them (not stable).
class clsOrdenacion {
public:
    // `columna` from 1; a type beginning "IM" compares as amounts, any other as text.
    void Ordenar(vb::Collection& filas, const QString& tipo, qint16 columna, bool descendente);

private:
    void Criba(vb::Collection& filas, qint32 k, qint32 n);
    void IntercambiarElementos(vb::Collection& filas, qint32 i, qint32 j);
    bool booPrecede(const QVariant& a, const QVariant& b) const;

    bool m_importe = false;
    qint16 m_columna = 1;
    bool m_descendente = false;
};
