/*
 * Each given path is made absolute, sorted by what PathExists reports, and either taken or refused
 * with an untranslated reason. RefusedPathsMessage translates those reasons later under the same
 * context. The chosen folder is state shared across the loop: the first usable folder or picture
 * sets it, and any later folder or picture that lies elsewhere is refused against it. Refused
 * entries keep the path as given, while accepted files are stored absolute.
 */
#include "app/opened_paths.h"

#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>

#include "engine/decode/supported_images.h"
#include "platform/file_system.h"

namespace kolvane {

namespace {

namespace fs = std::filesystem;

// Translated where the message is made (RefusedPathsMessage).
const std::string kMissing = QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "does not exist");
const std::string kUnreadable = QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "cannot be read");
const std::string kNotAPicture = QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "is not a picture Kolvane converts");
const std::string kHidden =
    QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "is a hidden file, which the file list does not show");
const std::string kOtherFolder = QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "is not in the folder opened");
const std::string kSecondFolder =
    QT_TRANSLATE_NOOP("kolvane::OpenedPaths", "is a second folder; the window shows one folder at a time");

// Absolute and without "." or ".." steps; links are kept as given, as the browser shows them.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  // If the working folder cannot be found, the given path is kept, so a relative path stays
  // relative.
  if (error) absolute = path;
  // lexically_normal keeps a trailing slash, so "/a/b/" stays as it is; the loop below trims it so
  // that folder comparisons match, and "/" keeps its one slash.
  std::string normal = absolute.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string FolderOf(const std::string& file) { return fs::path(file).parent_path().string(); }

bool IsHiddenName(const std::string& path) { return fs::path(path).filename().string().starts_with('.'); }

bool CanReadFolder(const std::string& folder) {
  // Listing a folder's entries needs both read and search (execute) permission.
  return FolderExists(folder) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

OpenedPaths SortOpenedPaths(const std::vector<std::string>& paths) {
  OpenedPaths opened;
  auto refuse = [&opened](const std::string& path, const std::string& reason) {
    opened.refused.push_back({path, reason});
  };
  for (const std::string& given : paths) {
    const std::string path = AbsolutePath(given);
    switch (PathExists(path)) {
      case PathMissing:
        refuse(given, kMissing);
        break;
      case PathIsFolder:
        // A folder that equals the one already chosen, even one taken from an earlier picture, is
        // accepted silently.
        if (!CanReadFolder(path)) refuse(given, kUnreadable);
        else if (opened.folder.empty()) opened.folder = path;
        else if (path != opened.folder) refuse(given, kSecondFolder);
        break;
      case PathIsFile:
        // The checks run in this order, so each path gets only the first reason that applies; the
        // picture's own folder must also be readable before it can be browsed.
        if (!IsSupportedImage(path)) refuse(given, kNotAPicture);
        else if (::access(path.c_str(), R_OK) != 0) refuse(given, kUnreadable);
        else if (IsHiddenName(path)) refuse(given, kHidden);
        else if (!opened.folder.empty() && FolderOf(path) != opened.folder) refuse(given, kOtherFolder);
        else if (!CanReadFolder(FolderOf(path))) refuse(given, kUnreadable);
        else {
          // Only the first accepted picture changes the folder; after that, the value assigned is
          // the same.
          opened.folder = FolderOf(path);
          // The linear search keeps the order given and drops a repeat silently instead of
          // refusing it.
          if (std::find(opened.files.begin(), opened.files.end(), path) == opened.files.end()) {
            opened.files.push_back(path);
          }
        }
        break;
    }
  }
  return opened;
}

std::string RefusedPathsMessage(const std::vector<RefusedPath>& refused) {
  std::string message;
  for (const RefusedPath& path : refused) {
    // Lines are joined by newlines with none at the end; empty input gives an empty message.
    if (!message.empty()) message += '\n';
    // The reason holds the source text, which is the lookup key; when there is no translation, Qt
    // gives that text back unchanged.
    const QString reason = QCoreApplication::translate("kolvane::OpenedPaths", path.reason.c_str());
    message += path.path + ": " + reason.toStdString() + ".";
  }
  return message;
}

}  // namespace kolvane
