#pragma once

#include "platform/vb/collection.h"

#include <QString>

// One text per language code. The codes are the caller's (the system uses "C"
// and "E") and compare without regard to letter case.
class clsTextoIdioma {
public:
    // Stores the text, trimmed, under the code. A code that already has a text
    // keeps it, silently; a blank code stores nothing.
    void Add(const QString& p_strIdioma, const QString& p_strTexto);
    // The number of languages with a text.
    qint16 intCount() const;
    // The text of that language; "" when none was added.
    QString strTexto(const QString& p_strIdioma) const;

private:
    vb::CollectionPtr m_colTextos;
};
