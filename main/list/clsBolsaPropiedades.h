#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The values a window keeps for one control placed on it: named values, each
// written with its default. A value equal to its default is not kept (and one
// kept before is dropped), and a name that is not kept reads as the default
// the reader gives. Names are found without regard to letter case and keep the
// spelling they were written with. Only plain values are kept: texts, numbers
// and truth values; anything else raises error 13 on writing.
class clsBolsaPropiedades {
public:
    QVariant ReadProperty(const QString& nombre, const QVariant& porDefecto = QVariant()) const;
    void WriteProperty(const QString& nombre, const QVariant& valor, const QVariant& porDefecto = QVariant());

    // --- what is kept ---
    bool booContiene(const QString& nombre) const;
    // The names kept, as written, in the order first written.
    QStringList Nombres() const;

private:
    qsizetype posicion(const QString& nombre) const;

    QList<QPair<QString, QVariant>> m_valores;
};
