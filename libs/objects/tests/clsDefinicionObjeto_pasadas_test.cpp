// The passes over a whole instance (print map, file map, table of boxes) walk
// the rows with their kept readings and find values by position; the same
// texts, keys and boxes must come out as from the queries made property by
// property by name.
#include "libs/objects/clsDefinicionObjeto.h"
#include "libs/objects/clsgestorObjetos.h"

#include "libs/objects/tests/AlmacenPrueba.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <limits>

namespace {

QVariant cur(double v) { return QVariant::fromValue(vb::Currency::fromDouble(v)); }

// Every data type, counters, alternative counters and boxes; a row whose
// counters and box cannot be read and a row without a data type, whose
// readings give a box on every call.
std::shared_ptr<clsDefinicionObjeto> definicion() {
    struct Fila {
        const char *campo, *tipo, *dato, *decimales, *num, *contador, *alternativo, *partida;
    };
    const Fila filas[] = {
        {"IMP", "CUR", "IMPORTE", "2", "17", "1", "101", "10"},
        {"EDIT", "CUR", "ENTERO_EDIT", "0", "9", "2", "102", "11"},
        {"REAL2", "CUR", "REAL", "2", "8", "3", "0", "12"},
        {"REAL6", "CUR", "REAL", "6", "12", "4", "0", "13"},
        {"PORC", "CUR", "PORCENTAJE", "3", "5", "5", "0", "14"},
        {"FECHA", "STR", "FECHA", "0", "10", "6", "0", "15"},
        {"TEXTO", "STR", "TEXTO", "0", "255", "7", "0", "16"},
        {"EPI", "STR", "EPIGRAFE", "0", "4", "8", "0", "17"},
        {"MARCA", "STR", "MARCA", "0", "1", "9", "0", "0"},
        {"LOGICO", "BOO", "LOGICO", "0", "1", "10", "0", "18"},
        {"CODIGO", "LNG", "CODIGO", "0", "3", "11", "0", "19"},
        {"CODIGO0", "LNG", "codigo", "0", "0", "12", "0", "20"},
        {"ENTERO", "LNG", "ENTERO", "0", "4", "13", "103", "21"},
        {"SIN", "LNG", "ENTERO", "0", "4", "0", "0", "0"},
        {"RARO", "LNG", "XYZ", "0", "4", "14", "0", "22"},
        {"MALO", "CUR", "IMPORTE", "2", "17", "abc", "abc", "abc"},
        {"SINDATO", "STR", nullptr, "0", "4", "15", "0", "23"},
    };
    auto d = std::make_shared<clsDefinicionObjeto>();
    d->strObjeto("PASADAS");
    for (const Fila& f : filas) {
        auto fila = vb::Collection::create();
        const std::pair<const char*, const char*> columnas[] = {
            {"CAMPO", f.campo},         {"TIPO", f.tipo},       {"TIPO_DATO", f.dato},
            {"DECIMALES", f.decimales}, {"NUM", f.num},         {"CONTADOR", f.contador},
            {"CONTADOR_ALTERNATIVO", f.alternativo},            {"PARTIDA", f.partida},
            {"VAL_DEF", ""}};
        for (const auto& [columna, valor] : columnas)
            if (valor) fila->Add(QString::fromUtf8(valor), QString::fromLatin1(columna));
        EXPECT_TRUE(d->booCargarPropiedad(fila));
    }
    return d;
}

// Keys, types and texts of a map, or of the table's items.
QStringList volcado(const vb::CollectionPtr& c) {
    QStringList lineas;
    for (auto it = c->begin(); it != c->end(); ++it) {
        QString linea = it.key() + QLatin1Char('=');
        if (vb::isCollection(*it)) {
            const vb::CollectionPtr item = vb::toCollection(*it);
            for (auto i = item->begin(); i != item->end(); ++i)
                linea += i.key() + QLatin1Char(':') + QString::fromLatin1(i->typeName()) + QLatin1Char(':') +
                         i->toString() + QLatin1Char(';');
        } else {
            linea += QString::fromLatin1(it->typeName()) + QLatin1Char(':') + it->toString();
        }
        lineas << linea;
    }
    return lineas;
}

QStringList cajas(const ui::ScriptedHandler& h, size_t desde) {
    QStringList lista;
    for (size_t i = desde; i < h.messages().size(); ++i)
        lista << h.messages()[i].title + QLatin1Char('|') + h.messages()[i].text;
    return lista;
}

TEST(DefinicionObjeto, PasadasComoPropiedadAPropiedad) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    const auto d = definicion();
    auto lista = vb::Collection::create();
    d->ObtenerListaPropiedades(lista);
    QStringList campos;
    for (const QVariant& c : *lista) campos << c.toString();

