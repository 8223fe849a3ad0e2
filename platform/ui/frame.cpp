// Frame windows over QMainWindow: menu bar, accelerators, status bar, client area, bars.
#include "platform/ui/frame.h"
#include "platform/ui/running_work.h"
#include "platform/ui/held_data.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"

namespace ui {

bool IsLiveView(const View* view);
Qt::KeyboardModifiers CurrentModifiers();

namespace {

QMainWindow* MainWindowOf(const Frame* f) { return static_cast<QMainWindow*>(WidgetOf(f)); }

// The frame's central widget holds the bar area (the docked bars, wrapped into as many rows
// as the frame's width needs) above the client area. It places both itself, at once on every
// resize, so the client has its size without waiting for the event loop.
class ClientHost : public QWidget {
 public:
  explicit ClientHost(QWidget* parent) : QWidget(parent) {
    bars_ = new QWidget(this);
    new FlowLayout(bars_, 0, 0);
    bars_->hide();
  }
  QWidget* Bars() const { return bars_; }
  QWidget* Client() const { return client_; }
  void SetClient(QWidget* client) {
    if (client_ && client_ != client) {
      ForgetFocusInside(client_);
      client_->setParent(nullptr);  // it belongs to its window
    }
    client_ = client;
    if (client_ && client_->parentWidget() != this) {
      const bool shown = !client_->isHidden();
      client_->setParent(this);
      if (shown) client_->show();
    }
    Relayout(true);
  }
  // Places the bars and the client; with hintsChanged the frame is told that the smallest
  // size may have changed (a bar shown, hidden, docked or resized).
  void Relayout(bool hintsChanged) {
    const int w = width();
    int barHeight = 0;
    if (!bars_->isHidden()) {
      barHeight = bars_->heightForWidth(w);
      if (barHeight < 0) barHeight = bars_->sizeHint().height();
      bars_->setGeometry(0, 0, w, barHeight);
      if (QLayout* l = bars_->layout()) l->activate();
    }
    if (client_) {
      const QSize before = client_->size();
      client_->setGeometry(0, barHeight, w, std::max(height() - barHeight, 0));
      // The frame lays its panes out in its size handler: it hears of the client's new size,
      // which may come after its own (a window shown for the first time sizes its children
      // last).
      if (client_->size() != before)
        if (QWidget* top = parentWidget(); top && top->isVisible())
          if (Window* frame = WindowOfWidget(top))
            frame->SendMessage(WM_SIZE, top->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                               static_cast<std::intptr_t>(MakeLong(static_cast<std::uint16_t>(top->width()),
                                                                   static_cast<std::uint16_t>(top->height()))));
    }
    if (hintsChanged) updateGeometry();
  }
  QSize minimumSizeHint() const override {
    QSize bars = bars_->isHidden() ? QSize(0, 0) : bars_->minimumSizeHint();
    QSize client = client_ ? client_->minimumSizeHint().expandedTo(client_->minimumSize()) : QSize(0, 0);
    if (!client.isValid()) client = QSize(0, 0);
    return QSize(std::max(bars.width(), client.width()), bars.height() + client.height());
  }
  QSize sizeHint() const override {
    QSize bars = bars_->isHidden() ? QSize(0, 0) : bars_->sizeHint();
    QSize client = client_ ? client_->sizeHint() : QSize(0, 0);
    if (!client.isValid()) client = QSize(0, 0);
    return QSize(std::max(bars.width(), client.width()), bars.height() + client.height());
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Relayout(false); }
  bool event(QEvent* e) override {
    // A bar changed its size or was shown or hidden.
    if (e->type() == QEvent::LayoutRequest) Relayout(true);
    return QWidget::event(e);
  }

