// Testing hooks of layout: the sizes and places windows and controls take, the texts they cut
// and the characters no font of theirs can draw.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

#include "platform/testing/ui_testing.h"
#include "platform/ui/qt_internal.h"

namespace testhooks {
namespace {

// ui::Rect ends one past the last pixel: QRect(10, 20, 30, 40) becomes {10, 20, 40, 60}, where
// QRect::right() would give 39.
ui::Rect ToRect(const QRect& r) { return ui::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Lays a window out as showing it would, without waiting for the event loop.
void SettleLayout(QWidget* w) {
  // Polishing applies the style and fonts to the window and each descendant first, so size hints
  // and text metrics are final.
  w->ensurePolished();
  for (QWidget* c : w->findChildren<QWidget*>()) c->ensurePolished();
  if (QLayout* l = w->layout()) l->activate();
  // A hidden window gets the size its layout asks for; a shown one keeps its size.
  if (!w->isVisible() && w->isWindow()) w->adjustSize();
  // Layout requests posted while polishing are handled now, and the layout is activated again
  // because they may have changed geometry.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (QLayout* l = w->layout()) l->activate();
}

// The text a control shows, without the mnemonic marks.
QString Shown(QString text) {
  // A doubled ampersand survives through a placeholder while single ones go: "Save && &Quit"
  // becomes "Save & Quit".
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

int TextWidth(const QFontMetrics& fm, const QString& text) {
  int width = 0;
  // The widest line sets the width; text without a newline is one line.
  for (const QString& line : text.split(QLatin1Char('\n'))) width = std::max(width, fm.horizontalAdvance(line));
  return width;
}

int TextHeight(const QFontMetrics& fm, const QString& text) {
  // One line's height plus a line spacing per newline: three lines with height 16 and spacing 18
  // need 16 + 2 x 18 = 52.
  return fm.height() + static_cast<int>(text.count(QLatin1Char('\n'))) * fm.lineSpacing();
}

// Appends to `out`, under `id`, each way control `c` cuts its text. QPushButton is tested before
// QAbstractButton because it is one; wrapping labels are skipped since their text reflows.
void CheckControl(QWidget* c, int id, std::vector<FitProblem>& out) {
  const QFontMetrics fm(c->font());
  auto cut = [&](const QString& text, const std::string& what) { out.push_back({id, ui::U(text), what}); };
  if (auto* l = qobject_cast<QLabel*>(c)) {
    if (l->text().isEmpty() || l->wordWrap()) return;
    const QRect room = l->contentsRect();
    if (room.width() < TextWidth(fm, l->text()) || room.height() < TextHeight(fm, l->text()))
      cut(l->text(), "text cut");
  } else if (auto* b = qobject_cast<QPushButton*>(c)) {
    const QString text = Shown(b->text());
    if (text.isEmpty()) return;
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    // The text needs its width plus the style's frame on each side and two pixels more.
    if (b->width() < TextWidth(fm, text) + 2 * frame + 2 || b->height() < TextHeight(fm, text))
      cut(text, "text cut");
  } else if (auto* a = qobject_cast<QAbstractButton*>(c)) {
    if (a->text().isEmpty()) return;
    // Other buttons compare with their size hint's width, which covers more than the text alone.
    if (a->width() < a->sizeHint().width() || a->height() < TextHeight(fm, a->text())) cut(Shown(a->text()), "text cut");
  } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
    const QString text = Shown(g->title());
    // The title needs twelve pixels beyond its width.
    if (!text.isEmpty() && g->width() < TextWidth(fm, text) + 12) cut(text, "title cut");
  } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // The edit field's rectangle is the room an entry is drawn in, narrower than the whole combo.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // A list of choices shows whichever entry the user picks: each of them must fit. Entries
    // longer than the widest list the dialogs allow (paths) are cut on purpose.
    QStringList entries{combo->currentText()};
    if (!combo->isEditable())
      for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i));
    for (const QString& text : entries) {
      // Empty entries are skipped, and a combo already at its maximum width reports nothing.
      if (text.isEmpty() || combo->width() >= combo->maximumWidth()) continue;
      if (field.width() < fm.horizontalAdvance(text)) {
        cut(text, text == combo->currentText() ? "shown entry cut" : "entry cut when chosen");
        // Only the first entry that does not fit is reported.
        break;
      }
    }
  } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (!bar->rect().contains(bar->tabRect(i))) cut(bar->tabText(i), "tab outside its strip");
  } else if (auto* bar = qobject_cast<QTabBar*>(c)) {
    // A standalone tab bar reports the same, adding the tab's right and bottom edges and the bar's
    // size to the message.
    for (int i = 0; i < bar->count(); ++i)
      if (!bar->rect().contains(bar->tabRect(i)))
        cut(bar->tabText(i), "tab outside its strip (" + std::to_string(bar->tabRect(i).right()) + "," +
                                 std::to_string(bar->tabRect(i).bottom()) + " in " + std::to_string(bar->width()) +
                                 "x" + std::to_string(bar->height()) + ")");
  } else if (auto* tree = qobject_cast<QTreeWidget*>(c)) {
    if (tree->isHeaderHidden() || !tree->headerItem()) return;
    const QFontMetrics hfm(tree->header()->font());
    for (int col = 0; col < tree->columnCount(); ++col) {
      const QString title = tree->headerItem()->text(col);
      // Titles use the header's font and need eight pixels beyond their width.
      if (!title.isEmpty() && tree->header()->sectionSize(col) < hfm.horizontalAdvance(title) + 8)
        cut(title, "column title cut");
      // The rows' texts show whole too (the first rows: lists hold rows of alike texts).
      const int rows = std::min(tree->topLevelItemCount(), 200);
      for (int r = 0; r < rows; ++r) {
        const QString text = tree->topLevelItem(r)->text(col);
        // Row texts use the tree's own font with the same margin; only the first cut row of each
        // column is reported.
        if (!text.isEmpty() && tree->header()->sectionSize(col) < fm.horizontalAdvance(text) + 8) {
          cut(text, "column " + std::to_string(col) + " cuts its row");
          break;
        }
      }
    }
  }
}

}  // namespace

