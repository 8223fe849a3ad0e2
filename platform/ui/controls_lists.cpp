// The items and columns of list boxes, lists of choices and report lists.
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <cstdint>

#include <algorithm>

#include <QPainter>
#include <QPalette>

#include "platform/ui/qt_internal.h"
#include "platform/ui/controls_internal.h"

namespace ui {
using namespace control_parts;

// Each control kind is matched by a cast in turn, and a control of any other kind is left as it
// is. The tab bar has its tabs removed one at a time from the front. Combo boxes, list widgets and
// tab bars are cleared inside Quiet, while the report list is not.
void Control::ResetContent() {
  QWidget* w = Find(owner_, id_);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    Quiet q(c);
    c->clear();
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    Quiet q(l);
    l->clear();
  } else if (IsReport(w)) {
    static_cast<QTreeWidget*>(w)->clear();
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    Quiet q(t);
    while (t->count() > 0) t->removeTab(0);
  }
}

// Index -1 always lands at the end, because InsertString treats any index outside 0..count as an
// append.
int Control::AddString(std::string_view text) { return InsertString(-1, text); }

// The index is clamped to the end when it is negative or past the count. For example, with 3 items
// and index 7 the text goes in at 3 and 3 is returned. A report list forwards to InsertItem, so
// the text becomes column 0 of a new row. Any other control returns -1.
int Control::InsertString(int index, std::string_view text) {
  QWidget* w = Find(owner_, id_);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    Quiet q(c);
    if (index < 0 || index > c->count()) index = c->count();
    c->insertItem(index, Q(text));
    return index;
  }
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    Quiet q(l);
    if (index < 0 || index > l->count()) index = l->count();
    l->insertItem(index, Q(text));
    return index;
  }
  if (auto* t = qobject_cast<QTabBar*>(w)) {
    Quiet q(t);
    if (index < 0 || index > t->count()) index = t->count();
    // The position insertTab reports is what gets returned, not the clamped request.
    index = t->insertTab(index, Q(text));
    // The row is as high as its tabs.
    t->setMinimumHeight(std::max(t->minimumHeight(), t->sizeHint().height()));
    return index;
  }
  if (IsReport(w)) return InsertItem(index, text);
  return -1;
}

bool Control::DeleteString(int index) {
  QWidget* w = Find(owner_, id_);
  // The range check comes first through GetCount. A missing control counts 0 items, so every index
  // fails here.
  if (index < 0 || index >= GetCount()) return false;
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    Quiet q(c);
    c->removeItem(index);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    Quiet q(l);
    // takeItem and takeTopLevelItem give up the item without freeing it, so the delete is what
    // releases it.
    delete l->takeItem(index);
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    Quiet q(t);
    t->removeTab(index);
  } else if (IsReport(w)) {
    delete static_cast<QTreeWidget*>(w)->takeTopLevelItem(index);
  } else {
    return false;
  }
  return true;
}

// A missing control, or one of any other kind, counts as empty. The range checks of the other
// methods lean on that 0.
int Control::GetCount() const {
  QWidget* w = Find(owner_, id_);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
  if (auto* t = qobject_cast<QTabBar*>(w)) return t->count();
  if (auto* t = qobject_cast<QTabWidget*>(w)) return t->count();
  if (IsReport(w)) return static_cast<QTreeWidget*>(w)->topLevelItemCount();
  return 0;
}

int Control::GetCurSel() const {
  QWidget* w = Find(owner_, id_);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
  // Only a selected item counts. A list with a current row but no selected item gives -1.
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    auto sel = l->selectedItems();
    return sel.isEmpty() ? -1 : l->row(sel.front());
  }
  if (auto* t = qobject_cast<QTabBar*>(w)) return t->currentIndex();
  if (auto* t = qobject_cast<QTabWidget*>(w)) return t->currentIndex();
  if (IsReport(w)) {
    // GetSelectedIndexes scans upward, so this is the lowest selected row.
    auto sel = GetSelectedIndexes();
    return sel.empty() ? -1 : sel.front();
  }
  return -1;
}

