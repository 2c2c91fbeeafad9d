#pragma once

#include "platform/vb/collection.h"

#include <QString>

class RegistroMotor;

// Reads an XML report: the FIELD elements inside its FIELDS element, each a
// named value. It is a flat scanner of the text, each byte a Windows-1252
// character: it resolves no entity, reads no DTD, loads nothing from outside
// and checks no nesting. Its errors go to the caller's operation log.
class clsParserXML {
public:
    // The engine log's switch (nullptr: off).
    explicit clsParserXML(const RegistroMotor* p_Registro = nullptr);

    // A duplicate field is also shown in a box; true in a development build.
    bool booDesarrollo;

    // The fields by name ({NOMBRE, VALOR, PROPIEDADES}) in file order; nullptr
    // when the file cannot be read.
    vb::CollectionPtr colObtenerDatosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores);

private:
    void AgregarCampoXRP(const QString& p_strElemento, vb::Collection& p_colCampos, vb::CollectionPtr& p_colErrores);

    const RegistroMotor* m_registro;
};
