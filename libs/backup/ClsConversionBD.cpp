#include "libs/backup/ClsConversionBD.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "common/Sustitucion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QDebug>
#include <QFileInfo>

#include <map>

namespace {

using Msg = MensajesPrograma::Id;

// Said in the language the program speaks now.
QString tituloTranspasar() { return MensajesPrograma::texto(Msg::TituloTransferencia); }
QString tituloVersion() { return MensajesPrograma::texto(Msg::TituloVersionBD); }

void caja(const QString& texto, const QString& titulo = QString()) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

QString corchetes(const QString& nombre) { return QLatin1Char('[') + nombre + QLatin1Char(']'); }

// The copy is held from the moment it exists until it is renamed in or removed:
// no tidy of another workstation takes it for a left one.
QString strCopia(const QString& origen, const QString& junto, win::WorkFileHold& sujeto) {
    QString error;
    const QString copia = Sustitucion::strCopiaJunto(origen, junto, &error, &sujeto);
    if (copia.isEmpty() && !error.isEmpty()) caja(error, tituloTranspasar());
    return copia;
}

qint32 versionDe(dao::Database& bd) {
    auto rs = bd.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) FROM T_VERSION"), dao::dbOpenSnapshot,
                               dao::dbReadOnly | dao::dbForwardOnly);
    const QVariant valor = rs->Eof() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    bool ok = false;
    const qint32 version = valor.toInt(&ok);
    // MAX over no rows gives no value, which no number can be made of.
    if (!ok) throw vb::Error::standard(13);
    return version;
}

bool booVersionLegible(dao::Database& bd) {
    try {
        versionDe(bd);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

// What a database is made of, keyed by kind and upper-cased name: each table's
// columns as the engine describes them, each index, view and trigger by its
// statement (the indexes a table's constraints make, by name alone).
std::map<QString, QString> esquemaDe(dao::Database& bd) {
    std::map<QString, QString> esquema;
    QStringList tablas;
    auto rs = bd.OpenRecordset(QStringLiteral("SELECT type, name, sql FROM sqlite_master"), dao::dbOpenSnapshot,
                               dao::dbReadOnly | dao::dbForwardOnly);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString tipo = rs->value(0).toString();
        const QString nombre = rs->value(1).toString();
        if (tipo == u"table") {
            // The engine's own tables (sequences, statistics) hold no definitions.
            if (!nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) tablas << nombre;
            continue;
        }
        esquema[tipo + QLatin1Char(' ') + nombre.toUpper()] = rs->value(2).toString().simplified();
    }
    rs->Close();
    for (const QString& tabla : std::as_const(tablas)) {
        QStringList columnas;
        auto c = bd.OpenRecordset(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                                  {tabla}, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        for (; !c->Eof(); c->MoveNext()) {
            QStringList partes;
            for (int i = 0; i < 5; ++i) partes << c->value(i).toString();
            columnas << partes.join(QLatin1Char(' ')).toUpper();
        }
        c->Close();
        columnas.sort();
        esquema[QStringLiteral("table ") + tabla.toUpper()] = columnas.join(QLatin1Char(';'));
    }
    return esquema;
}

QString strClase(const QString& clave) {
    const QString tipo = clave.section(QLatin1Char(' '), 0, 0);
    const QString nombre = clave.section(QLatin1Char(' '), 1);
    const Msg clase = tipo == u"table"   ? Msg::ClaseTabla
                      : tipo == u"view"  ? Msg::ClaseConsulta
                      : tipo == u"index" ? Msg::ClaseIndice
                                         : Msg::ClaseDesencadenador;
    return MensajesPrograma::texto(clase, {nombre});
}

// The first difference between two schemas, or nothing.
QString strDiferencia(const std::map<QString, QString>& bd, const std::map<QString, QString>& modelo) {
    for (const auto& [clave, definicion] : bd) {
        const auto otra = modelo.find(clave);
        if (otra == modelo.end()) return MensajesPrograma::texto(Msg::Sobra, {strClase(clave)});
        if (otra->second != definicion)
            return MensajesPrograma::texto(
                clave.startsWith(QLatin1String("table")) || clave.startsWith(QLatin1String("view")) ? Msg::EsDistinta
                                                                                                    : Msg::EsDistinto,
                {strClase(clave)});
    }
    for (const auto& [clave, definicion] : modelo)
        if (!bd.count(clave)) return MensajesPrograma::texto(Msg::Falta, {strClase(clave)});
    return QString();
}

}  // namespace

std::optional<qint32> ClsConversionBD::optVersionLegible(const QString& p_strBD) {
    std::optional<vb::Error> error;
    return optVersionLegible(p_strBD, error);
}

std::optional<qint32> ClsConversionBD::optVersionLegible(const QString& p_strBD, std::optional<vb::Error>& error) {
    error.reset();
    if (!QFileInfo(BFG_FIC::strRutaSistema(p_strBD)).isFile()) return std::nullopt;
    try {
        auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(p_strBD), false, true);
        bd->DistrustSchema();
        if (!bd->hasTableDef(QStringLiteral("T_VERSION"))) return std::nullopt;
        return versionDe(*bd);
    } catch (const vb::Error& e) {
        error = e;
        return std::nullopt;
    }
}

