// Prints the time per instance of creating an instance of a 60-property object
// with its typed defaults, writing a value into every property, and building
// its print map, file map and table of boxes.
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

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

    QElapsedTimer reloj;
    reloj.start();
    qint64 textos = 0;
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
    const double segundos = double(reloj.nsecsElapsed()) / 1e9;
    std::printf("%d instances of a %d-property object: created, %d values written, print map, file map and "
                "table of boxes each\n",
                instancias, kPropiedades, kPropiedades);
    std::printf("total %.3f s, %.2f us per instance (%lld texts)\n", segundos, segundos * 1e6 / instancias,
                static_cast<long long>(textos));
    return 0;
}
