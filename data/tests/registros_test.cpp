// The data file and the log through the shipped formats and the real file
// processor: every record the main program builds from a full declaration has
// its layout's length, is recognised as its own format and splits back into
// the values it was built from, as the print module reads it.
#include "programa.h"

#include "libs/files/clsProcesadorFicheros.h"

#include <QRegularExpression>

namespace {

class Registros : public datos::Programa {
protected:
    void SetUp() override {
        datos::Programa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(entrada.booFormatos_Cargar(lectura.Dtb(), QStringLiteral("MI_FORMATO_ENTRADA")));
    }

    // The OTROS of a print run, as the road fills it.
    vb::CollectionPtr otros() {
        auto c = instancia("OTROS");
        const std::pair<const char*, const char*> valores[] = {
            {"MODELO", "130"}, {"LOCALIDAD", "BILBAO"}, {"DIA", "5"}, {"MES", "Mayo"}, {"ANYO", "2015"},
            {"PIE_PAG", "Domiciliación:  ES91-2100-0418-4502-0005-1332"}, {"REFERENCIA", "7"},
        };
        for (const auto& [p, v] : valores) poner("OTROS", c, p, QString::fromUtf8(v));
        return c;
    }

    // The file map of a declaration: DEC130, then DECLARANTE, then OTROS.
    vb::CollectionPtr mapa(const vb::CollectionPtr& dec, const vb::CollectionPtr& decl, const vb::CollectionPtr& otr) {
        auto m = vb::Collection::create();
        EXPECT_TRUE(objetos->booObtenerMAC_FIC(dec, QStringLiteral("DEC130"), m));
        EXPECT_TRUE(objetos->booObtenerMAC_FIC(decl, QStringLiteral("DECLARANTE"), m));
        EXPECT_TRUE(objetos->booObtenerMAC_FIC(otr, QStringLiteral("OTROS"), m));
        return m;
    }

    long longitud(const char* tipo) {
        auto rs = lectura.Dtb()->OpenRecordset(
            QStringLiteral("SELECT SUM(LONGITUD) FROM MI_FORMATO_ENTRADA WHERE TIPO_REG = ?"), {QString::fromLatin1(tipo)},
            dao::dbOpenSnapshot);
        return rs->value(0).toInt();
    }

    // A box record built positionally, checked for length and format.
    QString caja(const char* tipo, const QVariantList& valores) {
        vb::Collection col;
        for (const QVariant& v : valores) col.Add(v);
        const QString r = entrada.strCOL_FTO(QString::fromLatin1(tipo), col);
        EXPECT_EQ(r.size(), longitud(tipo)) << tipo << ' ' << r.toStdString();
        EXPECT_EQ(entrada.strFormato(r), QString::fromLatin1(tipo)) << r.toStdString();
        return r;
    }

    // A box record read back as the print module's reader does: field 2 the
    // box, the value fields 3 onwards joined; an amount gets its decimal point
    // before the last two characters.
    std::pair<int, QString> leerCaja(const QString& registro) {
        vb::Collection campos;
        EXPECT_TRUE(entrada.booFTO_COL(registro, campos));
        QString valor;
        for (int i = 3; i <= campos.Count(); ++i) valor += campos.Item(i).toString();
        if (campos.Item(1).toString() == u"P00IM") valor.insert(valor.size() - 2, u'.');
        return {campos.Item(2).toString().toInt(), valor};
    }

