// What the start, the installation and the databases' failures say, in both
// languages: the table of texts itself, and the boxes and windows the start
// shows when it is driven through its roads in Basque and in Spanish.
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "main/shell/ClsImportador.h"
#include "main/shell/F_BUSCAR_BD.h"
#include "main/shell/F_RED.h"
#include "main/shell/F_RUTA_BD.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/dao/jeterror.h"
#include "platform/testmain/idiomas.h"
#include "platform/ui/dialogs.h"
#include "platform/win/profile.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

using testsupport::TempFolder;
using testsupport::esNombreInterno;
using testsupport::faltas;

namespace {

class Idioma {
public:
    explicit Idioma(const QString& idioma) { BotonesEstandar::Instalar(idioma); }
    ~Idioma() { BotonesEstandar::Instalar(QStringLiteral("C")); }
};

// Every text of a window as a user reads it: its title, labels and buttons.
QStringList textosVentana(const QWidget& w) {
    QStringList t{w.windowTitle()};
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (!l->text().isEmpty() && l->pixmap().isNull()) t << l->text();
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) t << b->text();
    return t;
}

void grabar(QWidget& w, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("GQ_SHOTS_DIR");
    if (carpeta.isEmpty()) return;
    w.adjustSize();
    w.grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

}  // namespace

// Every text of the table exists in both languages with the same place
// holders, and no Basque text is Spanish, no text English.
TEST(MensajesPrograma, EveryTextHasBothLanguagesAndNoBasqueTextIsSpanish) {
    QSet<int> vistos;
    const QRegularExpression marcas(QStringLiteral("%\\d"));
    for (const MensajesPrograma::Entrada& e : MensajesPrograma::tabla()) {
        const QString cas = QString::fromUtf8(e.castellano);
        const QString eus = QString::fromUtf8(e.euskera);
        SCOPED_TRACE(cas.toStdString());
        EXPECT_FALSE(vistos.contains(int(e.id)));
        vistos << int(e.id);
        EXPECT_FALSE(cas.trimmed().isEmpty());
        EXPECT_FALSE(eus.trimmed().isEmpty());
        EXPECT_NE(cas, eus);
        QStringList enCas, enEus;
        for (auto m = marcas.globalMatch(cas); m.hasNext();) enCas << m.next().captured();
        for (auto m = marcas.globalMatch(eus); m.hasNext();) enEus << m.next().captured();
        enCas.sort();
        enEus.sort();
        EXPECT_EQ(enCas, enEus);
        EXPECT_EQ(faltas(eus, "E"), QStringList()) << eus.toStdString();
        EXPECT_EQ(faltas(cas, "C"), QStringList()) << cas.toStdString();
    }
    EXPECT_EQ(MensajesPrograma::texto("E", MensajesPrograma::Id::CarpetaNoCreada, {"/x/%2"}),
              "Ezin izan da karpeta hau sortu: /x/%2");
}

// The checks above find what they are for: a Spanish text in Basque, the
// engine's English, a procedure's name as a title.
TEST(MensajesPrograma, TheLanguageChecksFindWhatTheyLookFor) {
    EXPECT_FALSE(faltas("No se puede leer la versión de la base de datos /tmp/a b/DA130D14.MDB", "E").isEmpty());
    EXPECT_FALSE(faltas("Could not update; currently locked.", "C").isEmpty());
    EXPECT_FALSE(faltas("Operation not permitted", "E").isEmpty());
    EXPECT_TRUE(faltas("Ezin da datu-base honen bertsioa irakurri: /tmp/de_la/DA130D14.MDB", "E").isEmpty());
    for (const char* t : {"booComprobarVersion", "booActualizarVersion", "Main", "VOV", "DO14_GCS", "booLanzarProceso"})
        EXPECT_TRUE(esNombreInterno(t)) << t;
    for (const char* t : {"Instalazioa", "Korvanko Foru Aldundia", "Copia de seguridad", "Datu-basea"})
        EXPECT_FALSE(esNombreInterno(t)) << t;
}

