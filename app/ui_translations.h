#pragma once
// The window's texts in the user's language. Translations are .qm files named kolvane_<language>.qm
// in share/kolvane/translations beside the program's bin folder, or, in a build tree, in
// translations/ beside the program. The command line stays English.

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace kolvane {

// Where the installed program, or the program in its build tree, finds its translations.
QStringList ProgramTranslationFolders();

// The program's translation for the first of the locale's languages that one of `folders` holds;
// null for English, which needs none, and for a language not translated yet.
std::unique_ptr<QTranslator> ProgramTranslation(const QLocale& locale, const QStringList& folders);

// Installs the program's translation and Qt's own (the standard buttons, the file dialog) for
// `locale`, where there are any. Call once the application exists, before any window is built.
void InstallTranslations(const QLocale& locale);

}  // namespace kolvane
