// Prints the time per instance of creating an instance of a 60-property object
// with its typed defaults, writing a value into every property, and building
// its print map, file map and table of boxes; beside it, the same values held in
// a plain hash of name to value and written by a plain formatter (the standard
// library's std::to_chars, grouped and rounded by hand), so that the object manager's
// own cost shows as a ratio. Both sides make the same texts: they are compared
// once before the timing.
#include "bench/veces.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr int kPropiedades = 60;

// Fifteen properties of each memory type, with data types that exercise
// every formatting path.
QString esquema() {
    QString sql = QStringLiteral(
        "CREATE TABLE OBJETOS (OBJETO TEXT, ORDEN INTEGER, CAMPO TEXT, DES_CAS TEXT, DES_EUS TEXT, TIPO TEXT,"
        " OBLIGATORIO TEXT, VAL_DEF TEXT, NUM INTEGER, TAG TEXT, CONTADOR INTEGER, PARTIDA INTEGER, SUBPARTIDA TEXT,"
        " TIPO_DATO TEXT, DECIMALES INTEGER, TIPO_EXT TEXT, LON_EXT INTEGER, TIPO_SAL TEXT, LON_SAL INTEGER,"
        " ADMITE_NEG TEXT, CONTADOR_ALTERNATIVO INTEGER, MODALIDAD TEXT, VAR_XML TEXT);\n");
    const char* tipos[][2] = {{"CUR", "IMPORTE"}, {"LNG", "ENTERO"}, {"BOO", "LOGICO"}, {"STR", "TEXTO"}};
    for (int i = 0; i < kPropiedades; ++i) {
        const auto& tipo = tipos[i % 4];
        sql += QStringLiteral("INSERT INTO OBJETOS VALUES ('BENCH', %1, 'P%1', 'Propiedad %1', 'Ezaugarria %1',"
                              " '%2', 'N', '%3', 10, '', %1, %4, '', '%5', 2, 'N', 10, 'N', 10, 'N', 0, '', NULL);\n")
                   .arg(i + 1)
                   .arg(QString::fromUtf8(tipo[0]), QStringLiteral("1"))
                   .arg(100 + i)
                   .arg(QString::fromUtf8(tipo[1]));
    }
    return sql;
}

QVariant valorPara(const QString& tipo, int n) {
    if (tipo == u"CUR") return QVariant::fromValue(vb::Currency::fromDouble(n * 1.25));
    if (tipo == u"LNG") return n;
    if (tipo == u"BOO") return n % 2 == 0;
    return QStringLiteral("texto %1").arg(n);
}