bool ClsConversionBD::booEsBaseDelPrograma(const QString& p_strBD, const QString& p_strModelo,
                                           QString& motivo) const {
    return booEsBaseDelPrograma(p_strBD, nullptr, p_strModelo, motivo);
}

bool ClsConversionBD::booEsBaseDelPrograma(const QString& p_strBD, dao::Database* modelo,
                                           const QString& rutaModelo, QString& motivo) const {
    try {
        std::map<QString, QString> esperado;
        if (!strPlantilla.isEmpty() || !modelo) {
            const QString ruta = strPlantilla.isEmpty() ? rutaModelo : strPlantilla;
            auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(ruta), false, true);
            esperado = esquemaDe(*bd);
            bd->Close();
        } else {
            esperado = esquemaDe(*modelo);
        }
        auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(p_strBD), false, true);
        bd->DistrustSchema();
        motivo = strDiferencia(esquemaDe(*bd), esperado);
        bd->Close();
    } catch (const vb::Error& e) {
        // The engine's words, with its paths, are for the log; the user reads ours.
        motivo = MensajesPrograma::texto(Msg::EstructuraIlegible);
        qWarning().noquote() << QStringLiteral("%1 [%2: %3]").arg(motivo, p_strBD, e.description());
    }
    return motivo.isEmpty();
}

bool ClsConversionBD::booAgregarTabla(const QString& p_strTabla, bool p_booTraspasarDatos) {
    const QString nombre = p_strTabla.toUpper().trimmed();
    booTransferirTodas = false;
    if (booTablaConsignada(nombre)) {
        caja(vb::Error::standard(457).description(), QStringLiteral("booAgregarTabla"));
        ui::msgBox(QStringLiteral("Nombre de Tabla repetido '") + nombre + QStringLiteral("'."));
        return false;
    }
    m_tablas.append({nombre, p_booTraspasarDatos});
    return true;
}

bool ClsConversionBD::booTablaConsignada(const QString& nombre) const {
    const QString buscado = nombre.toUpper().trimmed();
    for (const Tabla& t : m_tablas)
        if (t.nombre == buscado) return true;
    return false;
}

std::optional<qint32> ClsConversionBD::optVersionBD(const QString& p_strBD) {
    if (!QFileInfo(BFG_FIC::strRutaSistema(p_strBD)).isFile()) return std::nullopt;
    try {
        auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(p_strBD), false, true);
        if (!bd->hasTableDef(QStringLiteral("T_VERSION"))) return std::nullopt;
        try {
            return versionDe(*bd);
        } catch (const vb::Error& e) {
            if (e.number() == 13) return 0;
            throw;
        }
    } catch (const vb::Error& e) {
        // A link or a foreign file at the database's names is said as such:
        // it is not a database that is missing or in use.
        if (dao::isNotProgramFile(e))
            caja(dao::hasOtherName(e)
                     ? ErrorFichero::strOtroNombre(dao::notProgramFilePath(e), BotonesEstandar::strIdiomaInstalado())
                     : ErrorFichero::strNoEsDelPrograma(dao::notProgramFilePath(e), BotonesEstandar::strIdiomaInstalado()),
                 tituloVersion());
        return std::nullopt;
    }
}

qint32 ClsConversionBD::lngVersionBD(const QString& p_strBD) {
    if (!BFG_FIC::booExisteFichero(p_strBD)) {
        caja(MensajesPrograma::texto(Msg::BDVersionNoEncontrada, {p_strBD}), tituloVersion());
        return 0;
    }
    return ui::trapErrors(tituloVersion(), qint32(0), [&] {
        auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(p_strBD), false, true);
        return versionDe(*bd);
    });
}

