#pragma once
// Internal to the platform layer: the widget of a dialog's date and time fields.

#include <functional>

class QDateTimeEdit;
class QWidget;

namespace ui {

// A date-time field whose sections take digits as a date-time picker does: a digit typed
// over one section or over a selection of several (Ctrl+A) fills the first section selected,
// a full section moves on to the next one, and a separator typed right after that move is
// taken as already given. A click on the text selects the section clicked. The value shown
// stays within the field's range; Up and Down step the selected section as before. A value
// typed outside the range is refused when the entry is committed (Return, Enter, focus out):
// the field takes back its value from before the typing and calls `refused`.
QDateTimeEdit* NewTimeField(QWidget* parent, std::function<void()> refused = {});

}  // namespace ui