    const QString largo = QString::fromUtf8("ñ€ ").repeated(85);
    const QVariant valores[] = {cur(0.5), cur(-0.5), cur(0.005), cur(-0.005), cur(12.5), cur(-12.5), cur(0),
                                QVariant::fromValue(vb::Currency::fromRaw(std::numeric_limits<qint64>::max())), 0, -12, 7, 2147483647, true, false,
                                QString("20-04-2015"), QString("20042015"), QString::fromUtf8(" Año ñ € "), largo,
                                QString(), QVariant(), vb::Null()};

    // The general composition: each property's query by name, in row order.
    const auto mapaPorNombre = [&](const vb::CollectionPtr& inst, bool alternativo, bool fichero,
                                   const QString& idioma) {
        auto mapa = vb::Collection::create();
        for (const QString& p : campos) {
            const qint32 n = alternativo ? d->lngContadorAlternativo(p) : d->lngContador(p);
            if (n == 0) continue;
            mapa->Add(fichero ? d->strValorFIC(p, inst) : d->strValorPAN(p, inst, idioma),
                      "K_" + QString::number(n));
        }
        return mapa;
    };
    const auto tablaPorNombre = [&](const vb::CollectionPtr& inst, bool texto) {
        auto tabla = vb::Collection::create();
        for (const QString& p : campos) {
            const qint32 partida = d->lngPartida(p);
            if (partida <= 0 || (!texto && d->strTipoMemoria(p) == "STR")) continue;
            d->booAgregarItemTablaPartidas(partida, d->strValorTablaPartidas(p, inst, texto), tabla);
        }
        return tabla;
    };

    for (const QVariant& valor : valores) {
        auto hecha = vb::Collection::create();
        ASSERT_TRUE(d->booCrearObjeto(hecha));
        for (const QString& p : campos) hecha->Replace(p, valor);
        // Other keys' case and order, so every value is found by name; and one
        // property missing, which shifts the places of the rest.
        auto otroOrden = vb::Collection::create();
        for (qsizetype i = hecha->Count(); i >= 1; --i) otroOrden->Add(hecha->Item(i), hecha->KeyAt(i).toLower());
        auto incompleta = std::make_shared<vb::Collection>(*hecha);
        incompleta->Remove("EDIT");

        for (const auto& inst : {hecha, otroOrden, incompleta}) {
            SCOPED_TRACE((valor.toString() + " / " + inst->KeyAt(1)).toStdString());
            for (int caso = 0; caso < 6; ++caso) {
                SCOPED_TRACE(caso);
                const bool alternativo = caso == 2, fichero = caso >= 2 && caso <= 3, tabla = caso >= 4;
                const QString idioma = caso == 1 ? " e " : "C";
                const size_t antes = h.messages().size();
                auto pasada = vb::Collection::create();
                if (tabla) d->booObtenerTablaPartidas(inst, pasada, caso == 5);
                else if (fichero) d->booObtenerMAC_FIC(inst, pasada, alternativo);
                else d->booObtenerMAC_IMP(inst, pasada, false, idioma);
                const QStringList cajasPasada = cajas(h, antes);
                const size_t medio = h.messages().size();
                const auto porNombre =
                    tabla ? tablaPorNombre(inst, caso == 5) : mapaPorNombre(inst, alternativo, fichero, idioma);
                EXPECT_EQ(volcado(pasada), volcado(porNombre));
                EXPECT_EQ(cajasPasada, cajas(h, medio));
            }
        }
    }
    // The rows that cannot be read gave their boxes on every pass.
    EXPECT_GT(h.messages().size(), 100u);
}