// The language of the start: the settings file's when it names one, else the
// system's.
TEST(MensajesPrograma, TheSystemsLanguageIsBasqueOnlyForABasqueLocale) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* idioma;
    } casos[] = {
        {"", "", "eu_ES.UTF-8", "E"}, {"", "", "es_ES.UTF-8", "C"},    {"", "", "", "C"},
        {"es_ES", "", "eu_ES", "C"},  {"", "eu_ES.UTF-8", "es_ES", "E"}, {"eu", "", "C", "E"},
        {"", "", "en_US.UTF-8", "C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
        testsupport::ScopedEnv a("LC_ALL", c.lcAll);
        testsupport::ScopedEnv m("LC_MESSAGES", c.lcMessages);
        testsupport::ScopedEnv l("LANG", c.lang);
        EXPECT_EQ(MensajesPrograma::strIdiomaSistema(), c.idioma);
    }
}

// A database error reaching a box is said in the program's words naming the
// database, in the language installed; the engine's text is not shown.
TEST(MensajesPrograma, ADatabaseAnotherConnectionHoldsIsNamedInTheProgramsWords) {
    TempFolder carpeta;
    const QString ruta = carpeta.path("DA130D14.MDB");
    shelltest::crearBDBloqueos(ruta);
    dao::DBEngine motor;
    motor.setBusyTimeoutMs(0);
    auto primera = motor.OpenDatabase(ruta);
    auto segunda = motor.OpenDatabase(ruta);
    primera->BeginTrans();
    primera->Execute("INSERT INTO BLOQUEOS (OBJETO, VALOR) VALUES ('A', '1')");
    std::optional<vb::Error> retenido;
    try {
        segunda->Execute("INSERT INTO BLOQUEOS (OBJETO, VALOR) VALUES ('B', '2')");
    } catch (const vb::Error& e) {
        retenido = e;
    }
    primera->Rollback();
    ASSERT_TRUE(retenido);
    EXPECT_EQ(retenido->number(), dao::jet::LockedByOther);
    EXPECT_EQ(dao::errorFile(*retenido), ruta);
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        const Idioma instalado(idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK);
        ui::trapErrorsVoid(MensajesPrograma::texto(MensajesPrograma::Id::TituloBaseDatos), [&] { throw *retenido; });
        ASSERT_EQ(h.messages().size(), 1u);
        const QString texto = h.messages().at(0).text;
        EXPECT_TRUE(texto.contains(ruta)) << texto.toStdString();
        EXPECT_EQ(texto, MensajesPrograma::texto(idioma, MensajesPrograma::Id::BDEnUso, {ruta}));
        EXPECT_EQ(faltas(texto, idioma, {ruta}), QStringList()) << texto.toStdString();
    }
    segunda->Close();
    primera->Close();
}

// A write another account's workstation left half done, where this account
// may not undo it: the box names the database, the account that must start
// once and its journal, in the program's words.
TEST(MensajesPrograma, AWriteLeftHalfDoneByAnotherAccountNamesThatAccount) {
    const QString ruta = "/srv/gq130/DA130D14.MDB", diario = ruta + "-journal";
    const vb::Error e = dao::unfinishedWriteError(diario, "ana");
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        const QString texto = MensajesPrograma::strMotivoBD(e, ruta, idioma);
        EXPECT_EQ(texto, MensajesPrograma::texto(idioma, MensajesPrograma::Id::BDEscrituraAMedias, {ruta, "ana", diario}));
        EXPECT_EQ(faltas(texto, idioma, {ruta, diario}), QStringList()) << texto.toStdString();
        EXPECT_TRUE(texto.contains("'ana'")) << texto.toStdString();
        // The same in a box that traps it, which knows only the error.
        const Idioma instalado(idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK);
        ui::trapErrorsVoid(MensajesPrograma::texto(MensajesPrograma::Id::TituloBaseDatos), [&] { throw e; });
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).text, texto);
    }
}

// A database behind a co-worker's link on its way: the box names the link
// and whose it is, never a database that is not there.
TEST(MensajesPrograma, ADatabaseBehindACoWorkersLinkNamesTheLink) {
    const QString ruta = "/srv/gq130/enlace/DA130D14.MDB", enlace = "/srv/gq130/enlace";
    const vb::Error e = dao::refusedLevelError(ruta, enlace, "ana");
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        const QString texto = MensajesPrograma::strMotivoBD(e, QString(), idioma);
        EXPECT_EQ(texto, MensajesPrograma::texto(idioma, MensajesPrograma::Id::BDNivelRechazado, {ruta, enlace, "ana"}));
        EXPECT_EQ(faltas(texto, idioma, {ruta, enlace}), QStringList()) << texto.toStdString();
        EXPECT_TRUE(texto.contains("'ana'")) << texto.toStdString();
        EXPECT_NE(texto, MensajesPrograma::texto(idioma, MensajesPrograma::Id::BDNoEncontrada, {ruta}));
    }
}