// Settles the layout, then takes the larger of the minimum size hint and any explicit minimum in
// each dimension; no widget gives an empty ui::Size.
ui::Size MinimumWindowSize(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (!w) return {};
  SettleLayout(w);
  const QSize s = w->minimumSizeHint().expandedTo(w->minimumSize());
  return ui::Size{s.width(), s.height()};
}

// The child's rectangle in the ancestor's coordinates after the ancestor is laid out; `ancestor`
// must contain `child`, as mapTo requires. Either one lacking a widget gives an empty rect.
ui::Rect RectInWindow(ui::Window& child, ui::Window& ancestor) {
  QWidget* c = ui::WidgetOf(&child);
  QWidget* a = ui::WidgetOf(&ancestor);
  if (!c || !a) return {};
  SettleLayout(a);
  return ToRect(QRect(c->mapTo(a, QPoint(0, 0)), c->size()));
}

// `point` is in the child's coordinates. True when the widget found there in the ancestor is the
// child or lies inside it, so a sibling drawn over the child gives false.
bool ShowsAt(ui::Window& child, ui::Window& ancestor, ui::Point point) {
  QWidget* c = ui::WidgetOf(&child);
  QWidget* a = ui::WidgetOf(&ancestor);
  if (!c || !a || !c->isVisible()) return false;
  SettleLayout(a);
  const QPoint at = c->mapTo(a, QPoint(point.x, point.y));
  // Walks up from the deepest widget under the point; reaching the ancestor first means something
  // else covers the point.
  for (QWidget* w = a->childAt(at); w != nullptr; w = w->parentWidget()) {
    if (w == c) return true;
    if (w == a) break;
  }
  return false;
}

