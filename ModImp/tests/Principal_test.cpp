// The print module's start in process: where it looks for its definitions,
// the runs it refuses with status 1 and why, the working copy and the version
// mark.
#include "ModImp/FuncionesBasicas.h"
#include "ModImp/Principal.h"
#include "platform/fs/sharedfolder.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

// ---------------------------------------------------------------------------
// The definitions database's path

struct CasoRuta {
    const char* nombre;
    const char* modulo;  // below the test's folder; "/" starts an absolute one
    const char* marca;   // below the test's folder; empty: off
    const char* ini;     // RED13014.ini in the module's folder; nullptr: none
    const char* esperado;  // "@" stands for the test's folder
};

TEST(PrincipalRuta, TheParentFolderOrTheDevelopmentOverride) {
    const CasoRuta casos[] = {
        {"installed", "prog/ModImp", "", nullptr, "@/prog/DU130R14.MDB"},
        {"folder given with its separator", "prog/ModImp/", "", nullptr, "@/prog/DU130R14.MDB"},
        {"module just below the root", "/ModImp", "", nullptr, "/DU130R14.MDB"},
        {"no marker: the settings file is not read", "dev/ModImp", "", "[Configuracion]\r\nBdDesarrollo=/x/D.MDB\r\n",
         "@/dev/DU130R14.MDB"},
        {"below the marker with the key", "dev/ModImp", "dev", "[Configuracion]\r\nBdDesarrollo=/x/D.MDB\r\n",
         "/x/D.MDB"},
        {"marker compared without regard to case", "DEV/ModImp", "dev", "[Configuracion]\r\nBdDesarrollo=/x/D.MDB\r\n",
         "/x/D.MDB"},
        {"below the marker, key missing", "dev/ModImp", "dev", "[Configuracion]\r\nOtra=1\r\n", ""},
        {"below the marker, no settings file", "dev/ModImp", "dev", nullptr, "@/dev/DU130R14.MDB"},
        {"outside the marker", "prog/ModImp", "dev", "[Configuracion]\r\nBdDesarrollo=/x/D.MDB\r\n",
         "@/prog/DU130R14.MDB"},
    };
    for (const CasoRuta& c : casos) {
        TempFolder t;
        const QString raiz = t.dir.path();
        const QString modulo = c.modulo[0] == '/' ? QString::fromLatin1(c.modulo) : raiz + u'/' + QLatin1String(c.modulo);
        if (c.ini) t.file(QString::fromLatin1(c.modulo) + QStringLiteral("/RED13014.ini"), c.ini);
        const QString marca = c.marca[0] ? raiz + u'/' + QLatin1String(c.marca) : QString();
        const QString esperado = QString::fromLatin1(c.esperado).replace(u'@', raiz);
        EXPECT_EQ(Principal::strRutaDefiniciones(modulo, marca), esperado) << c.nombre;
    }
}

TEST(PrincipalRuta, TheCommandTailIsTheArgumentsJoinedAsGiven) {
    EXPECT_EQ(Principal::strLineaOrdenes({}), QString());
    EXPECT_EQ(Principal::strLineaOrdenes({QStringLiteral("/tmp/a b/P.INI")}), QStringLiteral("/tmp/a b/P.INI"));
    EXPECT_EQ(Principal::strLineaOrdenes({QStringLiteral("/tmp/a"), QStringLiteral("b/P.INI ")}),
              QStringLiteral("/tmp/a b/P.INI "));
}

// ---------------------------------------------------------------------------
// Runs refused before the driver's run

// A print module folder of the test's own with a parameters file whose log
// would lie beside it.
struct Modulo {
    Modulo() {
        parametros = t.file(QStringLiteral("P.INI"), "[Parametros]\r\nFICHERODATOS=" + t.path("D.TXT").toUtf8() +
                                                         "\r\nFICHEROERRORES=" + t.path("E.LOG").toUtf8() + "\r\n");
        QDir().mkpath(t.path(QStringLiteral("prog/ModImp")));
    }
    Principal::Resultado ejecutar(const QString& marca = QString()) {
        Principal::Arranque a;
        a.strLineaOrdenes = parametros;
        a.strCarpetaModulo = t.path(QStringLiteral("prog/ModImp"));
        a.strMarcaDesarrollo = marca;
        return Principal::Main(a);
    }
    TempFolder t;
    QString parametros;
};

