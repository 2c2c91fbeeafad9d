#pragma once

#include "libs/objects/AlmacenConsultas.h"

#include <memory>

namespace dao {
class Database;
}

// The definitions' queries run on an open database through the shared query
// module (its box "Consulta Base Datos" on failure). Holds the database only
// for as long as the adapter lives.
class AlmacenConsultasDAO : public AlmacenConsultas {
public:
    explicit AlmacenConsultasDAO(std::shared_ptr<dao::Database> db) : m_db(std::move(db)) {}
    bool booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                            const QVariantList& p_Parametros) override;

private:
    std::shared_ptr<dao::Database> m_db;
};
