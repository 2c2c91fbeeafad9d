#pragma once

// The data file's lines as the common-format classes read and write them:
// single-byte text, a line ending at CR LF or at a lone CR, each written line
// followed by CR LF. Lines are kept as bytes, so that copied lines come out
// exactly as they went in.
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace LineasTexto {

// The file's lines; raises the file's error when it cannot be read.
QList<QByteArray> lineasFichero(const QString& ruta);
// Splits bytes into lines; a final line end opens no empty line.
QList<QByteArray> lineas(const QByteArray& texto);
// Writes the line and CR LF; raises the device's error when the write fails.
void escribir(QIODevice& destino, const QByteArray& linea);
// The text in the ANSI code page, and back.
QByteArray ansi(const QString& texto);
QString texto(const QByteArray& ansi);

}  // namespace LineasTexto
