// Dialogs from templates: modal runs (scripted under the offscreen platform), modeless
// dialogs, control notifications; dialog bars.
#include "platform/ui/dialog.h"
#include "platform/ui/running_work.h"
#include "platform/ui/held_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QDialog>
#include <QListWidget>
#include <QTreeWidget>
#include <QPointer>
#include <QLayout>
#include <QWidget>

#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"
#include "platform/ui/app.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/document.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"

namespace ui {

struct Dialog::State {
  int templateId = 0;
  std::optional<res::DialogTemplate> tmpl;
  Window* parent = nullptr;
  bool modal = false;
  bool ended = false;
  int endCode = 0;
  bool inExec = false;
  std::function<void(int)> onClose;
  std::vector<std::pair<int, FieldCheck>> fieldChecks;
  std::vector<int> checkingButtons;
  std::vector<int> quietButtons;
  // What the program declared for the template's fields (templates from the resources only).
  bool fromResource = false;
  std::vector<std::pair<int, FieldDeclaration::Kind>> declaredKinds;
  // The text fields held to the rule that what is typed is kept (every text field but paths).
  std::vector<int> keptTexts;
  std::vector<CrossCheck> crossChecks;
  // The page each tab control showed last, to go back to when a change of page is refused.
  std::vector<std::pair<int, int>> shownTabs;
  int refusedId = 0;  // the field the last refusal named
  // Pages and panels built inside this dialog: their fields are checked with its own.
  std::vector<QPointer<QWidget>> pages;
  // Built inside another dialog (CreatePage, CreateInside).
  bool embedded = false;
  // The document's contents the dialog was opened on (DocumentContentsGeneration), and whether
  // the user was told that they were let go of.
  std::uint64_t contents = 0;
  bool contentsGoneTold = false;
  // A modeless dialog: opened while a file was open (it works on it), or spanning contents.
  bool boundToContents = false;
  bool spansContents = false;
  bool keepsContents = false;
  // Which dialog this is among the modeless ones opened in the run.
  std::uint64_t serial = 0;
  // The user changed something in it since it opened (see ChangedByUser), and the controls
  // whose use changes nothing it holds.
  bool userChanged = false;
  std::vector<int> viewControls;
};

namespace {
// The modeless dialogs that exist, in the order they were opened, each with its serial (an
// address may come back for a dialog made after one destroyed).
std::vector<std::pair<Dialog*, std::uint64_t>>& OpenModeless() {
  static std::vector<std::pair<Dialog*, std::uint64_t>> open;
  return open;
}

Dialog* LiveModeless(const std::pair<Dialog*, std::uint64_t>& entry) {
  const auto& open = OpenModeless();
  return std::find(open.begin(), open.end(), entry) != open.end() ? entry.first : nullptr;
}

// Whether the program's document holds contents now (a window opened then works on them),
// whatever its path says at the moment.
bool DocumentHoldsContents() {
  App* app = App::Current();
  Document* doc = app != nullptr ? app->GetDocument() : nullptr;
  return doc != nullptr && doc->HoldsContents();
}

// The text of every entry of the lists of a window (list boxes and report lists, of its pages
// too), not which is selected nor where they are scrolled: what a window holds in its lists.
std::string ListEntriesOf(const Dialog& dialog) {
  std::string entries;
  QWidget* top = WidgetOf(&dialog);
  if (top == nullptr) return entries;
  const auto shown = [](const QWidget* list) {
    const Window* owner = WindowOfWidget(list);
    const auto* host = IsLiveWindow(owner) ? dynamic_cast<const Dialog*>(owner) : nullptr;
    return host != nullptr && host->OnlyShows(list->property("qlmCtrlId").toInt());
  };
  for (const QListWidget* list : top->findChildren<QListWidget*>()) {
    if (shown(list)) continue;
    entries += '\x1e';
    for (int i = 0; i < list->count(); ++i) entries += list->item(i)->text().toStdString() + '\x1f';
  }
  for (const QTreeWidget* list : top->findChildren<QTreeWidget*>()) {
    if (list->property("qlmKind").toInt() != static_cast<int>(ControlKind::ReportList) || shown(list)) continue;
    entries += '\x1e';
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      for (int c = 0; c < item->columnCount(); ++c) entries += item->text(c).toStdString() + '\x1f';
      entries += '\x1d';
    }
  }
  return entries;
}

// The lists of the windows of their own not yet changed, before a button acts, so that a change
// of their entries by the button (an entry added, edited or deleted, also from a window the
// button's window opened) is noted as the user's.
struct ListsBeforeClick {
  std::vector<std::pair<std::pair<Dialog*, std::uint64_t>, std::string>> lists;
};
}  // namespace

