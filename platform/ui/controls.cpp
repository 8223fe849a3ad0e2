// The Control handle that addresses a window's controls by id, and what the controls share.
#include <QAbstractButton>
#include <QPointer>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>

#include <cstdint>
#include <unordered_map>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QPainter>
#include <QPalette>

#include "platform/draw/dc.h"
#include "platform/draw/dc_qt.h"

#include "platform/res/ui_resource.h"
#include "platform/ui/dialog.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/list_columns.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/time_field.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace ui {
namespace control_parts {

// A read-only single-line edit: the text stays selectable, and the field takes the window's
// face colour so that it does not look as if it took typing.
void SetLineReadOnly(QLineEdit* e, bool readOnly) {
  e->setReadOnly(readOnly);
  QPalette palette = e->palette();
  const QPalette defaults = QApplication::palette(e);
  for (const auto group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Base,
                     defaults.color(group, readOnly ? QPalette::Window : QPalette::Base));
  e->setPalette(palette);
}

bool IsQuiet(QWidget* w) { return w->property("qlmQuiet").toBool(); }

namespace {
// What a window declared for the edits it made in code, kept with its widget.
class CodeFields : public QObject {
 public:
  explicit CodeFields(QObject* parent) : QObject(parent) { setObjectName("qlmCodeFields"); }
  std::vector<std::pair<int, FieldCheck>> checks;
  std::vector<int> quiet;
};

CodeFields* CodeFieldsOf(const Window& owner, bool make) {
  QWidget* top = WidgetOf(&owner);
  if (top == nullptr) return nullptr;
  auto* fields = top->findChild<CodeFields*>("qlmCodeFields", Qt::FindDirectChildrenOnly);
  if (fields == nullptr && make) fields = new CodeFields(top);
  return fields;
}

// The edits the window made in code (CreateControl).
std::vector<QWidget*> CodeEdits(const Window& owner) {
  std::vector<QWidget*> edits;
  if (QWidget* top = WidgetOf(&owner))
    for (QWidget* w : top->findChildren<QWidget*>())
      if (w->property("qlmMadeInCode").toBool() && WindowOfWidget(w) == &owner) edits.push_back(w);
  return edits;
}

// An edit the window made in code that no declaration names is told to the platform's fallback
// (the tests stop there), as soon as a control of the window is used; without a fallback the
// edits are not looked for.
void StopOnUndeclaredCodeEdits(const Window& owner) {
  const auto& told = UndeclaredFieldFallback();
  if (!told) return;
  const std::vector<QWidget*> edits = CodeEdits(owner);
  if (edits.empty()) return;
  const CodeFields* fields = CodeFieldsOf(owner, false);
  for (QWidget* e : edits) {
    const int id = ControlIdOfWidget(e);
    const bool declared = fields != nullptr && std::any_of(fields->checks.begin(), fields->checks.end(),
                                                           [id](const auto& c) { return c.first == id; });
    // Told as a field of template 0.
    if (!declared) told(0, id);
  }
}

// Whether a click of the control runs the checks of the window's code-made fields first.
bool CodeButtonChecks(const Window& owner, int id) {
  const CodeFields* fields = CodeFieldsOf(owner, false);
  if (fields == nullptr || id == IDCANCEL || id == IDHELP) return false;
  if (std::find(fields->quiet.begin(), fields->quiet.end(), id) != fields->quiet.end()) return false;
  return Control(&owner, id).Kind() == ControlKind::Button;
}
}  // namespace

// A control's widget may outlive its window (widgets are deleted later): a window destroyed,
// or whose object is gone, hears nothing from it.
bool HostListens(const Window* host) { return IsLiveWindow(host) && host->IsWindow(); }

void SendCommand(Window* host, int id, std::uint16_t code) {
  if (!HostListens(host)) return;
  // A window with fields made in code checks them before its push buttons act, as a dialog
  // does its own (a dialog runs them with the others).
  if (dynamic_cast<Dialog*>(host) == nullptr) {
    StopOnUndeclaredCodeEdits(*host);
    if (code == BN_CLICKED && CodeButtonChecks(*host, id) && !CheckTypedFields(*host)) return;
  }
  const HandlingScope handling;
  host->SendMessage(WM_COMMAND, MakeLong(static_cast<std::uint16_t>(id), code), 0);
}

void SendNotify(Window* host, int id, int code) {
  if (!HostListens(host)) return;
  NotifyHeader h{id, code};
  host->SendMessage(WM_NOTIFY, static_cast<std::uintptr_t>(id), reinterpret_cast<std::intptr_t>(&h));
}

// Static texts show '&' as the mnemonic mark: "&&" is one ampersand, a single one is dropped.
QString StaticText(std::string_view text) {
  QString out;
  QString in = Q(text);
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += in[i];
  }
  return out;
}

