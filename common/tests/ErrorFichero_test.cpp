#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "platform/dao/jeterror.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// A failed call on a file is told in the chosen language, naming the file and
// why in the program's words: never the system's own (English) text, and a
// link or a file of another kind as none of the program's, a file with a
// second name as one someone linked.
TEST(ErrorFichero, AFailureIsSaidInTheProgramsWordsNamingTheFile) {
    const QString ruta = QStringLiteral("/srv/gq130/DA130D14.MDB");
    const struct {
        int numero;
        const char* espanol;
        const char* euskera;
    } casos[] = {
        {EACCES, "no tiene permiso", "ez du baimenik"},
        {EPERM, "no se lo permite", "ez dio erabiltzaile honi uzten"},
        {ENOSPC, "disco está lleno", "diskoa beteta"},
        {ENOENT, "no existe", "ez dago"},
        {EIO, "entrada o salida", "sarrera edo irteera"},
        {ELOOP, "no es un fichero del programa", "ez da programarena"},
        {EINVAL, "no es un fichero del programa", "ez da programarena"},
        {EMLINK, "tiene otro nombre en otra carpeta: alguien lo ha enlazado", "beste izen bat du beste karpeta batean"},
        // A lock another holds is a use; a name taken away under the file
        // layer (EBUSY) is no use of anybody's.
        {EWOULDBLOCK, "otro programa lo está usando", "beste programa bat erabiltzen ari da"},
        {EBUSY, "alguien ha quitado o cambiado su nombre", "norbaitek haren izena kendu edo aldatu du"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::strerror(c.numero));
        const QString es = ErrorFichero::strNoSePudo(ErrorFichero::Accion::Sustituir, c.numero, ruta, "C");
        const QString eu = ErrorFichero::strNoSePudo(ErrorFichero::Accion::Sustituir, c.numero, ruta, "E");
        for (const QString& texto : {es, eu}) {
            EXPECT_TRUE(texto.contains(ruta)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QString::fromLocal8Bit(std::strerror(c.numero)))) << texto.toStdString();
        }
        EXPECT_TRUE(es.contains(QString::fromUtf8(c.espanol))) << es.toStdString();
        EXPECT_TRUE(eu.contains(QString::fromUtf8(c.euskera))) << eu.toStdString();
        EXPECT_NE(es, eu);
    }
    for (const auto& texto : {ErrorFichero::strDeOtraCuenta(ruta, "C"), ErrorFichero::strDeOtraCuenta(ruta, "E"),
                              ErrorFichero::strYaNoEsElEscrito(ruta, "C"), ErrorFichero::strYaNoEsElEscrito(ruta, "E")})
        EXPECT_TRUE(texto.contains(ruta)) << texto.toStdString();
    EXPECT_NE(ErrorFichero::strDeOtraCuenta(ruta, "C"), ErrorFichero::strDeOtraCuenta(ruta, "E"));
    EXPECT_NE(ErrorFichero::strYaNoEsElEscrito(ruta, "C"), ErrorFichero::strYaNoEsElEscrito(ruta, "E"));
}

QStringList& registrado() {
    static QStringList lineas;
    return lineas;
}

// What reaches the log (the terminal) starts with the user's words, in the
// user's language; the system's or the engine's own (English) words come
// after them, never first.
TEST(ErrorFichero, TheLogSaysTheUsersWordsBeforeTheSystems) {
    const QString ruta = QStringLiteral("/srv/gq130/DA130D14.MDB");
    const QtMessageHandler antes = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        registrado() << m;
    });
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        struct Caso {
            QString dicho;
            QString ingles;
        } casos[] = {
            {ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, ENOSPC, ruta, idioma),
             QString::fromLocal8Bit(std::strerror(ENOSPC))},
            {MensajesPrograma::strMotivoBD(dao::jetErrorOnFile(dao::jet::DatabaseInUse, ruta, ruta), ruta, idioma),
             QStringLiteral("Could not use")},
            {MensajesPrograma::strFicheroNoEscribible(ruta, QStringLiteral("No space left on device"), idioma),
             QStringLiteral("No space left on device")},
        };
        ASSERT_EQ(registrado().size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(registrado().at(i).startsWith(casos[i].dicho)) << registrado().at(i).toStdString();
            EXPECT_GT(registrado().at(i).indexOf(casos[i].ingles), 0) << registrado().at(i).toStdString();
        }
        registrado().clear();
    }
    qInstallMessageHandler(antes);
}

}  // namespace