Dialog::Dialog(int templateId, Window* parent) : Window(WindowKind::Dialog), state_(std::make_unique<State>()) {
  state_->templateId = templateId;
  state_->parent = parent;
}

Dialog::Dialog(const res::DialogTemplate& tmpl, Window* parent)
    : Window(WindowKind::Dialog), state_(std::make_unique<State>()) {
  state_->templateId = tmpl.id;
  state_->tmpl = tmpl;
  state_->parent = parent;
}

Dialog::~Dialog() {
  auto& open = OpenModeless();
  open.erase(std::remove_if(open.begin(), open.end(), [this](const auto& e) { return e.first == this; }), open.end());
}

void Dialog::SpanContents() { state_->spansContents = true; }
void Dialog::KeepContents() { state_->keepsContents = true; }
bool Dialog::SpansContents() const { return state_->spansContents; }

bool Dialog::EndsWithContents() const {
  const State& s = *state_;
  return !s.modal && !s.embedded && s.boundToContents && !s.spansContents && !s.keepsContents && !s.ended &&
         s.serial != 0 &&
         s.contents == DocumentContentsGeneration() && IsWindow();
}

bool Dialog::ChangedByUser() const { return state_->userChanged; }

void Dialog::NoteUserChange() {
  Dialog* whole = this;
  while (whole->state_->embedded)
    if (auto* outer = dynamic_cast<Dialog*>(whole->state_->parent)) whole = outer;
    else break;
  whole->state_->userChanged = true;
}

bool Dialog::OnlyShows(int controlId) const {
  return std::find(state_->viewControls.begin(), state_->viewControls.end(), controlId) != state_->viewControls.end();
}

void NoteUserChangeIn(Window* host, int controlId) {
  // A control's widget may outlive its window: a window that is gone notes nothing.
  if (!IsLiveWindow(host) || !host->IsWindow()) return;
  if (auto* dialog = dynamic_cast<Dialog*>(host); dialog != nullptr && !dialog->OnlyShows(controlId))
    dialog->NoteUserChange();
}

namespace {
constexpr std::uint32_t kIdsChangesNotApplied = 63930;

// The windows of their own on the contents open now that hold a change of their user.
std::vector<Dialog*> WindowsWithChanges() {
  std::vector<Dialog*> changed;
  for (const auto& entry : OpenModeless()) {
    Dialog* dialog = LiveModeless(entry);
    if (dialog != nullptr && dialog->EndsWithContents() && dialog->ChangedByUser()) changed.push_back(dialog);
  }
  return changed;
}

ListsBeforeClick NoteListsBeforeClick() {
  ListsBeforeClick before;
  for (const auto& entry : OpenModeless()) {
    Dialog* dialog = LiveModeless(entry);
    if (dialog != nullptr && !dialog->IsEnded() && dialog->IsWindow() && !dialog->ChangedByUser())
      before.lists.emplace_back(entry, ListEntriesOf(*dialog));
  }
  return before;
}

void NoteListsChangedByClick(const ListsBeforeClick& before) {
  for (const auto& [entry, lists] : before.lists) {
    Dialog* dialog = LiveModeless(entry);
    if (dialog != nullptr && !dialog->IsEnded() && dialog->IsWindow() && ListEntriesOf(*dialog) != lists)
      dialog->NoteUserChange();
  }
}
}  // namespace

