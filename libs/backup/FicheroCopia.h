#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class QFile;

// The backup file: a fixed-width text part in Windows-1252 with CR LF (a
// header line, then one entry line per contained file) and the compressed
// bodies back to back after it. The file comes from outside when it is read:
// every length is bounded by the bytes the file holds.
namespace FicheroCopia {

// One entry line as read: the raw texts of its fields, untrimmed.
struct Entrada {
    QString subRuta;
    QString nombre;
    QString tamComp;
    QString tamOrig;
    qint64 lngTamComp() const { return tamComp.trimmed().toLongLong(); }
};

struct Cabecera {
    QString clave;         // the key field, blanks removed
    QList<Entrada> entradas;
    qint64 longitud = 0;   // the text part's bytes: the first body's offset
};

// The field rule: trimmed, then padded with blanks or cut to the width.
QString Ajustar(const QString& texto, int ancho);
// The header line with ten blanks holding the place of its length.
QByteArray LineaCabecera(const QString& clave, const QString& fecha, const QString& hora, int ficheros);
QByteArray LineaEntrada(const QString& subRuta, const QString& nombre, qint64 tamComp, qint64 tamOrig);
QByteArray CampoLongitud(qint64 longitud);

// Reads the header line alone and gives the key; false when the file holds no line.
bool booLeerClave(QFile& fichero, QString& clave, QString& error);
// Reads the whole text part: the count, every entry line, the text part's
// length, each body's size, all checked against what the file holds; entry
// names that would lead outside the folder they are extracted into refuse the
// file. False with `error` saying what is wrong.
bool booLeerCabecera(QFile& fichero, Cabecera& cabecera, QString& error);
// An entry's names are plain: no absolute sub-path, no ".." part, no
// separator inside the file name.
bool booNombresSeguros(const Entrada& e);

// Copies each body in turn into the work file open on `cuerpo` (from its
// start, cut to the body) and hands it over with its entry; stops at the
// first body that `usar` refuses or that cannot be read. `rutaCuerpo` names
// the work file in what `error` says.
bool booRecorrerCuerpos(QFile& fichero, const Cabecera& cabecera, int cuerpo,
                        const std::function<bool(const Entrada&, int indice)>& usar, QString& error,
                        const QString& rutaCuerpo = QString());

}  // namespace FicheroCopia