namespace {

// Depth first: each action's text, then the texts of its submenu, recursively.
void CollectMenuTexts(const QList<QAction*>& actions, QStringList& out) {
  for (QAction* a : actions) {
    out << a->text();
    if (QMenu* m = a->menu()) CollectMenuTexts(m->actions(), out);
  }
}

// True when one of the font's families has a glyph for the character.
bool Drawable(const QFont& font, char32_t c) {
  // A font given one family may list no families, so that family is tried alone.
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  for (const QString& family : families) {
    QFont f(font);
    // Each family alone, so only that family is asked for the glyph.
    f.setFamilies({family});
    if (QFontMetrics(f).inFontUcs4(c)) return true;
  }
  return false;
}

}  // namespace

// Characters above the space that no family of their font can draw, each once, in the order first
// met. Menu bar texts, submenus included, use the bar's font; among controls only labels, buttons
// and group boxes carrying qlmCtrlId are read.
std::u32string MissingGlyphs(ui::Window& window) {
  std::u32string missing;
  QWidget* top = ui::WidgetOf(&window);
  if (!top) return missing;
  auto check = [&](const QFont& font, const QString& text) {
    for (char32_t c : text.toUcs4())
      if (c > U' ' && !Drawable(font, c) && missing.find(c) == std::u32string::npos) missing.push_back(c);
  };
  for (QMenuBar* bar : top->findChildren<QMenuBar*>()) {
    QStringList texts;
    CollectMenuTexts(bar->actions(), texts);
    for (const QString& t : texts) check(bar->font(), t);
  }
  for (QWidget* c : top->findChildren<QWidget*>()) {
    if (!c->property("qlmCtrlId").isValid()) continue;
    if (auto* l = qobject_cast<QLabel*>(c)) check(l->font(), l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(c)) check(b->font(), b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(c)) check(g->font(), g->title());
  }
  return missing;
}

namespace {

// A control that shows something: not an empty text standing in for room, nor the room a
// dialog's pages lie over.
bool Shows(QWidget* c) {
  // Controls flagged qlmRoom never count; a label counts with text, a frame or a positive control
  // id.
  if (c->property("qlmRoom").toBool()) return false;
  if (auto* l = qobject_cast<QLabel*>(c))
    return !l->text().isEmpty() || l->frameShape() != QFrame::NoFrame || c->property("qlmCtrlId").toInt() > 0;
  return true;
}

// Text for messages: a label's raw text, a button's or group box's without mnemonic marks,
// otherwise the class name.
QString Describe(QWidget* c) {
  if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return Shown(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(c)) return Shown(g->title());
  return c->metaObject()->className();
}

}  // namespace

// Lays the window out, then checks each control carrying qlmCtrlId and visible within the window:
// that it lies inside the window, fits its text, and, if it shows something, overlaps no sibling.
// Problems come in the order found.
std::vector<FitProblem> FindUnfittedControls(ui::Window& window) {
  std::vector<FitProblem> out;
  QWidget* top = ui::WidgetOf(&window);
  if (!top) return out;
  SettleLayout(top);
  const QRect inside = top->rect();
  std::vector<QWidget*> shown;
  for (QWidget* c : top->findChildren<QWidget*>()) {
    const QVariant id = c->property("qlmCtrlId");
    if (!id.isValid() || !c->isVisibleTo(top)) continue;
    const QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
    // This report names the control by object name rather than by its text.
    if (!inside.contains(r)) out.push_back({id.toInt(), ui::U(c->objectName()), "outside its window"});
    CheckControl(c, id.toInt(), out);
    if (Shows(c)) shown.push_back(c);
  }
  // No control lies on another of the same window part.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      QWidget* a = shown[i];
      QWidget* b = shown[j];
      // Geometries are parent-relative, so only siblings are compared; each pair once, reported
      // under the first control's id with the second's id and description.
      if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry())) continue;
      out.push_back({a->property("qlmCtrlId").toInt(), ui::U(Describe(a)),
                     "lies on control " + std::to_string(b->property("qlmCtrlId").toInt()) + " \"" +
                         ui::U(Describe(b)) + "\""});
    }
  }
  return out;
}

}  // namespace testhooks