// A push button that stays down (a latch) looks plainly pressed while it is down: the toolkit's
// own checked face differs from the released one by a shade only.
void ShowLatchedState(QPushButton* b) {
  if (b->property("qlmLatchLook").toBool()) return;
  b->setProperty("qlmLatchLook", true);
  const QPalette released = b->palette();
  auto follow = [b, released](bool down) {
    QPalette p = released;
    if (down) {
      for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Button, released.color(g, QPalette::Button).darker(130));
    }
    b->setPalette(p);
  };
  QObject::connect(b, &QPushButton::toggled, b, follow);
  follow(b->isChecked());
}

// A report list that a dialog lays out grows to show all its columns, so that none is cut at
// its edge; it is never made wider than three quarters of the screen (it scrolls beyond).
void FitListToColumns(QTreeWidget* t) {
  const QWidget* parent = t->parentWidget();
  if (parent == nullptr || parent->layout() == nullptr) return;
  int total = 0;
  for (int i = 0; i < t->columnCount(); ++i)
    if (!t->isColumnHidden(i)) total += t->columnWidth(i);
  if (total <= 0) return;
  total += 2 * t->frameWidth() + t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t) + 2;
  if (const QScreen* screen = t->screen()) total = std::min(total, screen->availableGeometry().width() * 3 / 4);
  if (total > t->minimumWidth()) t->setMinimumWidth(total);
}

// A shown column of a report list narrower than a cell's text is widened to show it whole;
// a wider one keeps its width.
void WidenToCell(QTreeWidget* t, int col, const QString& text) {
  if (col >= t->columnCount() || text.isEmpty()) return;
  const int width = t->columnWidth(col);
  if (width <= 0) return;
  const int need = t->fontMetrics().horizontalAdvance(text) + 12;
  if (need > width) {
    Quiet q(t);
    t->setColumnWidth(col, need);
    FitListToColumns(t);
  }
}

// Controls are looked up by id many times a second (layouts, updates of bars), and a scan of a
// window's descendants reads two properties per widget: the id found is remembered per window.
// A remembered control is trusted while it lives and still belongs to that window; an id not
// found is remembered until the next control is created or moved.
struct ControlIndex {
  QPointer<QWidget> top;
  std::unordered_map<int, QPointer<QWidget>> found;
  std::unordered_map<int, std::uint64_t> missing;  // id -> generation of the scan
};
std::unordered_map<const Window*, ControlIndex> g_controlIndex;
std::uint64_t g_controlGeneration = 1;

QWidget* Find(const Window* owner, int id) {
  QWidget* top = WidgetOf(owner);
  if (!top || id == IDC_STATIC) return nullptr;
  if (g_controlIndex.size() > 512)  // forget windows that are gone
    std::erase_if(g_controlIndex, [](const auto& entry) { return entry.second.top.isNull(); });
  ControlIndex& index = g_controlIndex[owner];
  if (index.top != top) {  // a new window at a freed address
    index.top = top;
    index.found.clear();
    index.missing.clear();
  }
  if (auto it = index.found.find(id); it != index.found.end()) {
    if (QWidget* w = it->second.data(); w != nullptr && WindowOfWidget(w) == owner) return w;
    index.found.erase(it);
  }
  if (auto it = index.missing.find(id); it != index.missing.end() && it->second == g_controlGeneration)
    return nullptr;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    QVariant v = w->property("qlmCtrlId");
    if (v.isValid() && v.toInt() == id && WindowOfWidget(w) == owner) {
      index.missing.erase(id);
      index.found[id] = w;
      return w;
    }
  }
  index.missing[id] = g_controlGeneration;
  return nullptr;
}