bool Dialog::EndWindowsOfContents(bool force) {
  if (!force) {
    const std::vector<Dialog*> changed = WindowsWithChanges();
    if (!changed.empty()) {
      // What the user changed and has not applied is not dropped without a word: the windows
      // stay as they are, in front, and the word names them.
      std::string titles;
      for (Dialog* dialog : changed) {
        titles += (titles.empty() ? "" : ", ") + dialog->GetWindowText();
        dialog->BringToFront();
      }
      std::string text = res::LoadString(kIdsChangesNotApplied);
      if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, titles);
      MessageBeep(MB_ICONEXCLAMATION);
      MessageBox(changed.front(), text, {}, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  // The last opened first: a window opened from another ends before the one it came from.
  const auto open = OpenModeless();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    Dialog* dialog = LiveModeless(*it);
    if (dialog == nullptr || !dialog->EndsWithContents()) continue;
    // Its Cancel as the button runs it, on the contents it was opened on (no check of fields,
    // and no refusal for a work: the contents go whatever it does).
    if (!dialog->DispatchOwn(IDCANCEL, CmdMode::Execute, nullptr)) dialog->OnCancel();
    dialog = LiveModeless(*it);
    if (dialog != nullptr && !dialog->state_->ended) dialog->EndDialog(IDCANCEL);
  }
  return true;
}

bool EndWindowsOfContents(bool force) { return Dialog::EndWindowsOfContents(force); }

int Dialog::TemplateId() const { return state_->templateId; }
bool Dialog::IsModal() const { return state_->modal; }
bool Dialog::IsEnded() const { return state_->ended; }
int Dialog::EndCode() const { return state_->endCode; }
void Dialog::SetCloseCallback(std::function<void(int)> callback) { state_->onClose = std::move(callback); }

int Dialog::OnCreate() {
  if (!state_->tmpl) {
    state_->tmpl = res::LoadDialogResource(static_cast<std::uint32_t>(state_->templateId),
                                           static_cast<std::uint16_t>(res::CurrentLanguage()));
    if (!state_->tmpl) return -1;
    state_->fromResource = true;
  }
  if (!BuildControls(*this, *state_->tmpl)) return -1;
  SetWindowText(state_->tmpl->caption);
  if (state_->fromResource) TakeFieldRules();
  return 0;
}

namespace {
FieldRules& Rules() {
  static FieldRules rules;
  return rules;
}

void CollectEdits(const std::vector<res::DialogNode>& nodes, std::vector<int>& ids) {
  for (const res::DialogNode& n : nodes) {
    const bool typed = n.kind == "edit" || (n.kind == "combo" && n.HasStyle("dropdown"));
    if (typed && n.id > 0) ids.push_back(n.id);
    CollectEdits(n.children, ids);
  }
}
}  // namespace

void SetFieldRules(FieldRules rules) { Rules() = std::move(rules); }
std::function<void(int templateId, int controlId)>& UndeclaredFieldFallback() {
  static std::function<void(int, int)> told;
  return told;
}
const FieldRules& CurrentFieldRules() { return Rules(); }

const res::DialogTemplate* Dialog::BuiltTemplate() const { return state_->tmpl ? &*state_->tmpl : nullptr; }

std::vector<int> Dialog::TemplateEditIds() const {
  std::vector<int> ids;
  if (state_->tmpl) CollectEdits(state_->tmpl->nodes, ids);
  return ids;
}

std::optional<FieldDeclaration::Kind> Dialog::DeclaredKind(int id) const {
  for (const auto& [field, kind] : state_->declaredKinds)
    if (field == id) return kind;
  return std::nullopt;
}

void Dialog::TakeFieldRules() {
  const FieldRules& rules = Rules();
  if (!rules.declarations) return;
  std::optional<TemplateFields> declared = rules.declarations(*this);
  if (!declared) declared.emplace();
  for (auto& [id, declaration] : declared->fields) {
    state_->declaredKinds.emplace_back(id, declaration.kind);
    if (declaration.kind == FieldDeclaration::Kind::Text && !declaration.fileSystemBytes)
      state_->keptTexts.push_back(id);
    // Numbers are checked against their limit, texts against the length their store keeps.
    if (declaration.kind != FieldDeclaration::Kind::Time && declaration.check) {
      // A check the dialog set before it was created is its own, more precise one.
      const bool own = std::any_of(state_->fieldChecks.begin(), state_->fieldChecks.end(),
                                   [id = id](const auto& c) { return c.first == id; });
      if (!own) state_->fieldChecks.emplace_back(id, declaration.check);
    }
  }
  for (int button : declared->storingButtons) CheckFieldsBefore(button);
  for (int button : declared->quietButtons) StoresNothing(button);
  state_->viewControls = declared->viewControls;
  state_->crossChecks = std::move(declared->crossChecks);
  for (int id : TemplateEditIds()) {
    if (DeclaredKind(id)) continue;
    // A field nobody declared is a text.
    state_->keptTexts.push_back(id);
    if (rules.undeclared) {
      rules.undeclared(state_->templateId, id);
    } else if (const auto& told = UndeclaredFieldFallback()) {
      told(state_->templateId, id);
    }
  }
}

int Dialog::DoModal() {
  // Nobody is there to answer it once the display is gone.
  if (DisplayLost()) return IDCANCEL;
  state_->modal = true;
  state_->ended = false;
  state_->endCode = 0;
  state_->contents = DocumentContentsGeneration();
  state_->contentsGoneTold = false;
  Window* parent = state_->parent;
  // Without an owner of its own (or with a hidden one) the dialog is owned by the window the
  // user works in when it shows (TakeOwner); its messages still go up to the main window.
  const bool ownerImplied = parent == nullptr || !parent->IsWindow() || WidgetOf(parent) == nullptr ||
                            !WidgetOf(parent)->window()->isVisible();
  if (!parent && App::Current()) parent = App::Current()->GetMainWnd();
  if (parent && !parent->IsWindow()) parent = nullptr;
  if (!Create(parent, state_->templateId, {}, false)) return -1;
  auto* dlg = static_cast<QDialog*>(WidgetOf(this));
  dlg->setProperty("qlmOwnerImplied", ownerImplied);
  dlg->setModal(true);
  // Neither the dialog nor the windows it lies over go while it runs.
  std::optional<LoopInside> loop(std::in_place, this, dlg);
  OnInitDialog();
  NoteShownTabs();
  if (!state_->ended) {
    if (StandInAnswers()) {
      // The dialog stands where showing it would put it while the stand-in for the user
      // answers it.
      PresentDialogAnsweredInPlace(dlg, true);
      InstalledUserStandIn()->AnswerDialog(*this);
      PresentDialogAnsweredInPlace(dlg, false);
      if (!state_->ended) {
        state_->ended = true;
        state_->endCode = IDCANCEL;
      }
    } else {
      dlg->ensurePolished();
      dlg->adjustSize();
      FitIntoWorkArea(dlg, true);
      state_->inExec = true;
      dlg->exec();
      state_->inExec = false;
      if (!state_->ended) {
        state_->ended = true;
        state_->endCode = IDCANCEL;
      }
    }
  }
  loop.reset();
  DestroyWindow();
  return state_->endCode;
}

bool Dialog::CreateModeless(Window* parent) {
  state_->modal = false;
  state_->ended = false;
  state_->contents = DocumentContentsGeneration();
  state_->contentsGoneTold = false;
  state_->boundToContents = DocumentHoldsContents();
  state_->userChanged = false;
  if (state_->serial == 0) {
    static std::uint64_t serials = 0;
    state_->serial = ++serials;
    OpenModeless().emplace_back(this, state_->serial);
  }
  if (parent) state_->parent = parent;
  if (!Create(state_->parent, state_->templateId, {}, false)) return false;
  QWidget* w = WidgetOf(this);
  // Without an owner of its own the dialog is owned by the window the user works in.
  w->setProperty("qlmOwnerImplied", state_->parent == nullptr);
  OnInitDialog();
  // What the window put into its controls as it opened is no change of its user's.
  state_->userChanged = false;
  NoteShownTabs();
  if (!state_->ended) {
    w->show();
    FitIntoWorkArea(w, true);
    // A modeless dialog takes the keyboard as it opens.
    if (!StandInAnswers()) {
      w->raise();
      w->activateWindow();
    }
  }
  return true;
}

bool Dialog::CreatePage(Window* parent, const Rect& rectInParent) {
  state_->modal = false;
  state_->ended = false;
  if (parent) state_->parent = parent;
  if (state_->parent == nullptr) return false;
  if (!Create(state_->parent, state_->templateId, {}, false)) return false;
  QWidget* w = WidgetOf(this);
  w->setWindowFlags(Qt::Widget);
  if (!rectInParent.IsEmpty()) w->setGeometry(rectInParent.left, rectInParent.top, rectInParent.Width(), rectInParent.Height());
  w->hide();
  if (auto* owner = dynamic_cast<Dialog*>(state_->parent)) {
    owner->state_->pages.emplace_back(w);
    state_->embedded = true;
  }
  OnInitDialog();
  extern void GrowPageRoom(Window&, QWidget*);
  GrowPageRoom(*state_->parent, w);
  return true;
}

bool Dialog::CreateInside(Window* parent, int holderId) {
  extern bool EmbedInControlOf(Window&, int, QWidget*);
  state_->modal = false;
  state_->ended = false;
  if (parent) state_->parent = parent;
  if (state_->parent == nullptr) return false;
  if (!Create(state_->parent, state_->templateId, {}, false)) return false;
  QWidget* w = WidgetOf(this);
  w->setWindowFlags(Qt::Widget);
  if (!EmbedInControlOf(*state_->parent, holderId, w)) return false;
  if (auto* owner = dynamic_cast<Dialog*>(state_->parent)) {
    owner->state_->pages.emplace_back(w);
    state_->embedded = true;
  }
  w->show();
  OnInitDialog();
  // The parent's layout makes room for the panel before it is first shown.
  if (QWidget* top = w->window(); top != nullptr && !top->isVisible()) top->adjustSize();
  return true;
}

void Dialog::EndDialog(int result) {
  state_->ended = true;
  state_->endCode = result;
  QWidget* w = WidgetOf(this);
  if (state_->modal) {
    if (state_->inExec && w) static_cast<QDialog*>(w)->done(result);
    return;
  }
  if (w) w->hide();
  if (state_->onClose) {
    auto callback = state_->onClose;
    callback(result);
  }
}

bool Dialog::ClickButton(int id) {
  extern bool ClickControlOf(Window&, int);
  return ClickControlOf(*this, id);
}

bool Dialog::ContentsGone() {
  Dialog* whole = this;
  while (whole->state_->embedded)
    if (auto* outer = dynamic_cast<Dialog*>(whole->state_->parent)) whole = outer;
    else break;
  State& s = *whole->state_;
  const bool heldToContents = s.modal || (s.boundToContents && !s.spansContents);
  if (!heldToContents || s.contents == DocumentContentsGeneration()) return false;
  // What it shows and would write belongs to contents that are gone: it ends as Cancel without
  // running its own Cancel (which may put back what it took at opening), once told. (A modeless
  // one is ended before the contents go; this holds for a road that let go of them without.)
  if (!s.contentsGoneTold) {
    s.contentsGoneTold = true;
    TellContentsReplaced(whole);
  }
  if (!s.ended) whole->EndDialog(IDCANCEL);
  return true;
}

bool Dialog::OnCommand(std::uintptr_t wParam, std::intptr_t) {
  auto id = LowWord(wParam);
  auto code = HighWord(wParam);
  // A dialog acts only on the document's contents it was opened on.
  if (ContentsGone()) return true;
  if (code != BN_CLICKED) return DispatchOwnNotify(id, code);
  // While work lets events through, only its own window and the boxes and dialogs it asks with
  // act: every other window's buttons wait for it.
  if (WorkRunning() && !WindowActsDuringWork(*this)) {
    RefuseDuringWork();
    return true;
  }
  // Nothing is taken while a typed field is refused: the checks of the whole dialog (a page's
  // or panel's with the dialog it lies in) run before every button that acts.
  if (ChecksBefore(static_cast<int>(id))) {
    Dialog* whole = this;
    while (whole->state_->embedded)
      if (auto* outer = dynamic_cast<Dialog*>(whole->state_->parent)) whole = outer;
      else break;
    if (!whole->CheckFields()) return true;
  }
  // A button that changes the entries of a window's lists changes what the window holds.
  const bool watched = id != IDCANCEL && id != IDHELP;
  const ListsBeforeClick lists = watched ? NoteListsBeforeClick() : ListsBeforeClick{};
  bool handled = true;
  if (DispatchOwn(id, CmdMode::Execute, nullptr)) {
  } else if (id == IDOK) {
    OnOK();
  } else if (id == IDCANCEL) {
    OnCancel();
  } else {
    handled = false;
  }
  if (watched) NoteListsChangedByClick(lists);
  return handled;
}

std::intptr_t Dialog::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (msg == WM_CLOSE) {
    // Closing the window is Cancel.
    return SendMessage(WM_COMMAND, MakeLong(IDCANCEL, BN_CLICKED), 0);
  }
  if (msg == WM_NOTIFY) {
    const auto* h = reinterpret_cast<const NotifyHeader*>(lParam);
    if (!h) return 0;
    if (ContentsGone()) return 0;
    const bool pageChange = h->code == TCN_SELCHANGE && Item(h->idFrom).Kind() == ControlKind::Tab;
    // Nothing is taken from a page while one of its typed fields is refused.
    if (pageChange && !PageChangeChecked(h->idFrom)) return 0;
    if (!DispatchOwnNotify(static_cast<std::uint32_t>(h->idFrom), h->code)) OnNotify(h->idFrom, h->code);
    if (pageChange) NoteShownTabs();
    return 0;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

void Dialog::NoteShownTabs() {
  state_->shownTabs.clear();
  for (int id : ControlIds())
    if (Item(id).Kind() == ControlKind::Tab) state_->shownTabs.emplace_back(id, Item(id).GetCurSel());
}

bool Dialog::PageChangeChecked(int tabId) {
  const auto shown = std::find_if(state_->shownTabs.begin(), state_->shownTabs.end(),
                                  [tabId](const auto& t) { return t.first == tabId; });
  if (shown == state_->shownTabs.end() || shown->second < 0) return true;
  if (CheckFields()) return true;
  Item(tabId).SetCurSel(shown->second);
  return false;
}

// --- Dialog bars ----------------------------------------------------------------------------

DialogBar::DialogBar() = default;
DialogBar::~DialogBar() = default;

bool DialogBar::CreateBar(Frame* frame, int templateId, int barId) {
  auto tmpl = res::LoadDialogResource(static_cast<std::uint32_t>(templateId),
                                      static_cast<std::uint16_t>(res::CurrentLanguage()));
  if (!tmpl) return false;
  return CreateBar(frame, *tmpl, barId);
}

bool DialogBar::CreateBar(Frame* frame, const res::DialogTemplate& tmpl, int barId) {
  frame_ = frame;
  if (!Create(frame, barId, {}, true)) return false;
  if (!BuildControls(*this, tmpl)) return false;
  // A bar keeps only a thin edge around its controls.
  if (QLayout* layout = WidgetOf(this)->layout()) layout->setContentsMargins(4, 2, 4, 2);
  SetWindowText(tmpl.caption);
  frame->RegisterControlBar(this);
  OnInitDialogBar();
  return true;
}

bool DialogBar::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  auto id = LowWord(wParam);
  auto code = HighWord(wParam);
  if (code == BN_CLICKED) {
    // A bar's button is a command of its frame while work runs (see Frame::OnCmdMsg).
    if (WorkRunning() && frame_ != nullptr) {
      const DuringWork fate = CommandDuringWork(id);
      if (fate == DuringWork::Held) {
        RefuseDuringWork();
        return true;
      }
      if (fate == DuringWork::StopsWork) {
        StopWorkThen(*frame_, WM_COMMAND, wParam, 0);
        return true;
      }
    }
    // As is the rule of the windows that hold data.
    if (frame_ != nullptr && RefuseIfHeld(id, frame_)) return true;
    if (DispatchOwn(id, CmdMode::Execute, nullptr)) return true;
    return frame_ && frame_->SendMessage(WM_COMMAND, wParam, lParam) != 0;
  }
  if (DispatchOwnNotify(id, code)) return true;
  return frame_ && frame_->OnNotifyMsg(id, code);
}

std::intptr_t DialogBar::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (msg == WM_NOTIFY) {
    const auto* h = reinterpret_cast<const NotifyHeader*>(lParam);
    if (!h) return 0;
    auto id = static_cast<std::uint32_t>(h->idFrom);
    if (!DispatchOwnNotify(id, h->code) && frame_) frame_->OnNotifyMsg(id, h->code);
    return 0;
  }
  return ControlBar::WindowProc(msg, wParam, lParam);
}

