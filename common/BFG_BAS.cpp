#include "common/BFG_BAS.h"

#include "common/MensajesPrograma.h"

#include "common/BFG_COL.h"
#include "common/BFG_STR.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/regional.h"
#include "platform/vb/variant.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <optional>
#include <utility>

namespace BFG_BAS {

namespace {

const QString kTituloConsulta = QStringLiteral("Consulta Base Datos");
constexpr long kObjetoNoEstablecido = 91;  // VB: object variable not set

// VB's writing of a number, with the decimal point put back in place of the
// regional separator: the text must read the same on every machine.
QString numeroBaseDatos(double numero) {
    return vb::CStr(numero).replace(vb::regional().decimal, QLatin1Char('.'));
}

QString fechaBaseDatos(const QDateTime& momento) {
    if (momento.time() == QTime(0, 0)) return momento.date().toString(QStringLiteral("yyyy-MM-dd"));
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList nombresCamposClave(const QString& camposClave) {
    auto partes = vb::Collection::create();
    BFG_STR::DescomponerCadena(camposClave, QStringLiteral(","), partes, 0, true, false);
    QStringList nombres;
    for (const QVariant& parte : *partes) {
        const QString nombre = parte.toString().trimmed();
        if (!nombre.isEmpty()) nombres << nombre;
    }
    return nombres;
}

// The text under a field of a row: the item itself, or the "VALOR" of a pair.
QString textoDeCampo(const vb::Collection& fila, const QString& campo) {
    const QVariant& item = fila.Item(campo);
    if (vb::isCollection(item)) return vb::toCollection(item)->Item("VALOR").toString();
    return item.toString();
}

QString claveDeFila(const vb::Collection& fila, const QStringList& camposClave) {
    QString clave;
    for (const QString& campo : camposClave) {
        const QString valor = textoDeCampo(fila, campo).toUpper().trimmed();
        clave = clave.isEmpty() ? valor : clave + QLatin1Char('_') + valor;
    }
    return clave;
}

// The fields' names as the rows are keyed by them, made once for all the rows.
QStringList nombresDeFila(const dao::Fields& campos) {
    QStringList nombres;
    nombres.reserve(campos.Count());
    for (int i = 0; i < campos.Count(); ++i) nombres << campos[i].Name().trimmed().toUpper();
    return nombres;
}

// The item under a field: its text, or the pair of its name and text.
QVariant itemDeCampo(const dao::Recordset& rs, int i, const QString& nombre, bool pares) {
    const QString texto = strValorTexto(rs.value(i));
    if (!pares) return texto;
    auto par = vb::Collection::create();
    par->reserve(2);
    par->Add(nombre, QStringLiteral("NOMBRE"));
    par->Add(texto, QStringLiteral("VALOR"));
    return vb::toVariant(par);
}

// The current row keyed by the fields' names. With a row already read as its
// model, the new row copies the model's keys (and the index made of them,
// shared until one of the rows changes its keys) and puts its own items in
// their places: keying every field of every row again cost more than reading
// the row.
vb::CollectionPtr filaActual(const dao::Recordset& rs, const QStringList& nombres, bool pares,
                             const vb::Collection* modelo) {
    if (modelo) {
        auto fila = vb::Collection::create(*modelo);
        for (int i = 0; i < nombres.size(); ++i) fila->Replace(qsizetype(i + 1), itemDeCampo(rs, i, nombres[i], pares));
        return fila;
    }
    auto fila = vb::Collection::create();
    fila->reserve(nombres.size());
    for (int i = 0; i < nombres.size(); ++i) {
        const QString& nombre = nombres[i];
        const QString texto = strValorTexto(rs.value(i));
        if (!pares) {
            fila->Add(texto, nombre);
            continue;
        }
        auto par = vb::Collection::create();
        par->reserve(2);
        par->Add(nombre, QStringLiteral("NOMBRE"));
        par->Add(texto, QStringLiteral("VALOR"));
        fila->Add(par, nombre);
    }
    return fila;
}

void leerFilas(dao::Recordset& rs, vb::Collection& filas, qint32 maximo, const QStringList& camposClave,
               bool pares) {
    const QStringList nombres = nombresDeFila(rs.Fields());
    qint32 leidas = 0;
    vb::CollectionPtr primera;
    while (!rs.Eof()) {
        ++leidas;
        const vb::CollectionPtr fila = filaActual(rs, nombres, pares, primera.get());
        if (!primera) primera = fila;
        filas.Add(fila, claveDeFila(*fila, camposClave));
        if (maximo > 0 && leidas == maximo) break;
        rs.MoveNext();
    }
}

// The rows of a query read as the engine hands them over, each cell made
// into its text once. The first row is keyed field by field (a repeated name
// raises as it would); the others are copies of a model of its keys alone,
// their items put in their places. Read into a collection of their own and
// put in `filas` after the query, so that dropping the old rows does not mix
// with the query's own work; rows read before a failure are kept, as rows
// added one by one would be.
void leerConsulta(dao::Database& db, const QString& sql, const QVariantList& parametros, vb::Collection& filas,
                  qint32 maximo, const QStringList& camposClave, bool pares) {
    vb::Collection nuevas;
    QStringList nombres;
    std::optional<vb::Collection> modelo;
    qint32 leidas = 0;
    QString texto;
    QVariant otro;
    const auto item = [&](const dao::RowCursor& rc, int i) -> QVariant {
        if (!rc.text(i, texto, otro)) texto = strValorTexto(otro);
        if (!pares) return std::exchange(texto, QString());
        auto par = vb::Collection::create();
        par->reserve(2);
        par->Add(nombres[i], QStringLiteral("NOMBRE"));
        par->Add(std::exchange(texto, QString()), QStringLiteral("VALOR"));
        return vb::toVariant(par);
    };
    try {
        db.ReadRows(sql, parametros, [&](const dao::RowCursor& rc) {
            vb::CollectionPtr fila;
            if (!modelo) {
                nombres.reserve(rc.columnCount());
                for (const QString& n : rc.names()) nombres << vb::lastingKey(n.trimmed().toUpper());
                fila = vb::Collection::create();
                fila->reserve(nombres.size());
                for (int i = 0; i < nombres.size(); ++i) fila->Add(item(rc, i), nombres[i]);
                modelo.emplace(*fila);
                for (qsizetype i = 1; i <= modelo->Count(); ++i) modelo->Replace(i, QVariant());
            } else {
                fila = vb::Collection::create(*modelo);
                for (int i = 0; i < nombres.size(); ++i) fila->Replace(qsizetype(i + 1), item(rc, i));
            }
            const QString clave = claveDeFila(*fila, camposClave);
            nuevas.Add(std::move(fila), clave);
            ++leidas;
            return !(maximo > 0 && leidas == maximo);
        });
    } catch (...) {
        filas = std::move(nuevas);
        throw;
    }
    filas = std::move(nuevas);
}

bool consultar(const DatabasePtr& db, const vb::CollectionPtr& filas, const QString& sql,
               const QVariantList& parametros, qint32 maximo, const QString& camposClave, bool pares,
               bool desplazable, const std::shared_ptr<dao::Recordset>& recordset) {
    const bool ok = ui::trapErrors(kTituloConsulta, false, [&] {
        const QStringList claves = nombresCamposClave(camposClave);
        if (!filas) throw vb::Error::standard(kObjetoNoEstablecido);
        if (!recordset) {
            // Read once, in order: each row as the engine hands it over, no
            // recordset kept (whether it could be scrolled changes nothing here).
            if (!db) {
                BFG_COL::VaciarColeccion(filas);
                throw vb::Error::standard(kObjetoNoEstablecido);
            }
            (void)desplazable;
            leerConsulta(*db, sql, parametros, *filas, maximo, claves, pares);
            return true;
        }
        BFG_COL::VaciarColeccion(filas);
        leerFilas(*recordset, *filas, maximo, claves, pares);
        return true;
    });
    return ok;
}

// A table or field name from the catalogue, as it can stand between brackets.
QString nombreEntreCorchetes(const QString& nombre) {
    if (nombre.contains(QLatin1Char(']')) || nombre.contains(QLatin1Char('[')))
        throw dao::jetError(dao::jet::InvalidArgument);
    return QLatin1Char('[') + nombre + QLatin1Char(']');
}

std::shared_ptr<dao::Database> abrir(const QString& ruta, bool exclusiva) {
    const dao::DBEngine motor;
    return motor.OpenDatabase(ruta, exclusiva, true);
}

void cerrar(const DatabasePtr& db) {
    try {
        if (db) db->Close();
    } catch (...) {
    }
}

}  // namespace

QString strValorTexto(const QVariant& valor) {
    if (vb::IsEmpty(valor) || vb::IsNull(valor)) return QString();
    switch (valor.typeId()) {
    case QMetaType::QString: return valor.toString();
    case QMetaType::Int: return QString::number(valor.toInt());
    case QMetaType::LongLong: return QString::number(valor.toLongLong());
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return numeroBaseDatos(valor.toDouble());
    case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return fechaBaseDatos(valor.toDateTime());
    case QMetaType::QTime: return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(valor.toByteArray());
    default: break;
    }
    if (valor.metaType() == QMetaType::fromType<vb::Currency>())
        return valor.value<vb::Currency>().toInvariantString();
    return vb::CStr(valor);
}

bool booConsultaBaseDatos(const DatabasePtr& db, const vb::CollectionPtr& filas, const QString& sql,
                          qint32 maximo, const QString& camposClave, bool pares, bool desplazable,
                          const std::shared_ptr<dao::Recordset>& recordset) {
    return consultar(db, filas, sql, {}, maximo, camposClave, pares, desplazable, recordset);
}

bool booConsultaBaseDatos(const DatabasePtr& db, const vb::CollectionPtr& filas, const QString& sql,
                          const QVariantList& parametros, qint32 maximo, const QString& camposClave, bool pares,
                          bool desplazable) {
    return consultar(db, filas, sql, parametros, maximo, camposClave, pares, desplazable, nullptr);
}

vb::CollectionPtr colConsultaDAO(const DatabasePtr& db, const QString& sql, qint32 maximo,
                                 const QString& camposClave, bool, bool pares, bool desplazable) {
    return colConsultaDAO(db, sql, QVariantList(), maximo, camposClave, pares, desplazable);
}

vb::CollectionPtr colConsultaDAO(const DatabasePtr& db, const QString& sql, const QVariantList& parametros,
                                 qint32 maximo, const QString& camposClave, bool pares, bool desplazable) {
    return ui::trapErrors(QStringLiteral("colConsultaDAO"), vb::CollectionPtr(), [&] {
        auto filas = vb::Collection::create();
        if (!booConsultaBaseDatos(db, filas, sql, parametros, maximo, camposClave, pares, desplazable))
            return vb::CollectionPtr();
        return filas;
    });
}

bool booDAO_ExisteRegistro(const DatabasePtr& db, const QString& tabla, const QString& campo,
                           const QVariant& valor, const CondicionFija& condicion) {
    return ui::trapErrors(QStringLiteral("booDAO_ExisteRegistro"), false, [&] {
        if (!db) throw vb::Error::standard(kObjetoNoEstablecido);
        // Names come from the catalogue (a missing one raises), never from the caller's text.
        const dao::TableDef definicion = db->TableDefs(tabla);
        const QString nombreCampo = nombreEntreCorchetes(definicion.Fields(campo).Name());
        QString sql = QStringLiteral("SELECT ") + nombreCampo + QStringLiteral(" FROM ") +
                      nombreEntreCorchetes(definicion.Name()) + QStringLiteral(" WHERE ") + nombreCampo +
                      QStringLiteral("=?");
        if (!condicion.vacia()) sql += QStringLiteral(" AND ") + condicion.texto();
        auto filas = vb::Collection::create();
        if (!booConsultaBaseDatos(db, filas, sql, QVariantList{valor})) return false;
        return filas->Count() > 0;
    });
}

bool booExisteRegistro(const QString& ruta, const QString& tabla, const QString& campo, const QVariant& valor,
                       const CondicionFija& condicion) {
    DatabasePtr db;
    const bool existe = ui::trapErrors(QStringLiteral("booExisteRegistro"), false, [&] {
        db = abrir(ruta, false);
        return booDAO_ExisteRegistro(db, tabla, campo, valor, condicion);
    });
    cerrar(db);
    return existe;
}

bool booComprobarBaseDatos(const QString& ruta, qint32& tipo, const QString& nombre) {
    DatabasePtr db;
    const bool existe = ui::trapErrors(QStringLiteral("Comprobar Base de Datos"), false, [&] {
        db = abrir(ruta, true);
        if (tipo == kTipoTabla) return booExisteTabla(db, nombre);
        if (tipo == kTipoConsulta) return booExisteConsulta(db, nombre);
        return false;
    });
    cerrar(db);
    return existe;
}

bool booExisteTabla(const DatabasePtr& db, const QString& nombre) {
    if (!db) return false;
    try {
        db->TableDefs(nombre);
        return true;
    } catch (...) {
        return false;
    }
}

bool booExisteConsulta(const DatabasePtr& db, const QString& nombre) {
    if (!db) return false;
    try {
        return db->QueryDefs(nombre) != nullptr;
    } catch (...) {
        return false;
    }
}

bool booPreguntarRecuperarSinInstalacion() {
    const QString texto = MensajesPrograma::texto(MensajesPrograma::Id::AnteriorNoInstalado);
    return ui::msgBox(texto, ui::Icon::Question, ui::Buttons::YesNo, QStringLiteral("Korvanko Foru Aldundia")) ==
           ui::Answer::Yes;
}

void AvisoBDAnteriorNoCorresponde() {
    ui::msgBox(MensajesPrograma::texto(MensajesPrograma::Id::AnteriorNoCorresponde), ui::Icon::Information,
               ui::Buttons::OK, QStringLiteral("Korvanako Foru Aldundia"));
}

}  // namespace BFG_BAS
