#pragma once

#include "main/shell/ServiciosArranque.h"

#include <QString>
#include <QStringList>

namespace dao {
class Database;
}

// Takes last year's declarants over into this year's user database on the
// first start: finds last year's database, takes its exclusive use, and copies
// the persons and the declarants' bank data in one transaction.
class ClsImportador : public ImportadorAnterior {
public:
    QString strNombreBaseDatosAnterior;
    QString strBaseDestino;

    bool booRecuperarDeclarantes();
    bool booRecuperarDeclarantes(const QString& baseDestino, const QString& nombreBaseAnterior) override;

private:
    QString strLocalizarAnterior();
    void Copiar(dao::Database& origen, dao::Database& destino);
    static void CopiarTabla(dao::Database& origen, dao::Database& destino, const QString& tabla,
                            const QStringList& columnas);
};