// An amount with two decimals as a plain program writes it: rounded half away
// from zero on its count of ten-thousandths, the whole digits and the decimals
// by the standard library's std::to_chars, the whole ones grouped by three
// with `miles` (NUL: none), the decimal separator `separador` (NUL: none);
// zero is the empty text.
QString importeLlano(vb::Currency importe, char separador, char miles) {
    const qint64 bruto = importe.raw();
    if (bruto == 0) return QString();
    const unsigned long long magnitud = bruto < 0 ? 0ull - static_cast<unsigned long long>(bruto) : bruto;
    const unsigned long long centimos = magnitud / 100 + (magnitud % 100 >= 50 ? 1 : 0);
    char digitos[24];
    const int n = int(std::to_chars(digitos, digitos + sizeof digitos, centimos / 100).ptr - digitos);
    char texto[48];
    int k = 0;
    if (bruto < 0 && centimos != 0) texto[k++] = '-';
    for (int i = 0; i < n; ++i) {
        if (miles && i > 0 && (n - i) % 3 == 0) texto[k++] = miles;
        texto[k++] = digitos[i];
    }
    if (separador) texto[k++] = separador;
    const unsigned long long resto = centimos % 100;
    texto[k++] = char('0' + resto / 10);
    texto[k++] = char('0' + resto % 10);
    return QString::fromLatin1(texto, k);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int instancias = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("DU130R14.MDB"));
    dao::DBEngine().CreateDatabase(ruta)->ExecuteScript(esquema());
    clsgestorObjetos gestor;
    if (!gestor.booCargarGestorObjetos(dao::DBEngine().OpenDatabase(ruta, false, true), QStringLiteral("OBJETOS"))) {
        std::fprintf(stderr, "the definitions did not load\n");
        return 1;
    }
    const QString objeto = QStringLiteral("BENCH");
    auto propiedades = vb::Collection::create();
    gestor.ObtenerListaPropiedades(objeto, propiedades);
    QStringList nombres, tiposMemoria;
    for (const QVariant& p : *propiedades) {
        nombres << p.toString();
        tiposMemoria << gestor.strTipoMemoria(objeto, p.toString());
    }

    // One instance on our side: created, its values written, its three maps made.
    struct Mapas {
        vb::CollectionPtr imp, fic, tabla;
    };
    const auto una = [&](int i) {
        auto instancia = vb::Collection::create();
        gestor.booCrearObjeto(objeto, instancia);
        for (int p = 0; p < nombres.size(); ++p)
            gestor.AsignarValor(objeto, nombres[p], valorPara(tiposMemoria[p], i + p), instancia);
        Mapas m{vb::Collection::create(), vb::Collection::create(), vb::Collection::create()};
        gestor.booObtenerMAC_IMP(instancia, objeto, m.imp, false, QStringLiteral("C"));
        gestor.booObtenerMAC_FIC(instancia, objeto, m.fic);
        gestor.booObtenerTablaPartidas(instancia, objeto, m.tabla);
        return m;
    };
    qint64 textos = 0;
    const auto nuestro = [&] {
        textos = 0;
        for (int i = 0; i < instancias; ++i) {
            const Mapas m = una(i);
            textos += m.imp->Count() + m.fic->Count() + m.tabla->Count();
        }
    };

    // The baseline: defaults and values in a hash by name, the three maps built
    // straight from them with a plain formatter.
    struct Propiedad {
        QString nombre, tipo, clave, partida;
    };
    QList<Propiedad> lista;
    for (int p = 0; p < nombres.size(); ++p)
        lista << Propiedad{nombres[p], tiposMemoria[p], QStringLiteral("K_%1").arg(p + 1),
                           QString::number(100 + p)};
    const auto porDefecto = [](const QString& tipo) -> QVariant {
        if (tipo == u"CUR") return QVariant::fromValue(vb::Currency::fromRaw(10000));
        if (tipo == u"LNG") return qint32(1);
        if (tipo == u"BOO") return true;
        return QStringLiteral("1");
    };
    struct MapasPlanos {
        QHash<QString, QString> imp, fic;
        QHash<QString, std::pair<QString, QString>> tabla;
    };
    const auto unaPlana = [&](int i) {
        QHash<QString, QVariant> valores;
        valores.reserve(lista.size());
        for (const Propiedad& p : lista) valores.insert(p.nombre, porDefecto(p.tipo));
        for (int p = 0; p < lista.size(); ++p) valores[lista[p].nombre] = valorPara(lista[p].tipo, i + p);
        MapasPlanos m;
        for (const Propiedad& p : lista) {
            const QVariant& v = valores[p.nombre];
            QString pan, fichero, caja;
            if (p.tipo == u"CUR") {
                const auto importe = v.value<vb::Currency>();
                pan = importeLlano(importe, ',', '.');
                fichero = importeLlano(importe, '.', 0);
                if (fichero.isEmpty()) fichero = QStringLiteral("0");  // a file field is never empty
                caja = importeLlano(importe, 0, 0);
            } else if (p.tipo == u"LNG") {
                const int n = v.toInt();
                const QString texto = QString::number(n);
                pan = n == 0 ? QString() : texto;
                fichero = texto;
                caja = pan;
            } else if (p.tipo == u"BOO") {
                pan = fichero = v.toBool() ? QStringLiteral("X") : QString();
                caja = v.toBool() ? QStringLiteral("1") : QString();
            } else {
                pan = fichero = v.toString().trimmed();
            }
            m.imp.insert(p.clave, pan);
            m.fic.insert(p.clave, fichero);
            if (!caja.isEmpty()) m.tabla.insert(QStringLiteral("K_") + p.partida, {p.partida, caja});
        }
        return m;
    };
    qint64 textosBase = 0;
    const auto plano = [&] {
        textosBase = 0;
        for (int i = 0; i < instancias; ++i) {
            const MapasPlanos m = unaPlana(i);
            textosBase += m.imp.size() + m.fic.size() + m.tabla.size();
        }
    };

    // Both sides make the same texts under the same keys.
    for (int i = 0; i < std::min(instancias, 500); ++i) {
        const Mapas m = una(i);
        const MapasPlanos plana = unaPlana(i);
        QString diferencia;
        const auto comparar = [&](const char* mapa, const vb::CollectionPtr& c, const QString& clave,
                                  const QVariant& suyo, const QString& plano) {
            if (diferencia.isEmpty() && suyo.toString() != plano)
                diferencia = QStringLiteral("%1 %2: \"%3\" against \"%4\"")
                                 .arg(QString::fromLatin1(mapa), clave, c->Exists(clave) ? suyo.toString() : "(none)", plano);
        };
        for (auto it = plana.imp.cbegin(); it != plana.imp.cend(); ++it) {
            comparar("print map", m.imp, it.key(), m.imp->Exists(it.key()) ? m.imp->Item(it.key()) : QVariant(), it.value());
            const QString fichero = plana.fic.value(it.key());
            comparar("file map", m.fic, it.key(), m.fic->Exists(it.key()) ? m.fic->Item(it.key()) : QVariant(), fichero);
        }
        for (auto it = plana.tabla.cbegin(); it != plana.tabla.cend(); ++it) {
            const vb::CollectionPtr item = m.tabla->Exists(it.key()) ? m.tabla->collection(it.key()) : nullptr;
            comparar("boxes", m.tabla, it.key(), item ? item->Item(1) : QVariant(), it.value().first);
            comparar("boxes", m.tabla, it.key(), item ? item->Item(2) : QVariant(), it.value().second);
        }
        if (diferencia.isEmpty() && (m.imp->Count() != plana.imp.size() || m.fic->Count() != plana.fic.size() ||
                                     m.tabla->Count() != plana.tabla.size()))
            diferencia = QStringLiteral("counts %1 %2 %3 against %4 %5 %6")
                             .arg(m.imp->Count()).arg(m.fic->Count()).arg(m.tabla->Count())
                             .arg(plana.imp.size()).arg(plana.fic.size()).arg(plana.tabla.size());
        if (!diferencia.isEmpty()) {
            std::fprintf(stderr, "instance %d: the plain hash's texts are not the object manager's: %s\n", i,
                         qPrintable(diferencia));
            return 1;
        }
    }
    const veces::Comparacion medidas = veces::comparar(5, nuestro, plano);

    std::printf("%d instances of a %d-property object: created, %d values written, print map, file map and "
                "table of boxes each (%lld texts; the plain hash %lld); 5 runs each side after a first, taking turns "
                "(alternating which goes first): median (min-max)\n",
                instancias, kPropiedades, kPropiedades, static_cast<long long>(textos),
                static_cast<long long>(textosBase));
    veces::informe("object manager", medidas, "plain hash");
    return 0;
}
