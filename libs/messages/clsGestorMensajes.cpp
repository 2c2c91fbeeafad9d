/*
 * Serves message texts in two languages from a database, looked up by group and numeric code.
 * Starting up connects, then loads one global and one local group whole into memory; a request for
 * either group is answered from there, and a request for another group goes through a bounded
 * cache and, on a miss, a query for a single message. Variables are replaced in a text as it is
 * read, so the variables have to be set before the tables load. Database errors are trapped inside
 * the public calls, which then give false or an empty text.
 */
#include "libs/messages/clsGestorMensajes.h"

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/dao/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

#include <QRegularExpression>

namespace {

constexpr int kSoloAvanceLectura = dao::dbForwardOnly | dao::dbReadOnly;

// A table or column name a caller may have changed: only a plain identifier
// goes into the statement.
const QString& strIdentificador(const QString& nombre) {
    // Names are joined into the SQL because a parameter can stand only for a value. MSG_1 passes;
    // "A B" or "1A" raises a syntax error before any query runs.
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!simple.match(nombre).hasMatch()) throw dao::jetError(dao::jet::SyntaxError, nombre);
    return nombre;
}

// A text column as VB reads it into a String: Null cannot be one.
QString strTexto(const QVariant& valor) {
    if (vb::IsNull(valor)) throw vb::Error::standard(vb::err::InvalidUseOfNull);
    return vb::CStr(valor);
}

}  // namespace

// Loading a row always goes through the variables object, so one exists from the start;
// booInicializar replaces it only for a positive year.
clsGestorMensajes::clsGestorMensajes() : objGestorVariables(std::make_unique<clsGestorVariables>()) {}

clsGestorMensajes::~clsGestorMensajes() { CerrarServidor(); }

void clsGestorMensajes::CerrarServidor() {
    try {
        if (dbMensajes) dbMensajes->Close();
    } catch (...) {
        // Nothing open: nothing to close.
    }
    // Reset even when Close throws, so a null pointer is the one sign of being disconnected that
    // the queries test.
    dbMensajes.reset();
}

// The former connection is dropped first: if opening fails, the object stays disconnected rather
// than on the old database. The flags ask for shared, read-only access.
bool clsGestorMensajes::booConectarServidor(const QString& ruta) {
    CerrarServidor();
    return ui::trapErrors(QStringLiteral("Conectar Servidor de Mensajes"), false, [&] {
        dbMensajes = dao::DBEngine().OpenDatabase(ruta, false, true);
        return true;
    });
}

QString clsGestorMensajes::strConsulta(bool conCodigo) const {
    QString sql = QStringLiteral("SELECT * FROM ") + strIdentificador(m_strTabla) + QStringLiteral(" WHERE ") +
                  strIdentificador(m_strCampoObjeto) + QStringLiteral("=?");
    if (conCodigo) sql += QStringLiteral(" AND ") + strIdentificador(m_strCampoCodigo) + QStringLiteral("=?");
    // Read as names too: a column name that is not in the table fails each row.
    strIdentificador(m_strCampoCas);
    strIdentificador(m_strCampoEus);
    return sql;
}

bool clsGestorMensajes::booInicializar(const QString& p_strBaseDatos, const QString& p_strTablaGlobal,
                                       const QString& p_strTablaLocal, qint32 p_lngEjercicio) {
    return ui::trapErrors(QStringLiteral("Inicializar gestor Mensajes"), false, [&] {
        const QString global = p_strTablaGlobal.trimmed().toUpper();
        const QString local = p_strTablaLocal.trimmed().toUpper();
        // Done ahead of the loads, which store texts with their variables already replaced. With
        // zero or a negative year the existing variables are kept.
        if (p_lngEjercicio > 0) {
            objGestorVariables = std::make_unique<clsGestorVariables>();
            objGestorVariables->booAgregarVariable(QStringLiteral("EJERCICIO"), QString::number(p_lngEjercicio));
        }
        if (!booConectarServidor(p_strBaseDatos)) return false;
        // One unreadable row in the global group is enough to stop here, before the local group is
        // loaded.
        if (!booCargarTabla(global, objTablaGlobal)) return false;
        if (!booCargarTabla(local, objTablaLocal)) return false;
        // Cached texts hold the database and variables of the moment they were read.
        colCache.Clear();
        return true;
    });
}