qint32 ClsConversionBD::lngVersionDe(dao::Database& bd) {
    return ui::trapErrors(tituloVersion(), qint32(0), [&] { return versionDe(bd); });
}

// The state of one transfer: what must be released whatever happens.
struct ClsConversionBD::Operacion {
    QString origen, destino, intermedia, copia;
    win::WorkFileHold sujeto;            // the copy, held while it is made and filled
    std::shared_ptr<dao::Database> uso;  // the destination, held exclusively
    bool fallo = false;
    bool hecho = false;

    ~Operacion() {
        if (uso) uso->Close();
        if (!copia.isEmpty()) Sustitucion::BorrarCopia(copia, sujeto);
        if (!intermedia.isEmpty()) BFG_FIC::booBorrarFichero(intermedia);
    }

    // Another process with the destination open could write into the file being
    // replaced, or lose its writes with it: the destination is taken for this
    // process alone, or the transfer is refused naming it.
    bool booTomarDestino() {
        uso.reset();
        if (!QFileInfo(BFG_FIC::strRutaSistema(destino)).isFile()) return true;
        try {
            uso = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(destino), true, false);
        } catch (const vb::Error& e) {
            if (e.number() != dao::jet::DatabaseInUse) return true;  // the later steps report what it is
            caja(MensajesPrograma::texto(Msg::BDAbiertaNoSustituible, {destino}), tituloTranspasar());
            return false;
        }
        return true;
    }
};

bool ClsConversionBD::booTranspasarDatos(const QString& p_strBD_Origen, const QString& p_strBD_Destino) {
    Operacion op;
    op.origen = p_strBD_Origen;
    op.destino = p_strBD_Destino;
    if (op.origen.isEmpty()) {
        caja(QStringLiteral("Debe establecer el parametro 'strBD_Origen'."));
        op.fallo = true;
    }
    if (op.destino.isEmpty()) {
        caja(QStringLiteral("Debe establecer el parametro 'strBD_Destino'."));
        op.fallo = true;
    }
    if (!op.fallo && !op.booTomarDestino()) return false;

    if (!op.fallo) {
        // A version that cannot be read equals none: such a file never
        // replaces the destination whole.
        const qint32 vOrigen = lngVersionBD(op.origen);
        const qint32 vDestino = op.uso ? lngVersionDe(*op.uso) : lngVersionBD(op.destino);
        const bool legibles = optVersionLegible(op.origen).has_value() &&
                              (op.uso ? booVersionLegible(*op.uso) : optVersionLegible(op.destino).has_value());
        if (legibles && vOrigen == vDestino) {
            // Only a database made exactly as the program makes its own may
            // replace it whole: nothing the program does not define comes in.
            QString motivo;
            if (!booEsBaseDelPrograma(op.origen, op.uso.get(), op.destino, motivo)) {
                caja(MensajesPrograma::texto(Msg::BDNoEsDeEstePrograma, {op.origen, motivo}), tituloTranspasar());
                op.fallo = true;
            } else {
                op.copia = strCopia(op.origen, op.destino, op.sujeto);
                op.fallo = op.copia.isEmpty() || !booReemplazar(op.copia, op.destino, &op.sujeto);
            }
            op.hecho = true;
        }
    }
    if (!op.hecho && objConversorPersonalizado) {
        const QString destinoAntes = op.destino;
        const bool completo = ui::trapErrors(tituloTranspasar(), false, [&] {
            return objConversorPersonalizado->booTraspasarDatos(*this, op.origen, op.destino, op.intermedia,
                                                                 op.fallo);
        });
        if (completo && op.intermedia.isEmpty()) op.hecho = true;
        if (completo && !op.intermedia.isEmpty()) op.origen = op.intermedia;
        if (op.destino != destinoAntes && !op.booTomarDestino()) op.fallo = true;
    }
    if (!op.hecho) {
        if (!op.fallo) op.fallo = !booComprobarTablas(op.uso.get(), op.destino);
        if (!op.fallo) {
            op.copia = strCopia(op.destino, op.destino, op.sujeto);
            op.fallo = op.copia.isEmpty();
        }
        if (!op.fallo) op.fallo = !booCopiarRegistros(op.origen, op.copia);
        if (!op.fallo) op.fallo = !booReemplazar(op.copia, op.destino, &op.sujeto);
    }
    return !op.fallo;
}