void DialogBar::OnUpdateCmdUI(Frame* target) {
  bool holding = false;
  for (int id : ControlIds()) {
    if (id <= 0) continue;
    Control c = Item(id);
    CmdUI ui(static_cast<std::uint32_t>(id));
    bool handled = target->OnCmdMsg(static_cast<std::uint32_t>(id), CmdMode::Update, &ui);
    // A control no handler speaks for is greyed while the work holds it and gets back what the
    // program set once the work has ended, never left greyed by a work that is over.
    if (handled && ui.HeldWithoutHandler()) {
      HoldControlForWork(this, id);
      holding = true;
      continue;
    }
    if (heldForWork_) GiveBackControlAfterWork(this, id);
    if (!handled) {
      // Push buttons nobody handles are greyed; other controls stay as the program set them.
      if (c.Kind() == ControlKind::Button)
        c.Enable(target->OnCmdMsg(static_cast<std::uint32_t>(id), CmdMode::Probe, nullptr) ||
                 DispatchOwn(static_cast<std::uint32_t>(id), CmdMode::Probe, nullptr));
      continue;
    }
    c.Enable(ui.IsEnabled());
    if (ui.Checked() >= 0) c.SetCheck(ui.Checked());
    if (ui.HasText()) c.SetText(ui.Text());
  }
  heldForWork_ = holding;
}

