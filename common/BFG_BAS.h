#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstddef>
#include <memory>

class QWidget;

namespace dao {
class Database;
class Recordset;
}  // namespace dao

// Database queries handed back as keyed collections of texts, so that callers
// never hold a recordset, and the small catalogue tests built on them.
//
// Rows: one item per row in the recordset's order, each a collection with one
// item per field keyed by the field's name upper-cased and trimmed. A value is
// its text in the database form (see strValorTexto); Null is "". In the pairs
// layout each field's item is a collection {"NOMBRE": name, "VALOR": text}.
//
// The query procedures trap their own errors: a box with the description and
// the information icon, then failure.
namespace BFG_BAS {

using DatabasePtr = std::shared_ptr<dao::Database>;

// A database value as text, whatever the machine's locale or regional settings:
// Null and Empty "", numbers with a "." decimal point and no grouping (up to 15
// significant digits, as VB writes them), dates "yyyy-MM-dd" (with
// " HH:mm:ss" when there is a time of day), Booleans "True"/"False". These are
// the database forms that the value conversions (FCC) read back.
QString strValorTexto(const QVariant& valor);

// Empties `filas` and fills it with the rows of the query. `parametros` are
// bound in order to the query's "?" marks. `maximo` of 0 or less reads every
// row. `camposClave`: field names separated by commas; each row is added under
// their values upper-cased and trimmed, joined by "_" (an empty key: no key).
// `pares` asks for the pairs layout; `desplazable` for a plain snapshot (else
// read-only, forward-only). When `recordset` is given it is read from its
// current position instead of opening one, and left open.
// False after a failure (box "Consulta Base Datos"); rows read before it stay.
bool booConsultaBaseDatos(const DatabasePtr& db, const vb::CollectionPtr& filas, const QString& sql,
                          qint32 maximo = 0, const QString& camposClave = QString(), bool pares = false,
                          bool desplazable = false, const std::shared_ptr<dao::Recordset>& recordset = nullptr);
bool booConsultaBaseDatos(const DatabasePtr& db, const vb::CollectionPtr& filas, const QString& sql,
                          const QVariantList& parametros, qint32 maximo = 0,
                          const QString& camposClave = QString(), bool pares = false, bool desplazable = false);

// The rows as a new collection, or nullptr when the query failed (box
// "colConsultaDAO" for what fails outside the query). `sinEfecto` is kept for
// the callers that pass it; it changes nothing.
vb::CollectionPtr colConsultaDAO(const DatabasePtr& db, const QString& sql, qint32 maximo = 0,
                                 const QString& camposClave = QString(), bool sinEfecto = true,
                                 bool pares = false, bool desplazable = false);
vb::CollectionPtr colConsultaDAO(const DatabasePtr& db, const QString& sql, const QVariantList& parametros,
                                 qint32 maximo = 0, const QString& camposClave = QString(),
                                 bool pares = false, bool desplazable = false);

// An extra condition of an existence check. It can only be made from a text
// written in the program itself (a literal), never from text that came from
// outside: values always travel as bound parameters.
class CondicionFija {
public:
    CondicionFija() = default;
    template <std::size_t N>
    consteval CondicionFija(const char (&texto)[N]) : m_texto(texto) {}
    QString texto() const { return QString::fromUtf8(m_texto); }
    bool vacia() const { return m_texto[0] == '\0'; }

private:
    const char* m_texto = "";
};

// True when `tabla` has a row whose `campo` equals `valor` (bound as a
// parameter) and which meets the extra condition. The table and the field must
// be in the database's catalogue. Failures: box "booDAO_ExisteRegistro", false.
bool booDAO_ExisteRegistro(const DatabasePtr& db, const QString& tabla, const QString& campo,
                           const QVariant& valor, const CondicionFija& condicion = CondicionFija());
// The same on the database at `ruta`, opened shared and read-only for the test.
// Failures: box "booExisteRegistro", false.
bool booExisteRegistro(const QString& ruta, const QString& tabla, const QString& campo, const QVariant& valor,
                       const CondicionFija& condicion = CondicionFija());

// Kinds of booComprobarBaseDatos.
constexpr qint32 kTipoTabla = 1;
constexpr qint32 kTipoConsulta = 2;
// Opens the database at `ruta` exclusively and read-only and tells whether it
// holds a table (kind 1) or a stored query (kind 2) called `nombre`; any other
// kind gives false. A database that cannot be opened (in use, for instance) is
// reported in a box "Comprobar Base de Datos".
bool booComprobarBaseDatos(const QString& ruta, qint32& tipo, const QString& nombre);
// Whether the database's tables, or its stored queries, have an entry of that
// name. No message.
bool booExisteTabla(const DatabasePtr& db, const QString& nombre);
bool booExisteConsulta(const DatabasePtr& db, const QString& nombre);

// The two questions of the recovery of the previous year's data.
bool booPreguntarRecuperarSinInstalacion();
void AvisoBDAnteriorNoCorresponde();

// Records, in `estado`, the name, array index (-1 when none; dynamic property
// "Index") and enabled state of every named control of the window, then
// disables them when `deshabilitar`. RestaurarEstadoControles gives each
// recorded control that still exists its recorded state.
void GuardarEstadoControles(QWidget* ventana, const vb::CollectionPtr& estado, bool deshabilitar);
void RestaurarEstadoControles(QWidget* ventana, const vb::CollectionPtr& estado);

}  // namespace BFG_BAS
