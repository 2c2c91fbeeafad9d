// The user database with the shipped connections: a declaration and its bank
// data travel through them unchanged, and the keys, the person-declarant
// relationship and the NIF trigger give the engine conditions the program
// relies on.
#include "programa.h"

#include "platform/dao/jeterror.h"

namespace {

class Usuario : public datos::Programa {
protected:
    void SetUp() override {
        datos::Programa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        decl = declarante();
        ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_PERSONA", conjunto({{"DECLARANTE", decl}})));
        ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_DECLARANTE", conjunto({{"DECLARANTE", decl}})));
    }

    // Every property of the instance as "NAME=value".
    QStringList valores(const char* objeto, const vb::CollectionPtr& c) {
        auto lista = vb::Collection::create();
        objetos->ListaValores(QString::fromLatin1(objeto), c, lista, QStringLiteral("C"));
        QStringList r;
        for (const QVariant& item : *lista) {
            const auto fila = item.value<vb::CollectionPtr>();
            const QVariant v = fila->Item(QStringLiteral("VALOR"));
            const QString texto = v.metaType() == QMetaType::fromType<vb::Currency>()
                                      ? v.value<vb::Currency>().toInvariantString()
                                      : v.toString();
            r << fila->Item(QStringLiteral("PROPIEDAD")).toString() + u'=' + texto;
        }
        return r;
    }

    // A declaration instance with only its key, to read into.
    vb::CollectionPtr clave(const vb::CollectionPtr& de) {
        auto c = instancia("DEC130");
        for (const char* p : {"EJERCICIO", "PERIODO", "CONTADOR"}) poner("DEC130", c, p, de->Item(QString::fromLatin1(p)));
        return c;
    }

    QStringList fila(const QString& columnas) {
        auto filas = vb::Collection::create();
        EXPECT_TRUE(escritura.booRecuperarDatosSQL("SELECT " + columnas + " FROM [DECLARACION 130] ORDER BY CONTADOR", filas));
        QStringList r;
        for (const QVariant& f : *filas) r << testsupport::texts(f.value<vb::CollectionPtr>()).join(u'|');
        return r;
    }

    long error(const QString& sql) {
        return testsupport::errorOf([&] { escritura.Dtb()->Execute(sql); });
    }

    vb::CollectionPtr decl;
};

TEST_F(Usuario, AFullDeclarationAndItsBankDataComeBackUnchanged) {
    const auto guardada = declaracionCompleta();
    const auto datos = conjunto({{"DEC130", guardada}, {"DECLARANTE", decl}});
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_DEC130", datos));
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarUPDATE, "DATOS_BANCARIOS", datos));

    const auto leida = clave(guardada);
    const auto lectura = conjunto({{"DEC130", leida}, {"DECLARANTE", decl}});
    ASSERT_TRUE(leer("DATOS_DEC130", lectura));
    ASSERT_TRUE(leer("DATOS_BANCARIOS", lectura));
    EXPECT_EQ(valores("DEC130", leida), valores("DEC130", guardada));
}

// The window saves a fresh instance built from its screen, whose bank data
// and stamp are empty: the declaration's stored ones must stay.
TEST_F(Usuario, SavingAgainFromAFreshInstanceKeepsTheBankDataAndTheStamp) {
    const auto guardada = declaracionCompleta();
    const auto datos = conjunto({{"DEC130", guardada}, {"DECLARANTE", decl}});
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_DEC130", datos));
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarUPDATE, "DATOS_BANCARIOS", datos));
    ASSERT_TRUE(escritura.booEjecutarSQL(
        QStringLiteral("UPDATE [DECLARACION 130] SET FECHA = '14/04/2015' , HORA = '10:11:12' , DESTINO = 'I',"
                       " DOMICILIACION='S' WHERE NIF = '12345678Z' AND EJERCICIO = 2015 AND PERIODO = '2T'"
                       " AND CONTADOR = 7"),
        false, false));
    const QString sello = QStringLiteral("ENTIDAD, SUCURSAL, DC, CUENTA, CODIBAN, FECHA, HORA, DESTINO, DOMICILIACION");
    const QStringList antes = fila(sello);

    auto pantalla = clave(guardada);
    importe(pantalla, "GP1_RENDIMIENTO", "20000");
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarUPDATE, "DATOS_DEC130",
                         conjunto({{"DEC130", pantalla}, {"DECLARANTE", decl}})));
    EXPECT_EQ(fila(QStringLiteral("GP1_RENDIMIENTO, COMPLEMENTARIA")), QStringList({"20000|N"}));
    EXPECT_EQ(fila(sello), antes);
    EXPECT_EQ(antes, QStringList({"2095|0611|03|1234567890|ES7620950611031234567890|14/04/2015|10:11:12|I|S"}));
}

