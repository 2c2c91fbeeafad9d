/*
 * Turns one table's field definitions into four parameterised statements and gathers the values
 * that go with them. Loading reads the definition rows, indexes the fields by name and writes the
 * SQL texts once; the generators then pair a stored text with a fresh value list. Each value list
 * must follow the order of the question marks in its text, so the loops over the fields here have
 * to stay in step with the one that writes the texts. Refusals are thrown as vb::Error and caught
 * by the ui::trapErrors around each public load or generate call, which then returns false.
 */
#include "libs/database/sql/clsConexionTabla.h"

#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

[[noreturn]] void rechazar(const QString& texto) { throw vb::Error(vb::err::InvalidProcedureCall, texto); }

// The instances of a data set, each looked up once for all the fields of its
// object that follow one another.
class Instancias {
public:
    // Keeps a reference to the caller's pointer, so an Instancias must not outlive the collection
    // pointer it was given.
    explicit Instancias(const vb::CollectionPtr& valores) : m_valores(valores) {}
    const vb::Collection* operator()(const QString& objeto) {
        // A failed lookup leaves no instance, so the next field of that object tries again rather
        // than reusing the failure.
        if (m_instancia && clsConexionCampo::booMismoTexto(objeto, m_objeto)) return m_instancia.get();
        try {
            m_instancia = vb::toCollection(m_valores->Item(objeto));
            m_objeto = objeto;
        } catch (const vb::Error&) {
            // Without this reset, the instance of the previous object would be returned for this
            // one and its values would be taken for the wrong fields.
            m_instancia.reset();  // each field then reports it
        }
        return m_instancia.get();
    }

private:
    const vb::CollectionPtr& m_valores;
    vb::CollectionPtr m_instancia;
    QString m_objeto;
};

}  // namespace

QString clsConexionTabla::strNombreSQL() const { return QLatin1Char('[') + m_strNombre + QLatin1Char(']'); }

// Both sides are trimmed before joining. With ", " as separator, "" and " [A] " give "[A]", then
// adding "[B]" gives "[A], [B]", and adding "" leaves that unchanged, so no separator is left
// dangling at either end.
QString clsConexionTabla::strConcatenar(const QString& texto, const QString& trozo, const QString& separador) {
    const QString t = texto.trimmed();
    const QString p = trozo.trimmed();
    if (p.isEmpty()) return t;
    return t.isEmpty() ? p : t + separador + p;
}

QString clsConexionTabla::strNombreCampoBas(const QString& p_strObjeto, const QString& p_strPropiedad) const {
    for (const auto& campo : m_colCampos) {
        if (campo->strObjeto() == p_strObjeto && campo->strPropiedad() == p_strPropiedad) return campo->strNombre();
    }
    return QString();
}

const clsConexionCampo* clsConexionTabla::campoPorNombre(const QString& nombre) const {
    // The index holds upper-cased names, so " nombre " finds NOMBRE; a lookup that skips this
    // normalising would miss it.
    const auto it = m_indice.constFind(nombre.trimmed().toUpper());
    return it == m_indice.constEnd() ? nullptr : m_colCampos[*it].get();
}

// Replaces whatever was loaded before and consumes p_Datos from the front. The statement texts are
// written only after the last row, so a table whose load returned false must not be used to
// generate anything.
bool clsConexionTabla::booCargarTabla(const QString& p_strConexion, const QString& p_strTabla,
                                      const vb::CollectionPtr& p_Datos) {
    return ui::trapErrors(QStringLiteral("Cargar Tabla"), false, [&] {
        m_colCampos.clear();
        m_indice.clear();
        m_strConexion = p_strConexion;
        m_strNombre = p_strTabla;
        SentenciaSQL::strNombreCorchetes(m_strNombre);
        while (!p_Datos->isEmpty()) {
            // Collections count from 1. The row is taken into its own pointer before Remove drops
            // it from the list.
            const vb::CollectionPtr fila = vb::toCollection(p_Datos->Item(1));
            p_Datos->Remove(1);
            auto campo = std::make_unique<clsConexionCampo>();
            if (!campo->booCargarPropiedades(m_strConexion, m_strNombre, *fila)) return false;
            // Two rows with the same field name stop the load; otherwise the second would take
            // over the index entry and the field would appear twice in the INSERT.
            if (m_indice.contains(campo->strNombre())) throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
            // The size is read before push_back, so the first field gets position 0, matching the
            // vector's own counting.
            m_indice.insert(campo->strNombre(), qsizetype(m_colCampos.size()));
            m_colCampos.push_back(std::move(campo));
        }
        escribirSentencias();
        return true;
    });
}

