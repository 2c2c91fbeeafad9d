/*
 * Splits the bytes of a data file into lines and writes lines back, without converting their text,
 * which is left to ansi and texto.
 */
#include "libs/print/formats/LineasTexto.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>

namespace LineasTexto {

QList<QByteArray> lineasFichero(const QString& ruta) {
    QFile f(BFG_FIC::strRutaSistema(ruta));
    if (!f.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(f);
    const QByteArray datos = f.readAll();
    // readAll returns what it got even on failure, so the device's error state must be checked
    // separately.
    if (f.error() != QFileDevice::NoError) throw ErrorFichero::desdeFichero(f);
    return lineas(datos);
}

QList<QByteArray> lineas(const QByteArray& texto) {
    QList<QByteArray> r;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (texto.at(i) != '\r') continue;
        r.append(texto.mid(inicio, i - inicio));
        // Takes CR LF as one line end: "a\r\nb\rc" gives "a", "b" and "c". An LF without a CR
        // before it stays inside the line.
        if (i + 1 < n && texto.at(i + 1) == '\n') ++i;
        inicio = i + 1;
    }
    if (inicio < n) r.append(texto.mid(inicio));
    return r;
}

void escribir(QIODevice& destino, const QByteArray& linea) {
    const QByteArray datos = linea + "\r\n";
    if (destino.write(datos) != datos.size()) {
        if (auto* f = qobject_cast<QFileDevice*>(&destino)) throw ErrorFichero::desdeFichero(*f);
        throw ErrorFichero::desdeErrno(EIO);
    }
}

QByteArray ansi(const QString& texto) { return win::toAnsi(texto); }

QString texto(const QByteArray& ansi) { return win::fromAnsi(ansi); }

}  // namespace LineasTexto