 private:
  QWidget* bars_ = nullptr;
  QPointer<QWidget> client_;
};

ClientHost* HostOf(QMainWindow* mw) {
  if (auto* host = dynamic_cast<ClientHost*>(mw->centralWidget())) return host;
  auto* host = new ClientHost(mw);
  mw->setCentralWidget(host);
  return host;
}

// Qt menus mirror the Menu trees of the frames. They are made once and brought into line with
// their Menu level when it changes (the bar) or opens (a popup): an item that is still there keeps
// its QAction (and a popup its QMenu), whose text and state are updated. An object the tree no
// longer has is taken out of its menu at once but deleted only when no menu is shown and no
// command chosen from a menu runs: the modal loop of a dialog started from a menu runs inside
// the click, with the menu's own code still on the stack.

// The Menu level a popup shows, kept by the QMenu (a child of it, so it goes with it).
class MenuLevel : public QObject {
 public:
  MenuLevel(QMenu* owner, std::shared_ptr<Menu> level, int index)
      : QObject(owner), level_(std::move(level)), index_(index) {}
  Menu* Level() const { return level_.get(); }
  int Index() const { return index_; }
  void Rebind(std::shared_ptr<Menu> level, int index) {
    level_ = std::move(level);
    index_ = index;
  }

 private:
  std::shared_ptr<Menu> level_;
  int index_ = -1;
};

MenuLevel* LevelOf(QMenu* qmenu) {
  for (QObject* child : qmenu->children())
    if (auto* level = dynamic_cast<MenuLevel*>(child)) return level;
  return nullptr;
}

void SyncItems(Frame* frame, QWidget* target, Menu* menu, bool isBar);

// The popup whose opening is being prepared (null: none).
QMenu*& OpeningMenu() {
  static QMenu* menu = nullptr;
  return menu;
}

// Commands chosen from a menu that run now (nested: a dialog's loop may run another).
int& MenuCommandDepth() {
  static int depth = 0;
  return depth;
}

// Objects taken out of their menus, waiting until they can go.
std::vector<QPointer<QObject>>& RetiredMenuObjects() {
  static std::vector<QPointer<QObject>> retired;
  return retired;
}

bool MenuObjectsInUse() {
  return MenuCommandDepth() > 0 || OpeningMenu() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void FreeRetiredMenuObjects() {
  if (MenuObjectsInUse()) return;
  std::vector<QPointer<QObject>> retired;
  retired.swap(RetiredMenuObjects());
  for (QPointer<QObject>& o : retired) {
    if (!o) continue;
    if (auto* m = qobject_cast<QMenu*>(o.data()); m != nullptr && m->isVisible()) {
      RetiredMenuObjects().push_back(o);
      continue;
    }
    delete o.data();
  }
}

// Frees what was retired once the event loop is back (never from inside a menu's own handler).
void ScheduleFreeRetired() {
  if (RetiredMenuObjects().empty()) return;
  QTimer::singleShot(0, qApp, [] { FreeRetiredMenuObjects(); });
}

void Retire(QWidget* from, QAction* a) {
  from->removeAction(a);
  if (QMenu* sub = a->menu(); sub != nullptr && sub->parent() == from) {
    // The popup's own action belongs to it and goes with it.
    RetiredMenuObjects().emplace_back(sub);
  } else if (a->parent() == from) {
    RetiredMenuObjects().emplace_back(a);
  }
}

// Sends a menu item's command to its frame. The item, its menu and the menus above it are
// kept alive until the command has returned; the tests read whether they were.
void DispatchMenuCommand(Frame* frame, std::uint32_t id, QAction* action) {
  std::vector<QPointer<QObject>> sources{QPointer<QObject>(action)};
  for (QObject* o : action->associatedObjects())
    for (QWidget* w = qobject_cast<QWidget*>(o); w != nullptr && (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w));
         w = w->parentWidget())
      sources.emplace_back(w);
  ++MenuCommandDepth();
  {
    const HandlingScope handling;
    frame->SendMessage(WM_COMMAND, MakeLong(static_cast<std::uint16_t>(id), 0), 0);
  }
  --MenuCommandDepth();
  const bool kept = std::all_of(sources.begin(), sources.end(), [](const QPointer<QObject>& p) { return !p.isNull(); });
  if (UserStandIn* standIn = InstalledUserStandIn()) standIn->MenuCommandRan(id, kept);
  ScheduleFreeRetired();
}

QAction* MakeAction(Frame* frame, QWidget* target, const MenuItem& item) {
  auto* action = new QAction(Q(item.text), target);
  action->setData(QVariant::fromValue<uint>(item.id));
  action->setEnabled(item.enabled);
  action->setCheckable(item.checked);
  action->setChecked(item.checked);
  std::uint32_t id = item.id;
  // Without a frame (context menus) the caller reads the chosen action instead.
  if (frame)
    QObject::connect(action, &QAction::triggered, action,
                     [frame, id, action] { DispatchMenuCommand(frame, id, action); });
  return action;
}

QMenu* MakePopup(Frame* frame, QWidget* target, const MenuItem& item, int index) {
  auto* sub = new QMenu(Q(item.text), target);
  auto* level = new MenuLevel(sub, item.popup, index);
  QObject::connect(sub, &QMenu::aboutToShow, sub, [frame, sub, level] {
    Menu* popup = level->Level();
    if (popup == nullptr) return;
    const int index = level->Index();
    QMenu* outer = OpeningMenu();
    OpeningMenu() = sub;
    if (frame && index >= 0) frame->OnInitMenu(frame->GetMenu());
    if (frame) frame->OnInitMenuPopup(popup, index, false);
    // The opening handlers may have changed the tree this popup belongs to.
    if (level->Level() != nullptr) SyncItems(frame, sub, level->Level(), false);
    OpeningMenu() = outer;
  });
  return sub;
}

bool Matches(QWidget* target, QAction* a, const MenuItem& item) {
  switch (item.kind) {
    case MenuItem::Kind::Separator: return a->isSeparator();
    case MenuItem::Kind::Popup: return a->menu() != nullptr && a->menu()->parent() == target && LevelOf(a->menu()) != nullptr;
    case MenuItem::Kind::Command:
      return a->menu() == nullptr && !a->isSeparator() && a->parent() == target && a->data().toUInt() == item.id;
  }
  return false;
}

// Brings a bar or popup into line with a Menu level (see the head of this part).
void SyncItems(Frame* frame, QWidget* target, Menu* menu, bool isBar) {
  const QList<QAction*> existing = target->actions();
  qsizetype next = 0;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    const MenuItem& item = menu->ItemAt(i);
    if (isBar && item.kind == MenuItem::Kind::Separator) continue;  // a bar has none
    qsizetype found = -1;
    for (qsizetype j = next; j < existing.size(); ++j)
      if (Matches(target, existing[j], item)) {
        found = j;
        break;
      }
    if (found >= 0) {
      // Items between the last kept one and this one are no longer in the tree.
      for (qsizetype j = next; j < found; ++j) Retire(target, existing[j]);
      next = found + 1;
      QAction* a = existing[found];
      if (item.kind == MenuItem::Kind::Separator) continue;
      if (a->text() != Q(item.text)) a->setText(Q(item.text));
      a->setEnabled(item.enabled);
      if (item.kind == MenuItem::Kind::Popup) {
        QMenu* sub = a->menu();
        sub->setTitle(Q(item.text));
        sub->setEnabled(item.enabled);
        LevelOf(sub)->Rebind(item.popup, isBar ? i : -1);
      } else {
        a->setCheckable(item.checked);
        a->setChecked(item.checked);
      }
      continue;
    }
    QAction* before = next < existing.size() ? existing[next] : nullptr;
    if (item.kind == MenuItem::Kind::Separator) {
      auto* sep = new QAction(target);
      sep->setSeparator(true);
      target->insertAction(before, sep);
    } else if (item.kind == MenuItem::Kind::Popup) {
      QMenu* sub = MakePopup(frame, target, item, isBar ? i : -1);
      sub->setEnabled(item.enabled);
      target->insertAction(before, sub->menuAction());
    } else {
      target->insertAction(before, MakeAction(frame, target, item));
    }
  }
  for (qsizetype j = next; j < existing.size(); ++j) Retire(target, existing[j]);
  ScheduleFreeRetired();
}

// Fills a menu made for one showing (context menus); it goes with the QMenu.
void AddItems(QWidget* target, Menu* menu) {
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    const MenuItem& item = menu->ItemAt(i);
    if (item.kind == MenuItem::Kind::Separator) {
      if (auto* m = qobject_cast<QMenu*>(target)) m->addSeparator();
      continue;
    }
    if (item.kind == MenuItem::Kind::Popup) {
      auto* sub = new QMenu(Q(item.text), target);
      sub->setEnabled(item.enabled);
      if (item.popup) AddItems(sub, item.popup.get());
      static_cast<QMenu*>(target)->addMenu(sub);
      continue;
    }
    target->addAction(MakeAction(nullptr, target, item));
  }
}

}  // namespace

