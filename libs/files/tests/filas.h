#pragma once

// Small builders for format-table rows and fields in the tests.
#include "libs/files/ClsCampo.h"
#include "libs/files/ClsFormato.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <initializer_list>
#include <utility>

namespace filas {

using Columnas = std::initializer_list<std::pair<const char*, QString>>;

// A row with every column of a format table, empty unless given.
inline vb::Collection fila(Columnas columnas) {
    vb::Collection f;
    for (const char* c : {"NOMBRE", "TIPO_DATO", "VAL_DEF", "DESCRIPCION", "OBJETO", "PROPIEDAD", "TIPO_VISOR",
                          "CONTADOR", "LONGITUD", "DEFINE_REG", "OBLIGATORIO"}) {
        QString valor;
        for (const auto& [nombre, v] : columnas)
            if (QLatin1String(nombre) == QLatin1String(c)) valor = v;
        f.Add(valor, QString::fromLatin1(c));
    }
    return f;
}

// A field placed at `inicio` outside any table.
inline CampoPtr campo(const QString& nombre, const QString& tipo, int longitud, Columnas mas = {},
                      long inicio = 1) {
    vb::Collection f = fila(mas);
    f.Replace(QStringLiteral("NOMBRE"), nombre);
    f.Replace(QStringLiteral("TIPO_DATO"), tipo);
    f.Replace(QStringLiteral("LONGITUD"), QString::number(longitud));
    auto c = std::make_shared<ClsCampo>();
    c->booAsignarPropiedades(f, QStringLiteral("F"), QStringLiteral("T"));
    c->booAgregar_LngIni_Campos(false, inicio, 0);
    return c;
}

inline QStringList textosDeCajas(const ui::ScriptedHandler& h) {
    QStringList l;
    for (const auto& m : h.messages()) l << m.title + QStringLiteral(": ") + m.text;
    return l;
}

}  // namespace filas
