#pragma once

#include "platform/vb/collection.h"

#include <QByteArray>
#include <QString>

class clsProcesadorFicheros;

// The declarations of a data file as a run takes them, line by line: each line
// made text (the ANSI code page, or the OEM one for an ASCII file) and then
// host text; empty lines are passed over; a record "R01" closes the group
// before it and opens the next; each group holding records is one
// declaration, numbered from 1 in file order. The run and the closing of the
// declarations it never reached read the file through this one grouping, so
// that a declaration has the same number in both.
//
// A line that cannot be made host text is a bad line: it starts nothing and
// stays in the group it falls in. The run stops at it; the closing counts on
// past it.
class GruposDeclaraciones {
public:
    GruposDeclaraciones(const clsProcesadorFicheros& entrada, bool ascii) : m_entrada(entrada), m_ascii(ascii) {}

    struct Linea {
        // The line could not be made host text.
        bool mala = false;
        // The group this line closed (a record "R01" closes the one before
        // it, even an empty one); null when it closed none.
        vb::CollectionPtr cerrado;
    };
    // One line of the file as read, its line end included or not.
    Linea leer(QByteArray bytes);
    // The group still open: the last one, once the file has been read.
    vb::CollectionPtr abierto() const { return m_grupo; }
    // Declarations (groups holding records) closed so far.
    qint32 cerradas() const { return m_cerradas; }

private:
    const clsProcesadorFicheros& m_entrada;
    bool m_ascii;
    vb::CollectionPtr m_grupo = vb::Collection::create();
    qint32 m_cerradas = 0;
};
