#include "libs/objects/ReglasLectura.h"

#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QRegularExpression>

namespace ReglasLectura {

QString codigo(const QString& texto) { return texto.trimmed().toUpper(); }

bool bandera(const QString& texto, QChar letra) { return codigo(texto) == QString(letra); }

qint32 entero(const QString& texto) {
    // The database form: the reading must not depend on the regional settings.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = texto.trimmed();
    if (!numero.match(t).hasMatch()) throw vb::Error::standard(vb::err::TypeMismatch);
    return vb::CLng(t.toDouble());
}

qint32 enteroOCero(const QString& texto) { return texto.trimmed().isEmpty() ? 0 : entero(texto); }

qint16 decimales(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() ? qint16(0) : vb::CInt(vb::Val(t));
}

qint32 enteroInicial(const QString& texto) { return vb::CLng(vb::Val(texto)); }

}  // namespace ReglasLectura
