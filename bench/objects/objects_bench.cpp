// Prints the time per instance of creating an instance of a 60-property object
// with its typed defaults, writing a value into every property, and building
// its print map, file map and table of boxes; beside it, the same values held in
// a plain hash of name to value and formatted by the same platform functions,
// so that the object manager's own cost shows as a ratio.
#include "common/BFG_BAS.h"
#include "common/FCC.h"
#include "bench/veces.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <ctime>
#include <cstdio>
#include <cstdlib>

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

    qint64 textos = 0;
    const auto nuestro = [&] {
        textos = 0;
        for (int i = 0; i < instancias; ++i) {
            auto instancia = vb::Collection::create();
            gestor.booCrearObjeto(objeto, instancia);
            for (int p = 0; p < nombres.size(); ++p) gestor.AsignarValor(objeto, nombres[p], valorPara(tiposMemoria[p], i + p), instancia);
            auto imp = vb::Collection::create();
            auto fic = vb::Collection::create();
            auto tabla = vb::Collection::create();
            gestor.booObtenerMAC_IMP(instancia, objeto, imp, false, QStringLiteral("C"));
            gestor.booObtenerMAC_FIC(instancia, objeto, fic);
            gestor.booObtenerTablaPartidas(instancia, objeto, tabla);
            textos += imp->Count() + fic->Count() + tabla->Count();
        }
    };

    // The baseline: defaults and values in a hash by name, the three maps built
    // straight from them with the formatting functions the manager calls.
    struct Propiedad {
        QString nombre, tipo, clave, partida;
    };
    QList<Propiedad> lista;
    for (int p = 0; p < nombres.size(); ++p)
        lista << Propiedad{nombres[p], tiposMemoria[p], QStringLiteral("K_%1").arg(p + 1),
                           QString::number(100 + p)};
    const auto porDefecto = [](const QString& tipo) -> QVariant {
        if (tipo == u"CUR") return QVariant::fromValue(vb::Currency::fromDouble(1));
        if (tipo == u"LNG") return qint32(1);
        if (tipo == u"BOO") return true;
        return QStringLiteral("1");
    };
    qint64 textosBase = 0;
    const auto plano = [&] {
        textosBase = 0;
        for (int i = 0; i < instancias; ++i) {
            QHash<QString, QVariant> valores;
            valores.reserve(lista.size());
            for (const Propiedad& p : lista) valores.insert(p.nombre, porDefecto(p.tipo));
            for (int p = 0; p < lista.size(); ++p) valores[lista[p].nombre] = valorPara(lista[p].tipo, i + p);
            QHash<QString, QString> imp, fic;
            QHash<QString, std::pair<QString, QString>> tabla;
            for (const Propiedad& p : lista) {
                const QVariant& v = valores[p.nombre];
                QString pan, fichero, caja;
                if (p.tipo == u"CUR") {
                    const auto importe = v.value<vb::Currency>();
                    pan = FCC::strMEM_PAN_Currency(importe, true, 2, false);
                    fichero = FCC::strMEM_FIC_Currency(importe, 2);
                    caja = FCC::strQuitarPuntoDecimal(fichero);
                } else if (p.tipo == u"LNG") {
                    const QString texto = BFG_BAS::strValorTexto(v).trimmed();
                    pan = v.toInt() == 0 ? QString() : texto;
                    fichero = texto.isEmpty() ? QStringLiteral("0") : texto;
                    caja = pan;
                } else if (p.tipo == u"BOO") {
                    pan = fichero = v.toBool() ? QStringLiteral("X") : QString();
                    caja = v.toBool() ? QStringLiteral("1") : QString();
                } else {
                    pan = fichero = v.toString().trimmed();
                }
                imp.insert(p.clave, pan);
                fic.insert(p.clave, fichero);
                if (!caja.isEmpty()) tabla.insert(QStringLiteral("K_") + p.partida, {p.partida, caja});
            }
            textosBase += imp.size() + fic.size() + tabla.size();
        }
    };
    const veces::Comparacion medidas = veces::comparar(5, nuestro, plano);

    std::printf("%d instances of a %d-property object: created, %d values written, print map, file map and "
                "table of boxes each (%lld texts; the plain hash %lld); 5 runs each side after a first, taking turns "
                "(alternating which goes first): median (min-max)\n",
                instancias, kPropiedades, kPropiedades, static_cast<long long>(textos),
                static_cast<long long>(textosBase));
    veces::informe("object manager", medidas, "plain hash");
    return 0;
}
