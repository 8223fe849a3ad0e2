#pragma once
// How every list of files the program shows tells its entries apart: by name and kind alone.
#include <QFileIconProvider>
#include <QMimeDatabase>

class QFileInfo;
class QFileSystemModel;

namespace ui {

// The icon and the type a file list shows for each entry, told by the entry's name and kind
// alone. The toolkit's own provider reads the first bytes of every listed file to tell its type,
// on the window's thread, as a folder's list comes in and for a path typed into a name field: a
// kernel file that waits for its reader (/proc/kmsg) would hold the list for good, and the
// program with it (Escape, Exit and the end of the dialog all wait). Nothing listed is opened.
class NameOnlyIconProvider final : public QFileIconProvider {
 public:
  NameOnlyIconProvider();
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  QMimeType MimeOf(const QFileInfo& info) const;
  QMimeDatabase mimes_;
};

// Gives the file model the provider above (which must outlive the model: the model may still ask
// it while it ends).
void ListByNamesOnly(QFileSystemModel& model, NameOnlyIconProvider& provider);

}  // namespace ui
