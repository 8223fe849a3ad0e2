// Date and time fields that take a typed date or time section by section.
//
// The toolkit's own field checks each key against the whole text: a digit typed over a
// selection of several sections (Ctrl+A) would leave the text "2", which it refuses, and a
// section's digits that pass through a value outside the range (the minutes of 23:01 while
// the field ends at 23:00) are refused one by one. So "22:01:00" typed over 23:00:00 kept
// 23:00:00. Here the digits are collected per section into a draft of the whole value that
// is shown held within the range, so that the value typed in full is the value taken. A value
// typed in full that lies outside the range is not held to it in silence: when the typing is
// committed (Return, Enter, or the focus leaving the field) the field goes back to its value
// from before the typing and tells its owner, which says why.
#include "platform/ui/time_field.h"

#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ui {
namespace {

// A section of the display format: its place in the text (all sections are zero-padded, so
// the text keeps the format's places), its letter and its largest value.
struct Part {
  int pos = 0;
  int width = 0;
  QChar letter;
  int max = 0;
};

int LargestValue(QChar letter) {
  switch (letter.unicode()) {
    case u'y': return 9999;
    case u'M': return 12;
    case u'd': return 31;
    case u'H': return 23;
    default: return 59;  // m, s
  }
}

std::vector<Part> SectionsOf(const QString& format) {
  std::vector<Part> out;
  for (int i = 0; i < format.size();) {
    const QChar c = format.at(i);
    int n = 1;
    while (i + n < format.size() && format.at(i + n) == c) ++n;
    if (QStringLiteral("yMdHms").contains(c)) out.push_back({i, c == u'y' ? n : std::max(n, 2), c, LargestValue(c)});
    i += n;
  }
  return out;
}

bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
    case Qt::Key_CapsLock: case Qt::Key_NumLock:
      return true;
    default: return false;
  }
}

bool IsSeparator(QChar c) { return c.isPrint() && !c.isDigit() && !c.isLetter() && !c.isSpace(); }

QDate ValidDay(int year, int month, int day) {
  month = std::clamp(month, 1, 12);
  return QDate(year, month, std::clamp(day, 1, QDate(year, month, 1).daysInMonth()));
}

