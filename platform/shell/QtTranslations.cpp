/*
 * Loads Qt's catalogue for a language and installs it on the application object, which owns the
 * translator; the translator's object name marks the language as done.
 */
#include "platform/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace plat {

QLocale programLanguage() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

bool installQtTranslations(const QLocale& language)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    const QString name = QStringLiteral("qt-translations-") + language.name();
    // For Brazilian Portuguese the name is "qt-translations-pt_BR".
    for (const QObject* child : application->children())
        if (child->objectName() == name)
            return true;
    // The "qt" catalogue names the catalogues of Qt's modules and loads them with it.
    auto* translator = new QTranslator(application);
    translator->setObjectName(name);
    if (!translator->load(language, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Left in place, the failed translator would make the next call find its name and report
        // success.
        delete translator;
        return false;
    }
    return true;
}

} // namespace plat
