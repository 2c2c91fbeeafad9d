/*
 * Turns one clock reading into a stamp. A draw decides whether each time part shows as a letter or
 * a digit, and random characters fill the rest. Prefix and length persist between reads.
 */
#include "ModImp/clsReferencia.h"

#include "libs/general/General.h"

#include <QMutex>
#include <random>

double clsReferencia::dblSorteoEjecucion() {
    static QMutex cerrojo;
    static std::mt19937_64 generador{std::random_device{}()};
    static std::uniform_real_distribution<double> reparto(0.0, 1.0);
    // Drawing changes the generator's state, so threads must take turns here.
    QMutexLocker bloqueo(&cerrojo);
    return reparto(generador);
}

clsReferencia::clsReferencia() : clsReferencia(&clsReferencia::dblSorteoEjecucion, &QDateTime::currentDateTime) {}

clsReferencia::clsReferencia(Sorteo p_sorteo, Reloj p_reloj)
    : m_sorteo(std::move(p_sorteo)), m_reloj(std::move(p_reloj)) {
    m_strPrefijo = QStringLiteral("VOV ");
}

void clsReferencia::strPrefijo(const QString& p_strPrefijo) {
    if (p_strPrefijo.isEmpty()) return;
    m_strPrefijo = General().strAlinCadenaIzq(p_strPrefijo, 4, QStringLiteral(" "));
}

void clsReferencia::intLongitud(qint16 p_intLongitud) {
    // Anything up to 10 leaves the former length in place.
    if (p_intLongitud > 10) m_intLongitud = p_intLongitud;
}

QChar clsReferencia::strCaracterCodificado(qint32 p_lngNumero) {
    try {
        const int d = int(m_sorteo() * 10);
        // An odd draw gives A to V, an even one counts down from 9: 2015 becomes N or 4.
        if (d % 2 == 1) return QChar(u'A' + p_lngNumero % 22);
        return QChar(u'9' - p_lngNumero % 10);
    } catch (...) {
        return u'0';
    }
}

QChar clsReferencia::strCaracterAleatorio() {
    try {
        const int a = int(m_sorteo() * 1000);
        const int b = int(m_sorteo() * 100) % 10;
        // Seven values in ten go on to a second draw; the rest give a plain digit.
        if (b <= 6) return strCaracterCodificado(a);
        return QChar(u'0' + a % 10);
    } catch (...) {
        return u'0';
    }
}

QString clsReferencia::strValor() {
    const QDateTime ahora = m_reloj();
    const QDate fecha = ahora.date();
    const QTime hora = ahora.time();
    // Draws are used up in this order, not the stamp's, which matters to a caller supplying them.
    const QChar anio = strCaracterCodificado(fecha.year());
    const QChar mes = strCaracterCodificado(fecha.month());
    const QChar dia = strCaracterCodificado(fecha.day());
    const QChar h = strCaracterCodificado(hora.hour());
    const QChar minuto = strCaracterCodificado(hora.minute());
    const QChar segundo = strCaracterCodificado(hora.second());
    QString sello = m_strPrefijo + segundo + h + dia + mes + minuto + anio;
    // Prefix and time fill ten places, so length 13 adds three.
    for (int i = 11; i <= m_intLongitud; ++i) sello += strCaracterAleatorio();
    return sello;
}