void Control::SetCurSel(int index) {
  QWidget* w = Find(owner_, id_);
  // An index past the end becomes -1, so negative and too-large indexes both mean "no selection".
  if (index >= GetCount()) index = -1;
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    Quiet q(c);
    // For a combo box, -1 leaves no current item.
    c->setCurrentIndex(index);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    Quiet q(l);
    // The old selection is cleared first, so in a multi-select list only the given row stays
    // selected.
    l->clearSelection();
    if (index >= 0) {
      l->item(index)->setSelected(true);
      l->setCurrentRow(index);
    }
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    Quiet q(t);
    // Tab bars and tab widgets ignore -1, so some tab always stays current.
    if (index >= 0) t->setCurrentIndex(index);
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    Quiet q(t);
    if (index >= 0) t->setCurrentIndex(index);
  } else if (IsReport(w)) {
    auto* t = static_cast<QTreeWidget*>(w);
    // Report lists change their selection without Quiet, so their selection notifications still go
    // out.
    t->clearSelection();
    if (index >= 0) t->topLevelItem(index)->setSelected(true);
  }
}

std::string Control::GetString(int index) const {
  QWidget* w = Find(owner_, id_);
  if (index < 0 || index >= GetCount()) return {};
  if (auto* c = qobject_cast<QComboBox*>(w)) return U(c->itemText(index));
  if (auto* l = qobject_cast<QListWidget*>(w)) return U(l->item(index)->text());
  if (auto* t = qobject_cast<QTabBar*>(w)) return U(t->tabText(index));
  if (auto* t = qobject_cast<QTabWidget*>(w)) return U(t->tabText(index));
  // A report list gives the text of column 0 of that row.
  if (IsReport(w)) return GetItemText(index, 0);
  return {};
}

// Returns the first whole-string match, ignoring case, or -1 if none matches. For example, with
// "Apple" and "apple" a search for "APPLE" returns 0. Each pass calls GetCount and GetString,
// which look the control up again.
int Control::FindStringExact(std::string_view text) const {
  for (int i = 0; i < GetCount(); ++i)
    if (QString::compare(Q(GetString(i)), Q(text), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void Control::SetItemData(int index, std::intptr_t data) {
  QWidget* w = Find(owner_, id_);
  if (index < 0 || index >= GetCount()) return;
  // The value is stored as a qlonglong so that an intptr_t round-trips through toLongLong in
  // GetItemData. Report lists keep it on column 0, and tab bars store nothing.
  QVariant v = QVariant::fromValue<qlonglong>(data);
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setItemData(index, v, kDataRole);
  else if (auto* l = qobject_cast<QListWidget*>(w)) l->item(index)->setData(kDataRole, v);
  else if (IsReport(w)) static_cast<QTreeWidget*>(w)->topLevelItem(index)->setData(0, kDataRole, v);
}

std::intptr_t Control::GetItemData(int index) const {
  QWidget* w = Find(owner_, id_);
  // Out-of-range rows and items never given data both read as 0, because an empty variant converts
  // to 0.
  if (index < 0 || index >= GetCount()) return 0;
  if (auto* c = qobject_cast<QComboBox*>(w)) return static_cast<std::intptr_t>(c->itemData(index, kDataRole).toLongLong());
  if (auto* l = qobject_cast<QListWidget*>(w)) return static_cast<std::intptr_t>(l->item(index)->data(kDataRole).toLongLong());
  if (IsReport(w))
    return static_cast<std::intptr_t>(static_cast<QTreeWidget*>(w)->topLevelItem(index)->data(0, kDataRole).toLongLong());
  return 0;
}

// Only list widgets and report lists take a per-item selection. Other kinds do nothing.
void Control::SetSelected(int index, bool selected) {
  QWidget* w = Find(owner_, id_);
  if (index < 0 || index >= GetCount()) return;
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    Quiet q(l);
    l->item(index)->setSelected(selected);
  } else if (IsReport(w)) {
    static_cast<QTreeWidget*>(w)->topLevelItem(index)->setSelected(selected);
  }
}

bool Control::IsSelected(int index) const {
  QWidget* w = Find(owner_, id_);
  if (index < 0 || index >= GetCount()) return false;
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->item(index)->isSelected();
  if (IsReport(w)) return static_cast<QTreeWidget*>(w)->topLevelItem(index)->isSelected();
  return false;
}

// Indexes come out in ascending order. Each IsSelected call finds the control again, so the cost
// grows with the item count.
std::vector<int> Control::GetSelectedIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < GetCount(); ++i)
    if (IsSelected(i)) out.push_back(i);
  return out;
}

