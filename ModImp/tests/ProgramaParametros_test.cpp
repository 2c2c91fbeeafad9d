// The start of a run refuses what it cannot use before it makes or writes
// anything, and says why in the run's language: a parameters file that cannot
// be read, and, for a run by hand, a folder of the user's own that is not the
// user's alone or a co-worker's link where the typed values are kept.
#include "ModImp/Principal.h"
#include "ModImp/tests/ProgramaFixtura.h"
#include "common/MensajesPrograma.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/scriptedhandler.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using programa::Instalacion;
using testsupport::ScopedEnv;

QByteArray enc(const QString& p) { return QFile::encodeName(p); }

// Every entry below `carpeta`, never through a link, as lstat sees it: kind
// and mode, owner, and the SHA-256 of a file's bytes or where a link leads.
QMap<QString, QString> estado(const QString& carpeta) {
    QMap<QString, QString> out;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        struct stat st {};
        if (::lstat(enc(ruta).constData(), &st) != 0) continue;
        QString que = QStringLiteral("%1 %2:%3").arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid);
        if (S_ISLNK(st.st_mode)) que += QStringLiteral(" -> ") + QFile::symLinkTarget(ruta);
        if (S_ISREG(st.st_mode))
            que += QLatin1Char(' ') +
                   QString::fromLatin1(QCryptographicHash::hash(testsupport::readFile(ruta), QCryptographicHash::Sha256).toHex());
        out.insert(ruta, que);
    }
    return out;
}

// A run by hand whose place for the typed values is not the user's alone is
// refused before its window, with the cause and the mend, in the system's
// language; nothing is made or changed in either account's folders nor in
// the shared one.
TEST(ProgramaParametros, ARunByHandWithoutAFolderOfTheUsersAloneIsRefusedSayingWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "a co-worker's folder and link are tried only as root";
    constexpr uid_t kOtra = testsupport::kUnprivilegedId - 1;
    const QString otra = fs::accountName(kOtra);
    Instalacion x;
    // The shared folder of a group, with a co-worker's folder in it; the
    // co-worker's home; the user's home, with a link of hers where the
    // typed values would be kept.
    const QString oficina = x.t.path(QStringLiteral("oficina"));
    ASSERT_TRUE(QDir().mkpath(oficina + "/ana"));
    ASSERT_EQ(::chmod(enc(oficina).constData(), 02770), 0);
    ASSERT_EQ(::chown(enc(oficina + "/ana").constData(), kOtra, kOtra), 0);
    ASSERT_EQ(::chmod(enc(oficina + "/ana").constData(), 02770), 0);
    ASSERT_TRUE(QDir().mkpath(oficina + "/mia"));
    ASSERT_EQ(::chmod(enc(oficina + "/mia").constData(), 0700), 0);
    const QString suya = x.t.path(QStringLiteral("casa_ana"));
    ASSERT_TRUE(QDir().mkpath(suya));
    testsupport::writeFile(suya + "/notas.txt", "de ella");
    ASSERT_EQ(::chown(enc(suya).constData(), kOtra, kOtra), 0);
    const QString casa = x.t.path(QStringLiteral("casa/gq130"));
    ASSERT_TRUE(QDir().mkpath(casa));
    ASSERT_EQ(::chmod(enc(casa).constData(), 0700), 0);
    testsupport::writeFile(x.t.path(QStringLiteral("casa/secreto.txt")), "del usuario");
    const QString ficPar = casa + "/~FicPar.ini";
    ASSERT_EQ(::symlink(enc(x.t.path(QStringLiteral("casa/secreto.txt"))).constData(), enc(ficPar).constData()), 0);
    ASSERT_EQ(::lchown(enc(ficPar).constData(), kOtra, kOtra), 0);

    const struct Caso {
        const char* nombre;
        QString carpeta;
        QString inicioC, causaC, inicioE, causaE;
    } casos[] = {
        {"a co-worker's folder", oficina + "/ana", "No se puede usar la carpeta " + oficina + "/ana: ",
         "es de la cuenta '" + otra + "'", "Ezin da " + oficina + "/ana karpeta erabili: ", "'" + otra + "' kontuarena da"},
        {"the user's own folder below a shared level", oficina + "/mia",
         "No se puede usar la carpeta " + oficina + "/mia: ", "otras cuentas pueden cambiar la carpeta " + oficina,
         "Ezin da " + oficina + "/mia karpeta erabili: ", "beste kontu batzuek alda dezakete " + oficina + " karpeta"},
        {"a co-worker's link where the values are kept", casa, "No se pueden guardar los parámetros en " + ficPar + ": ",
         ficPar + " es un enlace de la cuenta '" + otra + "'", "Ezin dira parametroak " + ficPar + " fitxategian gorde: ",
         ficPar + " '" + otra + "' kontuaren esteka da"},
    };
    const QMap<QString, QString> antes = estado(x.t.dir.path());
    for (const Caso& c : casos) {
        for (const char* idioma : {"C", "E"}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + idioma);
            const bool eu = *idioma == 'E';
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("GQ130_WORK_DIR"), c.carpeta);
            entorno.insert(QStringLiteral("LC_ALL"), eu ? QStringLiteral("eu_ES.UTF-8") : QStringLiteral("es_ES.UTF-8"));
            entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            const programa::Salida s = x.ejecutar({}, entorno);
            ASSERT_TRUE(s.terminado);
            EXPECT_EQ(s.estado, 1) << s.error.toStdString();
            const QString inicio = eu ? c.inicioE : c.inicioC, causa = eu ? c.causaE : c.causaC;
            // One line for whoever started it, and the box it shows (here
            // without a display, a line too), under a title a user reads.
            EXPECT_TRUE(s.error.contains("RED13014: " + inicio)) << s.error.toStdString();
            EXPECT_TRUE(s.error.contains(causa)) << s.error.toStdString();
            const QString titulo = MensajesPrograma::texto(idioma, MensajesPrograma::Id::TituloModuloImpresion);
            EXPECT_TRUE(s.error.contains("RED13014 (sin pantalla) " + titulo + ": " + inicio)) << s.error.toStdString();
            EXPECT_FALSE(s.error.contains("FICHEROERRORES")) << s.error.toStdString();
            EXPECT_EQ(estado(x.t.dir.path()), antes);
        }
    }
}