TEST(PrincipalArranque, ABadDecimalSeparatorEndsTheStartWithItsMessage) {
    vb::RegionalSettings r = vb::regional();
    r.decimal = QLatin1Char(';');
    vb::ScopedRegional regional(r);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Separador   utilizado: ';'"));
    Modulo m;
    const Principal::Resultado r1 = m.ejecutar();
    EXPECT_EQ(r1.intEstado, 1);
    EXPECT_TRUE(r1.strMotivo.contains(QStringLiteral("separador decimal"))) << r1.strMotivo.toStdString();
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Critical);
}

TEST(PrincipalArranque, NoDatabaseGivesStatusOneTheReasonAndNoLog) {
    Modulo m;
    const Principal::Resultado r = m.ejecutar();
    EXPECT_EQ(r.intEstado, 1);
    EXPECT_TRUE(r.strMotivo.contains(m.t.path(QStringLiteral("prog/DU130R14.MDB")))) << r.strMotivo.toStdString();
    EXPECT_FALSE(QFile::exists(m.t.path(QStringLiteral("E.LOG"))));
    EXPECT_TRUE(QDir(m.t.path(QStringLiteral("prog/ModImp"))).isEmpty());
}

TEST(PrincipalArranque, TheOverrideWithoutItsKeyOpensNothing) {
    Modulo m;
    // The installed database is there, but the override names none.
    QFile::copy(QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB"), m.t.path(QStringLiteral("prog/DU130R14.MDB")));
    m.t.file(QStringLiteral("prog/ModImp/RED13014.ini"), "[Configuracion]\r\n");
    const Principal::Resultado r = m.ejecutar(m.t.path(QStringLiteral("prog")));
    EXPECT_EQ(r.intEstado, 1);
    EXPECT_TRUE(r.strMotivo.contains(QStringLiteral("''"))) << r.strMotivo.toStdString();
    EXPECT_FALSE(QFile::exists(m.t.path(QStringLiteral("E.LOG"))));
}

TEST(PrincipalArranque, AnUnreadableMarksFileShowsItsMessageAndTheStartGoesOn) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se puede acceder al fichero"));
    Modulo m;
    testsupport::writeFile(m.parametros, testsupport::readFile(m.parametros) + "[VOV]\r\nFicheroMarcasImportacion=" +
                                             m.t.path("no/MARCAS.TXT").toUtf8() + "\r\n");
    // It goes on as far as the database, which is missing here.
    const Principal::Resultado r = m.ejecutar();
    EXPECT_EQ(r.intEstado, 1);
    EXPECT_TRUE(r.strMotivo.contains(QStringLiteral("DU130R14.MDB"))) << r.strMotivo.toStdString();
}

// ---------------------------------------------------------------------------
// The run's working folder

// The folder the parameters file names, made when missing; otherwise a new one
// of the run's own in the temporary folder, never the module's.
TEST(PrincipalCarpetaTrabajo, TheNamedFolderOrANewOneInTheTemporaryFolder) {
    TempFolder t;
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", t.path(QStringLiteral("tmp")));
    t.file(QStringLiteral("estorbo"), "un fichero");
    // The user's own links: one to the working folder itself, one above it.
    QDir().mkpath(t.path(QStringLiteral("otro/trabajo")));
    ASSERT_TRUE(QFile::link(t.path(QStringLiteral("otro/trabajo")), t.path(QStringLiteral("enlace"))));
    ASSERT_TRUE(QFile::link(t.path(QStringLiteral("otro")), t.path(QStringLiteral("arriba"))));
    auto parametros = [&](const char* nombre, const QByteArray& vov) {
        return t.file(QString::fromLatin1(nombre), "[Parametros]\r\nVOV=S\r\n" + vov);
    };
    struct Caso {
        const char* nombre;
        QString fichero;
        QString esperado;  // empty: a new folder in the temporary folder
    };
    const Caso casos[] = {
        {"named", parametros("a.ini", "[VOV]\r\nCarpetaTrabajo=" + t.path("u/Ejecuciones/1/ModImp").toUtf8() + "\r\n"),
         t.path(QStringLiteral("u/Ejecuciones/1/ModImp"))},
        {"named, a link to a folder",
         parametros("l.ini", "[VOV]\r\nCarpetaTrabajo=" + t.path("enlace").toUtf8() + "\r\n"),
         t.path(QStringLiteral("enlace"))},
        {"named, made below a link",
         parametros("m.ini", "[VOV]\r\nCarpetaTrabajo=" + t.path("arriba/nueva/ModImp").toUtf8() + "\r\n"),
         t.path(QStringLiteral("arriba/nueva/ModImp"))},
        {"none named", parametros("b.ini", ""), QString()},
        {"cannot be made", parametros("c.ini", "[VOV]\r\nCarpetaTrabajo=" + t.path("estorbo/x").toUtf8() + "\r\n"),
         QString()},
        {"no parameters file", QString(), QString()},
        {"missing parameters file", t.path(QStringLiteral("falta.ini")), QString()},
    };
    QStringList propias;
    std::vector<std::unique_ptr<Principal::CarpetaTrabajo>> tomadas;
    for (const Caso& c : casos) {
        tomadas.push_back(std::make_unique<Principal::CarpetaTrabajo>(c.fichero));
        ASSERT_TRUE(tomadas.back()->booTomada()) << c.nombre;
        const QString carpeta = tomadas.back()->strRuta();
        EXPECT_TRUE(QFileInfo(carpeta).isDir()) << c.nombre;
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(carpeta, c.esperado) << c.nombre;
            continue;
        }
        EXPECT_EQ(QFileInfo(carpeta).path(), t.path(QStringLiteral("tmp"))) << c.nombre << ": " << carpeta.toStdString();
        EXPECT_FALSE(propias.contains(carpeta)) << c.nombre;
        propias << carpeta;
    }
    // The folders of the run's own go with their holders, whatever they hold;
    // the named one stays, for the caller who named it.
    testsupport::writeFile(propias.first() + "/VOVDAT.TXT", "datos del usuario");
    tomadas.clear();
    EXPECT_EQ(QDir(t.path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("u/Ejecuciones/1/ModImp"))).isDir());
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("otro/nueva/ModImp"))).isDir());
}

