/*
 * Drives the F_ATTCON window without a user. The first test loads its texts in each language,
 * compares some labels and saves a picture of the window. The other two set the language, load the
 * texts and pass a control name and index to Pulsar, with GQ130_OPENER pointing at a small shell
 * script that plays the desktop's opener. One script writes down the address it gets, the other
 * fails, so that the box shown to the user can be checked.
 */
#include "main/shell/F_ATTCON.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

using testsupport::TempFolder;

namespace {

QString texto(QWidget& w, const char* nombre, int indice) {
    for (QLabel* l : w.findChildren<QLabel*>(nombre))
        if (l->property("Index").toInt() == indice) return l->text();
    return "<none>";
}

TEST(F_ATTCON, BasqueForEAndSpanishForAnythingElse) {
    struct Caso {
        const char* idioma;
        bool vasco;
    } casos[] = {{"E", true}, {"C", false}, {"", false}, {"X", false}};
    for (const Caso& c : casos) {
        F_ATTCON f;
        // The language is set before the texts are loaded, in the order the other tests also keep.
        f.strIdioma = c.idioma;
        f.CargarMensajesPantalla();
        EXPECT_EQ(f.windowTitle(), c.vasco ? "Kontsulten argibideak" : "Atención a consultas") << c.idioma;
        EXPECT_EQ(texto(f, "Lbl", 14), c.vasco ? "Web estekak:" : "Enlaces Web:");
        EXPECT_EQ(texto(f, "LblDat", 0),
                  c.vasco ? "Astelehenetik ostiralera 8:30etatik 19:00etara" : "De lunes a viernes  8:30h. a 19:00h.");
        EXPECT_EQ(texto(f, "LblDat", 7), c.vasco ? "consultas130@example.org (gomendatua)"
                                                 : "consultas130@example.org (recomendado)");
    }
    // QPixmap::save creates no folders, so the target folder must exist first.
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR) + "/screenshots");
    for (const char* idioma : {"C", "E"}) {
        F_ATTCON f;
        f.strIdioma = idioma;
        f.CargarMensajesPantalla();
        f.show();
        f.adjustSize();
        // Lets the pending layout and paint events run, so that the picture shows the adjusted
        // window.
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(QStringLiteral(GQ_BINARY_DIR) + "/screenshots/F_ATTCON_" + idioma + ".png"));
    }
}

TEST(F_ATTCON, ClicksOpenTheAddressesWithTheDesktopsOpener) {
    TempFolder t;
    const QString registro = t.path("abiertos.txt");
    // The script appends its first argument and a line end. Two openings would leave two lines and
    // fail the comparison below, which expects one.
    const QString abridor = t.file("abridor", ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + registro + "'\n").toUtf8());
    QFile::setPermissions(abridor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    testsupport::ScopedEnv opener("GQ130_OPENER", abridor);
    const QString ini = t.file("GQ130_2014.ini", "[Contactos]\r\nCorreo=sinarroba\r\n");
    struct Caso {
        const char* idioma;
        const char* ini;  // nullptr: the defaults
        const char* control;
        int indice;
        QString abierto;  // empty: nothing opened
    } casos[] = {
        {"C", nullptr, "LblDat", 3, "http://www.example.org/es/consultas"},
        {"E", nullptr, "LblDat", 3, "http://www.example.org/eu/kontsultak"},
        {"C", nullptr, "Lbl", 15, "http://www.example.org"},
        {"C", nullptr, "LblDat", 16, "http://www.example.org/es/tributos"},
        {"C", nullptr, "Lbl", 17, "http://www.example.org/es/horarios"},
        {"C", nullptr, "img", 0, "http://www.example.org/es/horarios"},
        {"E", nullptr, "img", 1, "http://www.example.org/eu/ordutegiak"},
        {"C", nullptr, "LblDat", 7, "mailto:consultas130@example.org"},
        {"E", nullptr, "LblDat", 7, "mailto:consultas130@example.org"},
        {"C", "x", "LblDat", 7, "mailto:sinarroba (recomendado)"},
        {"C", nullptr, "Lbl", 7, ""},
        {"C", nullptr, "LblDat", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.indice) + " " + c.idioma);
        // The script appends, so a record left by the previous case would spoil both the
        // comparison and the check that nothing was opened.
        QFile::remove(registro);
        F_ATTCON f;
        f.strIdioma = c.idioma;
        // The case's ini text is a mere flag: "x" selects the file written above. With
        // Correo=sinarroba the whole label, "sinarroba (recomendado)", is expected after mailto:,
        // while the default address is expected without its note.
        if (c.ini) f.strFicheroINI = ini;
        f.CargarMensajesPantalla();
        f.Pulsar(c.control, c.indice);
        if (c.abierto.isEmpty()) EXPECT_FALSE(QFileInfo::exists(registro));
        else EXPECT_EQ(testsupport::readFile(registro), (c.abierto + "\n").toUtf8());
    }
}

// No browser nor mail program: each link says, in the window's language,
// that its address could not be opened, as every other opener failure does.
TEST(F_ATTCON, ALinkNobodyCanOpenIsToldInTheWindowsLanguage) {
    TempFolder t;
    // Starts properly but ends with status 3, which has to count as a failed opening.
    const QString abridor = t.file("abridor", "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(abridor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    testsupport::ScopedEnv opener("GQ130_OPENER", abridor);
    struct Caso {
        const char* idioma;
        const char* control;
        int indice;
        const char* titulo;
        const char* texto;
    } casos[] = {
        {"C", "LblDat", 3, "Abrir con programa asociado", "No se ha podido abrir la dirección:\r\nhttp://www.example.org/es/consultas"},
        {"E", "LblDat", 3, "Lotutako programarekin ireki", "Ezin izan da helbide hau ireki:\r\nhttp://www.example.org/eu/kontsultak"},
        {"C", "LblDat", 7, "Abrir con programa asociado", "ningún programa de correo"},
        {"E", "LblDat", 7, "Lotutako programarekin ireki", "posta-programarik"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.indice) + " " + c.idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler ambito(h);
        // The web cases give the box's whole text, the mail cases a fragment of it.
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.texto));
        F_ATTCON f;
        f.strIdioma = c.idioma;
        f.CargarMensajesPantalla();
        f.Pulsar(c.control, c.indice);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).title, QString::fromUtf8(c.titulo));
        // No scripted answer is left over, so the expected box did use it up.
        EXPECT_EQ(h.pending(), 0);
    }
}

}  // namespace
