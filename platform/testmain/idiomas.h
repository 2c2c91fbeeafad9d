#pragma once

// Checks of a text a user reads against the language it should be in: words
// only Spanish has among the program's texts found in a Basque text, words of
// the engine's and the system's English texts in either, a procedure's or a
// library's name where a title belongs.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// Words that only Spanish has among the program's texts; a Basque text holding
// one is a Spanish text left in it.
inline const QStringList kEspanol{"de",       "la",      "el",       "los",      "las",     "del",     "no",
                           "se",       "en",      "que",      "por",      "para",    "con",     "está",
                           "puede",    "fichero", "datos",    "carpeta", "instalación",
                           "seleccione", "indique", "examinar", "continuar", "aceptar", "cancelar", "nota",
                           "ruta",     "usuario", "puesto",   "copia",    "archivo", "error"};
// Words of the engine's and the system's English texts.
inline const QStringList kIngles{"the",     "could",    "not",         "is",     "file",   "database", "currently",
                          "locked",  "denied",   "permitted",   "cannot", "unable", "such",     "directory",
                          "opened",  "exclusively", "user",     "permission", "operation", "found"};

// The words of a text, paths and numbers left out: a path is the user's, in
// no language.
inline QStringList palabras(QString texto, const QStringList& rutas) {
    for (const QString& r : rutas) texto.replace(r, QStringLiteral(" "));
    texto.replace(QRegularExpression(QStringLiteral("(/[^\\s'\":()]+)+")), QStringLiteral(" "));
    QStringList salida;
    for (const QString& p : texto.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        salida << p.toLower();
    return salida;
}

// What is wrong with a text in the language ("C" or "E"): Spanish words in a
// Basque text, English words in either.
inline QStringList faltas(const QString& texto, const QString& idioma, const QStringList& rutas = {}) {
    QStringList f;
    for (const QString& p : palabras(texto, rutas)) {
        if (idioma == QLatin1String("E") && kEspanol.contains(p)) f << QStringLiteral("Spanish '%1'").arg(p);
        if (kIngles.contains(p)) f << QStringLiteral("English '%1'").arg(p);
    }
    return f;
}

// A procedure's or a library's name where a title belongs.
inline bool esNombreInterno(const QString& titulo) {
    static const QRegularExpression interno(
        QStringLiteral("^(boo|str|lng|int|cls|frm)[A-Z]|[a-z][A-Z]|_|^(Main|VOV|Form Load)$"));
    return interno.match(titulo.trimmed()).hasMatch();
}

}  // namespace testsupport
