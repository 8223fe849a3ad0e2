// Testing hooks of the window framework: the answers queued for the stand-in for the user and
// its records, timers and keys, pictures of windows, and a program folder of their own.
#include "platform/testing/ui_testing.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/draw/dc.h"
#include "platform/draw/dc_qt.h"
#include "platform/system/key_state.h"
#include "platform/system/program_folder.h"
#include "platform/testing/script_state.h"
#include "platform/testing/system_stand_ins.h"
#include "platform/ui/app.h"
#include "platform/ui/wait_cursor_depth.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"

namespace ui {
// Declared here so PressKey and ClickControl below can reach these framework functions.
void SetEventModifiers(bool have, Qt::KeyboardModifiers mods);
bool ClickControlOf(Window& host, int id);
}

namespace testhooks {

// Answers are taken first in, first out, one for each box answered; a box with none queued gets
// its safe answer and raises UnansweredCount.
void AnswerMessageBox(int answer) { Script().boxAnswers.push_back(answer); }
void WatchMessageBoxes(std::function<void(const std::string& text)> watcher) { Script().boxWatcher = std::move(watcher); }
// Each call queues one picture for the next box: false grabs the box alone, true grabs the whole
// screen after the window system has shown it.
void RenderNextMessageBoxToPng(std::string path) { Script().boxPictures.push_back({std::move(path), false}); }
void RenderNextMessageBoxOnScreenToPng(std::string path) { Script().boxPictures.push_back({std::move(path), true}); }
// Boxes are appended as they close, so a box shown while another is open comes before it.
const std::vector<ShownBox>& ShownMessageBoxes() { return Script().shownBoxes; }
const std::vector<std::uint32_t>& Beeps() { return Script().beeps; }

// Scripts are matched by template id, the earliest queued first; each runs once and is removed,
// and a dialog with no match falls to the ScriptEveryDialog script if one is set.
void ScriptDialog(int templateId, std::function<void(ui::Dialog&)> script) {
  Script().dialogs.push_back({templateId, std::move(script)});
}
const std::vector<int>& ShownDialogs() { return Script().shownDialogs; }
const std::vector<std::uint32_t>& ColorDialogStarts() { return Script().colorStarts; }
const std::vector<ShownWindow>& ShownWindows() { return Script().shownWindows; }

// Unlike ScriptDialog, this script stays and runs for every dialog without a queued script; a
// dialog it leaves unended counts as unanswered.
void ScriptEveryDialog(std::function<void(ui::Dialog&)> script) { Script().everyDialog = std::move(script); }

namespace {
// Collects the framework windows among the top-level widgets of the given visibility, leaving out
// the main window, popups and tooltips. A widget counts only when its qlmWindow property holds a
// ui::Window that is still live, so widgets without it are skipped.
std::vector<ui::Window*> WindowsOfTheirOwn(bool visible) {
  std::vector<ui::Window*> out;
  ui::App* app = ui::App::Current();
  QWidget* main = app != nullptr && app->GetMainWnd() != nullptr ? ui::WidgetOf(app->GetMainWnd()) : nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == main || w->isVisible() != visible || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
      continue;
    const QVariant v = w->property("qlmWindow");
    if (!v.isValid()) continue;
    auto* win = static_cast<ui::Window*>(v.value<void*>());
    if (ui::IsLiveWindow(win)) out.push_back(win);
  }
  return out;
}
}  // namespace

std::vector<ui::Window*> VisibleWindows() { return WindowsOfTheirOwn(true); }
std::vector<ui::Window*> HiddenWindows() { return WindowsOfTheirOwn(false); }

void AnswerFileDialog(int result, std::vector<std::string> paths) {
  CommonAnswer a;
  a.kind = ui::CommonDialogStart::Kind::File;
  a.answer.result = result;
  a.answer.paths = std::move(paths);
  Script().commonAnswers.push_back(std::move(a));
}

// Asked only when no answer of the dialog's kind is queued; file and color starts are still
// recorded before it runs.
void ChooseCommonDialogAnswers(std::function<ui::CommonDialogAnswer(const ui::CommonDialogStart&)> chooser) {
  Script().commonChooser = std::move(chooser);
}

// When on, a file or folder dialog with no queued answer is left to the toolkit's own dialog
// instead of the chooser or a cancel.
void ShowToolkitFileDialogs(bool on) { Script().toolkitFileDialogs = on; }
// When on, a box with no queued answer and no queued picture is not answered here but shows and
// waits as usual.
void ShowMessageBoxes(bool on) { Script().boxesWait = on; }