// A parameters file the main program names that cannot be read is told as
// that, with its cause, in the system's language (the file names none that
// can be read): never as a value missing from it.
TEST(ProgramaParametros, AParametersFileThatCannotBeReadIsToldWithItsCause) {
    Instalacion x;
    const QString carpeta = x.t.path(QStringLiteral("otra"));
    ASSERT_TRUE(QDir().mkpath(carpeta + "/carpeta.ini"));
    // Far bigger than any parameters file: refused before anything reads it
    // (its language too, which it names Basque).
    QByteArray relleno = "[Parametros]\r\nIDIOMA=E\r\n";
    while (relleno.size() <= 4 * 1024 * 1024) relleno += "; " + QByteArray(97, 'x') + "\r\n";
    const QString grande = x.t.file(QStringLiteral("otra/grande.ini"), relleno);
    const std::string tam = std::to_string(relleno.size()), max = std::to_string(Principal::kMaxFicheroParametros);
    const std::string grandeC = "tiene " + tam + " bytes, y un fichero de parámetros no tiene más de " + max;
    const std::string grandeE = "fitxategiak " + tam + " byte ditu, eta parametro-fitxategi batek ez ditu " + max;
    const struct Caso {
        const char* nombre;
        QString fichero;
        const char* causaC;
        const char* causaE;
    } casos[] = {
        {"missing", carpeta + "/no_esta.ini", "el fichero no existe", "fitxategia ez dago"},
        {"a folder at its name", carpeta + "/carpeta.ini", "no es un fichero normal", "ez da fitxategi arrunta"},
        {"its folder missing", carpeta + "/nada/p.ini", "no existe", "ez dago"},
        {"far bigger than a parameters file", grande, grandeC.c_str(), grandeE.c_str()},
    };
    const QMap<QString, QString> antes = estado(x.t.dir.path());
    for (const Caso& c : casos) {
        for (const char* idioma : {"C", "E"}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + idioma);
            const bool eu = *idioma == 'E';
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("LC_ALL"), eu ? QStringLiteral("eu_ES.UTF-8") : QStringLiteral("es_ES.UTF-8"));
            const programa::Salida s = x.ejecutar({c.fichero}, entorno);
            ASSERT_TRUE(s.terminado);
            EXPECT_EQ(s.estado, 1);
            const QString inicio = eu ? "RED13014: Ezin da " + c.fichero + " parametro-fitxategia irakurri: "
                                      : "RED13014: No se puede leer el fichero de parámetros " + c.fichero + ": ";
            EXPECT_TRUE(s.error.contains(inicio)) << s.error.toStdString();
            EXPECT_TRUE(s.error.contains(QString::fromUtf8(eu ? c.causaE : c.causaC))) << s.error.toStdString();
            // Said once, on the line for the caller, which shows it.
            EXPECT_FALSE(s.error.contains("(sin pantalla)")) << s.error.toStdString();
            EXPECT_EQ(estado(x.t.dir.path()), antes);
        }
    }
}

