#pragma once

#include "main/shell/ServiciosArranque.h"

#include <QSet>
#include <QString>
#include <QStringList>

class GQ130_MAIN;

namespace dao {
class Database;
}

// Takes last year's declarants over into this year's user database on the
// first start: finds last year's database, takes its exclusive use, and copies
// the persons and the declarants' bank data in one transaction.
class ClsImportador : public ImportadorAnterior {
public:
    // With the program's managers, a declarant whose texts are longer than
    // their fields is left out and named afterwards; without them every one
    // is taken as it is.
    explicit ClsImportador(GQ130_MAIN* principal = nullptr) : m_principal(principal) {}

    QString strNombreBaseDatosAnterior;
    QString strBaseDestino;

    bool booRecuperarDeclarantes();
    bool booRecuperarDeclarantes(const QString& baseDestino, const QString& nombreBaseAnterior) override;

private:
    QString strLocalizarAnterior();
    void Copiar(dao::Database& origen, dao::Database& destino, const QSet<QString>& fuera);
    static void CopiarTabla(dao::Database& origen, dao::Database& destino, const QString& tabla,
                            const QStringList& columnas, const QSet<QString>& fuera);

    GQ130_MAIN* m_principal;
};