TEST_F(Usuario, KeysAndTheRelationshipGiveTheEngineConditions) {
    const auto guardada = declaracionCompleta();
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_DEC130",
                         conjunto({{"DEC130", guardada}, {"DECLARANTE", decl}})));

    // The counter is unique over the whole table, whoever the declarant.
    auto otro = declarante();
    poner("DECLARANTE", otro, "NIF", QStringLiteral("87654321X"));
    EXPECT_FALSE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_DEC130",
                          conjunto({{"DEC130", guardada}, {"DECLARANTE", otro}})));
    EXPECT_EQ(codigoError, dao::jet::DuplicateKey);
    EXPECT_TRUE(escritura.booClaveDuplicada());

    // A declarant cannot move to a NIF that has no person.
    EXPECT_EQ(error("UPDATE [DECLARANTES] SET [NIF] = '87654321X' WHERE [NIF] = '12345678Z'"),
              dao::jet::RelatedRecordRequired);
    EXPECT_EQ(fila("NIF"), QStringList({"12345678Z"}));

    // Deleting the person takes its declarant row and leaves the declarations.
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarDELETE, "DATOS_PERSONA", conjunto({{"DECLARANTE", decl}})));
    auto quedan = vb::Collection::create();
    ASSERT_TRUE(escritura.booRecuperarDatosSQL(QStringLiteral("SELECT NIF FROM DECLARANTES"), quedan));
    EXPECT_EQ(quedan->Count(), 0);
    EXPECT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarDELETE, "DATOS_DECLARANTE", conjunto({{"DECLARANTE", decl}})));
    EXPECT_EQ(fila("NIF, CONTADOR"), QStringList({"12345678Z|7"}));
}

// The NIF change copies the person under the new NIF, then moves the
// declarant: its declarations follow in the same statement.
TEST_F(Usuario, TheDeclarationsFollowTheirDeclarantsNewNif) {
    const auto guardada = declaracionCompleta();
    ASSERT_TRUE(ejecutar(&clsGestorConexSQL::booGenerarINSERT, "DATOS_DEC130",
                         conjunto({{"DEC130", guardada}, {"DECLARANTE", decl}})));
    ASSERT_TRUE(escritura.booEjecutarSQL(
        QStringLiteral("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR) VALUES ('11111111H', 2015, '1T', 8)"),
        false, false));
    ASSERT_TRUE(escritura.booEjecutarSQL(
        QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('87654321X', 'GARCIA LOPEZ JUAN')"), false, false));
    ASSERT_TRUE(escritura.booEjecutarSQL(
        QStringLiteral("UPDATE [DECLARANTES] SET [NIF] = '87654321X' WHERE [NIF] = '12345678Z'"), false, false));
    EXPECT_EQ(fila("NIF, CONTADOR"), QStringList({"87654321X|7", "11111111H|8"}));

    // And the declarant's list of declarations shows them under the new NIF.
    auto lista = vb::Collection::create();
    ASSERT_TRUE(escritura.booRecuperarDatosSQL(
        QStringLiteral("SELECT CONTADOR, DES_PERIODO_CAS FROM LST02_DECLARACIONES WHERE NIF = '87654321X'"), lista));
    ASSERT_EQ(lista->Count(), 1);
    EXPECT_EQ(testsupport::texts(lista->collection(1)), QStringList({"7", "Segundo trimestre"}));
}

}  // namespace
