// Frames that dock inside a host window or float on their own.
#include "platform/ui/dock_frame.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>

#include "platform/ui/menu.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window_titles.h"

namespace ui {

// Watches the host's widget and keeps the docked frame at the host's client size. Owned by
// the frame; Qt drops the filter when it is deleted.
struct DockFrame::Follower : QObject {
  Follower(DockFrame* frame, QWidget* host) : frame_(frame), host_(host) { host->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Resize && watched == host_) frame_->FitToHost();
    return false;
  }
  DockFrame* frame_;
  QPointer<QWidget> host_;
};

DockFrame::DockFrame() = default;

DockFrame::~DockFrame() { delete follower_; }

bool DockFrame::CreateDocked(Window* host, std::uint32_t resourceId, CreateContext* context) {
  QWidget* hostWidget = WidgetOf(host);
  if (!hostWidget || IsWindow()) return false;
  host_ = host;
  docked_ = true;
  if (!LoadFrameIn(host, resourceId, context)) return false;
  if (auto* mw = qobject_cast<QMainWindow*>(WidgetOf(this))) mw->setStatusBar(nullptr);
  follower_ = new Follower(this, hostWidget);
  // It starts docked: a child of its host from the first, never a window of its own that the
  // window system would make (and map) only for it to be taken back into the host.
  Dock();
  return true;
}

void DockFrame::FitToHost() {
  if (!docked_ || !host_ || !IsWindow()) return;
  const Rect r = host_->GetClientRect();
  MoveWindow(Rect{0, 0, r.Width(), r.Height()});
}

void DockFrame::Dock() {
  QWidget* w = WidgetOf(this);
  QWidget* hostWidget = WidgetOf(host_);
  if (!w || !hostWidget) return;
  // Where it floated, for the next time it floats.
  if (!docked_ && w->isWindow()) {
    // (Its normal place: a state the window system gave it ends with the docking.)
    const QRect g = KeptByWindowState(w) ? w->normalGeometry() : w->geometry();
    floatedAt_ = Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  }
  ForgetFocusInside(w);
  w->setParent(hostWidget, Qt::Widget);
  impl()->parent = host_;
  docked_ = true;
  FitToHost();
  w->show();
}

std::string DockFrame::NameOfMenuBar() const {
  std::string name;
  if (const Menu* menu = GetMenu())
    for (int i = 0; i < menu->GetItemCount(); ++i) {
      const std::string text = MenuTextWithoutMnemonic(menu->ItemAt(i).text);
      if (text.empty()) continue;
      if (!name.empty()) name += " / ";
      name += text;
    }
  return name;
}

void DockFrame::Float() {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  if (!docked_ && w->isWindow()) {
    w->show();
    return;
  }
  const Rect r = host_ ? host_->GetClientRect() : Rect{};
  const Point at = host_ && host_->IsWindow() ? host_->ClientToScreen(Point{0, 0}) : Point{0, 0};
  // Named as its menu bar reads docked ("Analysis / Video"); a frame without one keeps its name.
  if (const std::string name = NameOfMenuBar(); !name.empty()) SetWindowText(name);
  // A window of its own that its owner keeps below it, with a close box.
  ForgetFocusInside(w);
  w->setParent(nullptr, kOwnedFrameFlags);
  impl()->parent = nullptr;
  docked_ = false;
  if (!floatedAt_.IsEmpty()) {
    // Where it floated last (the window routine keeps it inside the work area).
    w->setGeometry(floatedAt_.left, floatedAt_.top, floatedAt_.Width(), floatedAt_.Height());
  } else {
    // Its frame takes the place the host had: beside the main window's bars, not over them.
    const QMargins frame = FrameMarginsOf(w);
    const int width = std::max(r.Width() - frame.left() - frame.right(), 100);
    const int height = std::max(r.Height() - frame.top() - frame.bottom(), 100);
    w->setGeometry(at.x + frame.left(), at.y + frame.top(), width, height);
  }
  w->show();
  w->update();
}

void DockFrame::SetCloseEnabled(bool enable) { closeEnabled_ = enable; }

void DockFrame::OnClose() {
  if (docked_) return;
  if (closeEnabled_) {
    ShowWindow(SW_HIDE);
    return;
  }
  OnDockRequest();
}

bool DockFrame::PreTranslateMessage(Message& msg) {
  if (Frame::PreTranslateMessage(msg)) return true;
  // Floating, the frame is the top of its own chain: the host's top level still gets the keys.
  if (docked_ || !host_ || !host_->IsWindow()) return false;
  if (msg.message < WM_KEYDOWN || msg.message > 0x0108) return false;
  Window* top = host_->GetTopLevel();
  return top && top != this && top->PreTranslateMessage(msg);
}

}  // namespace ui