namespace {
std::vector<Frame*>& LiveFrames() {
  static std::vector<Frame*> frames;
  return frames;
}
// The frames whose bars were updated while work ran: the work may have greyed them.
std::vector<Frame*>& FramesUpdatedDuringWork() {
  static std::vector<Frame*> frames;
  return frames;
}
}  // namespace

void UpdateBarsAfterWork() {
  // Nothing was updated (so nothing greyed) while the work ran: nothing to give back.
  if (FramesUpdatedDuringWork().empty()) return;
  // From the message loop, once the work has unwound (not from inside the code that ends it,
  // which may be a window's end).
  PostTask([] {
    if (WorkRunning()) return;
    std::vector<Frame*> frames = std::move(FramesUpdatedDuringWork());
    FramesUpdatedDuringWork().clear();
    const auto& live = LiveFrames();
    for (Frame* f : frames)
      if (std::find(live.begin(), live.end(), f) != live.end() && f->IsWindow()) f->UpdateControlBars();
  });
}

void ForgetControlBar(ControlBar* bar) {
  for (Frame* f : LiveFrames()) f->UnregisterControlBar(bar);
}

Frame::Frame() : Window(WindowKind::Frame) { LiveFrames().push_back(this); }

Frame::~Frame() {
  auto& frames = LiveFrames();
  frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
  auto& updated = FramesUpdatedDuringWork();
  updated.erase(std::remove(updated.begin(), updated.end(), this), updated.end());
  // Owned windows go first, newest first, while the frame's window still exists.
  while (!owned_.empty()) owned_.pop_back();
}