// A box that traps an engine error says it as the save road does: a fault of
// the statement itself (a duplicate key, a refused rule...) with its own text,
// any other in the program's words naming the file.
TEST(MensajesPrograma, ATrappedStatementFaultKeepsItsTextAndTheDatabasesStateIsWorded) {
    const QString ruta = "/tmp/datos/DA130D14.MDB";
    const Idioma instalado("C");
    struct Caso {
        long numero;
        QString texto;
    } casos[] = {
        {dao::jet::DuplicateKey, dao::jetError(dao::jet::DuplicateKey, "copia rechazada").description()},
        {dao::jet::ValidationRule, dao::jetError(dao::jet::ValidationRule, "copia rechazada").description()},
        {dao::jet::LockedByOther, MensajesPrograma::texto("C", MensajesPrograma::Id::BDEnUso, {ruta})},
        {dao::jet::DiskFull, MensajesPrograma::texto("C", MensajesPrograma::Id::BDDiscoLleno, {ruta})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK);
        ui::trapErrorsVoid("Grabar", [&] { throw dao::jetErrorOnFile(c.numero, ruta, "copia rechazada"); });
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).text, c.texto);
    }
}

namespace {

class InicioMudo : public PantallaInicio {
public:
    explicit InicioMudo(QStringList& r) : m_r(r) {}
    void strAplicacion(const QString&) override {}
    void strEjercicio(const QString&) override {}
    void strMensaje(const QString& t) override { m_r << t; }
    void Mostrar() override {}
    void Descargar() override {}

private:
    QStringList& m_r;
};

class PantallasMudas : public GestorPantallasArranque {
public:
    QStringList mensajes;
    std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() override { return std::make_unique<InicioMudo>(mensajes); }
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36&, qint32) override { return true; }
    void DesHabilitar(const QString&, const QString&, QWidget*, const QString&, bool) override {}
};

class RecorridoArranque : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::prepararPrograma(programa(), "#!/bin/sh\nexit 0\n");
    }
    void TearDown() override { BotonesEstandar::Instalar(QStringLiteral("C")); }
    QString programa() const { return carpeta.path("programa"); }
    QString local() const { return carpeta.path("local"); }
    QString ini() const { return local() + "/GQ130_2014.ini"; }
    std::unique_ptr<GQ130_MAIN> crear() {
        GQ130_MAIN::Servicios s;
        s.pantallas = pantallas;
        return std::make_unique<GQ130_MAIN>(programa(), local(), s);
    }
    void instalado(const QString& idioma) {
        QDir(local()).removeRecursively();
        QDir().mkpath(local());
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) QFile::copy(programa() + "/" + f, local() + "/" + f);
        testsupport::writeFile(ini(), ("[Opciones]\r\nIdioma=" + idioma + "\r\n[Instalacion]\r\nPrimeraVez=N\r\n"
                                       "TipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=N\r\n")
                                          .toUtf8());
    }
    // Every box the handler saw, checked for its language and its title.
    void comprobar(const ui::ScriptedHandler& h, const QString& idioma) {
        for (const ui::MessageRequest& m : h.messages()) {
            SCOPED_TRACE(m.text.toStdString());
            EXPECT_EQ(faltas(m.text, idioma, {carpeta.path("")}), QStringList());
            EXPECT_EQ(faltas(m.title, idioma), QStringList()) << m.title.toStdString();
            EXPECT_FALSE(esNombreInterno(m.title)) << m.title.toStdString();
        }
    }

    TempFolder carpeta;
    std::shared_ptr<PantallasMudas> pantallas = std::make_shared<PantallasMudas>();
};

}  // namespace