QTreeWidgetItem* TreeItem(QTreeWidget* t, int handle) {
  for (QTreeWidgetItemIterator it(t); *it; ++it)
    if ((*it)->data(0, kHandleRole).toInt() == handle) return *it;
  return nullptr;
}

bool IsReport(QWidget* w) {
  return w && static_cast<ControlKind>(w->property("qlmKind").toInt()) == ControlKind::ReportList;
}

}  // namespace control_parts

using namespace control_parts;

// Puts `child` into the layout of the host's control `id` (a group box); false without one.
bool EmbedInControlOf(Window& host, int id, QWidget* child) {
  QWidget* holder = Find(&host, id);
  if (holder == nullptr || holder->layout() == nullptr || child == nullptr) return false;
  child->setParent(holder);
  ++g_controlGeneration;
  holder->layout()->addWidget(child);
  return true;
}

bool ClickControlOf(Window& host, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Find(&host, id));
  if (!b || !b->isEnabled()) return false;
  b->click();
  return true;
}

std::vector<int> ControlHost::ControlIds() const {
  std::vector<int> ids;
  QWidget* top = WidgetOf(HostWindow());
  if (!top) return ids;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    QVariant v = w->property("qlmCtrlId");
    if (v.isValid() && v.toInt() != IDC_STATIC && WindowOfWidget(w) == HostWindow()) ids.push_back(v.toInt());
  }
  return ids;
}

long long ControlHost::GetDlgItemInt(int id, bool* ok) const {
  const std::string s = GetDlgItemText(id);
  const std::size_t a = s.find_first_not_of(" \t");
  const std::size_t b = s.find_last_not_of(" \t");
  long long v = 0;
  bool good = false;
  if (a != std::string::npos) {
    const char* first = s.data() + a;
    const char* last = s.data() + b + 1;
    if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
    auto [p, ec] = std::from_chars(first, last, v);
    good = ec == std::errc{} && p == last;
  }
  if (ok) *ok = good;
  return good ? v : 0;
}

bool ControlHost::GetDlgItemNumber(int id, double* value) const {
  return ParseNumber(GetDlgItemText(id), value);
}

bool ParseNumber(std::string_view text, double* value) {
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return false;
  const std::string t(text.substr(a, text.find_last_not_of(" \t") - a + 1));
  // Digits, a point, signs and an exponent only: no names of infinities or NaN, no hexadecimal.
  if (t.find_first_not_of("0123456789.+-eE") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  if (errno == ERANGE && std::fabs(v) > 1.0) return false;
  if (value != nullptr) *value = v;
  return true;
}

void ControlHost::CheckRadioButton(int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (HasControl(id)) Item(id).SetCheck(id == check ? 1 : 0);
}

int ControlHost::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id)
    if (HasControl(id) && Item(id).GetCheck()) return id;
  return 0;
}

// --- Control ---------------------------------------------------------------------------

bool Control::Exists() const { return Find(owner_, id_) != nullptr; }

ControlKind Control::Kind() const {
  QWidget* w = Find(owner_, id_);
  return w ? static_cast<ControlKind>(w->property("qlmKind").toInt()) : ControlKind::None;
}

