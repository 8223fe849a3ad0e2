#pragma once
// Internal to the controls (Qt types allowed): what the building of controls from templates, the
// Control handle and the list controls share. Included only by platform/ui/controls*.cpp.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string_view>

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
namespace control_parts {

constexpr int kDataRole = Qt::UserRole;
constexpr int kHandleRole = Qt::UserRole + 1;

// A read-only single-line edit: the text stays selectable, and the field takes the window's
// face colour so that it does not look as if it took typing.
void SetLineReadOnly(QLineEdit* e, bool readOnly);

// Suppresses the notifications that the system sends only for the user's own changes.
class Quiet {
 public:
  explicit Quiet(QWidget* w) : w_(w) {
    if (w_) w_->setProperty("qlmQuiet", true);
  }
  ~Quiet() {
    if (w_) w_->setProperty("qlmQuiet", false);
  }

 private:
  QWidget* w_;
};

bool IsQuiet(QWidget* w);

// Tell the control's window, when it still listens.
void SendCommand(Window* host, int id, std::uint16_t code);
void SendNotify(Window* host, int id, int code);

// A press on a control of the top-level window `top` whose release went to a box, a menu or
// another program, or whose window the window system stopped showing, ends. A slider whose thumb is being dragged goes back to where the drag began,
// as if never moved, and tells its window TB_CANCELTRACK (nothing else). Every control that acts
// again while its button is held (a slider's groove, a scroll bar's arrows and groove, a spin
// box's arrows, a tab strip's arrows) stops as at a release let go outside it: the steps it made
// stay, and nothing moves after.
void EndHeldControls(QWidget* top);

// Static texts show '&' as the mnemonic mark: "&&" is one ampersand, a single one is dropped.
QString StaticText(std::string_view text);

// A push button that stays down (a latch) looks plainly pressed while it is down.
void ShowLatchedState(QPushButton* b);

// A report list that a dialog lays out grows to show all its columns.
void FitListToColumns(QTreeWidget* t);
// A shown column of a report list narrower than a cell's text is widened to show it whole.
void WidenToCell(QTreeWidget* t, int col, const QString& text);

// Counts the creations and moves of controls: an id not found is remembered until it changes.
extern std::uint64_t g_controlGeneration;

// The control `id` of a window (null when none).
QWidget* Find(const Window* owner, int id);
// The item of a tree control with the handle given when it was inserted.
QTreeWidgetItem* TreeItem(QTreeWidget* t, int handle);
// Whether a control is a report list.
bool IsReport(QWidget* w);

}  // namespace control_parts
}  // namespace ui
