/*
 * Keeps import marks as rows of one table and turns them into a text file for a print run. Marking
 * and looking up pass the identifier through the same normalisation, so a plain equality in SQL
 * finds what was stored. The table has to exist first, which booComprobarBD sees to. SQL changes
 * go through booEjecutar, which turns an exception into false, while the outer guard of each
 * public method deals with whatever else is thrown.
 */
#include "libs/import/clsGestorMarImpGQ.h"

#include "common/ErrorFichero.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"
#include "platform/win/codepage.h"
#include "platform/win/profile.h"

#include <QFile>

namespace {

const QString kTabla = QStringLiteral("MARCAS_IMPORTACION");
const QString kCampo = QStringLiteral("IDENTIFICADOR");

// The marks file holds one identifier a line: one with a line break or another
// control character would split into lines that mark something else.
bool booCabeEnUnaLinea(const QString& id) {
    // A tab (0x09) is refused, while a space (0x20) passes.
    for (const QChar c : id)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

}  // namespace

// " 12ab " becomes "12AB". Changing this rule would leave rows already stored out of reach of the
// equality searches.
QString clsGestorMarImpGQ::strNormalizar(const QString& p_strIdentificador) {
    return vb::Trim(p_strIdentificador.toUpper());
}

QString clsGestorMarImpGQ::strTituloLibreria() { return QStringLiteral("DO14_DOZI"); }

// Answers with a bool instead of throwing, so that callers can chain statements with && and stop
// at the first that fails.
bool clsGestorMarImpGQ::booEjecutar(dao::Database& p_Dtb, const QString& sql, const QVariantList& parametros) {
    try {
        p_Dtb.Execute(sql, parametros);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsGestorMarImpGQ::booMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb) {
    return ui::trapErrors(QStringLiteral("booMarcar"), false, [&] {
        const QString id = strNormalizar(p_strIdentificador);
        // Nothing to mark counts as success, and the table is not touched.
        if (id.isEmpty()) return true;
        if (!booCabeEnUnaLinea(id)) return false;
        // Insert first and then drop the extra copies, so that a refused insert
        // (too long, a locked table) never takes away a mark that was there.
        const bool propia = !p_Dtb.inTransaction();
        if (propia) p_Dtb.BeginTrans();
        // The delete runs only if the insert worked. With copies at rowids 3 and 8 and the new row
        // at 9, MAX(rowid) is 9, so 3 and 8 go and one row is left.
        const bool hecho =
            booEjecutar(p_Dtb, QStringLiteral("INSERT INTO MARCAS_IMPORTACION (IDENTIFICADOR) VALUES (?)"), {id}) &&
            booEjecutar(p_Dtb,
                        QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR = ? AND rowid <> "
                                       "(SELECT MAX(rowid) FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR = ?)"),
                        {id, id});
        if (propia) {
            // A commit that fails is rolled back before its box is shown.
            try {
                if (hecho) p_Dtb.CommitTrans();
                else p_Dtb.Rollback();
            } catch (...) {
                // The failed commit may or may not have ended the transaction, hence the test.
                // Rethrowing hands the error to the outer guard once the database is out of the
                // transaction.
                if (p_Dtb.inTransaction()) p_Dtb.Rollback();
                throw;
            }
        }
        return hecho;
    });
}

bool clsGestorMarImpGQ::booDesMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb,
                                     bool p_booTodosLosQueComiencenPor) {
    return ui::trapErrors(QStringLiteral("booDesMarcar"), false, [&] {
        const QString id = strNormalizar(p_strIdentificador);
        if (id.isEmpty()) return true;
        if (p_booTodosLosQueComiencenPor)
            // A prefix compared as text, so that wildcard characters in the identifier match only themselves.
            return booEjecutar(p_Dtb,
                               QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE UPPER(SUBSTR(IDENTIFICADOR, 1, ?)) = ?"),
                               {id.length(), id});
        return booEjecutar(p_Dtb, QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR = ?"), {id});
    });
}

bool clsGestorMarImpGQ::booMarcado(const QString& p_strIdentificador, dao::Database& p_Dtb) {
    return ui::trapErrors(QStringLiteral("booMarcado"), false, [&] {
        const QString id = strNormalizar(p_strIdentificador);
        // Unlike in booMarcar, where an empty identifier succeeds, here the result is an answer to
        // a question: nothing is marked under an empty name.
        if (id.isEmpty()) return false;
        auto rs = p_Dtb.OpenRecordset(
            QStringLiteral("SELECT IDENTIFICADOR FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR = ?"), {id},
            dao::dbOpenSnapshot, dao::dbForwardOnly | dao::dbReadOnly);
        const bool marcado = rs->RecordCount() > 0;
        rs->Close();
        return marcado;
    });
}

// Ends in one of three ways: the column is found and nothing changes; the table is absent and is
// created; or the table lacks the column and is replaced with the user's consent. False means that
// no usable table was left by this call.
bool clsGestorMarImpGQ::booComprobarBD(dao::Database& p_Dtb) {
    return ui::trapErrors(QStringLiteral("booComprobarBD"), false, [&] {
        bool existe = false;
        // Names are compared trimmed and in upper case, so a table listed as "Marcas_Importacion"
        // is recognised too.
        for (const dao::TableDef& t : p_Dtb.TableDefs()) {
            if (vb::Trim(t.Name().toUpper()) != kTabla) continue;
            existe = true;
            for (const dao::Field& f : t.Fields())
                if (vb::Trim(f.Name().toUpper()) == kCampo) return true;
            // The table was found without its column, so the remaining tables need no look.
            break;
        }
        if (existe) {
            const auto respuesta =
                ui::msgBox(QStringLiteral("Ya existe la tabla '%1' ¿Desea eliminarla?").arg(kTabla), ui::Icon::Question,
                           ui::Buttons::YesNo, strTituloLibreria());
            // Declining leaves the existing table as it is and reports failure, since marks cannot
            // be kept in it.
            if (respuesta != ui::Answer::Yes) return false;
            if (!booEjecutar(p_Dtb, QStringLiteral("DROP TABLE MARCAS_IMPORTACION"))) {
                ui::msgBox(QStringLiteral("No se pudo eliminar la tabla existente '%1'.").arg(kTabla),
                           ui::Icon::Information, ui::Buttons::OK, strTituloLibreria());
                return false;
            }
        }
        // The engine keeps no declared text length, so the check holds the 50 characters.
        if (!booEjecutar(p_Dtb, QStringLiteral("CREATE TABLE MARCAS_IMPORTACION "
                                               "(IDENTIFICADOR TEXT(50) CHECK (length(IDENTIFICADOR) <= 50))"))) {
            ui::msgBox(QStringLiteral("No se pudo crear la tabla de marcas de importación."), ui::Icon::Information,
                       ui::Buttons::OK, strTituloLibreria());
            return false;
        }
        return true;
    });
}

bool clsGestorMarImpGQ::booGenerarFicheroMarcas(dao::Database& p_Dtb, const QString& p_strFicheroMarcas,
                                                const QString& p_strFicheroParametros) {
    return ui::trapErrors(QStringLiteral("booGenerarFicheroMarcas"), false, [&] {
        auto rs = p_Dtb.OpenRecordset(
            QStringLiteral("SELECT IDENTIFICADOR FROM MARCAS_IMPORTACION ORDER BY IDENTIFICADOR"), {},
            dao::dbOpenSnapshot, dao::dbForwardOnly | dao::dbReadOnly);
        // The whole content is built in memory before the file is opened. An error while reading
        // the rows therefore leaves an earlier marks file untouched.
        QByteArray contenido;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->value(0);
            if (vb::IsNull(v)) continue;
            const QString id = strNormalizar(v.toString());
            // Rows holding "a1" and "B2" give "A1", CR LF, "B2", CR LF. Null and blank rows, and
            // those with control characters, are left out without failing the run.
            if (!id.isEmpty() && booCabeEnUnaLinea(id)) contenido += win::toAnsi(id) + "\r\n";
        }
        rs->Close();
        QFile f(p_strFicheroMarcas);
        // Opening truncates the file, so from here on the earlier content is gone.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(f);
        if (f.write(contenido) != contenido.size()) throw ErrorFichero::desdeFichero(f);
        f.close();
        // Buffered data may reach the disk only on close, so a full disk can show up here after
        // write reported every byte. The parameters file is written after this test and so never
        // names a marks file that failed.
        if (f.error() != QFileDevice::NoError) throw ErrorFichero::desdeFichero(f);
        // The print module's parameters are the run's own scratch file, as the marks are.
        win::profile::writeString(p_strFicheroParametros, QStringLiteral("VOV"),
                                  QStringLiteral("FicheroMarcasImportacion"), p_strFicheroMarcas,
                                  win::Durability::Scratch);
        return true;
    });
}