void Frame::AdoptWindow(std::unique_ptr<Window> window) { owned_.push_back(std::move(window)); }

bool Frame::LoadFrame(std::uint32_t resourceId, CreateContext* context) {
  return LoadFrameIn(nullptr, resourceId, context);
}

bool Frame::LoadFrameIn(Window* parent, std::uint32_t resourceId, CreateContext* context) {
  createContext_ = context;
  if (!menu_) menu_ = Menu::Load(resourceId);
  accel_ = AcceleratorTable::Load(resourceId);
  std::string docString = res::LoadString(resourceId);
  EnsureToolkit();
  if (!Create(parent, 0, {}, false)) return false;
  if (!docString.empty() && GetWindowText().empty()) SetWindowText(docString.substr(0, docString.find('\n')));
  return true;
}

int Frame::OnCreate() {
  if (QMainWindow* mw = MainWindowOf(this)) {
    mw->setAcceptDrops(acceptFiles_);
    mw->statusBar();
  }
  DrawMenuBar();
  if (!OnCreateClient(createContext_)) return -1;
  return 0;
}

bool Frame::OnCreateClient(CreateContext* context) {
  if (!context || !context->makeView) return true;
  std::unique_ptr<View> view = context->makeView();
  if (!view || !view->CreateView(this, AFX_IDW_PANE_FIRST, *context)) return false;
  Adopt(std::move(view));
  return true;
}

void Frame::OnChildCreated(Window* child) {
  QMainWindow* mw = MainWindowOf(this);
  if (!mw || child->GetDlgCtrlID() != AFX_IDW_PANE_FIRST || dynamic_cast<ControlBar*>(child)) return;
  HostOf(mw)->SetClient(WidgetOf(child));
}

void Frame::SetActiveView(View* view) { activeView_ = view; }

Document* Frame::GetActiveDocument() {
  View* v = GetActiveView();
  return v && IsLiveView(v) ? v->GetDocument() : nullptr;
}