void Control::SetText(std::string_view text) {
  QWidget* w = Find(owner_, id_);
  if (!w) return;
  if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setProperty("qlmText", Q(text));
    l->setText(StaticText(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(Q(text));
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(Q(text));
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    // The program's text: no change of the user's (see NoteUserChangeIn).
    Quiet q(p);
    p->setPlainText(Q(text));
  } else if (auto* r = qobject_cast<QTextEdit*>(w)) {
    Quiet q(r);
    r->setPlainText(Q(text));
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    Quiet q(c);
    if (c->isEditable()) c->setEditText(Q(text));
    else c->setCurrentIndex(c->findText(Q(text)));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(Q(text));
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    Quiet q(s);
    s->setValue(std::atoi(std::string(text).c_str()));
  }
}

std::string Control::GetText() const {
  QWidget* w = Find(owner_, id_);
  if (!w) return {};
  if (auto* l = qobject_cast<QLabel*>(w)) return U(l->property("qlmText").toString());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return U(b->text());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return U(e->text());
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return U(p->toPlainText());
  if (auto* r = qobject_cast<QTextEdit*>(w)) return U(r->toPlainText());
  if (auto* c = qobject_cast<QComboBox*>(w)) return U(c->currentText());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return U(g->title());
  if (auto* s = qobject_cast<QSpinBox*>(w)) return std::to_string(s->value());
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return U(d->text());
  return {};
}

bool Control::TakesTyping() const {
  QWidget* w = Find(owner_, id_);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable();
  return false;
}

namespace {
// Set on a control that a running work holds greyed: what the program wants once it ends.
constexpr const char* kEnabledAfterWork = "qlmEnabledAfterWork";
}  // namespace

void Control::Enable(bool enable) {
  QWidget* w = Find(owner_, id_);
  if (w == nullptr) return;
  // Held by the running work: the program's choice waits for the work's end.
  if (w->property(kEnabledAfterWork).isValid()) {
    w->setProperty(kEnabledAfterWork, enable);
    return;
  }
  w->setEnabled(enable);
}

void HoldControlForWork(const Window* owner, int id) {
  QWidget* w = Find(owner, id);
  if (w == nullptr || w->property(kEnabledAfterWork).isValid()) return;
  // (Its own setting, whatever the windows around it are.)
  w->setProperty(kEnabledAfterWork, !w->testAttribute(Qt::WA_ForceDisabled));
  w->setEnabled(false);
}

bool GiveBackControlAfterWork(const Window* owner, int id) {
  QWidget* w = Find(owner, id);
  if (w == nullptr) return false;
  const QVariant wanted = w->property(kEnabledAfterWork);
  if (!wanted.isValid()) return false;
  w->setProperty(kEnabledAfterWork, QVariant());
  w->setEnabled(wanted.toBool());
  return true;
}
bool Control::IsEnabled() const {
  QWidget* w = Find(owner_, id_);
  return w && w->isEnabled();
}
void Control::Show(bool show) {
  if (QWidget* w = Find(owner_, id_)) w->setVisible(show);
}
bool Control::IsVisible() const {
  QWidget* w = Find(owner_, id_);
  return w && !w->isHidden();
}
void Control::SetFocus() {
  if (QWidget* w = Find(owner_, id_)) w->setFocus(Qt::OtherFocusReason);
}

Rect Control::GetClientRect() const {
  QWidget* w = Find(owner_, id_);
  return w ? Rect{0, 0, w->width(), w->height()} : Rect{};
}

Rect Control::GetRectInOwner() const {
  QWidget* w = Find(owner_, id_);
  QWidget* top = WidgetOf(owner_);
  if (!w || !top) return {};
  QPoint p = w->mapTo(top, QPoint(0, 0));
  return {p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
}

namespace {
// Paints a control, then the program's drawing over it.
class OverlayFilter : public QObject {
 public:
  OverlayFilter(QObject* parent, const Window* host) : QObject(parent), host_(host) {}
  std::function<void(draw::Dc&, const Rect&)> painter;
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::Paint || !painter || busy_) return false;
    // A destroyed window's widget waits for its deletion and may still be painted (exposed
    // before it is gone): the drawing belongs to the object that owned the window, which may
    // be gone by then; the control draws itself alone.
    if (!HostListens(host_)) return false;
    auto* w = static_cast<QWidget*>(obj);
    busy_ = true;
    static_cast<QObject*>(w)->event(e);  // the control's own drawing first
    busy_ = false;
    QPainter p(w);
    std::unique_ptr<draw::Dc> dc = draw::MakeDcForPainter(&p);
    auto paint = painter;
    paint(*dc, Rect{0, 0, w->width(), w->height()});
    return true;
  }

 private:
  bool busy_ = false;
  const Window* host_;
};
}  // namespace

void Control::SetOverlayPainter(std::function<void(draw::Dc&, const Rect&)> painter) {
  QWidget* w = Find(owner_, id_);
  if (!w) return;
  // Filters carry no meta-object of their own: they are found by name.
  auto* filter = static_cast<OverlayFilter*>(w->findChild<QObject*>("qlmOverlay", Qt::FindDirectChildrenOnly));
  if (!filter) {
    filter = new OverlayFilter(w, owner_);
    filter->setObjectName("qlmOverlay");
    w->installEventFilter(filter);
  }
  filter->painter = std::move(painter);
  w->update();
}

