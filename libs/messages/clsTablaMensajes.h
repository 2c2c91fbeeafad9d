#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The messages of one group in memory: a Spanish and a Basque text per code,
// stored as read (untrimmed), under "K_" + the code with at least six digits +
// "_" + "C" or "E" ("K_000123_C", "K_-000005_E").
class clsTablaMensajes {
public:
    const QString& strNombre() const { return m_strNombre; }
    void strNombre(const QString& p_strNombre) { m_strNombre = p_strNombre; }

    // Forgets the name and every message.
    void Inicializar();
    // Adds both texts of a code. A code already there keeps its texts: a box
    // "Agregar Mensaje" for each language, and false.
    bool booAgregarMensaje(qint32 p_lngIndice, const QString& p_strMensaje_CAS, const QString& p_strMensaje_EUS);
    // The text as stored; a code the group lacks shows the warning
    // "No se encuentra el mensaje número ..." titled "Mensaje" and gives "".
    QString strMensaje(qint32 p_lngIndice, const QString& p_strIdioma) const;

    // "E" (after trimming and upper-casing) is Basque; anything else Spanish.
    static QString strLetraIdioma(const QString& p_strIdioma);
    // The code with at least six digits, the minus sign in front: "-000005".
    static QString strCodigo(qint32 p_lngCodigo);
    static QString strClave(qint32 p_lngIndice, const QString& p_strIdioma);

private:
    QString m_strNombre;
    vb::Collection colMensajes;
};