// A write takes a value when its VB type is the property's memory type; the
// type is told without the general look-up for the usual ones: every kind of
// value is taken or refused as vb::VarType says.
TEST(DefinicionObjeto, EscriturasAceptanLosTiposQueDiceVarType) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    BaseDefiniciones base;
    clsgestorObjetos g;
    ASSERT_TRUE(g.booCargarGestorObjetos(base.db, "OBJETOS"));
    const QVariant valores[] = {qint32(-7), 7u, QVariant::fromValue(long(5)), QVariant::fromValue(ulong(5)),
                                qint64(5), QVariant::fromValue(short(5)), QVariant::fromValue(uchar(5)), 2.5,
                                QVariant::fromValue(2.5f), true, QString(), QString::fromUtf8("ñ €"),
                                QVariant(QChar(u'ñ')), QByteArray("x"), QStringList{"x"}, QDate(2015, 4, 20),
                                cur(-0.5), vb::Null(), QVariant(), vb::toVariant(vb::Collection::create()),
                                vb::toVariant(nullptr)};
    struct Propiedad {
        const char *objeto, *campo;
        int tipo;
    };
    const Propiedad propiedades[] = {{"DEC130", "VECES", vb::vbLong},
                                     {"DEC130", "GP01", vb::vbCurrency},
                                     {"DECLARANTE", "ACTIVO", vb::vbBoolean},
                                     {"DECLARANTE", "NIF", vb::vbString}};
    for (const Propiedad& p : propiedades) {
        auto instancia = vb::Collection::create();
        ASSERT_TRUE(g.booCrearObjeto(p.objeto, instancia));
        for (const QVariant& v : valores) {
            SCOPED_TRACE(std::string(p.campo) + " <- " + (v.isValid() ? v.typeName() : "Empty"));
            const bool tomado = g.AsignarValor(p.objeto, p.campo, v, instancia);
            EXPECT_EQ(tomado, vb::VarType(v) == p.tipo);
            if (tomado) {
                EXPECT_EQ(instancia->Item(p.campo), v);
            }
        }
    }
}

// The readings and the list of names kept of a definition follow its rows: a
// row added, or the rows replaced, are seen by the next question; a reading
// that gave a box is asked again (box included) every time.
TEST(DefinicionObjeto, LecturasGuardadasSiguenALasFilas) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    const auto fila = [](const char* campo, const char* num, const char* tag, const char* obligatorio) {
        auto f = vb::Collection::create();
        f->Add(QString::fromLatin1(campo), QStringLiteral("CAMPO"));
        f->Add(QString::fromLatin1(num), QStringLiteral("NUM"));
        f->Add(QString::fromLatin1(tag), QStringLiteral("TAG"));
        f->Add(QString::fromLatin1(obligatorio), QStringLiteral("OBLIGATORIO"));
        return f;
    };
    clsDefinicionObjeto d;
    ASSERT_TRUE(d.booCargarPropiedad(fila("A", "9", "%", "S")));
    ASSERT_TRUE(d.booCargarPropiedad(fila("MAL", "abc", "", "N")));
    struct Paso {
        const char* que;
        std::function<void()> cambio;
        QStringList nombres;
        qint32 numeroA;
        QString tagA;
        bool obligatorioA;
    };
    const Paso pasos[] = {
        {"loaded", [] {}, {"A", "MAL"}, 9, "%", true},
        {"asked again", [] {}, {"A", "MAL"}, 9, "%", true},
        {"row added", [&] { ASSERT_TRUE(d.booCargarPropiedad(fila("B", "4", "", "N"))); }, {"A", "MAL", "B"}, 9, "%",
         true},
        {"rows replaced",
         [&] {
             auto nuevas = vb::Collection::create();
             nuevas->Add(fila("C", "3", "", "N"), QStringLiteral("C"));
             nuevas->Add(fila("A", "5", "", "N"), QStringLiteral("A"));
             d.Propiedades(nuevas);
         },
         {"C", "A"}, 5, "", false},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.cambio();
        EXPECT_EQ(d.ListaPropiedades(), p.nombres);
        auto lista = vb::Collection::create();
        d.ObtenerListaPropiedades(lista);
        QStringList porColeccion;
        for (const QVariant& v : *lista) porColeccion << v.toString();
        EXPECT_EQ(porColeccion, p.nombres);
        EXPECT_EQ(d.lngNumero(QStringLiteral("A")), p.numeroA);
        EXPECT_EQ(d.strTag(QStringLiteral("A")), p.tagA);
        EXPECT_EQ(d.booObligatorio(QStringLiteral("A")), p.obligatorioA);
    }
    // A number that cannot be read is never kept: its box comes on every call.
    ASSERT_TRUE(d.booCargarPropiedad(fila("MAL", "abc", "", "N")));
    const size_t antes = h.messages().size();
    EXPECT_EQ(d.lngNumero(QStringLiteral("MAL")), 0);
    EXPECT_EQ(d.lngNumero(QStringLiteral("MAL")), 0);
    EXPECT_EQ(h.messages().size(), antes + 2);
}

}  // namespace
