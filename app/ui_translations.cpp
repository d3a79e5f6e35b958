#include "app/ui_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace kolvane {

namespace {

constexpr const char* kProgramTranslationName = "kolvane";
constexpr const char* kQtTranslationName = "qtbase";

// Kept for the program's life: an installed translator must outlive every translated text.
void InstallOwnedByApplication(std::unique_ptr<QTranslator> translator) {
  QTranslator* kept = translator.release();
  kept->setParent(QCoreApplication::instance());
  QCoreApplication::installTranslator(kept);
}

}  // namespace

QStringList ProgramTranslationFolders() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  return {programFolder.filePath(QStringLiteral("../share/kolvane/translations")),
          programFolder.filePath(QStringLiteral("translations"))};
}

std::unique_ptr<QTranslator> ProgramTranslation(const QLocale& locale, const QStringList& folders) {
  for (const QString& folder : folders) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, kProgramTranslationName, QStringLiteral("_"), folder)) return translator;
  }
  return nullptr;
}

void InstallTranslations(const QLocale& locale) {
  auto program = ProgramTranslation(locale, ProgramTranslationFolders());
  // Qt's own texts only beside the program's: a window half in the user's language and half in
  // English reads worse than one all in English.
  if (!program) return;
  InstallOwnedByApplication(std::move(program));
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(locale, kQtTranslationName, QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    InstallOwnedByApplication(std::move(qt));
  }
}

}  // namespace kolvane
