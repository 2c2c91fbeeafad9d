#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The print module's own message table, kept apart from the main program's
// message library, whose public classes carry the same names.
namespace KZM14_GMI {

// The rows of the message table keyed by type and code, each the row's values
// keyed by column name.
class clsTablaMensajes {
public:
    clsTablaMensajes();

    QString strCampoCas = QStringLiteral("DES_CAS");
    QString strCampoEus = QStringLiteral("DES_EUS");

    void Clear();
    void Inicializar();
    // False (after the box "Agregar Mensaje") when the type and code are already held.
    bool booAgregarMensaje(const QString& p_strTipoMensaje, const QString& p_strCodigoMensaje,
                           const vb::CollectionPtr& p_Mensaje);
    // The text of the language "C" or "E"; a warning and empty text when there is no such message.
    QString strMensaje(const QString& p_strTipo, const QString& p_strCodigo, const QString& p_strIdioma) const;

private:
    static QString strClaveMensaje(const QString& p_strTipo, const QString& p_strCodigo);

    vb::CollectionPtr m_filas;
};

}  // namespace KZM14_GMI