namespace {
// Clicks on statics and the pointer entering and leaving a control.
class MouseFilter : public QObject {
 public:
  MouseFilter(QObject* parent, Window* host, int id) : QObject(parent), host_(host), id_(id) {}
  bool clickNotify = false;
  std::function<void(bool)> hover;
  bool eventFilter(QObject*, QEvent* e) override {
    // A destroyed window's widget waits for its deletion, and the window system still tells it
    // the pointer left (its window unmapped): the handlers belong to the object that owned the
    // window, which may be gone by then.
    if (!HostListens(host_)) return false;
    switch (e->type()) {
      case QEvent::MouseButtonRelease:
        if (clickNotify && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) SendCommand(host_, id_, BN_CLICKED);
        break;
      case QEvent::Enter:
        if (hover) hover(true);
        break;
      case QEvent::Leave:
        if (hover) hover(false);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  Window* host_;
  int id_;
};

MouseFilter* MouseFilterOf(const Window* owner, int id) {
  QWidget* w = Find(owner, id);
  if (!w) return nullptr;
  auto* filter = static_cast<MouseFilter*>(w->findChild<QObject*>("qlmMouse", Qt::FindDirectChildrenOnly));
  if (!filter) {
    filter = new MouseFilter(w, const_cast<Window*>(owner), id);
    filter->setObjectName("qlmMouse");
    w->installEventFilter(filter);
  }
  return filter;
}
}  // namespace

void Control::SetCursorShape(Window::Cursor cursor) {
  static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor,   Qt::CrossCursor,   Qt::IBeamCursor,
                                            Qt::WaitCursor,    Qt::SizeHorCursor, Qt::SizeVerCursor,
                                            Qt::SizeAllCursor, Qt::PointingHandCursor, Qt::ForbiddenCursor};
  if (QWidget* w = Find(owner_, id_)) w->setCursor(kShapes[static_cast<int>(cursor)]);
}

void Control::SetClickNotify(bool on) {
  if (MouseFilter* f = MouseFilterOf(owner_, id_)) f->clickNotify = on;
}

void Control::SetHoverHandler(std::function<void(bool entered)> handler) {
  if (MouseFilter* f = MouseFilterOf(owner_, id_)) f->hover = std::move(handler);
}

void Control::SetToolTip(std::string_view text) {
  if (QWidget* w = Find(owner_, id_)) w->setToolTip(Q(text));
}

bool Control::IsDefaultButton() const {
  auto* b = qobject_cast<QPushButton*>(Find(owner_, id_));
  return b != nullptr && b->isDefault();
}

bool Control::IsPressed() const {
  auto* b = qobject_cast<QAbstractButton*>(Find(owner_, id_));
  return b != nullptr && b->isDown();
}

bool Control::HasFocus() const {
  QWidget* w = Find(owner_, id_);
  return w != nullptr && w->hasFocus();
}

void Control::Invalidate() {
  if (QWidget* w = Find(owner_, id_)) w->update();
}

void Control::SetCheck(int check) {
  auto* b = qobject_cast<QAbstractButton*>(Find(owner_, id_));
  if (!b) return;
  if (auto* r = qobject_cast<QRadioButton*>(b); r && check == 0 && r->group()) {
    // An exclusive group refuses to clear its checked button; clear it the way the system can.
    QButtonGroup* g = r->group();
    g->setExclusive(false);
    r->setChecked(false);
    g->setExclusive(true);
    return;
  }
  b->setCheckable(true);
  if (auto* push = qobject_cast<QPushButton*>(b)) ShowLatchedState(push);
  b->setChecked(check != 0);
}

int Control::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(Find(owner_, id_));
  return b && b->isChecked() ? 1 : 0;
}

