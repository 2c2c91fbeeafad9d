#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <functional>
#include <memory>

// What the print engine needs of the common-format writer, which lives in the
// data-formats library above this one and implements this interface: the file's
// lines, its model and box-number conversion, and its registry of list data.
class IFicFC_XML {
public:
    virtual ~IFicFC_XML() = default;

    // The print-definitions database's path, set before booCrear.
    virtual void strBD(const QString& ruta) = 0;
    virtual bool booCrear(const QString& p_strFichero, const vb::CollectionPtr& p_colValoresObjetoPropiedad) = 0;
    virtual bool booEscribirColeccion(const vb::CollectionPtr& p_colRegistros) = 0;
    virtual bool booCerrar() = 0;

    // The generator's model of the declaration.
    virtual QString strModelo() = 0;
    // The common numbering of a territory box and sequence, with its type and the
    // value to use when the value is not valid; unchanged when the table has none.
    virtual void ConversionKorvana_Comun(qint32 numero, qint32 secuencia, qint32& numeroComun, qint32& secuenciaComun,
                                         QString& tipoComun, QString& valorError) = 0;
    // The list registry.
    virtual bool booListaRegistrada(const QString& clave) = 0;
    virtual bool booAgregarDatosLista(const QString& lista, const vb::CollectionPtr& grupo, qint32 desglose) = 0;
};

// Makes the writer for a print run; the host that links the data-formats library sets it.
using FabricaFicFC_XML = std::function<std::unique_ptr<IFicFC_XML>()>;
