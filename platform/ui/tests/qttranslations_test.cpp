/*
 * Checks which Qt translation each language code installs and that it takes effect. The tests look
 * at installed() and also translate a known Qt text through the application, since translators act
 * on the whole process. For that reason each test keeps its QtTranslations local, so its texts
 * vanish with it.
 */
#include "platform/ui/qttranslations.h"

#include "platform/testmain/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace {

const QString kQtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);

// Translated anew at each call, so it follows the translator in place; with none it returns the
// source text "Cancel".
QString cancelar() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

TEST(QtTranslations, QtSpeaksSpanishForBothLanguagesOnThisMachine) {
    ASSERT_TRUE(QFile::exists(kQtFolder + "/qtbase_es.qm")) << "Qt's Spanish translations are not installed";
    {
        ui::QtTranslations t;
        EXPECT_TRUE(t.setLanguage("C"));
        EXPECT_EQ(t.installed(), "es");
        EXPECT_EQ(cancelar(), "Cancelar");
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "&Abrir");
        // Qt has no Basque: Spanish stays.
        EXPECT_TRUE(t.setLanguage("E"));
        EXPECT_EQ(cancelar(), "Cancelar");
    }
    // Gone with its owner.
    EXPECT_EQ(cancelar(), "Cancel");
}

TEST(QtTranslations, EachLanguageTakesItsOwnFileAndAChangeReplacesTheOther) {
    ASSERT_TRUE(QFile::exists(kQtFolder + "/qtbase_es.qm"));
    testsupport::TempFolder carpeta;
    // A Basque file where a machine has one: a copy stands in for it.
    ASSERT_TRUE(QFile::copy(kQtFolder + "/qtbase_es.qm", carpeta.path("qtbase_eu.qm")));
    ASSERT_TRUE(QFile::copy(kQtFolder + "/qtbase_es.qm", carpeta.path("qtbase_es.qm")));
    ui::QtTranslations t(carpeta.dir.path());
    struct Caso { const char* idioma; const char* instalado; };
    // Both files hold the same Spanish texts, so only installed() tells them apart. " e" shows
    // that blanks and case are ignored, "X" that an unknown code means Spanish.
    for (const Caso c : {Caso{"E", "eu"}, Caso{"C", "es"}, Caso{" e", "eu"}, Caso{"X", "es"}}) {
        EXPECT_TRUE(t.setLanguage(c.idioma)) << c.idioma;
        EXPECT_EQ(t.installed(), c.instalado) << c.idioma;
        EXPECT_EQ(cancelar(), "Cancelar") << c.idioma;
    }
}

TEST(QtTranslations, NoFileLeavesQtInEnglishAndSaysSo) {
    testsupport::TempFolder vacia;
    // The folder is empty, so neither language finds a file.
    ui::QtTranslations t(vacia.dir.path());
    EXPECT_FALSE(t.setLanguage("C"));
    EXPECT_FALSE(t.setLanguage("E"));
    EXPECT_EQ(t.installed(), "");
    EXPECT_EQ(cancelar(), "Cancel");
}

}  // namespace