namespace {
View* FirstView(Window* w) {
  for (Window* c : w->Children()) {
    if (auto* v = dynamic_cast<View*>(c)) return v;
    if (View* v = FirstView(c)) return v;
  }
  return nullptr;
}
}  // namespace

void Frame::InitialUpdateFrame(Document* doc, int showCommand) {
  if (!activeView_ || !IsLiveView(activeView_)) {
    activeView_ = nullptr;
    if (Window* client = GetChild(AFX_IDW_PANE_FIRST)) {
      activeView_ = dynamic_cast<View*>(client);
      if (!activeView_) activeView_ = FirstView(client);
    }
    if (!activeView_) activeView_ = FirstView(this);
  }
  if (doc) {
    std::vector<View*> views = doc->Views();
    for (View* v : views) v->OnInitialUpdate();
  }
  ActivateFrame(showCommand);
}

bool Frame::OnCmdMsg(std::uint32_t id, CmdMode mode, CmdUI* cmdUI) {
  // Work that lets events through holds what it uses: every frame's route asks it first.
  if (WorkRunning() && mode != CmdMode::Probe) {
    const DuringWork fate = CommandDuringWork(id);
    if (fate != DuringWork::Runs && mode == CmdMode::Execute) {
      if (fate == DuringWork::StopsWork) StopWorkThen(*this, WM_COMMAND, MakeLong(static_cast<std::uint16_t>(id), 0), 0);
      else RefuseDuringWork();
      return true;
    }
    if (fate == DuringWork::Held && cmdUI != nullptr) {
      // Greyed, with the check its own handler gives.
      cmdUI->HoldForWork(RouteCommand(id, mode, cmdUI));
      return true;
    }
  }
  // A window that holds data keeps every command off them, whichever frame routes it.
  if (mode != CmdMode::Probe) {
    if (mode == CmdMode::Execute && RefuseIfHeld(id, this)) return true;
    if (mode == CmdMode::Update && WindowHoldingDataOf(id) != nullptr) {
      // Greyed, with the check its own handler gives.
      const bool handled = RouteCommand(id, mode, cmdUI);
      if (cmdUI != nullptr) cmdUI->Enable(false);
      return handled;
    }
  }
  return RouteCommand(id, mode, cmdUI);
}

bool Frame::RouteCommand(std::uint32_t id, CmdMode mode, CmdUI* cmdUI) {
  if (DispatchOwn(id, mode, cmdUI)) return true;
  View* view = GetActiveView();
  if (view && IsLiveView(view) && view->OnCmdMsg(id, mode, cmdUI)) return true;
  if (!view || !IsLiveView(view)) {
    // Without an active view the frame's document still takes part when the template made one.
    if (App* app = App::Current())
      if (app->GetMainWnd() == this)
        if (Document* doc = app->GetDocument())
          if (doc->OnCmdMsg(id, mode, cmdUI)) return true;
  }
  if (App* app = App::Current()) return app->OnCmdMsg(id, mode, cmdUI);
  return false;
}

bool Frame::OnNotifyMsg(std::uint32_t id, int code) {
  if (DispatchOwnNotify(id, code)) return true;
  View* view = GetActiveView();
  if (view && IsLiveView(view) && view->OnNotifyMsg(id, code)) return true;
  if (App* app = App::Current()) return app->OnNotifyMsg(id, code);
  return false;
}

bool Frame::PreTranslateMessage(Message& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  Qt::KeyboardModifiers mods = CurrentModifiers();
  auto cmd = accel_.Translate(static_cast<std::uint32_t>(msg.wParam), mods & Qt::ControlModifier,
                              mods & Qt::ShiftModifier, msg.message == WM_SYSKEYDOWN);
  if (!cmd) return false;
  SendMessage(WM_COMMAND, MakeLong(static_cast<std::uint16_t>(*cmd), 1), 0);
  return true;
}

void Frame::SetMenu(std::unique_ptr<Menu> menu) {
  menu_ = std::move(menu);
  DrawMenuBar();
}