// A named folder is one run's: a second run on the same parameters file is
// refused while the first holds it, and takes it once the first has let go.
TEST(PrincipalCarpetaTrabajo, ANamedFolderHeldByARunIsRefusedToASecond) {
    TempFolder t;
    const QString fichero =
        t.file("p.ini", "[Parametros]\r\nVOV=S\r\n[VOV]\r\nCarpetaTrabajo=" + t.path("trabajo").toUtf8() + "\r\n");
    auto primera = std::make_unique<Principal::CarpetaTrabajo>(fichero);
    ASSERT_TRUE(primera->booTomada());
    {
        const Principal::CarpetaTrabajo segunda(fichero);
        EXPECT_FALSE(segunda.booTomada());
        EXPECT_TRUE(segunda.strMotivo().contains(t.path("trabajo"))) << segunda.strMotivo().toStdString();
        EXPECT_TRUE(segunda.strMotivo().contains(QStringLiteral("Otra ejecución"))) << segunda.strMotivo().toStdString();
    }
    // Named through a link of the user's, it is the same folder, held the same.
    ASSERT_TRUE(QFile::link(t.path("trabajo"), t.path("atajo")));
    const QString porEnlace =
        t.file("e.ini", "[Parametros]\r\nVOV=S\r\n[VOV]\r\nCarpetaTrabajo=" + t.path("atajo").toUtf8() + "\r\n");
    EXPECT_FALSE(Principal::CarpetaTrabajo(porEnlace).booTomada());
    primera.reset();
    {
        const Principal::CarpetaTrabajo enlazada(porEnlace);
        ASSERT_TRUE(enlazada.booTomada());
        EXPECT_EQ(enlazada.strRuta(), t.path("atajo"));
        EXPECT_FALSE(Principal::CarpetaTrabajo(fichero).booTomada());
    }
    EXPECT_TRUE(Principal::CarpetaTrabajo(fichero).booTomada());
}

