/*
 * Installs one Qt translator at a time for the language asked, trying its locales in order of
 * preference. The object owns the translator and takes it out of the application when it is
 * destroyed or another replaces it.
 */
#include "platform/ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QtTranslations::QtTranslations(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder)) {}

QtTranslations::~QtTranslations() {
    if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
}

bool QtTranslations::setLanguage(const QString& language) {
    // Case and outer spaces don't count: " e " tries "eu", then "es"; anything else, even empty,
    // tries "es" alone.
    const bool basque = language.trimmed().toUpper() == QLatin1String("E");
    const QStringList candidates = basque ? QStringList{QStringLiteral("eu"), QStringLiteral("es")}
                                          : QStringList{QStringLiteral("es")};
    for (const QString& locale : candidates) {
        if (locale == m_installed) return true;
        auto translator = std::make_unique<QTranslator>();
        // "qt_<locale>" gathers every Qt module's file; "qtbase" alone serves where it is missing.
        if (!translator->load(QStringLiteral("qt_") + locale, m_folder) &&
            !translator->load(QStringLiteral("qtbase_") + locale, m_folder))
            continue;
        // Reached only once the new file has loaded, so a failed call leaves the earlier
        // translation installed.
        if (m_translator) QCoreApplication::removeTranslator(m_translator.get());
        m_translator = std::move(translator);
        QCoreApplication::installTranslator(m_translator.get());
        m_installed = locale;
        return true;
    }
    return false;
}

}  // namespace ui
