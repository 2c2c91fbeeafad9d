#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One SQL statement with its values kept apart: the text carries a "?" where
// each value goes, and the values are bound in that order when it runs. Values
// that came from users (names, NIF, bank accounts) never become SQL text.
class SentenciaSQL {
public:
    SentenciaSQL() = default;
    SentenciaSQL(QString texto, QVariantList valores = {})
        : m_texto(std::move(texto)), m_valores(std::move(valores)) {}

    const QString& strTexto() const { return m_texto; }
    const QVariantList& valores() const { return m_valores; }
    bool isEmpty() const { return m_texto.trimmed().isEmpty(); }

    // Appends a piece of text, and a value for each "?" it holds.
    SentenciaSQL& agregar(const QString& texto, const QVariantList& valores = {});
    SentenciaSQL& agregar(const SentenciaSQL& otra) { return agregar(otra.m_texto, otra.m_valores); }

    // The text with each "?" shown as the literal of its value ('O''Brien',
    // 12.5, NULL), as a reader compares it with the statement it stands for.
    // For reading only: what runs is the text and the values.
    QString strConValores() const;

    // The text as an error box may show it: the contents of quoted literals are
    // hidden, so that personal data typed into a statement by hand are not
    // shown in the clear.
    static QString strOcultarValores(const QString& sql);

    // A name that may be written between square brackets in a statement: not
    // empty, no brackets, quotes, control characters or statement separators.
    static bool booNombreValido(const QString& nombre);
    // "[" + name + "]"; raises a vb::Error (3075) for a name that is not valid.
    static QString strNombreCorchetes(const QString& nombre);

    // The literal a value stands for when shown.
    static QString strLiteral(const QVariant& valor);

    bool operator==(const SentenciaSQL& o) const = default;

private:
    QString m_texto;
    QVariantList m_valores;
};

Q_DECLARE_METATYPE(SentenciaSQL)
