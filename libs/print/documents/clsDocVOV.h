#pragma once

#include "platform/vb/collection.h"

#include <QString>

class RegistroMotor;
class clsGesDocVOV;

// One printed document in memory: its header properties, its pages with their
// fields, the variables that travel with it, and the print records it was built
// from, kept verbatim so that it can be written out unchanged. The document
// manager feeds it one print record at a time, the variables first: a draft
// copy ("BORRADOR" "S") gives each page two fields of the draft text ahead of
// its own.
class clsDocVOV {
public:
    clsDocVOV();
    ~clsDocVOV();
    clsDocVOV(const clsDocVOV&) = delete;
    clsDocVOV& operator=(const clsDocVOV&) = delete;

    QString strArchivo() const { return m_archivo; }
    void strArchivo(const QString& v) { m_archivo = v; }
    // The DOC record's properties; nullptr until one arrives.
    vb::CollectionPtr colPropiedades() const { return m_propiedades; }
    void colPropiedades(const vb::CollectionPtr& v) { m_propiedades = v; }
    // Pages {"CAMPOS", "PROPIEDADES"} in record order.
    vb::CollectionPtr colPaginas() const { return m_paginas; }
    void colPaginas(const vb::CollectionPtr& v) { m_paginas = v; }
    // Variables keyed by name upper-cased, each {"NOMBRE", "VALOR"}.
    vb::CollectionPtr colVariablesInternet() const { return m_variables; }
    void colVariablesInternet(const vb::CollectionPtr& v) { m_variables = v; }
    // The engine log's context that booGenerarFicheroRIM writes its failures to (none: no lines).
    void objRegistro(const RegistroMotor* v) { m_registro = v; }

    // Writes the stored records, each with CR LF, in Windows-1252; an empty name
    // makes a new temporary file ("VOV") and hands its path back.
    bool booGenerarFicheroRIM(QString& p_strFichero, vb::CollectionPtr& p_colInforme) const;
    qint32 lngNumRegsRIM() const { return qint32(m_registrosRIM->Count()); }
    // One entry per page code, {"FICHERO", "CODIGO"}, the picture found in the
    // library folder alone; nullptr (after a box per page) when one is missing.
    vb::CollectionPtr colPreimpresosWMF(const QString& p_strBiblioteca) const;
    // Writes the document, with its pictures from the manager's library folder,
    // as a VOV document file through the manager's compression service; the
    // run's log goes to "VOV-SAVE" whether it succeeded or not.
    bool booGuardar(const QString& p_strFichero, clsGesDocVOV& p_objGesDoc);
    QString strVariableInternet(const QString& p_strNombre) const;
    QString strCodigoDocumento() const;
    QString strVersionDocumento() const;
    QString strTextoBorrador() const;

    // For the document manager: one print record line; False for a line with no
    // usable colon, which is not kept.
    bool booAgregarRegistroImpresion(const QString& p_strRegistro);

private:
    void AgregarCampo(const vb::CollectionPtr& campos, const QString& tipo, qint32 px, qint32 py, const QString& valor);
    static bool booExisteElemento(const vb::CollectionPtr& coleccion, const QString& clave);

    QString m_archivo;
    vb::CollectionPtr m_propiedades;
    vb::CollectionPtr m_paginas;
    vb::CollectionPtr m_variables;
    vb::CollectionPtr m_registrosRIM;
    const RegistroMotor* m_registro = nullptr;
};
