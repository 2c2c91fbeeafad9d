/*
 * Moves a table's rows from one NIF to another. The registered tables are searched for the new NIF
 * first; if it is in use under a person with a name, the user is asked whether to go on. The
 * answer to that search also decides whether booCambiar may clear the persons row of the new NIF
 * before its update. Table registration and the persons names must therefore be in place before a
 * change is asked for. Database errors inside the change travel up as exceptions and become the
 * message in booModificacionNif.
 */
#include "main/declarations/clsModNifPublica.h"

#include "libs/database/storage/SentenciaSQL.h"
#include "platform/dao/database.h"
#include "platform/dao/field.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/dao/recordset.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

// Names cannot be bound as parameters, so each one that is joined into a statement passes through
// here.
QString b(const QString& nombre) { return SentenciaSQL::strNombreCorchetes(nombre); }

std::shared_ptr<dao::Recordset> instantanea(dao::Database& bd, const QString& sql, const QVariantList& valores) {
    return bd.OpenRecordset(sql, valores, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
}

// A change that stops half-way is rolled back, so that none of its writes stays.
class Transaccion {
public:
    explicit Transaccion(dao::Database& bd) : m_bd(bd) { m_bd.BeginTrans(); }
    ~Transaccion() {
        // After a commit no transaction is open and nothing happens here; on an early return or an
        // exception it is still open and is undone. An error from the rollback is swallowed,
        // because an exception leaving a destructor would end the program.
        if (m_bd.inTransaction()) {
            try {
                m_bd.Rollback();
            } catch (...) {
            }
        }
    }
    void confirmar() { m_bd.CommitTrans(); }

private:
    dao::Database& m_bd;
};

}  // namespace

clsModNifPublica::clsModNifPublica() : colTablas(vb::Collection::create()) {}

bool clsModNifPublica::booAgregarTabla(const QString& p_strTabla, const QString& p_strCampoNif) {
    return ui::trapErrors(QStringLiteral("Agregar Tabla"), false, [&] {
        auto entrada = vb::Collection::create();
        entrada->Add(p_strTabla, QStringLiteral("TABLA"));
        entrada->Add(p_strCampoNif, QStringLiteral("CAMPO"));
        // Added without a key, so the entries are reached by position, in the order they were
        // registered.
        colTablas->Add(entrada);
        return true;
    });
}

clsModNifPublica::Uso clsModNifPublica::usoNifNuevo(dao::Database& bd, const QString& nuevo) {
    // Collection positions start at 1. With no table registered the loop does not run and every
    // NIF counts as free.
    for (int i = 1; i <= colTablas->Count(); ++i) {
        const vb::CollectionPtr t = colTablas->Item(i).value<vb::CollectionPtr>();
        const QString campo = t->Item("CAMPO").toString();
        auto rs = instantanea(bd, "SELECT " + b(campo) + " FROM " + b(t->Item("TABLA").toString()) + " WHERE " +
                                      b(campo) + " = ?",
                              {nuevo});
        const bool enUso = !rs->Eof();
        rs->Close();
        if (enUso) return Uso::EnUso;
    }
    return Uso::Libre;
}

// Gives an empty text when there is no person, when the name is Null or blank, and when the read
// fails; the caller then asks no question.
QString clsModNifPublica::strNombrePersona(dao::Database& bd, const QString& nif) {
    return ui::trapErrors(QString(), QString(), [&] {
        auto rs = instantanea(bd, "SELECT " + b(strCampoNombrePersonas) + " FROM " + b(strTablaPersonas) + " WHERE " +
                                      b(strCampoNifPersonas) + " = ?",
                              {nif});
        const QString nombre = rs->Eof() || vb::IsNull(rs->value(0)) ? QString() : rs->value(0).toString().trimmed();
        rs->Close();
        return nombre;
    });
}

bool clsModNifPublica::booModificacionNif(const QString& p_strTabla, const QString& p_strCampoNif,
                                          const QString& p_strMensajeDup, const QString& p_strNifAnterior,
                                          const QString& p_strNifNuevo, dao::Database& p_Dtb, QString& p_strMensaje,
                                          bool& p_booExistente) {
    // Cleared first, because the silent failures below return false without touching it, and an
    // old text would be taken for theirs.
    p_strMensaje.clear();
    p_booExistente = false;
    try {
        const bool libre = usoNifNuevo(p_Dtb, p_strNifNuevo) == Uso::Libre;
        if (!libre) {
            const QString nombre = strNombrePersona(p_Dtb, p_strNifNuevo);
            // Without a name there is nothing to show the user: the change goes on unasked and
            // p_booExistente stays false.
            if (!nombre.isEmpty()) {
                const QString crlf = QStringLiteral("\r\n");
                const ui::Answer r = ui::msgBox(strMSG_NifCoincidente + crlf + crlf + p_strNifNuevo + " - " + nombre +
                                                    crlf + crlf + strMSG_DeseaContinuar,
                                                ui::Icon::Question, ui::Buttons::YesNoCancel,
                                                QStringLiteral("Korvanko Foru Aldundia"));
                // No and Cancel both end here, before any write and with an empty message.
                if (r != ui::Answer::Yes) return false;
                p_booExistente = true;
            }
        }
        // The new NIF's persons row survives when the NIF is in use, because libre is then false.
        return booCambiar(p_Dtb, p_strTabla, p_strCampoNif, p_strNifAnterior, p_strNifNuevo, p_strMensajeDup, libre,
                          p_strMensaje);
    } catch (const vb::Error&) {
        // A database's failure in the program's words, naming its file.
        p_strMensaje = ui::currentExceptionText();
        return false;
    } catch (const std::exception& e) {
        p_strMensaje = QString::fromUtf8(e.what());
        return false;
    }
}

