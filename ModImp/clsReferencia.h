#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

// The stamp of a printed declaration: a four-character prefix, six characters
// that code the second, hour, day, month, minute and year of the moment it is
// read, and random characters up to its length. It carries no check digit.
class clsReferencia {
public:
    // A number in [0, 1), as VB's Rnd gives it.
    using Sorteo = std::function<double()>;
    using Reloj = std::function<QDateTime()>;

    // Draws from the run's one generator and reads the system clock.
    clsReferencia();
    // Draws and clock given by the caller.
    clsReferencia(Sorteo p_sorteo, Reloj p_reloj);

    void strPrefijo(const QString& p_strPrefijo);
    QString strPrefijo() const { return m_strPrefijo; }
    void intLongitud(qint16 p_intLongitud);
    qint16 intLongitud() const { return m_intLongitud; }
    // A new stamp at each read.
    QString strValor();

    // The run's generator: seeded once, shared by every stamp of the run, so
    // that two declarations stamped within one clock tick still differ.
    static double dblSorteoEjecucion();

private:
    QChar strCaracterCodificado(qint32 p_lngNumero);
    QChar strCaracterAleatorio();

    Sorteo m_sorteo;
    Reloj m_reloj;
    QString m_strPrefijo;
    qint16 m_intLongitud = 13;
};
