#pragma once
// Icons of the namespace's items, from the desktop's icon provider. Looked up once per kind (file
// extension, folder, drive, home) and shared by every item of that kind; a symbolic link gets the
// same icon with the link overlay in its lower left corner.

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>
#include <string>

namespace kolvane {

class ShellIcons {
 public:
  enum class FolderKind { Folder, Home, Drive };

  // The icon of a file by its extension, asked of the provider with the first file of that extension.
  QIcon FileIcon(const std::string& path, bool link);
  QIcon FolderIcon(FolderKind kind, bool link);

 private:
  QIcon WithLinkOverlay(const QIcon& icon) const;
  QIcon Cached(const QString& key, bool link, const std::function<QIcon()>& lookUp);

  QFileIconProvider provider_;
  QHash<QString, QIcon> icons_;
};

}  // namespace kolvane
