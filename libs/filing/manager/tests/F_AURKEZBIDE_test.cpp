// The e-filing prompt: shown or not by its settings, its answers written back,
// and only web addresses handed to the desktop's opener.
#include "libs/filing/manager/F_AURKEZBIDE.h"

#include "common/BFG_FINI.h"
#include "gestor_apoyo.h"
#include "platform/ui/scriptedhandler.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Runs the real prompt against a settings file in a temporary folder, with a scripted handler in
// the user's place and a shell script in the opener's. Preguntar queues an answer and makes the
// call; the tests then compare its result, the "Mostrar" setting and the script's record. The
// members depend on their order: the paths come from dir, the environment variable from abridor,
// and the handler's scope from h.
class Aurkezbide : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("GQ130_2014.ini"));
    QString registro = dir.filePath(QStringLiteral("abierto.txt"));
    QString abridor = dir.filePath(QStringLiteral("abridor.sh"));
    testsupport::ScopedEnv opener{"GQ130_OPENER", abridor};
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};

    void SetUp() override {
        // The test's opener records its argument vector, one argument a line.
        testsupport::writeFile(abridor, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
                                            .arg(registro)
                                            .toUtf8());
        // The script has to be executable, or no address would ever be recorded.
        QFile::setPermissions(abridor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Shows the prompt and answers it with `responder`.
    bool Preguntar(const QString& idioma, const std::function<void(QDialog&)>& responder, const QString& fichero) {
        // Queued before the call, since the prompt blocks until it is answered. The dialog is
        // shown first because the responders ask whether its controls are visible.
        h.answerDialog([responder](QDialog& d) {
            d.show();
            responder(d);
            return d.result();
        });
        F_AURKEZBIDE a;
        return a.booConectarAurkezbide(idioma, QString(), QString(), QString(), fichero);
    }
    QString Mostrar() {
        // The default "-" tells a missing key from a stored "S" or "N".
        return BFG_FINI::strLeerValorINI(ini, QStringLiteral("Aurkezbide"), QStringLiteral("Mostrar"), QStringLiteral("-"));
    }
};

TEST_F(Aurkezbide, AnswersAndTheirSettings) {
    // The buttons share the object name "cmd" and differ by their "Index" property: 0 is yes, 1 is
    // no.
    auto boton = [](QDialog& d, int i) {
        for (auto* b : d.findChildren<QPushButton*>(QStringLiteral("cmd"))) {
            if (b->property("Index").toInt() == i) return b;
        }
        return static_cast<QPushButton*>(nullptr);
    };
    // No, with the box ticked: "N", and the next call shows nothing.
    EXPECT_FALSE(Preguntar(QStringLiteral("C"), [&](QDialog& d) {
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("chk"))->isVisible());
        // A picture is saved only when GQ_SHOTS_DIR names a folder; the test does not depend on
        // it.
        const QString carpeta = qEnvironmentVariable("GQ_SHOTS_DIR");
        if (!carpeta.isEmpty()) d.grab().save(carpeta + QStringLiteral("/F_AURKEZBIDE.png"));
        d.findChild<QCheckBox*>(QStringLiteral("chk"))->setChecked(true);
        boton(d, 1)->click();
    }, ini));
    EXPECT_EQ(Mostrar(), QStringLiteral("N"));
    F_AURKEZBIDE oculto;
    EXPECT_FALSE(oculto.booConectarAurkezbide(QStringLiteral("C"), {}, {}, {}, ini));
    // The handler has counted since the start of the test, so 1 is the first prompt and the hidden
    // call added none.
    EXPECT_TRUE(h.dialogs().size() == 1);
    // The close box writes nothing and answers no.
    BFG_FINI::EscribirValorINI(ini, QStringLiteral("Aurkezbide"), QStringLiteral("Mostrar"), QStringLiteral("s"));
    // The lower-case "s" still shows the prompt, and finding it unchanged proves that nothing was
    // written, since an answered prompt leaves "S" or "N".
    EXPECT_FALSE(Preguntar(QStringLiteral("C"), [&](QDialog& d) { d.close(); }, ini));
    EXPECT_EQ(Mostrar(), QStringLiteral("s"));
    // Yes in Basque opens the Basque address, as one argument.
    EXPECT_TRUE(Preguntar(QStringLiteral(" e "), [&](QDialog& d) {
        EXPECT_EQ(boton(d, 0)->text(), QStringLiteral("&Bai"));
        boton(d, 0)->click();
    }, ini));
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(registro)), F_AURKEZBIDE::strDireccionEus() + QLatin1Char('\n'));
    EXPECT_EQ(Mostrar(), QStringLiteral("S"));
}

TEST_F(Aurkezbide, OnlyWebAddressesAreOpenedAndYesAnswersYesAnyway) {
    struct Caso {
        const char* direccion;
        bool abre;
    };
    // The address with a blank has to arrive as one argument; split in two, it would give two
    // lines in the record.
    for (const Caso c : {Caso{"/usr/bin/xterm", false}, Caso{"file:///etc/passwd", false},
                         Caso{"https://aurkezbide.example/a b", true}, Caso{"javascript:alert(1)", false}}) {
        // Removed before each case, so that the file's existence speaks of this address alone.
        QFile::remove(registro);
        BFG_FINI::EscribirValorINI(ini, QStringLiteral("Aurkezbide"), QStringLiteral("WWWCas"), QString::fromLatin1(c.direccion));
        EXPECT_TRUE(Preguntar(QStringLiteral("C"), [&](QDialog& d) {
            for (auto* b : d.findChildren<QPushButton*>(QStringLiteral("cmd"))) {
                if (b->property("Index").toInt() == 0) {
                    b->click();
                    break;
                }
            }
        }, ini)) << c.direccion;
        // The answer is yes in all four cases; whether the opener ran shows only in the record.
        EXPECT_EQ(QFile::exists(registro), c.abre) << c.direccion;
        if (c.abre) {
            EXPECT_EQ(QString::fromUtf8(testsupport::readFile(registro)),
                      QString::fromLatin1(c.direccion) + QLatin1Char('\n'));
        }
    }
}

TEST_F(Aurkezbide, WithoutItsCheckSettingTheBoxIsHidden) {
    BFG_FINI::EscribirValorINI(ini, QStringLiteral("Aurkezbide"), QStringLiteral("MostrarCheck"), QStringLiteral("N"));
    EXPECT_FALSE(Preguntar(QStringLiteral("C"), [&](QDialog& d) {
        EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("chk"))->isVisible());
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("lblCheck"))->isVisible());
        for (auto* b : d.findChildren<QPushButton*>(QStringLiteral("cmd"))) {
            if (b->property("Index").toInt() == 1) {
                b->click();
                break;
            }
        }
    }, ini));
    // A no without the box ticked keeps the prompt on for the next time.
    EXPECT_EQ(Mostrar(), QStringLiteral("S"));
}

}  // namespace