    clsProcesadorFicheros entrada;
};

TEST_F(Registros, EveryRecordOfAFullDeclarationSplitsBackIntoItsValues) {
    auto decl = declarante();
    poner("DECLARANTE", decl, "TELEFONO", QStringLiteral("944000000"));
    const auto m = mapa(declaracionCompleta(), decl, otros());
    const struct {
        const char* tipo;
        QStringList valores;  // OBJETO.PROPIEDAD=value, trimmed, as the print module receives them
    } casos[] = {
        {"R01", {"DEC130.MODELO=130", "DEC130.EJERCICIO=2015", "DEC130.PERIODO=2T", "DECLARANTE.NIF=12345678Z",
                 "DECLARANTE.NOMBRE=GARCIA LOPEZ JUAN"}},
        {"R02", {"DECLARANTE.TELEFONO=944000000"}},
        {"RA3", {"DECLARANTE.CODIBAN1=91", "DECLARANTE.CODIBAN2=2100", "DECLARANTE.CODIBAN3=0418",
                 "DECLARANTE.CODIBAN4=4502", "DECLARANTE.CODIBAN5=0005", "DECLARANTE.CODIBAN6=1332"}},
        {"R04", {"OTROS.IMP_REFERENCIA=7", "DEC130.IDIOMA=C", "DEC130.LOCALIDAD=BILBAO", "DEC130.DIA=5",
                 "DEC130.MES=Mayo", "DEC130.ANYO=2015"}},
        {"R05", {"OTROS.DEUDA=N", "OTROS.APLAZAM=N", "OTROS.COMPLEM=S",
                 "OTROS.PIE_PAG=Domiciliación:  ES91-2100-0418-4502-0005-1332"}},
    };
    for (const auto& c : casos) {
        const QString r = entrada.strGenerarRegistro(QString::fromLatin1(c.tipo), *m);
        EXPECT_EQ(r.size(), longitud(c.tipo)) << c.tipo << " '" << r.toStdString() << '\'';
        EXPECT_TRUE(r.startsWith(QString::fromLatin1(c.tipo))) << r.toStdString();
        EXPECT_EQ(entrada.strFormato(r), QString::fromLatin1(c.tipo)) << r.toStdString();
        vb::Collection ternas;
        ASSERT_TRUE(entrada.booFTO_MAP(r, ternas)) << c.tipo;
        QStringList leidos;
        for (const QVariant& t : ternas) {
            const auto terna = t.value<vb::CollectionPtr>();
            leidos << terna->Item(QStringLiteral("OBJETO")).toString() + u'.' +
                          terna->Item(QStringLiteral("PROPIEDAD")).toString() + u'=' +
                          terna->Item(QStringLiteral("VALOR")).toString().trimmed();
        }
        EXPECT_EQ(leidos, c.valores) << c.tipo;
    }

    // The box records, one per box with a value, in the declaration's order.
    const auto dec = declaracionCompleta();
    QStringList cajas;
    auto propiedades = vb::Collection::create();
    objetos->ObtenerListaPropiedades(QStringLiteral("DEC130"), propiedades);
    for (const QVariant& p : *propiedades) {
        const QString propiedad = p.toString();
        const qint32 partida = objetos->lngPartida(QStringLiteral("DEC130"), propiedad);
        if (partida <= 0) continue;
        const QVariant v = dec->Item(propiedad);
        const QString tipoDato = objetos->strTipoDato(QStringLiteral("DEC130"), propiedad);
        QString r;
        if (tipoDato == u"IMPORTE") {
            const vb::Currency centimos = v.value<vb::Currency>() * 100;
            const bool negativo = centimos < vb::Currency(0);
            r = caja("P00IM", {QStringLiteral("P00IM"), partida, negativo ? QStringLiteral("-") : QStringLiteral("+"),
                               QVariant::fromValue(negativo ? -centimos : centimos)});
        } else if (tipoDato == u"ENTERO") {
            r = caja("P00FE", {QStringLiteral("P00FE"), partida, v.toInt()});
        } else {
            ASSERT_EQ(tipoDato, QStringLiteral("PORCENTAJE")) << propiedad.toStdString();
            const QString texto = v.value<vb::Currency>().toInvariantString();
            const int punto = texto.indexOf(u'.');
            const QString entero = punto < 0 ? texto : texto.left(punto);
            const QString decimales = (punto < 0 ? QString() : texto.mid(punto + 1)).leftJustified(2, u'0');
            r = caja("P00P2", {QStringLiteral("P00P2"), partida, entero, QStringLiteral("."), decimales});
        }
        const auto [leida, valor] = leerCaja(r);
        EXPECT_EQ(leida, partida);
        const vb::Currency esperado = tipoDato == u"ENTERO" ? vb::Currency(v.toInt()) : v.value<vb::Currency>();
        EXPECT_EQ(testsupport::currency(valor.toLatin1().constData()), esperado) << propiedad.toStdString();
        cajas << QString::number(partida);
    }
    EXPECT_EQ(cajas.join(u' '), QStringLiteral("13 1 21 2 3 4 5 23 6 7 8 9 22 10 11 12 15 24 16 17 18 19 25 20 28"));
}

// The values the main program hands the box layouts, and the box number and
// amount the print module reads back from each.
TEST_F(Registros, BoxRecordsOfTheWorkedExamples) {
    const struct {
        const char* tipo;
        QVariantList valores;
        const char* registro;
        const char* leido;
    } casos[] = {
        {"P00IM", {"P00IM", 2, "-", QVariant::fromValue(testsupport::currency("1250"))}, "P00IM002-000000000001250",
         "-0000000000012.50"},
        {"P00IM", {"P00IM", 28, "+", QVariant::fromValue(testsupport::currency("300"))}, "P00IM028+000000000000300",
         "+0000000000003.00"},
        {"P00P2", {"P00P2", 24, "7", ".", "50"}, "P00P2024007.50", "007.50"},
        {"P00FE", {"P00FE", 13, 2013}, "P00FE0130000002013", "0000002013"},
    };
    for (const auto& c : casos) {
        const QString r = caja(c.tipo, c.valores);
        EXPECT_EQ(r, QString::fromLatin1(c.registro));
        const auto [partida, valor] = leerCaja(r);
        EXPECT_EQ(partida, c.valores.at(1).toInt());
        EXPECT_EQ(valor, QString::fromLatin1(c.leido));
    }
    EXPECT_EQ(testsupport::currency("-0000000000012.50"), testsupport::currency("-12.5"));
    EXPECT_EQ(testsupport::currency("007.50"), testsupport::currency("7.5"));

    // The largest amount the main program lets through: as many nines as the
    // box's length, read with two decimals.
    const qint32 num = objetos->lngNumero(QStringLiteral("DEC130"), QStringLiteral("GP10_TOTAL"));
    const QString nueves(num, u'9');
    const QString r = caja("P00IM", {QStringLiteral("P00IM"), 28, QStringLiteral("+"),
                                     QVariant::fromValue(testsupport::currency(nueves.toLatin1().constData()))});
    EXPECT_EQ(leerCaja(r).second.remove(u'.').toLongLong(), nueves.toLongLong());
}

// Each counter of an R layout is a counter of a property of the main
// program's three objects; the box layouts carry none.
TEST_F(Registros, EveryRecordFieldCounterBelongsToAMainProgramProperty) {
    auto db = lectura.Dtb();
    EXPECT_EQ(columna(db, "SELECT F.TIPO_REG || '.' || F.NOMBRE FROM MI_FORMATO_ENTRADA AS F WHERE F.CONTADOR <> 0 "
                          "AND NOT EXISTS (SELECT 1 FROM OBJETOS AS O WHERE O.CONTADOR = F.CONTADOR "
                          "AND O.OBJETO IN ('DEC130', 'DECLARANTE', 'OTROS'))"),
              QStringList());
    EXPECT_EQ(columna(db, "SELECT NOMBRE FROM MI_FORMATO_ENTRADA WHERE TIPO_REG LIKE 'P%' AND CONTADOR <> 0"),
              QStringList());
    // Every layout starts with its type as its only constant, of its width.
    EXPECT_EQ(columna(db, "SELECT DISTINCT TIPO_REG FROM MI_FORMATO_ENTRADA ORDER BY TIPO_REG"),
              QStringList({"P00FE", "P00IM", "P00P2", "R01", "R02", "R04", "R05", "RA3"}));
    EXPECT_EQ(columna(db, "SELECT TIPO_REG FROM MI_FORMATO_ENTRADA WHERE DEFINE_REG = 'S' AND (ORDEN <> 1 "
                          "OR VAL_DEF <> TIPO_REG OR LONGITUD <> length(TIPO_REG) OR VAL_DEF <> upper(VAL_DEF))"),
              QStringList());
    EXPECT_EQ(columna(db, "SELECT TIPO_REG FROM MI_FORMATO_ENTRADA GROUP BY TIPO_REG "
                          "HAVING SUM(DEFINE_REG = 'S') <> 1"),
              QStringList());
    // The amount is whole cents: a cents type would multiply it again.
    EXPECT_EQ(columna(db, "SELECT TIPO_DATO FROM MI_FORMATO_ENTRADA WHERE TIPO_REG = 'P00IM' AND NOMBRE = 'IMPORTE'"),
              QStringList({"NUM"}));
}

TEST_F(Registros, TheLogFindsGraveLinesByTheirType) {
    clsProcesadorFicheros log;
    ASSERT_TRUE(log.booFormatos_Cargar(lectura.Dtb(), QStringLiteral("MI_FORMATO_LOG")));
    EXPECT_EQ(log.colFormatos()->Count(), 1);
    const struct {
        QVariantList valores;
        bool grave;
    } casos[] = {
        {{1, "", "REF0000001", "", "122", "", "GRV", "", "El porcentaje no es correcto"}, true},
        {{1, "", "REF0000001", "", "028", "", "AVI", "", "Falta la localidad"}, false},
        {{0, "", "----------", "", "101", "", "MEN", "", "Fin del proceso"}, false},
        {{1, "", "-----------", "", "000", "", "-----", "", "continuación del texto"}, false},
    };
    for (const auto& c : casos) {
        vb::Collection col;
        for (const QVariant& v : c.valores) col.Add(v);
        const QString linea = log.strCOL_FTO(QStringLiteral("ERROR"), col);
        ASSERT_FALSE(linea.isEmpty()) << c.valores.at(6).toString().toStdString();
        EXPECT_EQ(log.strFormato(linea), QStringLiteral("ERROR"));
        const QString tipo = log.strFTO_ExtraerCampo(linea, QStringLiteral("TIPO_ERROR"), QString(), 0).trimmed();
        EXPECT_EQ(tipo, c.valores.at(6).toString());
        EXPECT_EQ(tipo == u"GRV", c.grave);
        EXPECT_TRUE(linea.trimmed().endsWith(c.valores.at(8).toString()));
    }
}

}  // namespace