bool ClsConversionBD::booComprobarTablas(dao::Database* destino, const QString& ruta) {
    if (!BFG_FIC::booExisteFichero(ruta)) {
        ui::msgBox(MensajesPrograma::texto(Msg::FicheroNoEncontrado, {ruta}), ui::Icon::Information, ui::Buttons::OK,
                   tituloTranspasar());
        return false;
    }
    return ui::trapErrors(tituloTranspasar(), false, [&] {
        // A destination that could not be held is no database at all: opening it says why.
        std::shared_ptr<dao::Database> propia;
        if (!destino) propia = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(ruta), false, false);
        dao::Database& bd = destino ? *destino : *propia;
        if (booTransferirTodas) return true;
        qsizetype cuenta = 0;
        for (const dao::TableDef& t : bd.TableDefs()) {
            const QString nombre = t.Name().toUpper().trimmed();
            if (nombre.startsWith(QLatin1String("MSYS"))) continue;
            ++cuenta;
            if (!booTablaConsignada(nombre)) {
                ui::msgBox(MensajesPrograma::texto(Msg::TablaNoEncontrada, {nombre}), ui::Icon::Information,
                           ui::Buttons::OK, tituloTranspasar());
                return false;
            }
        }
        if (cuenta != m_tablas.size()) {
            ui::msgBox(MensajesPrograma::texto(Msg::NumeroTablasDistinto,
                                               {QString::number(cuenta), QString::number(m_tablas.size())}),
                       ui::Icon::Information, ui::Buttons::OK, tituloTranspasar());
            return false;
        }
        return true;
    });
}

// The copy's data tables are emptied and refilled from the origin in one
// transaction, each column named from the origin so that they pair by name and
// the columns the origin lacks take their defaults.
bool ClsConversionBD::booCopiarRegistros(const QString& origen, const QString& copia) {
    return ui::trapErrors(MensajesPrograma::texto(Msg::TituloTransferencia), false, [&] {
        if (!QFileInfo(BFG_FIC::strRutaSistema(origen)).isFile())
            throw dao::jetError(dao::jet::FileNotFound, origen);
        auto bd = dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(copia), false, false);
        // The origin may come from outside (a backup): its schema gets no trust.
        bd->DistrustSchema();
        bd->Execute(QStringLiteral("ATTACH DATABASE ? AS origen"),
                    {dao::DBEngine::enginePath(BFG_FIC::strRutaSistema(origen))});
        bd->BeginTrans();
        try {
            for (const Tabla& t : m_tablas)
                if (t.datos) bd->Execute(QStringLiteral("DELETE FROM main.") + corchetes(t.nombre));
            for (const Tabla& t : m_tablas)
                if (t.datos) CopiarTabla(*bd, t.nombre);
            bd->CommitTrans();
        } catch (...) {
            bd->Rollback();
            throw;
        }
        bd->Execute(QStringLiteral("DETACH DATABASE origen"));
        bd->Close();
        return true;
    });
}

void ClsConversionBD::CopiarTabla(dao::Database& copia, const QString& tabla) {
    QStringList columnas;
    auto rs = copia.OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info(?, 'origen')"), {tabla},
                                  dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
    for (; !rs->Eof(); rs->MoveNext()) columnas << corchetes(rs->Fields(0).Value().toString());
    rs->Close();
    if (columnas.isEmpty())
        throw vb::Error(3078, QStringLiteral("No se encuentra la tabla '") + tabla +
                                  QStringLiteral("' en la base de datos de origen."));
    const QString lista = columnas.join(QStringLiteral(", "));
    copia.Execute(QStringLiteral("INSERT INTO main.") + corchetes(tabla) + QStringLiteral(" (") + lista +
                  QStringLiteral(") SELECT ") + lista + QStringLiteral(" FROM origen.") + corchetes(tabla));
}

bool ClsConversionBD::booReemplazar(const QString& nueva, const QString& destino, win::WorkFileHold* sujeto) {
    QString error;
    strConservada.clear();
    if (Sustitucion::booSustituir(nueva, destino, conservarDestino, &error, sujeto, &strConservada)) {
        // Renamed in, it is the database: its hold goes before the engine opens it here.
        if (sujeto) sujeto->release();
        return true;
    }
    caja(error, tituloTranspasar());
    return false;
}
