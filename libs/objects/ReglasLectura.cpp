#include "libs/objects/ReglasLectura.h"

#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <cmath>

namespace ReglasLectura {

QString codigo(const QString& texto) { return texto.trimmed().toUpper(); }

bool bandera(const QString& texto, QChar letra) { return codigo(texto) == QString(letra); }

qint32 entero(const QString& texto) {
    // The database form ("." as decimal point): QString::toDouble reads it the
    // same whatever the locale and regional settings.
    bool ok = false;
    const double numero = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(numero)) throw vb::Error::standard(vb::err::TypeMismatch);
    // Whole numbers, the usual case, need no rounding.
    if (numero == std::trunc(numero) && std::abs(numero) <= 2147483647.0) return qint32(numero);
    return vb::CLng(numero);
}

qint32 enteroOCero(const QString& texto) { return texto.trimmed().isEmpty() ? 0 : entero(texto); }

qint16 decimales(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() ? qint16(0) : vb::CInt(vb::Val(t));
}

qint32 enteroInicial(const QString& texto) { return vb::CLng(vb::Val(texto)); }

}  // namespace ReglasLectura