void Frame::DrawMenuBar() {
  QMainWindow* mw = MainWindowOf(this);
  if (!mw) return;
  QMenuBar* bar = mw->menuBar();
  if (menu_) {
    SyncItems(this, bar, menu_.get(), true);
  } else {
    for (QAction* a : bar->actions()) Retire(bar, a);
    ScheduleFreeRetired();
  }
}

Menu* Frame::OpenMenuPopup(int index) {
  if (!menu_) return nullptr;
  Menu* popup = menu_->GetSubMenu(index);
  if (!popup) return nullptr;
  OnInitMenu(menu_.get());
  OnInitMenuPopup(popup, index, false);
  return popup;
}

void Frame::OnInitMenuPopup(Menu* popup, int, bool) {
  if (!popup) return;
  for (int i = 0; i < popup->GetItemCount(); ++i) {
    const MenuItem& item = popup->ItemAt(i);
    if (item.kind != MenuItem::Kind::Command) continue;
    // Recent-file entries the program has not filled stay as they are.
    CmdUI ui = QueryCommandState(*this, item.id);
    popup->EnableItem(item.id, ui.IsEnabled());
    if (ui.Checked() >= 0) popup->CheckItem(item.id, ui.Checked() != 0);
    if (ui.HasText()) popup->SetItemText(item.id, ui.Text());
  }
}

void Frame::SetMessageText(std::string_view text) {
  if (QMainWindow* mw = MainWindowOf(this)) mw->statusBar()->showMessage(Q(text));
}

std::string Frame::GetMessageText() const {
  QMainWindow* mw = MainWindowOf(this);
  return mw ? U(mw->statusBar()->currentMessage()) : std::string{};
}

void Frame::ShowStatusBar(bool show) {
  if (QMainWindow* mw = MainWindowOf(this)) mw->statusBar()->setVisible(show);
}

void Frame::RegisterControlBar(ControlBar* bar) {
  if (std::find(bars_.begin(), bars_.end(), bar) == bars_.end()) bars_.push_back(bar);
}

void Frame::UnregisterControlBar(ControlBar* bar) { bars_.erase(std::remove(bars_.begin(), bars_.end(), bar), bars_.end()); }

void Frame::DockControlBar(ControlBar* bar, bool newRow) {
  QMainWindow* mw = MainWindowOf(this);
  QWidget* w = WidgetOf(bar);
  if (!mw || !w) return;
  RegisterControlBar(bar);
  ClientHost* host = HostOf(mw);
  QWidget* area = host->Bars();
  auto* flow = static_cast<FlowLayout*>(area->layout());
  if (newRow && flow->count() > 0) flow->BreakBeforeNext();
  flow->addWidget(w);
  w->show();
  area->show();
  host->Relayout(true);
}

void Frame::ShowControlBar(ControlBar* bar, bool show, bool) {
  QWidget* w = WidgetOf(bar);
  if (!w) return;
  w->setVisible(show);
  if (QMainWindow* mw = MainWindowOf(this)) HostOf(mw)->Relayout(true);
}

void Frame::UpdateControlBars() {
  if (WorkRunning()) {
    auto& updated = FramesUpdatedDuringWork();
    if (std::find(updated.begin(), updated.end(), this) == updated.end()) updated.push_back(this);
  }
  std::vector<ControlBar*> bars = bars_;
  for (ControlBar* b : bars)
    if (b->IsWindow()) b->OnUpdateCmdUI(this);
}

void Frame::DragAcceptFiles(bool accept) {
  acceptFiles_ = accept;
  if (QMainWindow* mw = MainWindowOf(this)) mw->setAcceptDrops(accept);
}

void Frame::ActivateFrame(int showCommand) {
  QWidget* w = WidgetOf(this);
  if (w == nullptr) return;
  int cmd = showCommand;
  if (cmd < 0) {
    const QWidget* top = w->window();
    if (!top->isVisible()) cmd = SW_SHOW;
    else if (top->isMinimized()) cmd = SW_RESTORE;
  }
  // A shown window that is not minimised is only brought forward: nothing of its state or size
  // is asked of the window system.
  if (cmd >= 0) ShowWindow(cmd == SW_SHOWNORMAL ? SW_SHOW : cmd);
  if (!StandInAnswers()) {
    w->raise();
    w->activateWindow();
  }
}

