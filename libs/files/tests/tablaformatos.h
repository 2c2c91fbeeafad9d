#pragma once

// A definitions database in a temporary folder holding format tables, and the
// formats the processor tests share.
#include "libs/files/clsProcesadorFicheros.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/vb/variant.h"

#include <QTemporaryDir>

namespace tablaformatos {

struct Fila {
    QVariant tipo;
    int orden = 0;
    QString nombre;
    QString tipoDato;
    int longitud = 0;
    QString valDef;
    QString define;
    QString contador;
    QString objeto{};
    QString propiedad{};
    QString descripcion{};
};

struct Base {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;

    Base() { db = dao::DBEngine().CreateDatabase(dir.filePath(QStringLiteral("DEFINICIONES.MDB"))); }

    void crear(const QString& tabla) {
        db->Execute(QStringLiteral("CREATE TABLE [") + tabla +
                    QStringLiteral("] (TIPO_REG TEXT, ORDEN INTEGER, NOMBRE TEXT, TIPO_DATO TEXT, LONGITUD INTEGER, "
                                   "VAL_DEF TEXT, DEFINE_REG TEXT, CONTADOR TEXT, OBJETO TEXT, PROPIEDAD TEXT, "
                                   "DESCRIPCION TEXT, OBLIGATORIO TEXT, TIPO_VISOR TEXT)"));
    }
    void fila(const QString& tabla, const Fila& f) {
        db->Execute(QStringLiteral("INSERT INTO [") + tabla +
                        QStringLiteral("] VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', '')"),
                    {f.tipo, f.orden, f.nombre, f.tipoDato, f.longitud, f.valDef, f.define, f.contador, f.objeto,
                     f.propiedad, f.descripcion});
    }
    // A field that names its record type: a constant at the start of the record.
    void tipo(const QString& tabla, const QString& tipo, int orden = 1) {
        fila(tabla, {tipo, orden, QStringLiteral("TIPO"), QStringLiteral("TXT"), int(tipo.size()), tipo,
                     QStringLiteral("S"), QStringLiteral("0")});
    }

    // R01: TIPO "R01" (3), NIF (9, counter 1), IMPORTE (CENT+- 8, counter 27), MARCA (1, counter 3).
    // R02: TIPO "R02" (3), a table LINEAS of 2 rows of CASILLA (NUM 2, counter 5) and VALOR (NUM 3),
    // PIE (2).
    void entrada(const QString& tabla = QStringLiteral("MI_FORMATO_ENTRADA")) {
        crear(tabla);
        tipo(tabla, QStringLiteral("R01"));
        fila(tabla, {"R01", 2, "NIF", "TXT", 9, "", "", "1", "DECLARANTE", "NIF", "NIF del declarante"});
        fila(tabla, {"R01", 3, "IMPORTE", "CENT+-", 8, "", "", "27", "DEC130", "IMPORTE", "Importe"});
        fila(tabla, {"R01", 4, "MARCA", "TXT", 1, "", "", "3", "DEC130", "MARCA", "Marca"});
        tipo(tabla, QStringLiteral("R02"));
        fila(tabla, {"R02", 2, "LINEAS", "2", 2, "", "", "TAB"});
        fila(tabla, {"R02", 3, "CASILLA", "NUM", 2, "", "", "5", "", "", "Casilla"});
        fila(tabla, {"R02", 4, "VALOR", "NUM", 3, "", "", "0", "", "", "Valor"});
        fila(tabla, {"R02", 5, "PIE", "TXT", 2, "", "", "0"});
    }
};

inline const QString kR01 = QStringLiteral("R01" "12345678Z" "+0001250" "X");
inline const QString kR02 = QStringLiteral("R02" "01001" "02002" "PI");

inline QStringList nombres(const clsProcesadorFicheros& p) {
    QStringList l;
    for (qint16 i = 1; i <= p.colFormatos()->Count(); ++i) l << p.strNombreFormato(i);
    return l;
}

}  // namespace tablaformatos