bool clsModNifPublica::booModificacionNif(const QString& p_strTabla, const QString& p_strCampoNif,
                                          const QString& p_strMensajeDup, const QString& p_strNifAnterior,
                                          const QString& p_strNifNuevo, dao::Database& p_Dtb, QString& p_strMensaje,
                                          const QString& p_strCampo, const QVariant& p_varValor,
                                          const QString& p_strCampoMarcaError, const QVariant& p_varValorErrorNif) {
    // Nothing in the program passes the optional arguments: refuse them rather than ignore them.
    if (!p_strCampo.isEmpty() || p_varValor.isValid() || !p_strCampoMarcaError.isEmpty() ||
        p_varValorErrorNif.isValid()) {
        p_strMensaje = QStringLiteral("Argumentos opcionales no admitidos");
        return false;
    }
    // Passing a bool variable in eighth place selects the other overload; with seven arguments the
    // call would come back to this one.
    bool existente = false;
    return booModificacionNif(p_strTabla, p_strCampoNif, p_strMensajeDup, p_strNifAnterior, p_strNifNuevo, p_Dtb,
                              p_strMensaje, existente);
}

// Leftover persons rows under a free new NIF go first; a change that needs its
// parent row gets a copy of the old person and one retry.
bool clsModNifPublica::booCambiar(dao::Database& bd, const QString& tabla, const QString& campo,
                                  const QString& anterior, const QString& nuevo, const QString& mensajeDup, bool libre,
                                  QString& mensaje) {
    // A copy of the person that fails says so once the change is rolled
    // back, not while the other workstations wait on the write lock.
    Transaccion transaccion(bd);
    // Only a free NIF is cleared, since a persons row under one in use belongs to a registered
    // record. Clearing it also makes room for the copy that booDuplicarRegistro may insert under
    // the same NIF.
    if (libre) bd.Execute("DELETE FROM " + b(strTablaPersonas) + " WHERE " + b(strCampoNifPersonas) + " = ?", {nuevo});
    const QString cambio = "UPDATE " + b(tabla) + " SET " + b(campo) + " = ? WHERE " + b(campo) + " = ?";
    try {
        // The values follow the order of the question marks: the new NIF for SET, the old one for
        // WHERE.
        bd.Execute(cambio, {nuevo, anterior});
    } catch (const vb::Error& e) {
        if (e.number() == dao::jet::DuplicateKey) {
            // Returning without confirmar rolls back the deletion of the persons row as well.
            mensaje = mensajeDup;
            return false;
        }
        if (e.number() != dao::jet::RelatedRecordRequired) throw;
        // The update needs a persons row under the new NIF. For a change from A to B, the row of A
        // is copied as B and the update repeated; the row of A itself stays.
        if (!booDuplicarRegistro(bd, anterior, nuevo)) return false;
        try {
            bd.Execute(cambio, {nuevo, anterior});
        } catch (const vb::Error& otra) {
            // These two errors on the second try end silently, with the message still empty;
            // others go up to booModificacionNif.
            if (otra.number() == dao::jet::DuplicateKey || otra.number() == dao::jet::RelatedRecordRequired)
                return false;
            throw;
        }
    }
    transaccion.confirmar();
    return true;
}

bool clsModNifPublica::booDuplicarRegistro(dao::Database& p_Dtb, const QString& p_strNif,
                                           const QString& p_strNifNuevo) {
    return ui::trapErrors(QString(), false, [&] {
        auto rs = instantanea(p_Dtb, "SELECT * FROM " + b(strTablaPersonas) + " WHERE " + b(strCampoNifPersonas) + " = ?",
                              {p_strNif});
        if (rs->Eof()) {
            rs->Close();
            return false;
        }
        // The three lists grow together, one entry per column, so that names, marks and values
        // stay aligned: NIF and NOMBRE give two names, "?,?" and two values. Taking the columns
        // from the row itself carries over columns this code does not name.
        QStringList columnas;
        QStringList marcas;
        QVariantList valores;
        const QString campoNif = strCampoNifPersonas.trimmed().toUpper();
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString nombre = rs->Fields(i).Name();
            const QVariant v = rs->value(i);
            columnas << b(nombre);
            marcas << QStringLiteral("?");
            // The NIF column is recognised whatever its case, and gets the new NIF. In the other
            // columns an empty text is written as Null, the same as a missing value.
            if (nombre.trimmed().toUpper() == campoNif) valores << p_strNifNuevo;
            else if (vb::IsNull(v) || !v.isValid() || v.toString().isEmpty()) valores << vb::Null();
            else valores << v;
        }
        rs->Close();
        p_Dtb.Execute("INSERT INTO " + b(strTablaPersonas) + " (" + columnas.join(',') + ") VALUES (" +
                          marcas.join(',') + ")",
                      valores);
        return true;
    });
}
