#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>

namespace dao {
class Database;
}

// Replaces one NIF by another in the user database: the NIF column of the
// table named by the caller and, when that table needs a parent row, a copy of
// the persons row. It knows no screens: the caller registers the tables where
// the new NIF is looked for, names the persons table and hands in the message
// texts and an open database.
//
// Every write of a change runs in one transaction on the caller's connection,
// rolled back on any failure, so that a change is either whole or absent; the
// question about a NIF already in use is asked before the transaction begins.
// Values are bound; table and column names are only ever written between
// brackets after being checked.
class clsModNifPublica {
public:
    clsModNifPublica();

    QString strMSG_NifCoincidente;
    QString strMSG_DeseaContinuar;
    QString strTablaPersonas;
    QString strCampoNifPersonas;
    QString strCampoNombrePersonas;

    // False with `p_strMensaje` for the user, or empty when the failure is
    // silent (the user declined the question, no persons row to copy).
    // `p_booExistente`: the new NIF was in use and the user chose to go on.
    // The four optional arguments are accepted only empty.
    bool booModificacionNif(const QString& p_strTabla, const QString& p_strCampoNif, const QString& p_strMensajeDup,
                            const QString& p_strNifAnterior, const QString& p_strNifNuevo, dao::Database& p_Dtb,
                            QString& p_strMensaje, const QString& p_strCampo = QString(),
                            const QVariant& p_varValor = QVariant(), const QString& p_strCampoMarcaError = QString(),
                            const QVariant& p_varValorErrorNif = QVariant());
    bool booModificacionNif(const QString& p_strTabla, const QString& p_strCampoNif, const QString& p_strMensajeDup,
                            const QString& p_strNifAnterior, const QString& p_strNifNuevo, dao::Database& p_Dtb,
                            QString& p_strMensaje, bool& p_booExistente);
    // Copies the persons row of `p_strNif` as a new row under `p_strNifNuevo`,
    // every other column with its value and type. False when there is none.
    bool booDuplicarRegistro(dao::Database& p_Dtb, const QString& p_strNif, const QString& p_strNifNuevo);
    bool booAgregarTabla(const QString& p_strTabla, const QString& p_strCampoNif);

private:
    enum class Uso { Libre, EnUso };
    Uso usoNifNuevo(dao::Database& bd, const QString& nuevo);
    QString strNombrePersona(dao::Database& bd, const QString& nif);
    // The writes of one change, in one transaction.
    bool booCambiar(dao::Database& bd, const QString& tabla, const QString& campo, const QString& anterior,
                    const QString& nuevo, const QString& mensajeDup, bool libre, QString& mensaje);

    vb::CollectionPtr colTablas;
};
