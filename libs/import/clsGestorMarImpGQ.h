#pragma once

#include <QString>
#include <QVariantList>

namespace dao {
class Database;
}

// The import marks: identifiers (declarants' NIFs) kept as rows of the table
// MARCAS_IMPORTACION of a database that the caller holds open, and written,
// for one print run, to the marks file that the print module reads. The class
// holds no state; every member traps its own errors and answers True on success.
//
// Identifiers are upper-cased and then trimmed; an empty one is never stored
// or looked up. Values always travel as bound parameters.
class clsGestorMarImpGQ {
public:
    // Marks the identifier once: after the call exactly one row holds it. A
    // failure leaves an earlier mark in place.
    bool booMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb);
    // Removes the identifier's marks; with `p_booTodosLosQueComiencenPor` every
    // mark that begins with it, the identifier taken literally (no wildcards).
    bool booDesMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb,
                      bool p_booTodosLosQueComiencenPor = false);
    bool booMarcado(const QString& p_strIdentificador, dao::Database& p_Dtb);
    // Makes sure the table exists with its IDENTIFICADOR column, creating it
    // silently; a table without the column is dropped only when the user agrees.
    bool booComprobarBD(dao::Database& p_Dtb);
    // Writes every mark, sorted, one per line (Windows-1252, CR LF), to the
    // marks file, then records its path under key "FicheroMarcasImportacion" of
    // section "VOV" of the parameters file.
    bool booGenerarFicheroMarcas(dao::Database& p_Dtb, const QString& p_strFicheroMarcas,
                                 const QString& p_strFicheroParametros);

    // The identifier as it is stored.
    static QString strNormalizar(const QString& p_strIdentificador);
    // The title of the boxes that have none of their own.
    static QString strTituloLibreria();

private:
    static bool booEjecutar(dao::Database& p_Dtb, const QString& sql, const QVariantList& parametros = {});
};