int Control::InsertColumn(int col, std::string_view title, int widthPx) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return -1;
  auto* t = static_cast<QTreeWidget*>(w);
  // The header labels are rebuilt with the new title spliced in, then set back as a whole.
  QStringList labels;
  for (int i = 0; i < t->columnCount(); ++i) labels << t->headerItem()->text(i);
  // A column past the end, or a negative one, is appended.
  if (col < 0 || col > labels.size()) col = static_cast<int>(labels.size());
  labels.insert(col, Q(title));
  t->setColumnCount(static_cast<int>(labels.size()));
  t->setHeaderLabels(labels);
  // A column is never narrower than its title (a width of 0 hides it).
  const int titleWidth = t->header()->fontMetrics().horizontalAdvance(Q(title)) + 12;
  t->setColumnWidth(col, widthPx > 0 ? std::max(widthPx, titleWidth) : widthPx);
  FitListToColumns(t);
  return col;
}

int Control::GetColumnCount() const {
  QWidget* w = Find(owner_, id_);
  return IsReport(w) ? static_cast<QTreeWidget*>(w)->columnCount() : 0;
}

int Control::InsertItem(int row, std::string_view text) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return -1;
  auto* t = static_cast<QTreeWidget*>(w);
  // A row outside 0..count goes to the end, and the row actually used is returned.
  if (row < 0 || row > t->topLevelItemCount()) row = t->topLevelItemCount();
  auto* item = new QTreeWidgetItem;
  item->setText(0, Q(text));
  t->insertTopLevelItem(row, item);
  WidenToCell(t, 0, item->text(0));
  return row;
}

bool Control::SetItemText(int row, int col, std::string_view text) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return false;
  auto* t = static_cast<QTreeWidget*>(w);
  // A list with no columns still accepts column 0, because the bound is at least 1.
  if (row < 0 || row >= t->topLevelItemCount() || col < 0 || col >= std::max(t->columnCount(), 1)) return false;
  t->topLevelItem(row)->setText(col, Q(text));
  // The column is widened to the new text, so a longer value is not cut off.
  WidenToCell(t, col, t->topLevelItem(row)->text(col));
  return true;
}

std::string Control::GetItemText(int row, int col) const {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return {};
  auto* t = static_cast<QTreeWidget*>(w);
  // There is no upper column bound here. A column past the last gives empty text.
  if (row < 0 || row >= t->topLevelItemCount() || col < 0) return {};
  return U(t->topLevelItem(row)->text(col));
}

int Control::ClickedColumn() const {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return -1;
  // The value is read back from the widget property. A list whose header was never clicked reports
  // -1.
  const QVariant v = w->property("qlmClickedColumn");
  return v.isValid() ? v.toInt() : -1;
}

// A disabled list refuses. Otherwise sectionClicked is emitted as if the user had clicked the
// header, so the slots connected to it run. Nothing is wrapped in Quiet.
bool Control::ClickColumn(int col) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w) || !w->isEnabled()) return false;
  auto* t = static_cast<QTreeWidget*>(w);
  if (col < 0 || col >= t->columnCount()) return false;
  emit t->header()->sectionClicked(col);
  return true;
}

int Control::GetScrollX() const {
  QWidget* w = Find(owner_, id_);
  return IsReport(w) ? static_cast<QTreeWidget*>(w)->horizontalScrollBar()->value() : 0;
}

void Control::SetScrollX(int px) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return;
  // Quiet keeps this scroll from being reported like a user's scroll. ScrollHorizontally below
  // sets the same value without it, so its change is reported.
  Quiet q(w);
  static_cast<QTreeWidget*>(w)->horizontalScrollBar()->setValue(px);
}

void Control::ScrollHorizontally(int px) {
  QWidget* w = Find(owner_, id_);
  if (IsReport(w)) static_cast<QTreeWidget*>(w)->horizontalScrollBar()->setValue(px);
}

int Control::GetScrollXMax() const {
  QWidget* w = Find(owner_, id_);
  return IsReport(w) ? static_cast<QTreeWidget*>(w)->horizontalScrollBar()->maximum() : 0;
}