void ShowToolkitPrintDialogs(bool on) { Script().toolkitPrintDialogs = on; }

// The paths are built as the dialog opens: its proposed name, with the default extension added
// when the name has no dot, joined to the folder; folder /tmp, name report and extension txt give
// /tmp/report.txt. With no proposed name the paths stay empty.
void AnswerFileDialogWithProposal() {
  CommonAnswer a;
  a.kind = ui::CommonDialogStart::Kind::File;
  a.answer.result = ui::IDOK;
  a.takeProposal = true;
  Script().commonAnswers.push_back(std::move(a));
}

const std::vector<FileDialogStart>& FileDialogStarts() { return Script().fileStarts; }

void AnswerFolderDialog(int result, std::string folder) {
  CommonAnswer a;
  a.kind = ui::CommonDialogStart::Kind::Folder;
  a.answer.result = result;
  a.answer.paths = {std::move(folder)};
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerColorDialog(int result, std::uint32_t colorref) {
  CommonAnswer a;
  a.kind = ui::CommonDialogStart::Kind::Color;
  a.answer.result = result;
  a.answer.color = colorref;
  Script().commonAnswers.push_back(std::move(a));
}

// An empty PDF path adds no path, so the answer then carries only the result and the printer name.
void AnswerPrintDialog(int result, std::string pdfPath, std::string printerName) {
  CommonAnswer a;
  a.kind = ui::CommonDialogStart::Kind::Print;
  a.answer.result = result;
  if (!pdfPath.empty()) a.answer.paths.push_back(std::move(pdfPath));
  a.answer.printer = std::move(printerName);
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerFontDialog(int result, int height, int weight, std::string face) {
  CommonAnswer a;
  a.kind = ui::CommonDialogStart::Kind::Font;
  a.answer.result = result;
  a.answer.fontHeight = height;
  a.answer.fontWeight = weight;
  a.answer.fontFace = std::move(face);
  Script().commonAnswers.push_back(std::move(a));
}

// With the queue empty the menu is answered with 0 and counted as unanswered; a 0 answer clicks no
// item.
void AnswerPopupMenu(std::uint32_t command) { Script().popupAnswers.push_back(command); }

void WatchPopupMenus(std::function<void()> watcher) { Script().popupWatcher = std::move(watcher); }

// Counts, since the last Reset, boxes given their safe answer, dialogs left unended, common
// dialogs cancelled for want of an answer and popup menus with none queued.
int UnansweredCount() { return Script().unanswered; }

// Clears every queue, record and watcher and turns the toolkit, wait and click switches off; held
// keys and program places are left as they are.
void Reset() {
  ScriptState& s = Script();
  s.boxAnswers.clear();
  s.boxPictures.clear();
  s.boxWatcher = nullptr;
  s.shownBoxes.clear();
  s.beeps.clear();
  s.dialogs.clear();
  s.shownDialogs.clear();
  s.shownWindows.clear();
  s.everyDialog = nullptr;
  s.shownWindowKeys.clear();
  s.commonAnswers.clear();
  s.commonChooser = nullptr;
  s.toolkitFileDialogs = false;
  s.boxesWait = false;
  s.toolkitPrintDialogs = false;
  s.popupAnswers.clear();
  s.popupWatcher = nullptr;
  s.colorStarts.clear();
  s.fileStarts.clear();
  s.unanswered = 0;
  s.menuCommands.clear();
  s.clickPopupMenus = false;
  s.lastPopupCommands.clear();
  s.popupChoices.clear();
}

const std::vector<MenuCommandRun>& MenuCommandsRun() { return Script().menuCommands; }

// Dispatches WM_TIMER directly only when the timer is armed, so a killed timer never fires; the
// result tells the test whether it fired.
bool FireTimer(ui::Window& window, std::uint32_t id) {
  if (!window.IsTimerArmed(id)) return false;
  ui::Message m{&window, ui::WM_TIMER, id, 0, {}, 0};
  ui::DispatchQueued(m);
  return true;
}

void HoldClockTimers(bool hold) { ui::HoldClockTimers(hold); }

bool ClickControl(ui::Window& dialogOrBar, int controlId) {
  return ui::ClickControlOf(dialogOrBar, controlId);
}

// Modifiers come from sys::IsKeyDown, so keys held by HoldKey show on the event; they are set only
// around the dispatch. The lParam follows the Windows key message layout: repeat count 1, plus bit
// 31 for a release.
void PressKey(ui::Window& target, std::uint32_t vk, bool down) {
  Qt::KeyboardModifiers mods;
  if (sys::IsKeyDown(sys::VirtualKey::Control)) mods |= Qt::ControlModifier;
  if (sys::IsKeyDown(sys::VirtualKey::Shift)) mods |= Qt::ShiftModifier;
  ui::SetEventModifiers(true, mods);
  ui::Message m{&target, down ? ui::WM_KEYDOWN : ui::WM_KEYUP, vk, down ? 1 : static_cast<std::intptr_t>(1u | (1u << 31)), {}, 0};
  ui::DispatchQueued(m);
  ui::SetEventModifiers(false, {});
}

// Translates the virtual key into a toolkit key, modifiers and text, and sends nothing when the
// window has no widget or the key has no translation; press and release go synchronously to the
// window's own widget.
void SendToolkitKey(ui::Window& target, std::uint32_t vk, bool ctrl, bool alt, bool shift) {
  QWidget* w = ui::WidgetOf(&target);
  ui::KeyStroke k;
  if (!w || !ui::KeyStrokeOf(vk, ctrl, shift, alt, k)) return;
  const auto mods = Qt::KeyboardModifiers(k.modifiers);
  const QString text = k.text != 0 ? QString(QChar(k.text)) : QString();
  const QPointer<QWidget> alive(w);
  QKeyEvent press(QEvent::KeyPress, k.key, mods, text);
  QApplication::sendEvent(w, &press);
  if (alive.isNull()) return;  // gone in what the press ran
  QKeyEvent release(QEvent::KeyRelease, k.key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Posts rather than sends, so the keys arrive in order when the event loop next runs, at the
// focused child if any. Stamps rise by one per repeat: firstStampMs 1000 and repeats 2 give a
// press at 1000, release and press at 1001 and at 1002, and the last release at 1003.
void QueueHeldKey(ui::Window& target, std::uint32_t vk, int repeats, unsigned long firstStampMs) {
  QWidget* w = ui::WidgetOf(&target);
  ui::KeyStroke k;
  if (!w || !ui::KeyStrokeOf(vk, false, false, false, k)) return;
  QWidget* to = w->focusWidget() != nullptr ? w->focusWidget() : w;
  const QString text = k.text != 0 ? QString(QChar(k.text)) : QString();
  auto post = [&](QEvent::Type type, bool repeat, unsigned long stamp) {
    auto* e = new QKeyEvent(type, k.key, Qt::KeyboardModifiers(k.modifiers), text, repeat);
    e->setTimestamp(stamp);
    QCoreApplication::postEvent(to, e);
  };
  post(QEvent::KeyPress, false, firstStampMs);
  for (int i = 1; i <= repeats; ++i) {
    // The window system sends each repeat as a release and a press of the held key.
    post(QEvent::KeyRelease, true, firstStampMs + static_cast<unsigned long>(i));
    post(QEvent::KeyPress, true, firstStampMs + static_cast<unsigned long>(i));
  }
  post(QEvent::KeyRelease, false, firstStampMs + static_cast<unsigned long>(repeats) + 1);
}

// Finds the control by its qlmCtrlId property, the last match winning when several share the id;
// returns false only when the widget, key translation or control is missing.
bool SendToolkitKeyToControl(ui::Window& window, int controlId, std::uint32_t vk) {
  QWidget* w = ui::WidgetOf(&window);
  ui::KeyStroke k;
  if (!w || !ui::KeyStrokeOf(vk, false, false, false, k)) return false;
  QWidget* control = nullptr;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (c->property("qlmCtrlId").toInt() == controlId) control = c;
  if (control == nullptr) return false;
  // Keys go to the control's own editor when it has one (an editable combo's line).
  QWidget* to = control->focusProxy() != nullptr ? control->focusProxy() : control;
  const auto mods = Qt::KeyboardModifiers(k.modifiers);
  const QString text = k.text != 0 ? QString(QChar(k.text)) : QString();
  // What the press runs (a dialog's loop, inside which the program may end) can take the
  // control away; its release then goes nowhere, as the window system would send it.
  const QPointer<QWidget> alive(to);
  QKeyEvent press(QEvent::KeyPress, k.key, mods, text);
  QApplication::sendEvent(to, &press);
  if (alive.isNull()) return true;
  QKeyEvent release(QEvent::KeyRelease, k.key, mods, text);
  QApplication::sendEvent(to, &release);
  return true;
}

}  // namespace testhooks

namespace testhooks {

// A width of zero or less removes the override. DPI is pixels per inch from the physical size,
// rounded to nearest: 1920 px across 508 mm gives 96. A size of 0 mm leaves that DPI at its
// default.
void SetVirtualScreen(int widthPx, int heightPx, int widthMm, int heightMm) {
  if (widthPx <= 0) {
    draw::OverrideScreenMetrics(nullptr);
    return;
  }
  draw::ScreenMetrics m;
  m.widthPx = widthPx;
  m.heightPx = heightPx;
  m.widthMm = widthMm;
  m.heightMm = heightMm;
  if (widthMm > 0) m.dpiX = static_cast<int>(widthPx * 25.4 / widthMm + 0.5);
  if (heightMm > 0) m.dpiY = static_cast<int>(heightPx * 25.4 / heightMm + 0.5);
  draw::OverrideScreenMetrics(&m);
}

namespace {
// Renders the widget itself rather than the screen, so it works offscreen; an empty widget is
// first sized to its hint, and the white fill shows wherever the widget paints nothing.
bool Grab(ui::Window& window, QImage& image) {
  QWidget* w = ui::WidgetOf(&window);
  if (!w) return false;
  if (w->size().isEmpty()) w->adjustSize();
  image = QImage(w->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  w->render(&image);
  return true;
}
}  // namespace

draw::Image RenderWindow(ui::Window& window) {
  QImage image;
  if (!Grab(window, image)) return {};
  return draw::ImageFromQt(image);
}

bool RenderWindowToPng(ui::Window& window, const std::string& path) {
  QImage image;
  return Grab(window, image) && image.save(ui::Q(path), "PNG");
}

bool WaitCursorShown() {
  // Asked for by the work under way; shown over the windows where one is on the screen (the
  // offscreen platform's are not exposed).
  const QCursor* cursor = QApplication::overrideCursor();
  return ui::WaitCursorDepth() > 0 || (cursor != nullptr && cursor->shape() == Qt::WaitCursor);
}

// Unlike RenderWindow, reads the screen, so it shows what the window system displays; pending
// messages and posted events run first so the latest paint is there. The grab starts at the
// widget's offset inside its top window, and an empty image comes back when hidden, unplaced or
// the grab fails.
draw::Image ShownImage(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (w == nullptr || !w->isVisible()) return {};
  ProcessMessages();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QWidget* top = w->window();
  QWindow* handle = top->windowHandle();
  if (handle == nullptr || handle->screen() == nullptr) return {};
  const QPoint at = w->mapTo(top, QPoint(0, 0));
  const QPixmap shot = handle->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height());
  if (shot.isNull()) return {};
  return draw::ImageFromQt(shot.toImage().convertToFormat(QImage::Format_RGB32));
}

// Parented to the application, so the task runs from the event loop after ms milliseconds,
// including inside a modal loop the test starts.
void RunLater(int ms, std::function<void()> task) { QTimer::singleShot(ms, qApp, std::move(task)); }

// close() sends a close event as the title bar button does, so the window may still refuse it.
void CloseByTitleBar(ui::Window& window) {
  if (QWidget* w = ui::WidgetOf(&window)) w->close();
}

// Closes only the modal widget the toolkit reports active; with none, nothing happens.
void CloseActiveModal() {
  if (QWidget* w = QApplication::activeModalWidget()) w->close();
}

bool RenderScreenToPng(const std::string& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QPixmap shot = screen->grabWindow(0);
  return !shot.isNull() && shot.save(ui::Q(path), "PNG");
}

// Auto-removal is off so the folder outlives the QTemporaryDir; the destructor removes it. The X's
// in the pattern become a unique suffix.
TempProgramFolder::TempProgramFolder() {
  QTemporaryDir dir(QDir::tempPath() + "/qlm2-test-XXXXXX");
  dir.setAutoRemove(false);
  path_ = ui::U(dir.path());
  PlaceProgramFolder(path_);
  // The user's data folder stays put when a test points the program folder elsewhere.
  PlaceUserDataFolder(path_ + "/user-data");
}

// Gives both places back to the usual rule before the folder is deleted.
TempProgramFolder::~TempProgramFolder() {
  PlaceProgramFolder({});
  PlaceUserDataFolder({});
  if (!path_.empty()) QDir(ui::Q(path_)).removeRecursively();
}

// Writes under the folder, replacing any earlier content, and returns the full path.
std::string TempProgramFolder::WriteFile(const std::string& name, const std::string& content) const {
  std::string full = path_ + "/" + name;
  QFile f(ui::Q(full));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(content.data(), static_cast<qint64>(content.size()));
  return full;
}

}  // namespace testhooks
