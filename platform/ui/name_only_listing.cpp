/*
 * Gives file lists an icon and a type text told from each entry's name alone: roots and folders
 * get the toolkit's stock icons, while files get a theme icon and a description from the type
 * matched by extension. ListByNamesOnly hands the provider to a file model.
 */
#include "platform/ui/name_only_listing.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>

namespace ui {

// (A folder's own settings file, read for its icon, is not read either.)
NameOnlyIconProvider::NameOnlyIconProvider() { setOptions(QFileIconProvider::DontUseCustomDirectoryIcons); }

QIcon NameOnlyIconProvider::icon(IconType type) const { return QFileIconProvider::icon(type); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  if (info.isFile()) {
    const QMimeType kind = MimeOf(info);
    QIcon named = QIcon::fromTheme(kind.iconName());
    // A type with no themed icon of its own falls back to its generic one, then to the plain file
    // icon.
    if (named.isNull()) named = QIcon::fromTheme(kind.genericIconName());
    if (!named.isNull()) return named;
  }
  return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (!info.isFile() || info.isRoot()) return QFileIconProvider::type(info);
  const QMimeType kind = MimeOf(info);
  // A type without a description is shown by its type name instead.
  return kind.comment().isEmpty() ? kind.name() : kind.comment();
}

QMimeType NameOnlyIconProvider::MimeOf(const QFileInfo& info) const {
  // MatchExtension matches by the file name only, so the file itself is never opened.
  return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

void ListByNamesOnly(QFileSystemModel& model, NameOnlyIconProvider& provider) { model.setIconProvider(&provider); }

}  // namespace ui
