// Loading the definitions of the error manager.
#include "libs/errors/clsGestorErrores.h"

#include "common/BFG_BAS.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QLocale>

namespace {

const QString kCargarErrores = QStringLiteral("Cargar Errores");
const QString kCargarObjetos = QStringLiteral("Cargar Objetos - Campos");
const QString kCargarCampos = QStringLiteral("Cargar Campos");

void avisar(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

// Cells are fetched by column name, so each name passed here must also appear in the SELECT list
// of the query that produced the row.
QString columna(const vb::CollectionPtr& fila, const char* nombre) {
    return fila->Item(QString::fromLatin1(nombre)).toString();
}

}  // namespace

// Runs the whole load in one pass: normalise names, register the year variable, open the database,
// load errors, load objects with their fields, close. The result is true only when both loads
// succeed. Definitions added before a failure stay in their collections, so a false result does
// not mean that nothing was loaded.
bool clsGestorErrores::booInicializar(qint32 p_lngEjercicio) {
    return ui::trapErrors(QStringLiteral("Inicializar Gestor de Errores"), false, [&] {
        m_strTablaErrores = m_strTablaErrores.trimmed().toUpper();
        m_strTablaObjetos = m_strTablaObjetos.trimmed().toUpper();
        m_strTablaMaestroObjetos = m_strTablaMaestroObjetos.trimmed().toUpper();
        // Only trimmed: file names are case-sensitive here, so upper-casing the
        // path would lose every database outside an upper-case folder.
        m_strBDL = m_strBDL.trimmed();
        // The variable has to be registered before the tables are read, because the loaders expand
        // variables in the descriptions row by row and store the finished text. With 0 or a
        // negative year nothing is registered here.
        if (p_lngEjercicio > 0)
            m_objGestorVariables.booAgregarVariable(QStringLiteral("EJERCICIO"), QString::number(p_lngEjercicio));
        if (!booAbrirBD()) return false;
        // The two results are held in variables instead of being chained with &&, so the objects
        // are still loaded, and their problems reported, when the errors return false. The
        // database is closed before the results are combined.
        const bool errores = booCargarErrores();
        const bool objetos = booCargarObjetos();
        CerrarBD();
        return errores && objetos;
    });
}

// Sets m_db, which the table checks and queries below read directly, so this must succeed before
// either loader runs.
bool clsGestorErrores::booAbrirBD() {
    return ui::trapErrors(QStringLiteral("Abrir Base Datos"), false, [&] {
        m_db = dao::DBEngine().OpenDatabase(m_strBDL, false, true);
        return true;
    });
}

void clsGestorErrores::CerrarBD() {
    ui::trapErrorsVoid(QStringLiteral("CerrarBD"), [&] {
        // Moving the handle out first leaves m_db empty even if Close throws, and a second call
        // then finds nothing to close.
        DatabasePtr db = std::move(m_db);
        if (db) db->Close();
    });
}

// Each loader calls this before its SELECT, so a missing table gets a box naming the table instead
// of a failed query. It needs m_db to be open.
bool clsGestorErrores::booTablaPresente(const QString& tabla, const QString& texto, const QString& titulo) const {
    if (BFG_BAS::booExisteTabla(m_db, tabla)) return true;
    avisar(texto + tabla.toUpper() + QStringLiteral(" en la base de datos"), titulo);
    return false;
}

// Rows are delivered through the collection the caller created and passed in. Values go in
// parametros, one for each "?" in the SQL; the box on failure shows the SQL with its "?" and not
// the values.
bool clsGestorErrores::booConsultar(const vb::CollectionPtr& filas, const QString& sql, const QVariantList& parametros,
                                    const QString& titulo) const {
    if (BFG_BAS::booConsultaBaseDatos(m_db, filas, sql, parametros)) return true;
    avisar(QStringLiteral("No se ha podido ejecutar la consulta [ ") + sql + QStringLiteral(" ] en la base de datos"),
           titulo);
    return false;
}

// Reads the text as a double and then converts it, so "12.0" is accepted as 12. Blank or
// non-numeric text raises a type mismatch, which the trap turns into 0. The flag fallo is only
// ever set here, not cleared, so a caller can pass the same one for all its rows and test it at
// the end.
qint32 clsGestorErrores::lngEntero(const QString& texto, const QString& titulo, bool& fallo) const {
    return ui::trapErrors(titulo, qint32(0), [&] {
        try {
            bool ok = false;
            // The rows come in the database's own text form: "." decimal point.
            const double numero = QLocale::c().toDouble(texto.trimmed(), &ok);
            if (!ok) throw vb::Error::standard(vb::err::TypeMismatch);
            return vb::CLng(numero);
        } catch (...) {
            // The flag is set before rethrowing because the caller receives 0 from the trap and
            // could not tell it from a real 0 in the table.
            fallo = true;
            throw;
        }
    });
}

// Builds one definition per row and stores it under its code written as text, for example "120"
// for 120. An invalid type or a repeated code ends the load at once; a bad number only sets fallo,
// and the loop goes on so that later rows still have their numbers and types checked.
bool clsGestorErrores::booCargarErrores() {
    const QString tabla = m_strTablaErrores;
    if (!booTablaPresente(tabla, QStringLiteral("No existe la tabla de errores "), kCargarErrores)) return false;
    const QString sql = QStringLiteral("SELECT CODIGO, TXT_CAS, TXT_EUS, TIPO, ORDEN FROM ") + tabla +
                        QStringLiteral(" ORDER BY ORDEN");
    auto filas = vb::Collection::create();
    if (!booConsultar(filas, sql, {}, kCargarErrores)) return false;
    bool fallo = false;
    for (const QVariant& item : *filas) {
        const vb::CollectionPtr fila = vb::toCollection(item);
        auto def = std::make_shared<clsDefError>();
        def->lngCodigo = lngEntero(columna(fila, "CODIGO"), kCargarErrores, fallo);
        def->strDesCas = m_objGestorVariables.strReemplazarVariables(columna(fila, "TXT_CAS"));
        def->strDesEus = m_objGestorVariables.strReemplazarVariables(columna(fila, "TXT_EUS"));
        def->lngOrden = lngEntero(columna(fila, "ORDEN"), kCargarErrores, fallo);
        QString tipo = columna(fila, "TIPO");
        if (!def->booValidarTipoError(tipo)) {
            avisar(QStringLiteral("El tipo de error ") + tipo + QStringLiteral(" es inválido"), kCargarErrores);
            return false;
        }
        // Kept in its full upper-case form: the exact comparisons of the lists
        // then agree with the type tests, so " grave " is a grave error.
        def->strTipo = tipo;
        // Since fallo stays set, this skips the current row and all later ones. If the third row
        // has ORDEN "x", rows 1 and 2 remain stored, nothing after them is added, and the method
        // returns false.
        if (fallo) continue;
        const QString clave = QString::number(def->lngCodigo);
        if (m_colErrores->Exists(clave)) {
            avisar(QStringLiteral("El error con código ") + clave + QStringLiteral(" ya existe en la tabla de errores ") +
                       tabla.toUpper() + QStringLiteral(" de la base de datos"),
                   kCargarErrores);
            return false;
        }
        m_colErrores->Add(QVariant::fromValue(def), clave);
    }
    return !fallo;
}

// Follows the same scheme as booCargarErrores, keyed by object name, with one extra query per
// object to fetch its fields.
bool clsGestorErrores::booCargarObjetos() {
    const QString tabla = m_strTablaMaestroObjetos;
    if (!booTablaPresente(tabla, QStringLiteral("No existe la tabla maestro "), kCargarObjetos)) return false;
    const QString sql = QStringLiteral("SELECT OBJETO, DES_CAS, DES_EUS, ORDEN FROM ") + tabla +
                        QStringLiteral(" ORDER BY ORDEN");
    auto filas = vb::Collection::create();
    if (!booConsultar(filas, sql, {}, kCargarObjetos)) return false;
    bool fallo = false;
    for (const QVariant& item : *filas) {
        const vb::CollectionPtr fila = vb::toCollection(item);
        auto def = std::make_shared<clsDefObjeto>();
        def->strNombre = columna(fila, "OBJETO");
        def->strDesCas = m_objGestorVariables.strReemplazarVariables(columna(fila, "DES_CAS"));
        def->strDesEus = m_objGestorVariables.strReemplazarVariables(columna(fila, "DES_EUS"));
        def->lngOrden = lngEntero(columna(fila, "ORDEN"), kCargarObjetos, fallo);
        // The fields are loaded before fallo is tested, so problems in them are reported even
        // after a bad ORDEN. A null result means failure and ends the load; an object without
        // field rows gets an empty collection and is accepted.
        const vb::CollectionPtr campos = colCargarCampos(def->strNombre);
        if (!campos) return false;
        def->colCampos = campos;
        if (fallo) continue;
        if (m_colObjetos->Exists(def->strNombre)) {
            avisar(QStringLiteral("El objeto ") + def->strNombre + QStringLiteral(" ya existe en la tabla de maestro ") +
                       tabla.toUpper() + QStringLiteral(" de la base de datos"),
                   kCargarObjetos);
            return false;
        }
        m_colObjetos->Add(QVariant::fromValue(def), def->strNombre);
    }
    return !fallo;
}

// Returns the fields of one object in ORDEN order, or null on a missing table, a failed query, a
// repeated field or a bad number. The object name is bound as a parameter after trimming and
// upper-casing, so quotes in it cannot break the SQL.
vb::CollectionPtr clsGestorErrores::colCargarCampos(const QString& p_strObjeto) {
    const QString objeto = p_strObjeto.trimmed().toUpper();
    const QString tabla = m_strTablaObjetos;
    if (!booTablaPresente(tabla, QStringLiteral("No existe la tabla de objetos "), kCargarCampos)) return nullptr;
    const QString sql = QStringLiteral("SELECT CAMPO, DES_CAS, DES_EUS, ORDEN FROM ") + tabla +
                        QStringLiteral(" WHERE OBJETO = ? ORDER BY ORDEN");
    auto filas = vb::Collection::create();
    if (!booConsultar(filas, sql, {objeto}, kCargarCampos)) return nullptr;
    auto campos = vb::Collection::create();
    bool fallo = false;
    for (const QVariant& item : *filas) {
        const vb::CollectionPtr fila = vb::toCollection(item);
        auto def = std::make_shared<clsDefCampo>();
        def->strNombre = columna(fila, "CAMPO");
        def->strDesCas = columna(fila, "DES_CAS");
        def->strDesEus = columna(fila, "DES_EUS");
        def->lngOrden = lngEntero(columna(fila, "ORDEN"), kCargarCampos, fallo);
        // There is no skip on fallo here: rows after a bad number are still checked for duplicates
        // and added, which does no harm because the whole collection is dropped at the end when
        // fallo is set.
        if (campos->Exists(def->strNombre)) {
            avisar(QStringLiteral("El campo ") + def->strNombre + QStringLiteral(" del objeto ") + objeto +
                       QStringLiteral(" ya existe en la tabla de objetos ") + tabla.toUpper() +
                       QStringLiteral(" de la base de datos"),
                   kCargarCampos);
            return nullptr;
        }
        campos->Add(QVariant::fromValue(def), def->strNombre);
    }
    return fallo ? nullptr : campos;
}