// ---- Checks of typed fields ----------------------------------------------------------------

void Dialog::SetFieldCheck(int id, FieldCheck check) {
  for (auto& [field, existing] : state_->fieldChecks)
    if (field == id) {
      existing = std::move(check);
      return;
    }
  state_->fieldChecks.emplace_back(id, std::move(check));
}

void Dialog::AddCrossCheck(CrossCheck check) { state_->crossChecks.push_back(std::move(check)); }

void Dialog::StoresNothing(int buttonId) {
  if (std::find(state_->quietButtons.begin(), state_->quietButtons.end(), buttonId) == state_->quietButtons.end())
    state_->quietButtons.push_back(buttonId);
}

bool Dialog::ChecksBefore(int controlId) const {
  if (controlId == IDOK) return true;
  if (controlId == IDCANCEL || controlId == IDHELP) return false;
  const auto named = [controlId](const std::vector<int>& ids) {
    return std::find(ids.begin(), ids.end(), controlId) != ids.end();
  };
  if (named(state_->checkingButtons)) return true;
  if (named(state_->quietButtons)) return false;
  return Item(controlId).Kind() == ControlKind::Button;
}

void Dialog::CheckFieldsBefore(int buttonId) {
  if (std::find(state_->checkingButtons.begin(), state_->checkingButtons.end(), buttonId) ==
      state_->checkingButtons.end())
    state_->checkingButtons.push_back(buttonId);
}

