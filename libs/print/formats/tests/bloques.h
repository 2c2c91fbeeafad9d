#pragma once

// Partida blocks as the print engine's partida writer builds them, and the
// definitions database with the list-totals table, for the common-format tests.
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/vb/collection.h"

#include <QStringList>

namespace bloques {

inline vb::CollectionPtr bloque(const QString& codigo, const QString& secuencia, const QString& valor,
                                bool desglose = false) {
    auto b = vb::Collection::create();
    b->Add(QStringLiteral("   <PARTIDA>"));
    b->Add("      <CODIGO>" + codigo + "</CODIGO>", QStringLiteral("CODIGO"));
    if (desglose) b->Add(QStringLiteral("      <DESGLOSE>1</DESGLOSE>"), QStringLiteral("DESGLOSE"));
    b->Add("      <SECUENCIA>" + secuencia + "</SECUENCIA>", QStringLiteral("SECUENCIA"));
    b->Add("      <VALOR>" + valor + "</VALOR>", QStringLiteral("VALOR"));
    b->Add(QStringLiteral("      <TIPO>N</TIPO>"), QStringLiteral("TIPO"));
    b->Add(QStringLiteral("      <PX>10</PX>"), QStringLiteral("PX"));
    b->Add(QStringLiteral("      <PY>20</PY>"), QStringLiteral("PY"));
    b->Add(QStringLiteral("   </PARTIDA>"));
    return b;
}

// The block's lines as they are written.
inline QStringList lineas(const QString& codigo, const QString& secuencia, const QString& valor) {
    QStringList l;
    for (const QVariant& v : *bloque(codigo, secuencia, valor)) l << v.toString();
    return l;
}

// A definitions database holding MI_TOTALES_LISTADOS: 500 for every model, 501 for "200".
inline QString baseTotales(const QString& ruta) {
    const auto db = dao::DBEngine().CreateDatabase(ruta);
    db->Execute(QStringLiteral("CREATE TABLE MI_TOTALES_LISTADOS (NUM_PARTIDA INTEGER, MODELO TEXT)"));
    db->Execute(QStringLiteral("INSERT INTO MI_TOTALES_LISTADOS VALUES (500, '*')"));
    db->Execute(QStringLiteral("INSERT INTO MI_TOTALES_LISTADOS VALUES (501, '200')"));
    db->Close();
    return ruta;
}

}  // namespace bloques