// The start's failures on a workstation already installed, in each language:
// every box, its title and the splash's steps speak the language of the
// settings, and the closing box says the start failed in it too.
TEST_F(RecorridoArranque, EveryBoxOfAFailedStartSpeaksTheSettingsLanguageUnderAReadableTitle) {
    enum class Prep { Nada, RedExclusiva, RedFalta, RedDanada, EscrituraFalta, EscrituraBasura, EscrituraNueva,
                      EscrituraExclusiva, IniCarpeta, SinCSA };
    const struct {
        const char* nombre;
        Prep prep;
        bool falla;
    } casos[] = {
        {"started", Prep::Nada, false},
        {"lock database held", Prep::RedExclusiva, true},
        {"lock database missing", Prep::RedFalta, true},
        {"lock database damaged", Prep::RedDanada, true},
        {"user database missing", Prep::EscrituraFalta, true},
        {"user database random bytes", Prep::EscrituraBasura, true},
        {"user database newer", Prep::EscrituraNueva, true},
        {"user database held for an upgrade", Prep::EscrituraExclusiva, true},
        {"settings file unreadable", Prep::IniCarpeta, true},
        {"automatic backup missing", Prep::SinCSA, true},
    };
    for (const QString idioma : {"C", "E"}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(idioma.toStdString() + " " + c.nombre);
            instalado(idioma);
            const QString escritura = local() + "/DA130D14.MDB";
            if (c.prep == Prep::EscrituraFalta) QFile::remove(escritura);
            if (c.prep == Prep::EscrituraBasura) testsupport::writeFile(escritura, QByteArray(5000, '\x13'));
            if (c.prep == Prep::EscrituraNueva || c.prep == Prep::EscrituraExclusiva) {
                auto bd = dao::DBEngine().OpenDatabase(escritura);
                bd->Execute(QStringLiteral("UPDATE T_VERSION SET NUMERO = %1")
                                .arg(c.prep == Prep::EscrituraNueva ? 99 : 0));
                bd->Close();
            }
            if (c.prep == Prep::RedFalta) QFile::remove(local() + "/GQ130N14.MDB");
            if (c.prep == Prep::RedDanada) testsupport::writeFile(local() + "/GQ130N14.MDB", QByteArray(5000, '\x13'));
            if (c.prep == Prep::IniCarpeta) {
                // Its language cannot be read: the system's is spoken.
                QFile::remove(ini());
                QDir().mkpath(ini());
            }
            if (c.prep == Prep::SinCSA) {
                win::profile::writeString(ini(), "CSA", "Activa", "S");
                QFile::remove(programa() + "/CSA");
            }
            std::unique_ptr<shelltest::Sujecion> otro;
            if (c.prep == Prep::RedExclusiva) otro = std::make_unique<shelltest::Sujecion>(local() + "/GQ130N14.MDB", true);
            if (c.prep == Prep::EscrituraExclusiva) otro = std::make_unique<shelltest::Sujecion>(escritura, false);
            if (otro) {
                ASSERT_TRUE(otro->sujeta());
            }
            testsupport::ScopedEnv lang("LANG", idioma == "E" ? "eu_ES.UTF-8" : "es_ES.UTF-8");
            testsupport::ScopedEnv todo("LC_ALL", "");
            testsupport::ScopedEnv mensajes("LC_MESSAGES", "");
            pantallas->mensajes.clear();

            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.setLenient();
            auto principal = crear();
            EXPECT_EQ(principal->Main(), !c.falla);
            EXPECT_EQ(h.messages().empty(), !c.falla);
            comprobar(h, idioma);
            for (const QString& paso : std::as_const(pantallas->mensajes))
                EXPECT_EQ(faltas(paso, idioma), QStringList()) << paso.toStdString();
            // The failing step's own box says why, and is the only one.
            if (c.falla) {
                EXPECT_EQ(h.messages().size(), 1u);
                for (const auto& m : h.messages())
                    EXPECT_NE(m.text, MensajesPrograma::texto(idioma, MensajesPrograma::Id::CargaNoIniciada,
                                                              {"Pago Fraccionado-2015"}));
            }
            principal.reset();
            otro.reset();
            if (c.prep == Prep::SinCSA) {
                testsupport::writeFile(programa() + "/CSA", "#!/bin/sh\nexit 0\n");
                QFile::setPermissions(programa() + "/CSA",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            }
        }
    }
}