std::vector<int> Dialog::CheckedFieldIds() const {
  std::vector<int> ids;
  for (const auto& [id, check] : state_->fieldChecks) ids.push_back(id);
  return ids;
}

std::vector<Dialog*> Dialog::Pages() const {
  std::vector<Dialog*> pages;
  for (const QPointer<QWidget>& page : state_->pages)
    if (!page.isNull())
      if (auto* dialog = dynamic_cast<Dialog*>(WindowOfWidget(page.data()))) pages.push_back(dialog);
  return pages;
}

bool Dialog::CheckFields() {
  const auto refuse = [this](int id, const std::string& refusal) {
    state_->refusedId = id;
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(this, refusal, MessageBoxCaption(), MB_OK | MB_ICONEXCLAMATION);
    if (id > 0 && Item(id).Exists()) {
      Item(id).SetFocus();
      Item(id).SelectAll();
    }
    return false;
  };
  // The text a field the user can type into now holds; nullopt for one he cannot, or for a
  // drop-down's own entry ("Auto", a named bound: a choice, not a typed value).
  const auto typed = [this](int id) -> std::optional<std::string> {
    const Control field = Item(id);
    if (!field.Exists() || !field.IsEnabled() || !field.IsVisible() || field.IsReadOnly()) return std::nullopt;
    std::string text = field.GetText();
    if (field.Kind() == ControlKind::Combo) {
      const std::size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
      if (a != std::string::npos && field.FindStringExact(text.substr(a, b - a + 1)) >= 0) return std::nullopt;
    }
    return text;
  };
  // Every text field first: what is typed is kept as typed, or refused by its first character
  // that is not.
  for (int id : state_->keptTexts) {
    const std::optional<std::string> text = typed(id);
    if (!text) continue;
    const sys::CodePage language = sys::AnsiCodePage();
    if (sys::StoreText(*text, text->size() * 2, language).whole) continue;
    const std::string character = sys::FirstCharacterNotKept(*text, language);
    const FieldRules& rules = Rules();
    return refuse(id, rules.notKept ? rules.notKept(*this, id, character)
                                    : FieldLabelOf(id) + " \"" + character + "\"");
  }
  for (const auto& [id, check] : state_->fieldChecks) {
    const std::optional<std::string> text = typed(id);
    if (!text) continue;
    const std::string refusal = check(*text);
    if (!refusal.empty()) return refuse(id, refusal);
  }
  if (!CheckTypedFields(*this)) return false;
  // Ranges between fields once each field holds its own.
  for (const CrossCheck& cross : state_->crossChecks) {
    const CrossCheckResult result = cross(*this);
    if (!result.message.empty()) return refuse(result.focusId, result.message);
  }
  for (Dialog* page : Pages())
    if (!page->CheckFields()) {
      if (!page->IsWindowVisible()) {
        ShowRefusedPage(*page);
        if (page->state_->refusedId > 0) page->Item(page->state_->refusedId).SetFocus();
      }
      return false;
    }
  return true;
}

