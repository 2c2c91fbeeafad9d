#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <utility>

namespace dao {
class Database;
}

// What a workstation holds in the lock database, and under whose name. Each
// running workstation is, for its whole life, a holder no other can be: its
// rows carry its place's name and a life drawn at its start
// ("<slot name> <life>"), so that a workstation that later takes the same
// place (the same slot file, the same number) is another holder. Whether a
// row is this workstation's, who holds a value, and every release compare
// that whole identity: a release deletes only rows this life wrote.
class TenenciasPuesto {
public:
    using Par = std::pair<QString, QString>;  // object, value (trimmed, upper-cased)

    TenenciasPuesto();

    // This workstation's life ("" never).
    const QString& vida() const { return m_vida; }
    // The holder its rows carry while it holds the place `puesto`.
    QString titular(const QString& puesto) const;
    // The place and the life a row's holder names (a row of an older
    // program names its place alone: its life is empty).
    static QString puestoDe(const QString& usuario);
    static QString vidaDe(const QString& usuario);
    // Whether a row's holder is this workstation's life, whatever place it held then.
    bool esMia(const QString& usuario) const;
    // A value's text as a row keeps it ("-" for none).
    static Par par(const QString& objeto, const QString& valor);

    // The row of the value: its holder, "" when none stands.
    static QString titularDe(dao::Database& bd, const Par& par);
    // Inserts this workstation's row of the value (raises the engine's error:
    // 3022 when another row stands) and holds it.
    void insertar(dao::Database& bd, const QString& puesto, const Par& par);
    // Lets go of the rows it holds that `cuales` picks (all but those kept
    // in use when `cuales` is empty), in one statement on its identity: rows
    // another life wrote never go. False when the statement failed (they
    // are forgotten all the same).
    bool soltar(dao::Database* bd, const QString& puesto, const std::function<bool(const Par&)>& cuales);
    // Its rows follow it from the place `de` to the place `a`, in one statement.
    void mudar(dao::Database& bd, const QString& de, const QString& a);
    // Proves each value it holds by its identity: one found under another
    // holder, or no longer there (a holder that took this workstation for
    // gone cleared it), is lost: forgotten, and given back with the holder
    // that has it now ("" for none). The lock table is read once.
    QList<std::pair<Par, QString>> probar(dao::Database& bd);

    bool retiene(const Par& par) const { return m_mias.contains(par); }
    const QSet<Par>& mias() const { return m_mias; }
    void anotar(const Par& par) { m_mias.insert(par); }
    void olvidar(const Par& par) {
        m_mias.remove(par);
        m_enUso.remove(par);
    }
    // Values kept locked while their owner uses them (a declarant whose
    // declaration list is open): a release of "all" and every connect leave them.
    const QSet<Par>& enUso() const { return m_enUso; }
    void marcarEnUso(const Par& par) { m_enUso.insert(par); }
    void desmarcarEnUso(const Par& par) { m_enUso.remove(par); }
    void desmarcarTodo() { m_enUso.clear(); }
    // Forgets every row (the end: whatever could not be deleted stays for
    // whoever proves this workstation gone).
    void olvidarTodo() {
        m_mias.clear();
        m_enUso.clear();
    }
    // Only the values kept in use stay held (exclusive use emptied the rest).
    void quedarseEnUso() { m_mias.intersect(m_enUso); }

private:
    QString m_vida;
    QSet<Par> m_mias;
    QSet<Par> m_enUso;
};
