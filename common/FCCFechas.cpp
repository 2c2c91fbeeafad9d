// Date and time texts of the value forms: reading dates and times typed in
// many ways and normalising them to the memory texts.
#include "common/FCC.h"

#include <limits>

namespace {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// A run of digits as a 32-bit integer; an empty run, or one too large for 32
// bits, reads as 0 (the parts of a nonsense date simply fail the range checks).
int leerEntero(const QString& digitos) {
    long long valor = 0;
    for (QChar c : digitos) {
        valor = valor * 10 + (c.unicode() - u'0');
        if (valor > std::numeric_limits<int>::max()) return 0;
    }
    return static_cast<int>(valor);
}

// Reads up to three digit runs; a separator character moves to the next part,
// and in the last part changes nothing. Every other character is skipped.
void leerTresPartes(const QString& texto, bool (*esSeparador)(QChar), int partes[3]) {
    QString digitos[3];
    int actual = 0;
    for (QChar c : texto) {
        if (esDigito(c))
            digitos[actual].append(c);
        else if (esSeparador(c) && actual < 2)
            ++actual;
    }
    for (int i = 0; i < 3; ++i) partes[i] = leerEntero(digitos[i]);
}

bool esSeparadorFecha(QChar c) { return c == u'-' || c == u'/' || c == u'.'; }
bool esSeparadorHora(QChar c) { return c == u':'; }

// Two-digit years: 0..50 are this century, 51..99 the last one.
int completarAnio(int anio) {
    if (anio >= 0 && anio <= 50) return anio + 2000;
    if (anio >= 51 && anio <= 99) return anio + 1900;
    return anio;
}

QString conCeros(int valor, int ancho) { return QStringLiteral("%1").arg(valor, ancho, 10, QLatin1Char('0')); }

}  // namespace

namespace FCC {

void DescomponerFecha(const QString& texto, int& dia, int& mes, int& anio) {
    QString fecha = texto;
    // DDMMYY and DDMMYYYY typed without separators.
    if ((fecha.size() == 6 || fecha.size() == 8) && FCC::booSoloDigitos(fecha))
        fecha = fecha.left(2) + u'-' + fecha.mid(2, 2) + u'-' + fecha.mid(4);
    int partes[3];
    leerTresPartes(fecha, esSeparadorFecha, partes);
    dia = partes[0];
    mes = partes[1];
    anio = completarAnio(partes[2]);
}

QString strFormatearFecha(const QString& texto) {
    const QString fecha = texto.trimmed();
    if (fecha.isEmpty()) return QString();
    int dia = 0, mes = 0, anio = 0;
    DescomponerFecha(fecha, dia, mes, anio);
    // Only the ranges are checked: 31-02 passes, as it always has.
    if (dia < 1 || dia > 31 || mes < 1 || mes > 12 || anio < 1 || anio > 9999) return QString();
    return conCeros(dia, 2) + u'-' + conCeros(mes, 2) + u'-' + conCeros(anio, 4);
}

QString strFechaBAS_MEM(const QString& texto) {
    const QString fecha = texto.trimmed();
    if (fecha.size() != 10) return QString();
    // The separators (characters 5 and 8) are not looked at.
    return strFormatearFecha(fecha.mid(8, 2) + u'-' + fecha.mid(5, 2) + u'-' + fecha.left(4));
}

QString strFechaMEM_BAS(const QString& texto) {
    const QString fecha = strFormatearFecha(texto);
    if (fecha.isEmpty()) return QString();
    return fecha.mid(6, 4) + u'-' + fecha.mid(3, 2) + u'-' + fecha.left(2);
}

QString strFechaAAAAMMDD(const QString& texto) {
    const QString fecha = texto.trimmed();
    if (fecha.size() != 8) return QString();
    return fecha.mid(4, 4) + fecha.mid(2, 2) + fecha.left(2);
}

void DescomponerHora(const QString& texto, int& horas, int& minutos, int& segundos) {
    int partes[3];
    leerTresPartes(texto, esSeparadorHora, partes);
    horas = partes[0];
    minutos = partes[1];
    segundos = partes[2];
}

QString strFormatearHora(const QString& texto) {
    const QString hora = texto.trimmed();
    if (hora.isEmpty()) return QString();
    int h = 0, m = 0, s = 0;
    DescomponerHora(hora, h, m, s);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return QString();
    return conCeros(h, 2) + u':' + conCeros(m, 2) + u':' + conCeros(s, 2);
}

}  // namespace FCC
