#pragma once
// Qt's own texts (the labels and buttons of the open, save and folder
// dialogs, of the colour and font dialogs) in the language the program
// speaks, from the translations Qt ships, so a system dialog does not answer
// a Portuguese window in English.

#include <QLocale>

namespace plat {

// The language of the programs' windows.
QLocale programLanguage();

// Installs Qt's translations for `language` on the application object (once
// per language). False when there is no application object or Qt has no
// translations for the language installed; Qt then speaks English.
bool installQtTranslations(const QLocale& language = programLanguage());

} // namespace plat
