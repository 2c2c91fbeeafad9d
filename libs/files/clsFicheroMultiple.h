#pragma once

#include "platform/vb/collection.h"

#include <QString>

// A container file holding several files back to back. Each entry is a
// 9-digit length, a blank, a header record {size},{name},{description} with
// CR LF, and the file's bytes unchanged; there is nothing before the first
// entry or after the last. The index is rebuilt from the file whenever the
// container is opened or grows; no file stays open between calls.
//
// Items count from 1 in file order. Operations trap their own failures (a box
// with the failure's text) and answer False.
class clsFicheroMultiple {
public:
    clsFicheroMultiple();

    // Creates the file empty (or empties it) and opens it.
    bool booCrear(const QString& p_strFichero);
    // Opens an existing container and reads its index.
    bool booAbrir(const QString& p_strFichero);
    void Cerrar();
    // Appends a file as a new entry. When the copy fails half way the
    // container is cut back to what it was, so it never holds a broken entry.
    bool booAgregarFichero(const QString& p_strFichero, const QString& p_strDescripcion);
    // Extracts item p_lngFichero (0: all) into the folder p_strNuevaRuta (empty:
    // the container's folder, given back to the caller). A single item may take
    // a new name. Only the last part of a stored name is used, so an entry can
    // never write outside the folder.
    bool booExtraerFichero(qint32 p_lngFichero, QString& p_strNuevaRuta, const QString& p_strNuevoNombre = QString());

    const QString& strNombre() const { return m_strNombre; }
    QString strItemNombre(qint32 p_lngItem) const;
    QString strItemDescripcion(qint32 p_lngItem) const;
    qint32 lngItemTamano(qint32 p_lngItem) const;
    // 1-based position in the container of the first byte of the item's body.
    qint32 lngItemPosicion(qint32 p_lngItem) const;
    qint32 lngItemNumero() const;

private:
    bool booCargarIndice();
    vb::CollectionPtr entrada(qint32 p_lngItem) const;
    void CopiarEntrada(const vb::Collection& p_Entrada, const QString& p_strDestino) const;

    QString m_strNombre;
    vb::CollectionPtr m_colIndice;
};