namespace {
// The label before the control `id` among the nodes, in reading order.
bool FindLabel(const std::vector<res::DialogNode>& nodes, int id, std::string& label) {
  for (const res::DialogNode& n : nodes) {
    if (n.kind != "group" && n.kind != "page" && !n.children.empty()) {
      if (FindLabel(n.children, id, label)) return true;
      continue;
    }
    if (n.id == id && n.kind != "group") return true;
    if ((n.kind == "static" || n.kind == "radio" || n.kind == "check" || n.kind == "group") && !n.text.empty())
      label = n.text;
    if (!n.children.empty() && FindLabel(n.children, id, label)) return true;
  }
  return false;
}
}  // namespace

namespace {
bool IsLabelNode(const res::DialogNode& n) {
  return (n.kind == "static" || n.kind == "stretch") && n.children.empty();
}

// A field inside a row below rows of titles (statics only, as many cells as the field's row):
// the row's first label and the titles above the field, top to bottom ("Invalid time" over
// "(sec):").
bool FindTableLabel(const std::vector<res::DialogNode>& nodes, int id, std::string& label) {
  for (std::size_t r = 0; r < nodes.size(); ++r) {
    const res::DialogNode& row = nodes[r];
    if (row.kind == "row") {
      for (std::size_t c = 0; c < row.children.size(); ++c) {
        if (row.children[c].id != id || row.children[c].kind != "edit") continue;
        // The nearest run of title rows above, cell for cell.
        std::string title;
        bool found = false;
        for (std::size_t t = r; t-- > 0;) {
          const res::DialogNode& above = nodes[t];
          const bool titles = above.kind == "row" && above.children.size() == row.children.size() &&
                              std::all_of(above.children.begin(), above.children.end(), IsLabelNode);
          if (!titles) {
            if (found) break;
            continue;
          }
          found = true;
          const std::string& text = above.children[c].text;
          if (!text.empty()) title = title.empty() ? text : text + " " + title;
        }
        if (title.empty()) return false;
        std::string rowLabel;
        for (std::size_t k = 0; k < c; ++k) {
          const res::DialogNode& cell = row.children[k];
          if ((cell.kind == "static" || cell.kind == "check" || cell.kind == "radio") && !cell.text.empty()) {
            rowLabel = cell.text;
            break;
          }
        }
        label = rowLabel.empty() ? title : rowLabel + " " + title;
        return true;
      }
    }
    if (FindTableLabel(row.children, id, label)) return true;
  }
  return false;
}
}  // namespace

std::string Dialog::FieldLabelOf(int id) const {
  std::string label;
  if (state_->tmpl && FindTableLabel(state_->tmpl->nodes, id, label)) {
    for (char& c : label)
      if (c == '\n') c = ' ';
    return label;
  }
  return LabelOf(id);
}

std::string Dialog::LabelOf(int id) const {
  if (!state_->tmpl) return {};
  std::string label;
  if (FindLabel(state_->tmpl->nodes, id, label) && !label.empty()) return label;
  return state_->tmpl->caption;
}

}  // namespace ui