void Control::Move(const Rect& r) {
  if (QWidget* w = Find(owner_, id_)) w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

void Control::SelectAll() {
  if (auto* e = qobject_cast<QLineEdit*>(Find(owner_, id_))) {
    e->selectAll();
    e->end(true);
    e->home(true);
    e->selectAll();
  }
}

void Control::SetReadOnly(bool readOnly) {
  QWidget* w = Find(owner_, id_);
  if (auto* e = qobject_cast<QLineEdit*>(w)) SetLineReadOnly(e, readOnly);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(readOnly);
  else if (auto* r = qobject_cast<QTextEdit*>(w)) r->setReadOnly(readOnly);
}

bool Control::IsReadOnly() const {
  QWidget* w = Find(owner_, id_);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->isReadOnly();
  if (auto* r = qobject_cast<QTextEdit*>(w)) return r->isReadOnly();
  return false;
}

void Control::ReplaceSel(std::string_view text) {
  QWidget* w = Find(owner_, id_);
  // The program's text: no change of the user's (see NoteUserChangeIn).
  Quiet q(w);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->insert(Q(text));
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->insertPlainText(Q(text));
  else if (auto* r = qobject_cast<QTextEdit*>(w)) {
    r->moveCursor(QTextCursor::End);
    r->insertPlainText(Q(text));
  }
}

void Control::SetLimitText(int chars) {
  if (auto* e = qobject_cast<QLineEdit*>(Find(owner_, id_))) e->setMaxLength(chars > 0 ? chars : 32767);
}

void Control::SetSel(int start, int end) {
  QWidget* w = Find(owner_, id_);
  QLineEdit* e = qobject_cast<QLineEdit*>(w);
  if (auto* combo = qobject_cast<QComboBox*>(w)) e = combo->lineEdit();  // a typed combo's field
  if (e) {
    const int length = static_cast<int>(e->text().size());
    const int from = std::clamp(start, 0, length);
    const int to = end < 0 ? length : std::clamp(end, from, length);
    e->setSelection(from, to - from);
  }
}

void Control::SetRange(int low, int high) {
  QWidget* w = Find(owner_, id_);
  if (auto* s = qobject_cast<QSlider*>(w)) {
    Quiet q(s);
    s->setRange(low, high);
  } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
    Quiet q(sp);
    sp->setRange(std::min(low, high), std::max(low, high));
  } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
    p->setRange(low, high);
  } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
    // Time pickers: seconds of the day.
    Quiet q(d);
    const auto time = [](int s) { return QTime(0, 0).addSecs(std::clamp(s, 0, 86399)); };
    const QDate day = d->date();
    d->setDateTimeRange(QDateTime(day, time(std::min(low, high))), QDateTime(day, time(std::max(low, high))));
  }
}

int Control::GetRangeLow() const {
  QWidget* w = Find(owner_, id_);
  if (auto* s = qobject_cast<QSlider*>(w)) return s->minimum();
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return sp->minimum();
  if (auto* p = qobject_cast<QProgressBar*>(w)) return p->minimum();
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return QTime(0, 0).secsTo(d->minimumTime());
  return 0;
}

int Control::GetRangeHigh() const {
  QWidget* w = Find(owner_, id_);
  if (auto* s = qobject_cast<QSlider*>(w)) return s->maximum();
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return sp->maximum();
  if (auto* p = qobject_cast<QProgressBar*>(w)) return p->maximum();
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return QTime(0, 0).secsTo(d->maximumTime());
  return 0;
}

void Control::SetPageSize(int size) {
  if (auto* s = qobject_cast<QSlider*>(Find(owner_, id_))) s->setPageStep(size);
}

int Control::GetPageSize() const {
  if (auto* s = qobject_cast<QSlider*>(Find(owner_, id_))) return s->pageStep();
  return 0;
}

void Control::SetPos(int pos) {
  QWidget* w = Find(owner_, id_);
  if (auto* s = qobject_cast<QSlider*>(w)) {
    Quiet q(s);
    s->setValue(pos);
  } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
    Quiet q(sp);
    sp->setValue(pos);
  } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
    p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
  }
}

int Control::GetPos() const {
  QWidget* w = Find(owner_, id_);
  if (auto* s = qobject_cast<QSlider*>(w)) return s->value();
  if (auto* sp = qobject_cast<QSpinBox*>(w)) return sp->value();
  if (auto* p = qobject_cast<QProgressBar*>(w)) return p->value();
  return 0;
}

void Control::SetStep(int step) {
  if (auto* p = qobject_cast<QProgressBar*>(Find(owner_, id_))) p->setProperty("qlmStep", step);
}