std::string Control::GetColumnTitle(int col) const {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return {};
  auto* t = static_cast<QTreeWidget*>(w);
  return col >= 0 && col < t->columnCount() ? U(t->headerItem()->text(col)) : std::string();
}

int Control::GetColumnWidth(int col) const {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return 0;
  auto* t = static_cast<QTreeWidget*>(w);
  return col >= 0 && col < t->columnCount() ? t->columnWidth(col) : 0;
}

// Out-of-range columns are ignored. The change is made under Quiet, and the list is refitted to
// its columns afterwards.
void Control::SetColumnWidth(int col, int widthPx) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return;
  auto* t = static_cast<QTreeWidget*>(w);
  if (col < 0 || col >= t->columnCount()) return;
  Quiet q(w);
  // A shown column keeps its title whole (a width of 0 hides it).
  const int titleWidth = t->header()->fontMetrics().horizontalAdvance(t->headerItem()->text(col)) + 12;
  t->setColumnWidth(col, widthPx > 0 ? std::max(widthPx, titleWidth) : widthPx);
  FitListToColumns(t);
}

// Only report lists are affected. ResetContent clears them the same way and also handles the other
// kinds.
void Control::DeleteAllItems() {
  QWidget* w = Find(owner_, id_);
  if (IsReport(w)) static_cast<QTreeWidget*>(w)->clear();
}

void Control::SetFullRowSelect(bool on) {
  QWidget* w = Find(owner_, id_);
  if (IsReport(w))
    static_cast<QTreeWidget*>(w)->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void Control::SetGridLines(bool on) {
  QWidget* w = Find(owner_, id_);
  // Grid lines are shown as alternating row colours.
  if (IsReport(w)) static_cast<QTreeWidget*>(w)->setAlternatingRowColors(on);
}

void Control::SetMultiSelect(bool on) {
  QWidget* w = Find(owner_, id_);
  // Multi-select means extended selection, with Shift and Ctrl ranges. Combo boxes and tabs are
  // left unchanged.
  auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  if (auto* l = qobject_cast<QListWidget*>(w)) l->setSelectionMode(mode);
  else if (IsReport(w)) static_cast<QTreeWidget*>(w)->setSelectionMode(mode);
}

void Control::EnsureVisible(int row) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return;
  auto* t = static_cast<QTreeWidget*>(w);
  if (row >= 0 && row < t->topLevelItemCount()) t->scrollToItem(t->topLevelItem(row));
}

namespace {
// This role is distinct from kDataRole and kHandleRole, so a swatch never overwrites item data or
// a tree handle.
constexpr int kSwatchRole = Qt::UserRole + 77;
// Draws the cells that carry a swatch colour as a filled box (2 pixels in at top and bottom)
// over the selection background instead of their text.
class SwatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    const QVariant c = index.data(kSwatchRole);
    // Cells with no swatch colour are painted by the default delegate, text included.
    if (!c.isValid()) {
      QStyledItemDelegate::paint(p, opt, index);
      return;
    }
    // First the whole cell gets the selection or base colour. Then the swatch covers it minus 2
    // pixels at the top and bottom, so a selected row shows thin bands of highlight around the
    // swatch.
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    p->fillRect(opt.rect, opt.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    p->fillRect(opt.rect.adjusted(0, 2, 0, -2), c.value<QColor>());
  }
};
}  // namespace

void Control::SetItemSwatch(int row, int col, bool on, std::uint32_t colorref) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return;
  auto* t = static_cast<QTreeWidget*>(w);
  if (row < 0 || row >= t->topLevelItemCount() || col < 0) return;
  // The delegate is installed only once per list. It is parented to the list, which therefore owns
  // it.
  if (dynamic_cast<SwatchDelegate*>(t->itemDelegate()) == nullptr) t->setItemDelegate(new SwatchDelegate(t));
  // The lowest byte is red, the next is green, the third is blue, and the top byte is ignored. For
  // example, 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
  const QColor c(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
  // Turning a swatch off stores an empty variant, which sends the cell back to normal painting.
  t->topLevelItem(row)->setData(col, kSwatchRole, on ? QVariant(c) : QVariant());
}