// A first start: the installation window, the network folder's window, the
// previous year's question and its picker speak the language of a settings
// file that names one, else the system's. Closing the installation window
// with its X ends the start as asked, without a box saying it failed.
TEST_F(RecorridoArranque, TheFirstStartsWindowsSpeakTheChosenLanguageAndClosingThemIsNoFailure) {
    const struct {
        const char* nombre;
        const char* idiomaIni;  // nullptr: the settings name none
        const char* lang;
        const char* idioma;
    } casos[] = {
        {"system Basque", nullptr, "eu_ES.UTF-8", "E"},
        {"system Spanish", nullptr, "es_ES.UTF-8", "C"},
        {"settings Basque over a Spanish system", "E", "es_ES.UTF-8", "E"},
        {"settings Spanish over a Basque system", "C", "eu_ES.UTF-8", "C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(local()).removeRecursively();
        QFile::remove(programa() + "/GQ130_2014.ini");
        if (c.idiomaIni)
            testsupport::writeFile(programa() + "/GQ130_2014.ini",
                                   QByteArray("[Opciones]\r\nIdioma=") + c.idiomaIni + "\r\n[CSA]\r\nActiva=N\r\n");
        testsupport::ScopedEnv lang("LANG", c.lang);
        testsupport::ScopedEnv todo("LC_ALL", "");
        testsupport::ScopedEnv mensajes("LC_MESSAGES", "");
        const QString idioma = QString::fromLatin1(c.idioma);
        QStringList vistos;
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The installation window: the network chosen, then the folder's
        // window cancelled, then the installation window closed with its X.
        h.answerDialog([&](QDialog& d) {
            vistos << textosVentana(d);
            if (idioma == "E") grabar(d, "F_RED_euskera");
            for (auto* r : d.findChildren<QAbstractButton*>("optRed"))
                if (r->property("Index").toInt() == 1) r->setChecked(true);
            for (auto* b : d.findChildren<QAbstractButton*>("Cmd")) b->click();
            return d.result();
        });
        h.answerDialog([&](QDialog& d) {
            vistos << textosVentana(d);
            if (idioma == "E") grabar(d, "F_RUTA_BD_euskera");
            for (auto* b : d.findChildren<QAbstractButton*>("Cmd"))
                if (b->property("Index").toInt() == 2) b->click();
            return d.result();
        });
        h.answerDialog([&](QDialog& d) {
            vistos << textosVentana(d);
            d.reject();  // the window's X
            return int(QDialog::Rejected);
        });
        auto principal = crear();
        EXPECT_FALSE(principal->Main());
        EXPECT_EQ(h.dialogs().size(), 3u);
        EXPECT_TRUE(h.messages().empty()) << (h.messages().empty() ? "" : h.messages().at(0).text.toStdString());
        for (const QString& t : std::as_const(vistos))
            EXPECT_EQ(faltas(t, idioma), QStringList()) << t.toStdString();
        EXPECT_TRUE(vistos.contains(MensajesPrograma::texto(idioma, MensajesPrograma::Id::TituloInstalacion)));
        EXPECT_TRUE(vistos.contains(MensajesPrograma::texto(idioma, MensajesPrograma::Id::TituloCarpetaRed)));
        EXPECT_FALSE(QFileInfo::exists(local() + "/DA130D14.MDB"));
    }
}

// The previous year's question and its picker, as the first workstation's
// start shows them, in the language the program speaks.
TEST_F(RecorridoArranque, ThePreviousYearsQuestionAndPickerSpeakTheProgramsLanguage) {
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        const Idioma instalado(idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        QStringList vistos;
        h.answerMessage(ui::Answer::Yes);
        h.answerDialog([&](QDialog& d) {
            vistos << textosVentana(d);
            if (idioma == "E") grabar(d, "F_BUSCAR_BD_euskera");
            // A file that is not there: the picker says so, and is cancelled.
            d.findChild<QLineEdit*>("Txt")->setText(carpeta.path("no/GQ130W13.mdb"));
            static_cast<F_BUSCAR_BD&>(d).PulsarBoton(1);
            static_cast<F_BUSCAR_BD&>(d).PulsarBoton(2);
            return int(QDialog::Rejected);
        });
        h.answerMessage(ui::Answer::OK);
        testsupport::ScopedEnv home("HOME", carpeta.path("casa"));
        QDir().mkpath(carpeta.path("casa"));
        ClsImportador().booRecuperarDeclarantes(carpeta.path("DA130D14.MDB"), "GQ130W13.mdb");
        ASSERT_EQ(h.messages().size(), 2u);
        comprobar(h, idioma);
        EXPECT_EQ(h.messages().at(0).text, MensajesPrograma::texto(idioma, MensajesPrograma::Id::AnteriorNoInstalado));
        EXPECT_EQ(h.messages().at(1).text, MensajesPrograma::texto(idioma, MensajesPrograma::Id::AnteriorNoExiste));
        for (const QString& t : std::as_const(vistos))
            EXPECT_EQ(faltas(t, idioma, {carpeta.path("")}), QStringList()) << t.toStdString();
    }
}