// Replaces the table's contents with the rows of one group. A group without rows gives an empty
// table and true; if the second of three rows has a Null text, the first and third are still added
// and the result is false.
bool clsGestorMensajes::booCargarTabla(const QString& grupo, clsTablaMensajes& tabla) {
    tabla.Inicializar();
    // The name is set before the query, which takes its parameter from it.
    tabla.strNombre(grupo.trimmed().toUpper());
    bool todo = true;
    std::shared_ptr<dao::Recordset> rs;
    const bool abierta = ui::trapErrors(QStringLiteral("Cargar Tabla"), false, [&] {
        if (!dbMensajes) throw dao::jetError(dao::jet::ObjectClosed);
        // Counted before opening, so a query that fails to open counts too.
        ++m_lngConsultas;
        rs = dbMensajes->OpenRecordset(strConsulta(false), {tabla.strNombre()}, dao::dbOpenSnapshot, kSoloAvanceLectura);
        return true;
    });
    if (!abierta) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        // A row that cannot be read is shown and passed over; the next is read.
        const bool fila = ui::trapErrors(QStringLiteral("Cargar Tabla"), false, [&] {
            const qint32 codigo = vb::CLng(rs->value(m_strCampoCodigo));
            const QString cas = objGestorVariables->strReemplazarVariables(strTexto(rs->value(m_strCampoCas)));
            const QString eus = objGestorVariables->strReemplazarVariables(strTexto(rs->value(m_strCampoEus)));
            return tabla.booAgregarMensaje(codigo, cas, eus);
        });
        todo = todo && fila;
    }
    rs->Close();
    return todo;
}

bool clsGestorMensajes::booCargarTablaMensajes(const QString& p_strNombre) {
    const QString nombre = p_strNombre.trimmed().toUpper();
    if (nombre.isEmpty()) return false;
    // The group already held is not queried again, so later changes in its rows are not picked up
    // here.
    if (nombre == objTablaLocal.strNombre()) return true;
    return booCargarTabla(nombre, objTablaLocal);
}

QString clsGestorMensajes::strMensaje(const QString& p_strObjeto, qint32 p_lngCodigo, const QString& p_strIdioma) {
    QString texto;
    ui::trapErrorsVoid(QStringLiteral("Obtener Mensaje"), [&] {
        const QString grupo = p_strObjeto.trimmed().toUpper();
        const QString idioma = clsTablaMensajes::strLetraIdioma(p_strIdioma);
        // The global group wins if both tables bear the same name. A code absent from a loaded
        // table is not looked for in the database.
        if (grupo == objTablaGlobal.strNombre()) {
            texto = objTablaGlobal.strMensaje(p_lngCodigo, idioma);
        } else if (grupo == objTablaLocal.strNombre()) {
            texto = objTablaLocal.strMensaje(p_lngCodigo, idioma);
        } else {
            texto = strMensajeInmediato(grupo, p_lngCodigo, idioma);
        }
    });
    return texto.trimmed();
}

QString clsGestorMensajes::strMensajeInmediato(const QString& p_strObjeto, qint32 p_lngCodigo,
                                               const QString& p_strIdioma) {
    const QString grupo = p_strObjeto.trimmed().toUpper();
    const QString idioma = p_strIdioma.trimmed().toUpper();
    QString texto = strBuscarCache(grupo, p_lngCodigo, idioma);
    // Empty means a miss, whether the key is absent or its text is blank.
    if (!texto.isEmpty()) return texto;
    return ui::trapErrors(QStringLiteral("Mensaje Inmediato"), QString(), [&] {
        if (!dbMensajes) throw dao::jetError(dao::jet::ObjectClosed);
        ++m_lngConsultas;
        auto rs = dbMensajes->OpenRecordset(strConsulta(true), {grupo, p_lngCodigo}, dao::dbOpenSnapshot,
                                            kSoloAvanceLectura);
        if (!rs->Eof()) {
            // Only "E" selects this column; any other language, an empty one included, gets the
            // other.
            const QString columna = idioma == QLatin1String("E") ? m_strCampoEus : m_strCampoCas;
            texto = objGestorVariables->strReemplazarVariables(strTexto(rs->value(columna)));
        }
        rs->Close();
        // A message that is not found is not remembered, so asking again runs the query again.
        if (!texto.isEmpty()) AgregarCache(grupo, p_lngCodigo, idioma, texto);
        return texto.trimmed();
    });
}

QString clsGestorMensajes::strClaveCache(const QString& grupo, qint32 codigo, const QString& idioma) {
    return (grupo.trimmed().toUpper() + QLatin1Char('_') + clsTablaMensajes::strCodigo(codigo) + QLatin1Char('_') +
            idioma.trimmed().toUpper())
        .trimmed()
        .toUpper();
}

QString clsGestorMensajes::strBuscarCache(const QString& grupo, qint32 codigo, const QString& idioma) const {
    const auto texto = colCache.find(strClaveCache(grupo, codigo, idioma));
    return texto ? texto->toString().trimmed() : QString();
}

void clsGestorMensajes::AgregarCache(const QString& grupo, qint32 codigo, const QString& idioma, const QString& texto) {
    try {
        // Collections count from 1 and new items go last, so the full cache drops the text added
        // earliest, however often it has been read.
        if (colCache.Count() == kMaximoCache) colCache.Remove(1);
        colCache.Add(texto.trimmed(), strClaveCache(grupo, codigo, idioma));
    } catch (const vb::Error&) {
        // A key already there (a text that trims to nothing): nothing is added.
    }
}