bool Control::DeleteColumn(int col) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return false;
  auto* t = static_cast<QTreeWidget*>(w);
  const int n = t->columnCount();
  if (col < 0 || col >= n) return false;
  QStringList labels;
  for (int i = 0; i < n; ++i)
    if (i != col) labels << t->headerItem()->text(i);
  // Each row's texts from col onward shift one place left before the last column is dropped. For
  // example, with 3 columns and col 0, the texts a, b, c become b, c, c, which the truncation
  // below cuts to b, c.
  for (int r = 0; r < t->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = t->topLevelItem(r);
    for (int i = col; i + 1 < n; ++i) item->setText(i, item->text(i + 1));
  }
  t->setColumnCount(n - 1);
  t->setHeaderLabels(labels);
  return true;
}

namespace {
// Sets each column of a report list to the width of its title and of its first `rows` rows;
// with `onlyWiden` a column that is already wider keeps its width.
void FitColumnsToRows(QWidget* w, int rows, bool onlyWiden) {
  if (!IsReport(w)) return;
  auto* t = static_cast<QTreeWidget*>(w);
  const QFontMetrics cellMetrics = t->fontMetrics();
  const QFontMetrics titleMetrics = t->header()->fontMetrics();
  // Asking for more rows than exist measures them all.
  const int count = std::min(rows, t->topLevelItemCount());
  for (int c = 0; c < t->columnCount(); ++c) {
    // Header and cells can use different fonts, so the titles and cells are measured with separate
    // metrics. Each measurement gets the same 12-pixel margin.
    int width = titleMetrics.horizontalAdvance(t->headerItem()->text(c)) + 12;
    for (int r = 0; r < count; ++r)
      width = std::max(width, cellMetrics.horizontalAdvance(t->topLevelItem(r)->text(c)) + 12);
    if (!onlyWiden || width > t->columnWidth(c)) t->setColumnWidth(c, width);
  }
}
}  // namespace

void Control::AutoSizeColumns() {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w)) return;
  auto* t = static_cast<QTreeWidget*>(w);
  const QFontMetrics titleMetrics = t->header()->fontMetrics();
  for (int c = 0; c < t->columnCount(); ++c) {
    // resizeColumnToContents runs first, and the title minimum is then applied on top of its
    // result.
    t->resizeColumnToContents(c);
    // The title whole too, with the room the other columns give theirs.
    const int title = titleMetrics.horizontalAdvance(t->headerItem()->text(c)) + 12;
    if (t->columnWidth(c) < title) t->setColumnWidth(c, title);
  }
  // The view's own measure can fall short of a cell's text (rows it has not laid out yet), so
  // every cell's text is measured as well and a column too narrow for it widens.
  FitColumnsToRows(w, t->topLevelItemCount(), true);
}

// onlyWiden is false here, so a column can shrink to what the titles and the first rows need.
void Control::AutoSizeColumnsToRows(int rows) { FitColumnsToRows(Find(owner_, id_), rows, false); }

// This lets code holding only the window and list id grow the columns without a Control, and it
// never narrows them.
void WidenColumnsToRows(const Window& owner, int listId, int rows) {
  FitColumnsToRows(Find(&owner, listId), rows, true);
}

// Cells arrive row by row, columns cells per row. A short last row leaves its remaining cells
// empty. For example, 5 cells with 3 columns give 2 rows, and the second has 2 cells. The columns
// are not widened, unlike with InsertItem.
void Control::AppendRows(const std::vector<std::string>& cells, int columns) {
  QWidget* w = Find(owner_, id_);
  if (!IsReport(w) || columns <= 0) return;
  auto* t = static_cast<QTreeWidget*>(w);
  QList<QTreeWidgetItem*> items;
  // Rounding up reserves one entry per row, including a partial last row.
  items.reserve(static_cast<qsizetype>((cells.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns)));
  for (std::size_t i = 0; i < cells.size(); i += static_cast<std::size_t>(columns)) {
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < columns && i + static_cast<std::size_t>(c) < cells.size(); ++c)
      item->setText(c, Q(cells[i + static_cast<std::size_t>(c)]));
    items.push_back(item);
  }
  // All the rows are added in a single call rather than one at a time.
  t->addTopLevelItems(items);
}

// Turning redraw back on schedules a repaint, so changes made while it was off become visible.
// Calls should be paired off/on.
void Control::SetRedraw(bool on) {
  if (QWidget* w = Find(owner_, id_)) {
    w->setUpdatesEnabled(on);
    if (on) w->update();
  }
}

}  // namespace ui
