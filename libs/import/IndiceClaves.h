#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <vector>

// Positions of the records of a reading pass by their keys, the keys compared
// as a collection compares its keys (case ignored, as QString::toCaseFolded
// folds them). The keys the pass makes itself, "K_" and a running number, are
// kept in a table by their number: tens of thousands of records would
// otherwise each fold and hash a text twice. Any other key (a host may give
// its own) is kept by its folded text.
class IndiceClaves {
public:
    // The position kept under the key; -1 when none (an empty key is never kept).
    qsizetype buscar(const QString& clave) const {
        if (clave.isEmpty()) return -1;
        QString plegada;
        const qint64 n = numero(clave, plegada);
        if (n > 0) {
            if (n < qint64(m_porNumero.size()) && m_porNumero[size_t(n)] >= 0) return m_porNumero[size_t(n)];
            if (m_porTexto.isEmpty()) return -1;
            plegada = textoDe(n);
        }
        const auto i = m_porTexto.constFind(plegada);
        return i == m_porTexto.cend() ? -1 : i.value();
    }

    // False, keeping nothing, when the key is already kept. An empty key is
    // not kept (as a collection keeps an item added without a key).
    bool agregar(const QString& clave, qsizetype posicion) {
        if (clave.isEmpty()) return true;
        if (buscar(clave) >= 0) return false;
        QString plegada;
        const qint64 n = numero(clave, plegada);
        // A number far past those kept so far goes with the texts: the table
        // grows only as the pass's own running numbers do.
        if (n > 0 && n <= qint64(m_porNumero.size()) * 2 + 4096) {
            if (n >= qint64(m_porNumero.size())) m_porNumero.resize(size_t(n) + 1, -1);
            m_porNumero[size_t(n)] = posicion;
        } else {
            m_porTexto.insert(n > 0 ? textoDe(n) : plegada, posicion);
        }
        return true;
    }

    // Room for the running numbers up to n, made at once.
    void reservar(qint64 n) { m_porNumero.reserve(size_t(std::max<qint64>(n, 0)) + 1); }

    void clear() {
        m_porNumero.clear();
        m_porTexto.clear();
    }

private:
    // n when the key folds to "k_" and n written without leading zeros
    // (n > 0); 0 otherwise, with the folded key in `plegada`.
    static qint64 numero(const QString& clave, QString& plegada) {
        if (const qint64 n = numeroDe(clave)) return n;
        plegada = clave.toCaseFolded();
        return numeroDe(plegada);
    }
    static qint64 numeroDe(const QString& k) {
        if (k.size() < 3 || k.size() > 20 || (k[0] != u'K' && k[0] != u'k') || k[1] != u'_' || k[2] == u'0')
            return 0;
        qint64 n = 0;
        for (qsizetype i = 2; i < k.size(); ++i) {
            const char16_t c = k[i].unicode();
            if (c < u'0' || c > u'9') return 0;
            n = n * 10 + (c - u'0');
        }
        return n;
    }
    static QString textoDe(qint64 n) { return QStringLiteral("k_") + QString::number(n); }

    std::vector<qsizetype> m_porNumero;  // by number; -1 where none
    QHash<QString, qsizetype> m_porTexto;  // by folded key
};