// The run's own folder in the temporary folder is held from before it has its
// name: another run's tidy that looks at the moment it is made leaves it, and
// tidies only the folders nobody holds. A run that cannot have one is refused
// with its reason and never works in the temporary folder itself.
TEST(PrincipalCarpetaTrabajo, TheRunsOwnFolderIsHeldBeforeItHasItsName) {
    TempFolder t;
    const QString tmp = t.path(QStringLiteral("tmp"));
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", tmp);
    QDir().mkpath(tmp + "/RED13014-abcdef");  // a killed run's
    std::unique_ptr<Principal::CarpetaTrabajo> otra;
    bool visto = false;
    fs::setStepHook([&](const char* paso, const QString&) {
        if (std::string_view(paso) != "folder.made" || visto) return;
        visto = true;
        otra = std::make_unique<Principal::CarpetaTrabajo>(QString());  // its tidy runs now
    });
    auto primera = std::make_unique<Principal::CarpetaTrabajo>(QString());
    fs::setStepHook({});
    ASSERT_TRUE(visto);
    ASSERT_TRUE(primera->booTomada()) << primera->strMotivo().toStdString();
    ASSERT_TRUE(otra && otra->booTomada());
    EXPECT_TRUE(QFileInfo(primera->strRuta()).isDir());
    EXPECT_NE(primera->strRuta(), otra->strRuta());
    EXPECT_FALSE(QFileInfo::exists(tmp + "/RED13014-abcdef"));
    primera.reset();
    otra.reset();
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The reason names the folder that refused: the temporary folder, never
// the folder above it, in the run's language.
TEST(PrincipalCarpetaTrabajo, ARunWithoutAFolderOfItsOwnIsRefused) {
    if (testsupport::ranAsUnprivileged()) return;
    TempFolder t;
    const QString tmp = t.path(QStringLiteral("tmp"));
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", tmp);
    QDir().mkpath(tmp);
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        testsupport::ScopedEnv lengua("GQ130_IDIOMA", idioma);
        ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0555), 0);
        const Principal::CarpetaTrabajo negada{QString()};
        ::chmod(QFile::encodeName(tmp).constData(), 0700);
        EXPECT_FALSE(negada.booTomada());
        EXPECT_TRUE(negada.strRuta().isEmpty());
        const QString causa = *idioma == 'E' ? "ez duzu " + tmp + " karpetan idazteko baimenik"
                                             : "no tiene permiso para escribir en la carpeta " + tmp;
        EXPECT_TRUE(negada.strMotivo().contains(causa)) << negada.strMotivo().toStdString();
    }
}

