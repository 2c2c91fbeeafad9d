/*
 * Keeps this workstation's rows in the BLOQUEOS table in step with m_mias, the set of values it
 * holds. insertar writes a row under titular, the place and the life joined by a blank, and then
 * records the value; soltar deletes by that same text, mudar rewrites it for a new place, and
 * probar checks the set against the table. Rows of the object PUESTO are left out of the releases,
 * the move and the proof. Engine errors pass through insertar and probar, while titularDe, soltar
 * and mudar catch them.
 */
#include "main/shell/TenenciasPuesto.h"

#include "platform/dao/database.h"
#include "platform/vb/error.h"

#include <QHash>
#include <QRandomGenerator>

namespace {

const QString kPuesto = QStringLiteral("PUESTO");
// Both deletes in soltar start from this text, so its two parameters, the holder and PUESTO, must
// come first in every value list.
const QString kTabla = QStringLiteral("DELETE FROM BLOQUEOS WHERE USUARIO=? AND OBJETO<>?");

QString normalizar(const QString& texto) { return texto.trimmed().toUpper(); }

// At most this many values named in one statement (two parameters each).
constexpr qsizetype kPorSentencia = 200;

}  // namespace

TenenciasPuesto::TenenciasPuesto() {
    // Twelve letters and digits from the system's random source: no other
    // workstation's life, now or later, draws the same.
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QRandomGenerator* azar = QRandomGenerator::system();
    // bounded(36) gives 0 to 35, so the array's closing null is never drawn.
    for (int i = 0; i < 12; ++i) m_vida += QLatin1Char(kLetras[azar->bounded(36)]);
}

QString TenenciasPuesto::titular(const QString& puesto) const { return puesto + u' ' + m_vida; }

QString TenenciasPuesto::puestoDe(const QString& usuario) {
    return usuario.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

QString TenenciasPuesto::vidaDe(const QString& usuario) {
    return usuario.section(u' ', 1, 1, QString::SectionSkipEmpty);
}

bool TenenciasPuesto::esMia(const QString& usuario) const {
    // The life is twelve characters long, so a row without one never counts as this workstation's.
    return vidaDe(usuario).compare(m_vida, Qt::CaseInsensitive) == 0;
}

TenenciasPuesto::Par TenenciasPuesto::par(const QString& objeto, const QString& valor) {
    const QString v = normalizar(valor);
    // An object " renta " with a blank value becomes ("RENTA", "-"); only the value gets the dash.
    return {normalizar(objeto), v.isEmpty() ? QStringLiteral("-") : v};
}

QString TenenciasPuesto::titularDe(dao::Database& bd, const Par& par) {
    try {
        auto rs = bd.OpenRecordset(QStringLiteral("SELECT USUARIO FROM BLOQUEOS WHERE OBJETO=? AND VALOR=?"),
                                   {par.first, par.second}, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        if (rs->RecordCount() < 1) return QString();
        return rs->Fields(0).Value().toString();
    } catch (const vb::Error&) {
        // A failed read gives the same empty text as a missing row.
        return QString();
    }
}

void TenenciasPuesto::insertar(dao::Database& bd, const QString& puesto, const Par& par) {
    bd.Execute(QStringLiteral("INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO)  VALUES (?,?,?)"),
               {par.first, par.second, titular(puesto)}, dao::dbFailOnError);
    // Reached only when the insert did not raise, so a refused value is not recorded as held.
    m_mias.insert(par);
}

bool TenenciasPuesto::soltar(dao::Database* bd, const QString& puesto,
                             const std::function<bool(const Par&)>& cuales) {
    QList<Par> idas, quedan;
    for (const Par& p : std::as_const(m_mias)) {
        // A given `cuales` decides alone, even for values in use; m_enUso counts only when it is
        // empty.
        if (cuales ? cuales(p) : !m_enUso.contains(p)) idas << p;
        else quedan << p;
    }
    if (idas.isEmpty()) return true;
    for (const Par& p : std::as_const(idas)) m_mias.remove(p);
    // Without a place it holds no rows; without its lock database they stand.
    if (!bd || puesto.isEmpty()) return puesto.isEmpty();
    const QVariantList base{titular(puesto), kPuesto};
    // Named by what stays when that is the shorter list (the values in use,
    // a handful), else by what goes, a few hundred a statement.
    try {
        // With 500 held and 3 in use, one statement excludes the 3, with 2 + 6 parameters. With 5
        // held and 4 staying, the one that goes is named below instead.
        if (quedan.size() <= kPorSentencia && quedan.size() <= idas.size()) {
            QString sql = kTabla;
            QVariantList valores = base;
            for (const Par& p : std::as_const(quedan)) {
                sql += QStringLiteral(" AND NOT (OBJETO=? AND VALOR=?)");
                valores << p.first << p.second;
            }
            bd->Execute(sql, valores, dao::dbFailOnError);
            return true;
        }
        // 450 values to release take three statements, of 200, 200 and 50; a full one carries 402
        // parameters. When a later one fails, earlier ones may already have deleted their rows.
        for (qsizetype desde = 0; desde < idas.size(); desde += kPorSentencia) {
            QStringList cada;
            QVariantList valores = base;
            for (qsizetype i = desde; i < std::min(idas.size(), desde + kPorSentencia); ++i) {
                cada << QStringLiteral("(OBJETO=? AND VALOR=?)");
                valores << idas.at(i).first << idas.at(i).second;
            }
            bd->Execute(kTabla + QStringLiteral(" AND (") + cada.join(QStringLiteral(" OR ")) + u')', valores,
                        dao::dbFailOnError);
        }
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

void TenenciasPuesto::mudar(dao::Database& bd, const QString& de, const QString& a) {
    try {
        // m_mias needs no change here, as its pairs carry no place.
        bd.Execute(QStringLiteral("UPDATE BLOQUEOS SET USUARIO=? WHERE USUARIO=? AND OBJETO<>?"),
                   {titular(a), titular(de), kPuesto}, dao::dbFailOnError);
    } catch (const vb::Error&) {
    }
}

QList<std::pair<TenenciasPuesto::Par, QString>> TenenciasPuesto::probar(dao::Database& bd) {
    QList<std::pair<Par, QString>> perdidas;
    if (m_mias.isEmpty()) return perdidas;
    // Read whole once (a table the statement cannot read raises: nothing is
    // proved, and nothing said lost on that ground).
    QHash<Par, QString> titulares;
    auto rs = bd.OpenRecordset(QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS WHERE OBJETO<>?"), {kPuesto},
                               dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
    for (; !rs->Eof(); rs->MoveNext())
        titulares.insert({normalizar(rs->Fields(0).Value().toString()), normalizar(rs->Fields(1).Value().toString())},
                         rs->Fields(2).Value().toString());
    for (auto it = m_mias.begin(); it != m_mias.end();) {
        const QString titular = titulares.value(*it);
        // Only the life is compared, so a row still written under a former place remains held.
        if (!titular.isEmpty() && esMia(titular)) {
            ++it;
            continue;
        }
        // The pair is copied before the erase below, which makes the iterator invalid and returns
        // the next one.
        perdidas.append({*it, titular});
        m_enUso.remove(*it);
        it = m_mias.erase(it);
    }
    return perdidas;
}
