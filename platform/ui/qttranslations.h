#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace ui {

// Qt's own texts (the file dialog, the standard buttons, the line edits' menus)
// in the program's language. The owner keeps one object for the program's life
// and calls setLanguage at start and at every change of language: "C" Spanish,
// "E" Basque (Qt's Basque where the machine has it, else Spanish, which every
// user of the program reads), anything else Spanish.
class QtTranslations {
public:
    // The folder of Qt's translation files: Qt's own unless given.
    explicit QtTranslations(QString folder = QString());
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Installs the translation for the language, replacing the one installed
    // before. False when none was found: Qt then speaks English.
    bool setLanguage(const QString& language);
    // The locale name of the translation installed ("es", "eu"), empty for none.
    QString installed() const { return m_installed; }

private:
    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;
    QString m_installed;
};

}  // namespace ui