// The causes as the start finds them where the test needs another account:
// a co-worker's link at the file's name in a folder the group writes, and a
// file this account may not read.
TEST(ProgramaParametros, ACoWorkersLinkAtTheParametersFileIsNamedWithItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "a co-worker's link is tried only as root";
    constexpr uid_t kOtra = testsupport::kUnprivilegedId - 1;
    testsupport::TempFolder t;
    const QString oficina = t.path(QStringLiteral("oficina"));
    ASSERT_TRUE(QDir().mkpath(oficina));
    ASSERT_EQ(::chmod(enc(oficina).constData(), 02770), 0);
    const QString propio = t.file(QStringLiteral("propio.ini"), "[Parametros]\r\nIDIOMA=E\r\n");
    const QString enlace = oficina + "/p.ini";
    ASSERT_EQ(::symlink(enc(propio).constData(), enc(enlace).constData()), 0);
    ASSERT_EQ(::lchown(enc(enlace).constData(), kOtra, kOtra), 0);
    for (const char* idioma : {"C", "E"}) {
        const QString causa = Principal::strCausaParametros(enlace, QString::fromLatin1(idioma));
        EXPECT_EQ(causa, MensajesPrograma::texto(idioma, MensajesPrograma::Id::CausaEnlaceAjeno,
                                                 {enlace, fs::accountName(kOtra)}));
        // Its language is not read through the link: the system's is spoken.
        const QString rechazo = Principal::strRechazoArranque(enlace, QString::fromLatin1(idioma));
        EXPECT_EQ(rechazo, MensajesPrograma::texto(idioma, MensajesPrograma::Id::ParametrosNoLeidos, {enlace, causa}));
    }
    ScopedEnv sistema("LC_ALL", QStringLiteral("es_ES.UTF-8"));
    EXPECT_EQ(Principal::strIdiomaArranque(enlace), QStringLiteral("C"));
    EXPECT_EQ(Principal::strIdiomaArranque(propio), QStringLiteral("E"));
}

// The language the main program names for its user counts only when it names
// one ("C" or "E", in any case, blanks around); anything else leaves the
// system's, never Spanish for want of Basque.
TEST(ProgramaParametros, ALanguageSettingThatNamesNoLanguageLeavesTheSystems) {
    const struct Caso {
        QString valor;
        const char* enEuskera;    // the run's language on a Basque system
        const char* enCastellano;  // on a Spanish one
    } casos[] = {
        {"E", "E", "E"},
        {" c ", "C", "C"},
        {"e", "E", "E"},
        {"", "E", "C"},
        {"basura", "E", "C"},
        {"/tmp/GQ130/E", "E", "C"},
        {QString(10000, u'E'), "E", "C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.left(20).toStdString());
        ScopedEnv llamador("GQ130_IDIOMA", c.valor);
        {
            ScopedEnv sistema("LC_ALL", QStringLiteral("eu_ES.UTF-8"));
            EXPECT_EQ(Principal::strIdiomaArranque(QString()), QString::fromLatin1(c.enEuskera));
        }
        ScopedEnv sistema("LC_ALL", QStringLiteral("es_ES.UTF-8"));
        EXPECT_EQ(Principal::strIdiomaArranque(QString()), QString::fromLatin1(c.enCastellano));
    }
}

TEST(ProgramaParametros, AParametersFileThisAccountMayNotReadIsToldSo) {
    if (testsupport::ranAsUnprivileged()) return;
    testsupport::TempFolder t;
    const QString cerrado = t.file(QStringLiteral("p.ini"), "[Parametros]\r\nIDIOMA=E\r\n");
    ASSERT_EQ(::chmod(enc(cerrado).constData(), 0), 0);
    for (const char* idioma : {"C", "E"})
        EXPECT_EQ(Principal::strCausaParametros(cerrado, QString::fromLatin1(idioma)),
                  MensajesPrograma::texto(idioma, MensajesPrograma::Id::CausaSinPermisoLectura, {cerrado}));
}

// What the user accepted in the entry window but could not be kept where
// the run reads it again is told as that, naming the file and why.
TEST(ProgramaParametros, ValuesTheEntryWindowCouldNotKeepAreToldAsNotKept) {
    Instalacion x;
    const QString casa = x.t.path(QStringLiteral("casa"));
    ScopedEnv trabajo("GQ130_WORK_DIR", casa);
    ScopedEnv idioma("LC_ALL", QStringLiteral("es_ES.UTF-8"));
    const QString ficPar = casa + "/~FicPar.ini";
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerDialog([&](QDialog& d) {
        // Meanwhile a folder took the file's name.
        EXPECT_TRUE(QDir().mkpath(ficPar));
        if (auto* aceptar = d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))) aceptar->click();
        return d.result();
    });
    h.answerMessage(ui::Answer::OK, "No se pueden guardar los parámetros en " + ficPar + ": ");
    Principal::Arranque a;
    a.strCarpetaModulo = x.modulo();
    const Principal::Resultado r = Principal::Main(a);
    EXPECT_EQ(r.intEstado, 1);
    EXPECT_TRUE(r.strMotivo.startsWith("No se pueden guardar los parámetros en " + ficPar + ": "))
        << r.strMotivo.toStdString();
    EXPECT_TRUE(r.strMotivo.contains("no es un fichero normal")) << r.strMotivo.toStdString();
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).title, QStringLiteral("Módulo de impresión"));
}

}  // namespace