// For a table T with key ID and plain field NOMBRE, this writes "INSERT INTO [T] ([ID], [NOMBRE])
// VALUES (?, ?)" and "UPDATE [T] SET [NOMBRE]=? WHERE [ID]=?". Without key fields the last three
// texts end in a bare WHERE, which is why their generators call exigirClaves first.
void clsConexionTabla::escribirSentencias() {
    QString nombres, marcas, asignaciones, claves;
    m_hayClaves = m_hayNoClaves = false;
    for (const auto& campo : m_colCampos) {
        const QString asignacion = campo->strNombreSQL() + QStringLiteral("=?");
        nombres = strConcatenar(nombres, campo->strNombreSQL(), QStringLiteral(", "));
        marcas = strConcatenar(marcas, QStringLiteral("?"), QStringLiteral(", "));
        if (campo->booClave()) {
            claves = strConcatenar(claves, asignacion, QStringLiteral(" AND "));
            m_hayClaves = true;
        } else {
            asignaciones = strConcatenar(asignaciones, asignacion, QStringLiteral(", "));
            m_hayNoClaves = true;
        }
    }
    const QString tabla = strNombreSQL();
    m_sqlInsert = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + nombres + QStringLiteral(") VALUES (") +
                  marcas + QLatin1Char(')');
    // SET comes before WHERE, so the non-key values must be bound first and the key values after
    // them.
    m_sqlUpdate = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones + QStringLiteral(" WHERE ") + claves;
    m_sqlSelect = QStringLiteral("SELECT ") + nombres + QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE ") + claves;
    m_sqlDelete = QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + claves;
}

void clsConexionTabla::exigirClaves() const {
    if (!m_hayClaves)
        rechazar(QStringLiteral("La tabla '") + m_strNombre + QStringLiteral("' de la conexión '") + m_strConexion +
                 QStringLiteral("' no tiene campos clave."));
}

// Returns the key values in field order, the order of the WHERE conditions. With exigirValor a
// NULL key is refused; without it, as for SELECT, the NULL is passed on, and "=?" against NULL
// matches no row.
QVariantList clsConexionTabla::valoresClave(const vb::CollectionPtr& valores, clsgestorObjetos& gestor,
                                            bool exigirValor) const {
    QVariantList lista;
    lista.reserve(qsizetype(m_colCampos.size()));
    Instancias instancias(valores);
    for (const auto& campo : m_colCampos) {
        if (!campo->booClave()) continue;
        const QVariant valor = campo->varValorBAS(instancias(campo->strObjeto()), gestor);
        if (exigirValor && vb::IsNull(valor))
            rechazar(QStringLiteral("El campo clave '") + campo->strNombre() + QStringLiteral("' de la tabla '") +
                     m_strNombre + QStringLiteral("' no tiene valor."));
        lista << valor;
    }
    return lista;
}

bool clsConexionTabla::booGenerarINSERT(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                                        SentenciaSQL& p_SQL) const {
    p_SQL = SentenciaSQL();
    return ui::trapErrors(QStringLiteral("Generar Insert"), false, [&] {
        QVariantList valores;
        valores.reserve(qsizetype(m_colCampos.size()));
        Instancias instancias(p_Valores);
        // Covers key and non-key fields alike in the order of the column list. NULL keys are not
        // refused here, unlike in UPDATE and DELETE.
        for (const auto& campo : m_colCampos)
            valores << campo->varValorBAS(instancias(campo->strObjeto()), p_GestorObjetos);
        p_SQL = SentenciaSQL(m_sqlInsert, std::move(valores));
        return true;
    });
}

bool clsConexionTabla::booGenerarUPDATE(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                                        SentenciaSQL& p_SQL) const {
    p_SQL = SentenciaSQL();
    return ui::trapErrors(QStringLiteral("Generar Update"), false, [&] {
        exigirClaves();
        // A table made only of key fields would give an empty SET list, so it is refused before
        // any value is read.
        if (!m_hayNoClaves)
            rechazar(QStringLiteral("La tabla '") + m_strNombre + QStringLiteral("' de la conexión '") + m_strConexion +
                     QStringLiteral("' no tiene campos que modificar."));
        QVariantList valores;
        valores.reserve(qsizetype(m_colCampos.size()));  // the fields set, then the keys
        Instancias instancias(p_Valores);
        for (const auto& campo : m_colCampos) {
            if (!campo->booClave()) valores << campo->varValorBAS(instancias(campo->strObjeto()), p_GestorObjetos);
        }
        // Appends the key values one by one, since QVariantList's << with another list joins the
        // two. For ID (key) and NOMBRE the result is the value of NOMBRE, then that of ID.
        valores << valoresClave(p_Valores, p_GestorObjetos, true);
        p_SQL = SentenciaSQL(m_sqlUpdate, std::move(valores));
        return true;
    });
}

bool clsConexionTabla::booGenerarSELECT(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                                        SentenciaSQL& p_SQL) const {
    p_SQL = SentenciaSQL();
    return ui::trapErrors(QStringLiteral("Generar Select"), false, [&] {
        exigirClaves();
        p_SQL = SentenciaSQL(m_sqlSelect, valoresClave(p_Valores, p_GestorObjetos, false));
        return true;
    });
}

bool clsConexionTabla::booGenerarDELETE(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos,
                                        SentenciaSQL& p_SQL) const {
    p_SQL = SentenciaSQL();
    return ui::trapErrors(QStringLiteral("Generar Delete"), false, [&] {
        exigirClaves();
        p_SQL = SentenciaSQL(m_sqlDelete, valoresClave(p_Valores, p_GestorObjetos, true));
        return true;
    });
}