class TimeField : public QDateTimeEdit {
 public:
  TimeField(QWidget* parent, std::function<void()> refused) : QDateTimeEdit(parent), refused_(std::move(refused)) {
    lineEdit()->installEventFilter(this);
    // Any change that is not the typing's own (a step, the owner setting a value) ends what
    // was typed.
    QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
      if (!putting_) typed_.reset();
    });
  }

 protected:
  void stepBy(int steps) override {
    EndTyping();
    typed_.reset();
    QDateTimeEdit::stepBy(steps);
  }

  void keyPressEvent(QKeyEvent* e) override {
    // Shift pressed for a ":" arrives as a key of its own: it does not end the typing.
    if (IsModifierKey(e->key())) {
      QDateTimeEdit::keyPressEvent(e);
      return;
    }
    const QString text = e->text();
    const bool typed = !isReadOnly() && text.size() == 1 && text.at(0).isPrint() &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar c = typed ? text.at(0) : QChar();
    if (typed && c.isDigit()) {
      TypeDigit(c.digitValue());
      e->accept();
      return;
    }
    if (typed && IsSeparator(c) && section_ >= 0) {
      TypeSeparator();
      e->accept();
      return;
    }
    EndTyping();
    // Return or Enter commits what was typed; a refused value keeps the key from the dialog's
    // default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && CommitTyped()) {
      e->accept();
      return;
    }
    QDateTimeEdit::keyPressEvent(e);
  }

  void mousePressEvent(QMouseEvent* e) override {
    EndTyping();
    QDateTimeEdit::mousePressEvent(e);
  }

  void focusInEvent(QFocusEvent* e) override {
    EndTyping();
    QDateTimeEdit::focusInEvent(e);
    // Reached backwards with Shift+Tab the toolkit selects the last section; typing a date or
    // time starts at its first one, as it does when reached forwards.
    if (e->reason() == Qt::BacktabFocusReason) SelectSection(0);
  }

  void focusOutEvent(QFocusEvent* e) override {
    EndTyping();
    CommitTyped();
    QDateTimeEdit::focusOutEvent(e);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj == lineEdit()) {
      if (e->type() == QEvent::MouseButtonPress) EndTyping();
      // A click on the text selects the section clicked, which the next digits fill.
      if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
          !lineEdit()->hasSelectedText()) {
        const int at = SectionAtPos(lineEdit()->cursorPosition());
        if (at >= 0) SelectSection(at);
      }
    }
    return QDateTimeEdit::eventFilter(obj, e);
  }

 private:
  // The section that holds text position `pos` (the next one when it is a separator).
  int SectionAtPos(int pos) const {
    const std::vector<Part> sections = SectionsOf(displayFormat());
    for (std::size_t i = 0; i < sections.size(); ++i)
      if (pos <= sections[i].pos + sections[i].width) return static_cast<int>(i);
    return sections.empty() ? -1 : static_cast<int>(sections.size()) - 1;
  }

  void SelectSection(int index) {
    if (index < 0 || index >= sectionCount()) return;
    setCurrentSectionIndex(index);
    setSelectedSection(currentSection());
  }

  // The section the next digit goes to: the one being typed, else the first of a selection
  // (Ctrl+A selects every section), else the toolkit's current one.
  int TargetSection() {
    const QLineEdit* edit = lineEdit();
    if (section_ >= 0) {
      const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
      if (SectionAtPos(start) == section_) return section_;
    }
    EndTyping();
    draft_ = dateTime();
    if (!typed_) before_ = draft_;
    return edit->hasSelectedText() ? SectionAtPos(edit->selectionStart()) : currentSectionIndex();
  }

  void TypeDigit(int digit) {
    const std::vector<Part> sections = SectionsOf(displayFormat());
    const int index = TargetSection();
    if (index < 0 || index >= static_cast<int>(sections.size())) return;
    const Part& s = sections[static_cast<std::size_t>(index)];
    section_ = index;
    advanced_ = false;
    digits_ = digits_ * 10 + digit;
    ++digitCount_;
    const bool full = digitCount_ >= s.width || digits_ * 10 > s.max;
    Put(s, digits_, full);
    if (full && index + 1 < static_cast<int>(sections.size())) {
      section_ = index + 1;
      digits_ = 0;
      digitCount_ = 0;
      advanced_ = true;
    } else if (full) {
      digits_ = 0;
      digitCount_ = 0;
    }
    SelectSection(section_);
  }

  void TypeSeparator() {
    // Right after a full section moved on, the separator is the one already passed.
    if (advanced_) {
      advanced_ = false;
      return;
    }
    if (section_ + 1 < sectionCount()) ++section_;
    digits_ = 0;
    digitCount_ = 0;
    SelectSection(section_);
  }

  // The typed value into the draft; the field shows the draft held within its range.
  void Put(const Part& s, int value, bool full) {
    value = std::min(value, s.max);
    QDate date = draft_.date();
    QTime time = draft_.time();
    switch (s.letter.unicode()) {
      case u'y':
        if (!full) return;
        date = ValidDay(s.width == 2 ? 2000 + value : std::max(value, 1), date.month(), date.day());
        break;
      case u'M':
        if (value == 0 && !full) return;
        date = ValidDay(date.year(), value, date.day());
        break;
      case u'd':
        if (value == 0 && !full) return;
        date = ValidDay(date.year(), date.month(), value);
        break;
      case u'H': time = QTime(value, time.minute(), time.second()); break;
      case u'm': time = QTime(time.hour(), value, time.second()); break;
      default: time = QTime(time.hour(), time.minute(), value); break;
    }
    draft_ = QDateTime(date, time);
    putting_ = true;
    setDateTime(draft_);
    putting_ = false;
    typed_ = draft_;
  }

  // The end of an entry: a value typed outside the range is refused (the field goes back to
  // its value from before the typing) and the owner is told. True when it was refused.
  bool CommitTyped() {
    if (!typed_) return false;
    const QDateTime typed = *typed_;
    typed_.reset();
    if (typed >= minimumDateTime() && typed <= maximumDateTime()) return false;
    setDateTime(before_);
    if (refused_) refused_();
    return true;
  }

  void EndTyping() {
    section_ = -1;
    digits_ = 0;
    digitCount_ = 0;
    advanced_ = false;
  }

  std::function<void()> refused_;
  QDateTime draft_;     // the value as typed so far, before it is held within the range
  std::optional<QDateTime> typed_;  // the last value typed, until the entry is committed
  QDateTime before_;    // the value before that entry
  bool putting_ = false;
  int section_ = -1;    // the section being typed, -1 when no typing is under way
  int digits_ = 0;      // its digits so far as a number
  int digitCount_ = 0;  // and how many
  bool advanced_ = false;
};

}  // namespace

QDateTimeEdit* NewTimeField(QWidget* parent, std::function<void()> refused) {
  return new TimeField(parent, std::move(refused));
}

}  // namespace ui