// A named working folder is the user's alone: made 0700 inside a folder its
// group may write (never with the group's bits), and worked on through its
// held open where a co-worker could make its name lead elsewhere. A
// co-worker's folder or link at its name is not used, and the run is told
// which and whose, in the language of its parameters: it gets a folder of
// its own, and nothing lands where the link leads.
TEST(PrincipalCarpetaTrabajo, TheNamedFolderIsTheUsersAloneOrNotUsedSayingWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "a co-worker's folder and link are tried only as root";
    constexpr uid_t kOtro = testsupport::kUnprivilegedId - 1;
    TempFolder t;
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", t.path(QStringLiteral("tmp")));
    const QString oficina = t.path(QStringLiteral("oficina"));
    ASSERT_TRUE(QDir().mkpath(oficina + "/ajena"));
    ASSERT_EQ(::chmod(QFile::encodeName(oficina).constData(), 02770), 0);
    ASSERT_EQ(::chown(QFile::encodeName(oficina + "/ajena").constData(), kOtro, kOtro), 0);
    ASSERT_TRUE(QDir().mkpath(t.path(QStringLiteral("casa"))));
    ASSERT_EQ(::symlink(QFile::encodeName(t.path(QStringLiteral("casa"))).constData(),
                        QFile::encodeName(oficina + "/enlace").constData()),
              0);
    ASSERT_EQ(::lchown(QFile::encodeName(oficina + "/enlace").constData(), kOtro, kOtro), 0);
    const QString otro = fs::accountName(kOtro);
    const auto parametros = [&](const QString& nombre, const QString& carpeta, const char* idioma) {
        return t.file(nombre, "[Parametros]\r\nVOV=S\r\nIDIOMA=" + QByteArray(idioma) + "\r\n[VOV]\r\nCarpetaTrabajo=" +
                                  carpeta.toUtf8() + "\r\n");
    };
    const struct Caso {
        const char* nombre;
        QString carpeta;
        const char* idioma;
        QString aviso;  // empty: used
    } casos[] = {
        {"made in the shared folder", oficina + "/trabajo", "C", QString()},
        {"a co-worker's folder", oficina + "/ajena", "C", "la carpeta " + oficina + "/ajena es de la cuenta '" + otro + "'"},
        {"a co-worker's folder, in Basque", oficina + "/ajena", "E", oficina + "/ajena karpeta '" + otro + "' kontuarena da"},
        {"a co-worker's link", oficina + "/enlace", "C", oficina + "/enlace es un enlace de la cuenta '" + otro + "'"},
        {"below a co-worker's link", oficina + "/enlace/ModImp", "E", oficina + "/enlace '" + otro + "' kontuaren esteka da"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Principal::CarpetaTrabajo tomada(parametros(QStringLiteral("p%1.ini").arg(++n), c.carpeta, c.idioma));
        ASSERT_TRUE(tomada.booTomada()) << tomada.strMotivo().toStdString();
        if (c.aviso.isEmpty()) {
            EXPECT_EQ(tomada.strRuta(), c.carpeta);
            EXPECT_TRUE(tomada.strAviso().isEmpty()) << tomada.strAviso().toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(c.carpeta).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            // Reached through its held open: a co-worker who renames it away
            // and puts a link at its name changes nothing the run reaches.
            EXPECT_TRUE(tomada.strRutaTrabajo().startsWith(QLatin1String("/proc/self/fd/")))
                << tomada.strRutaTrabajo().toStdString();
            ASSERT_EQ(::rename(QFile::encodeName(c.carpeta).constData(), QFile::encodeName(oficina + "/apartada").constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(t.path(QStringLiteral("casa"))).constData(), QFile::encodeName(c.carpeta).constData()), 0);
            testsupport::writeFile(tomada.strRutaTrabajo() + "/VOVDAT.TXT", "datos");
            EXPECT_TRUE(QFileInfo::exists(oficina + "/apartada/VOVDAT.TXT"));
            continue;
        }
        EXPECT_EQ(QFileInfo(tomada.strRuta()).path(), t.path(QStringLiteral("tmp")));
        const QString inicio = QLatin1String(c.idioma) == QLatin1String("E")
                                   ? "Ezin da " + c.carpeta + " karpeta erabili: "
                                   : "No se puede usar la carpeta " + c.carpeta + ": ";
        EXPECT_TRUE(tomada.strAviso().startsWith(inicio)) << tomada.strAviso().toStdString();
        EXPECT_TRUE(tomada.strAviso().contains(c.aviso)) << tomada.strAviso().toStdString();
    }
    EXPECT_EQ(QDir(t.path(QStringLiteral("casa"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // In a folder nobody else may change, the run works through the name.
    const Principal::CarpetaTrabajo propia(parametros(QStringLiteral("q.ini"), t.path(QStringLiteral("propia/trabajo")), "C"));
    ASSERT_TRUE(propia.booTomada());
    EXPECT_EQ(propia.strRutaTrabajo(), t.path(QStringLiteral("propia/trabajo")));
}

// ---------------------------------------------------------------------------
// The working copy

TEST(PrincipalCopia, EqualPathsCopyNothingOtherwiseTheCopyIsMade) {
    TempFolder t;
    const QString origen = t.file(QStringLiteral("a.txt"), "uno");
    // Equal texts: nothing happens, not even to a file that is not there.
    EXPECT_TRUE(Principal::booRealizarCopia(origen, origen));
    EXPECT_TRUE(Principal::booRealizarCopia(t.path("falta.txt"), t.path("falta.txt")));
    EXPECT_FALSE(QFile::exists(t.path("falta.txt")));
    // Paths differing in letter case are two files here: the copy is made.
    EXPECT_TRUE(Principal::booRealizarCopia(origen, t.path(QStringLiteral("A.TXT"))));
    EXPECT_EQ(testsupport::readFile(t.path(QStringLiteral("A.TXT"))), "uno");
    // The copy replaces the previous one.
    t.file(QStringLiteral("b.txt"), "dos");
    EXPECT_TRUE(Principal::booRealizarCopia(t.path("b.txt"), t.path(QStringLiteral("A.TXT"))));
    EXPECT_EQ(testsupport::readFile(t.path(QStringLiteral("A.TXT"))), "dos");
}

TEST(PrincipalCopia, AFailedCopyShowsItsBoxAndStillCountsAsDone) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Origen: "));
    TempFolder t;
    EXPECT_TRUE(Principal::booRealizarCopia(t.path("falta.txt"), t.path("copia.txt")));
    EXPECT_FALSE(QFile::exists(t.path("copia.txt")));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_TRUE(h.messages()[0].text.contains(QStringLiteral("Destino: ") + t.path("copia.txt")));
}

// ---------------------------------------------------------------------------
// The version mark

TEST(PrincipalVersion, TheExamplesOfTheVersionMark) {
    struct Caso {
        win::Version version;
        const char* vov;
        const char* sufijo;
        const char* esperado;
    };
    const Caso casos[] = {
        {{1, 2, 0}, "S", "2014", "V1.2 1-2014"},
        {{1, 2, 3}, "N", "", "V1.2.3 2"},
        {{1, 2, 0}, "S", "   ", "V1.2 1"},
        {{1, 2, 0}, "N", " 2014 ", "V1.2 2- 2014 "},
        {{10, 0, 12}, "s", "X", "V10.0.12 1-X"},
    };
    for (const Caso& c : casos) {
        TempFolder t;
        clsGestorParametros p;
        p.strFicheroParametros = t.file(QStringLiteral("P.INI"), QByteArray("[Parametros]\r\nVOV=") + c.vov + "\r\n");
        EXPECT_EQ(FuncionesBasicas::strVersionModulo(p, QString::fromLatin1(c.sufijo), c.version),
                  QString::fromLatin1(c.esperado))
            << c.esperado;
    }
}

}  // namespace
