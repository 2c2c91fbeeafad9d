/*
 * Searches a user database for texts longer than the length the object definitions allow their
 * property. For each table of the connection that the database holds, it gathers the key fields,
 * then runs one query per text field; the engine narrows the rows by length and a callback decides
 * on the trimmed text. Findings of all tables collect in one vector, which is returned.
 */
#include "libs/database/sql/clsGestorConexSQL.h"

#include "libs/database/storage/SentenciaSQL.h"
#include "libs/objects/ReglasLectura.h"
#include "platform/dao/database.h"
#include "platform/dao/tabledef.h"
#include "platform/vb/variant.h"

std::vector<clsGestorConexSQL::TextoLargo> clsGestorConexSQL::TextosLargos(const QString& p_strConexion,
                                                                          dao::Database& p_Bd,
                                                                          clsgestorObjetos& p_GestorObjetos,
                                                                          const QString& p_strClave) const {
    std::vector<TextoLargo> hallados;
    for (const auto& tabla : conexion(p_strConexion).Tablas()) {
        if (!p_Bd.hasTableDef(tabla->strNombre())) continue;
        const dao::TableDef definicion = p_Bd.TableDefs(tabla->strNombre());
        const QString nombreTabla = SentenciaSQL::strNombreCorchetes(definicion.Name());
        QStringList claves;
        // Only key fields the database really has are kept, since naming a missing one would make
        // the query fail.
        for (const auto& campo : tabla->Campos())
            if (campo->booClave() && definicion.Fields().contains(campo->strNombre())) claves << campo->strNombreSQL();
        // The queries select, filter and order by the keys, and claves.first() needs at least one.
        if (claves.isEmpty()) continue;
        for (const auto& campo : tabla->Campos()) {
            const clsConexionCampo::Metadatos& meta = campo->metadatos(p_GestorObjetos);
            // A length below 1 sets no limit to compare with.
            if (!ReglasLectura::esCodigo(meta.strTipoMemoria, "STR") || meta.lngNumero < 1 ||
                !definicion.Fields().contains(campo->strNombre()))
                continue;
            // The engine's length finds the rows that may hold too long a text;
            // the text trimmed, as a read takes it, decides.
            QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE length(%2) > ?")
                              .arg(claves.join(QStringLiteral(", ")), campo->strNombreSQL(), nombreTabla);
            // The values follow the order of the "?" marks: length first, then key.
            QVariantList valores{meta.lngNumero};
            if (!p_strClave.isEmpty()) {
                sql += QStringLiteral(" AND ") + claves.first() + QStringLiteral(" = ?");
                valores << p_strClave;
            }
            sql += QStringLiteral(" ORDER BY ") + claves.join(QStringLiteral(", "));
            p_Bd.ReadRows(sql, valores, [&](const dao::RowCursor& fila) {
                // The text comes after the keys: with two keys it is column 2. With a limit of 10,
                // ten letters and two blanks pass the query but are dropped here.
                const qsizetype longitud = fila.value(int(claves.size())).toString().trimmed().size();
                if (longitud <= meta.lngNumero) return true;
                QStringList clave;
                for (int i = 0; i < claves.size(); ++i) {
                    const QVariant v = fila.value(i);
                    // A null key part keeps its place as empty text: A1, null, 3 gives "A1--3".
                    clave << (vb::IsNull(v) ? QString() : v.toString().trimmed());
                }
                hallados.push_back({definicion.Name(), campo->strNombre(), clave.join(QLatin1Char('-')),
                                    campo->strObjeto(), campo->strPropiedad(), longitud, meta.lngNumero});
                return true;
            });
        }
    }
    return hallados;
}
