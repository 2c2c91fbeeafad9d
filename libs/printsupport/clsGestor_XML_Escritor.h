#pragma once

#include "libs/printsupport/clsGestor_XML.h"

#include <QFile>
#include <QString>

// One group of writes to a file of the filing run: the file is opened for
// appending, written in Windows-1252 with CR LF, and closed again. A file that
// cannot be opened is reported once and the group's writes are skipped.
struct clsGestor_XML::Escritor {
    explicit Escritor(const QString& ruta);
    ~Escritor();
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    bool booAbierto() const { return fichero.isOpen(); }
    void Linea(const QString& texto, bool finLinea = true);
    void Cerrar();

    QFile fichero;
};