void Frame::RecalcLayout() {
  QWidget* w = WidgetOf(this);
  if (w == nullptr) return;
  w->updateGeometry();
  // The bars and the client take their places now, not at the next turn of the loop.
  if (QLayout* layout = w->layout()) layout->activate();
}

void Frame::OnClose() {
  App* app = App::Current();
  bool isMain = app && app->GetMainWnd() == this;
  if (isMain) {
    Document* doc = GetActiveDocument();
    if (!doc) doc = app->GetDocument();
    if (doc && !doc->SaveModified()) return;
  }
  DestroyWindow();
  if (isMain) PostQuitMessage(0);
}

std::intptr_t Frame::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if ((msg == WM_CLOSE || msg == WM_DROPFILES) && WorkRunning()) {
    // The main window's close box ends the program as File > Exit does: after the work, or
    // as the frame decides when the work lets Exit through. Another frame's close box is the
    // command it stands for.
    App* app = App::Current();
    const bool mainClose = msg == WM_CLOSE && app != nullptr && app->GetMainWnd() == this;
    const std::uint32_t command = mainClose ? ID_APP_EXIT : msg == WM_CLOSE ? closeBoxCommand_ : 0;
    const DuringWork fate = command != 0 ? CommandDuringWork(command) : DuringWork::Held;
    if (fate == DuringWork::StopsWork) StopWorkThen(*this, WM_CLOSE, 0, 0);
    else if (fate == DuringWork::Held) RefuseDuringWork();
    if (fate != DuringWork::Runs) return 0;
  }
  if (msg == WM_DROPFILES) {
    const auto* paths = reinterpret_cast<const std::vector<std::string>*>(lParam);
    if (acceptFiles_ && paths) OnDropFiles(*paths);
    return 0;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace ui

namespace ui {

PopupPosition GetCursorPos() {
  EnsureToolkit();
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

std::uint32_t TrackPopupMenu(Menu& popup, PopupPosition screen, Window* owner, std::uint32_t flags) {
  if (auto* frame = dynamic_cast<Frame*>(owner)) frame->OnInitMenuPopup(&popup, -1, false);
  // A context menu follows the rule of the running work as the menu bars do: what it holds is
  // greyed (a view's own menu too, whose choice its view handles without the frame's routing).
  if (WorkRunning() && (owner == nullptr || !WindowActsDuringWork(*owner)))
    popup.GreyCommands([](std::uint32_t id) { return CommandDuringWork(id) == DuringWork::Held; });
  // So does the rule of the windows that hold data, for a view's own menu too.
  GreyHeldData(popup);
  std::uint32_t chosen = 0;
  EnsureToolkit();
  QMenu menu(WidgetOf(owner));
  AddItems(&menu, &popup);
  // The menu and the window it belongs to stay while it shows.
  std::optional<LoopInside> loop(std::in_place, owner, &menu);
  UserStandIn* standIn = InstalledUserStandIn();
  // Whoever stands in for the user may choose without showing the menu.
  if (const auto answer = standIn != nullptr ? standIn->AnswerPopupMenu(popup, menu) : std::nullopt) {
    chosen = *answer;
    // Only a command the menu offers, enabled, can be chosen.
    const MenuItem* item = popup.Find(chosen);
    if (!item || !item->enabled) chosen = 0;
  } else if (QAction* picked = menu.exec(QPoint(screen.x, screen.y))) {
    chosen = picked->data().toUInt();
  }
  if (standIn != nullptr) standIn->PopupMenuClosed(chosen);
  loop.reset();
  if (chosen == 0) return 0;
  // A window that came to hold the command's data while the menu was shown refuses it, also
  // for a menu whose window routes the choice itself.
  if (RefuseIfHeld(chosen, owner)) return 0;
  if (flags & TPM_RETURNCMD) return chosen;
  if (owner) {
    const HandlingScope handling;
    owner->SendMessage(WM_COMMAND, MakeLong(static_cast<std::uint16_t>(chosen), 0), 0);
  }
  return 1;
}

}  // namespace ui