void Control::StepIt() {
  auto* p = qobject_cast<QProgressBar*>(Find(owner_, id_));
  if (!p) return;
  int next = p->value() + p->property("qlmStep").toInt();
  // The bar starts again from its low end when a step passes the high end.
  if (next > p->maximum()) next = p->minimum() + (next - p->maximum()) % std::max(1, p->maximum() - p->minimum());
  p->setValue(next);
}

int Control::InsertTreeItem(std::string_view text, int parent) {
  auto* t = qobject_cast<QTreeWidget*>(Find(owner_, id_));
  if (!t || IsReport(t)) return 0;
  int handle = t->property("qlmNextHandle").toInt() + 1;
  t->setProperty("qlmNextHandle", handle);
  QTreeWidgetItem* item = nullptr;
  if (parent == 0) {
    item = new QTreeWidgetItem(t);
  } else {
    QTreeWidgetItem* p = TreeItem(t, parent);
    if (!p) return 0;
    item = new QTreeWidgetItem(p);
  }
  item->setText(0, Q(text));
  item->setData(0, kHandleRole, handle);
  return handle;
}

int Control::GetSelectedTreeItem() const {
  auto* t = qobject_cast<QTreeWidget*>(Find(owner_, id_));
  if (!t || IsReport(t) || !t->currentItem()) return 0;
  return t->currentItem()->data(0, kHandleRole).toInt();
}

void Control::SelectTreeItem(int item) {
  auto* t = qobject_cast<QTreeWidget*>(Find(owner_, id_));
  if (!t || IsReport(t)) return;
  t->setCurrentItem(item ? TreeItem(t, item) : nullptr);
}

std::string Control::GetTreeItemText(int item) const {
  auto* t = qobject_cast<QTreeWidget*>(Find(owner_, id_));
  if (!t || IsReport(t)) return {};
  QTreeWidgetItem* i = TreeItem(t, item);
  return i ? U(i->text(0)) : std::string{};
}

void Control::DeleteAllTreeItems() {
  auto* t = qobject_cast<QTreeWidget*>(Find(owner_, id_));
  if (t && !IsReport(t)) {
    Quiet q(t);
    t->clear();
  }
}

void Control::SetDateTime(const DateTime& v) {
  auto* d = qobject_cast<QDateTimeEdit*>(Find(owner_, id_));
  if (!d) return;
  Quiet q(d);
  // A time field's day is its own (the one its range is set on): only the time is taken.
  const bool timeOnly = !(d->displayedSections() & QDateTimeEdit::DateSections_Mask);
  const QDate day = timeOnly ? d->date() : QDate(v.year, v.month, v.day);
  d->setDateTime(QDateTime(day, QTime(v.hour, v.minute, v.second)));
}

DateTime Control::GetDateTime() const {
  auto* d = qobject_cast<QDateTimeEdit*>(Find(owner_, id_));
  if (!d) return {};
  QDateTime t = d->dateTime();
  return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
}

void DeclareTypedField(Window& owner, int id, FieldCheck check) {
  CodeFields* fields = CodeFieldsOf(owner, true);
  if (fields == nullptr) return;
  for (auto& [field, existing] : fields->checks)
    if (field == id) {
      existing = std::move(check);
      return;
    }
  fields->checks.emplace_back(id, std::move(check));
}

void DeclareButtonStoresNothing(Window& owner, int buttonId) {
  if (CodeFields* fields = CodeFieldsOf(owner, true)) fields->quiet.push_back(buttonId);
}

bool CheckTypedFields(Window& owner) {
  const CodeFields* fields = CodeFieldsOf(owner, false);
  if (fields == nullptr) return true;
  for (const auto& [id, check] : fields->checks) {
    Control field(&owner, id);
    if (!field.Exists() || !field.IsEnabled() || !field.IsVisible() || field.IsReadOnly() || !check) continue;
    const std::string refusal = check(field.GetText());
    if (refusal.empty()) continue;
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(&owner, refusal, MessageBoxCaption(), MB_OK | MB_ICONEXCLAMATION);
    field.SetFocus();
    field.SelectAll();
    return false;
  }
  return true;
}

}  // namespace ui
