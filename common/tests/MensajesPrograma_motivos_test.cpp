// A database's refusal said in the user's words, in both languages: the file
// it concerns and why, never the engine's text.
#include "common/MensajesPrograma.h"
#include "platform/dao/jeterror.h"

#include <gtest/gtest.h>

namespace {

TEST(MotivosBD, TheDatabasesOwnRefusalAndAnotherAccountsJournalAreSaidWithWhatTheyConcern) {
    const QString bd = QStringLiteral("/srv/gq130/DA130D14.MDB");
    const QString diario = bd + QStringLiteral("-journal");
    const auto rechazo = [&](long numero, dao::Refusal porque, const QString& detalle) {
        return dao::withFile(dao::refusalError(dao::jetError(numero, QStringLiteral("texto del motor")), porque, detalle), bd);
    };
    const struct Caso {
        const char* que;
        vb::Error error;
        QStringList dice;  // in the user's words, in every language
    } casos[] = {
        {"a trigger's own refusal", rechazo(dao::jet::ValidationRule, dao::Refusal::TriggerRaise, "no se admite"), {bd, "no se admite"}},
        {"a function not allowed", rechazo(dao::jet::ReservedError, dao::Refusal::UnsafeFunction, "ucase"), {bd, "ucase"}},
        {"an unknown function", rechazo(dao::jet::ReservedError, dao::Refusal::UnknownFunction, "ninguna"), {bd, "ninguna"}},
        {"a protected table", rechazo(dao::jet::ReservedError, dao::Refusal::ProtectedTable, "sqlite_master"), {bd, "sqlite_master"}},
        {"not authorized", rechazo(dao::jet::ReservedError, dao::Refusal::NotAuthorized, "not authorized"), {bd}},
        {"another account's journal", dao::foreignFileError(diario, QStringLiteral("ana")), {diario, "'ana'"}},
        {"a file linked into another folder", dao::otherNameError(bd), {bd}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_FALSE(MensajesPrograma::booFalloDeSentencia(c.error));
        for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
            const QString texto = MensajesPrograma::strMotivoBD(c.error, QString(), idioma);
            for (const QString& parte : c.dice) EXPECT_TRUE(texto.contains(parte)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("texto del motor"))) << texto.toStdString();
            EXPECT_NE(texto, MensajesPrograma::strMotivoBD(dao::jetErrorOnFile(dao::jet::ReservedError, bd), bd, idioma));
        }
    }
    // The journal is named, never the database beside it.
    EXPECT_EQ(dao::errorFile(casos[5].error), diario);
    // A file with a second name elsewhere is said as such, not as a link or a
    // file of another kind.
    EXPECT_TRUE(MensajesPrograma::strMotivoBD(casos[6].error, QString(), "C")
                    .contains(QStringLiteral("tiene otro nombre en otra carpeta: alguien lo ha enlazado")));
    EXPECT_TRUE(MensajesPrograma::strMotivoBD(casos[6].error, QString(), "E").contains(QStringLiteral("beste izen bat du")));
    EXPECT_NE(MensajesPrograma::strMotivoBD(casos[6].error, QString(), "C"),
              MensajesPrograma::strMotivoBD(dao::notProgramFileError(bd), QString(), "C"));
}

}  // namespace
