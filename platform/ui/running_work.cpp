#include "platform/ui/running_work.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// The text of a command refused while work runs (both string tables).
constexpr std::uint32_t kIdsWaitForWork = 63900;

RunningWork* g_innermost = nullptr;
// What waits for the outermost work to unwind.
struct Deferred {
  Window* target;
  std::uint32_t msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};
std::vector<Deferred>& Later() {
  static std::vector<Deferred> later;
  return later;
}
bool g_refusing = false;

}  // namespace

struct RunningWorkAccess {
  static void RequestStop(RunningWork& w) {
    if (w.stopRequested_) return;
    w.stopRequested_ = true;
    if (w.stop_) w.stop_();
  }
  static DuringWork Ask(const RunningWork& w, std::uint32_t id) { return w.rule_ ? w.rule_(id) : DuringWork::Held; }
  static RunningWork* Outer(const RunningWork& w) { return w.outer_; }
};

RunningWork::RunningWork(Rule rule, std::function<void()> stop)
    : rule_(std::move(rule)), stop_(std::move(stop)), outer_(g_innermost) {
  g_innermost = this;
}

RunningWork::~RunningWork() {
  // Works usually end in the reverse order they began; one that ends before a work begun
  // inside it leaves the chain all the same.
  for (RunningWork** link = &g_innermost; *link != nullptr; link = &(*link)->outer_) {
    if (*link != this) continue;
    *link = outer_;
    break;
  }
  if (g_innermost != nullptr) return;
  // The commands that stopped the work run from the message loop, after its unwinding.
  std::vector<Deferred> later = std::move(Later());
  Later().clear();
  for (const Deferred& d : later) d.target->PostMessage(d.msg, d.wParam, d.lParam);
  // What the work greyed takes the state the program gives it now, in every window.
  UpdateBarsAfterWork();
}

bool RunningWork::StopRequested() const { return stopRequested_ || QuitRequested(); }

DuringWork RunningWork::EndingCommandsStopWork(std::uint32_t id) {
  if (id == ID_FILE_NEW || id == ID_FILE_OPEN || id == ID_FILE_CLOSE || id == ID_APP_EXIT) return DuringWork::StopsWork;
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) return DuringWork::StopsWork;
  return DuringWork::Held;
}

// A window that goes while its message waits for the work gets none.
void ForgetDeferredFor(Window* w) {
  auto& later = Later();
  later.erase(std::remove_if(later.begin(), later.end(), [w](const Deferred& d) { return d.target == w; }), later.end());
}

bool WorkRunning() { return g_innermost != nullptr; }

DuringWork CommandDuringWork(std::uint32_t id) {
  // Nested works: the strictest answer of them all.
  DuringWork fate = DuringWork::Runs;
  for (RunningWork* w = g_innermost; w != nullptr; w = RunningWorkAccess::Outer(*w)) {
    const DuringWork asked = RunningWorkAccess::Ask(*w, id);
    if (asked == DuringWork::Held) return DuringWork::Held;
    if (asked == DuringWork::StopsWork) fate = DuringWork::StopsWork;
  }
  return fate;
}

bool ChangeHeldDuringWork() { return g_innermost != nullptr && CommandDuringWork(0) == DuringWork::Held; }

bool WindowActsDuringWork(const Window& window) {
  bool everyWorkLetsOthersAct = true;
  for (RunningWork* r = g_innermost; r != nullptr && everyWorkLetsOthersAct; r = RunningWorkAccess::Outer(*r))
    everyWorkLetsOthersAct = r->OtherWindowsAct();
  if (everyWorkLetsOthersAct) return true;
  for (const Window* w = &window; w != nullptr; w = w->GetParent()) {
    for (RunningWork* r = g_innermost; r != nullptr; r = RunningWorkAccess::Outer(*r))
      if (r->OwnWindow() == w) return true;
    if (const auto* d = dynamic_cast<const Dialog*>(w); d != nullptr && d->IsModal()) return true;
  }
  return false;
}

void StopWorkThen(Window& target, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (g_innermost == nullptr) {
    target.PostMessage(msg, wParam, lParam);
    return;
  }
  // A command its frame would refuse once the work had stopped (a window holds the recording)
  // is refused now, with the frame's word, and the work goes on: nothing is lost for it.
  if (auto* frame = dynamic_cast<Frame*>(&target); frame != nullptr && frame->RefusesEndingOfWork(msg, wParam))
    return;
  // Asked twice (Close chosen twice), it runs once.
  for (const Deferred& d : Later())
    if (d.target == &target && d.msg == msg && d.wParam == wParam && d.lParam == lParam) return;
  Later().push_back({&target, msg, wParam, lParam});
  for (RunningWork* w = g_innermost; w != nullptr; w = RunningWorkAccess::Outer(*w)) RunningWorkAccess::RequestStop(*w);
}

void RefuseDuringWork() {
  // One word at a time: a key held down while the box shows asks nothing more.
  if (g_refusing) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  g_refusing = true;
  MessageBoxId(kIdsWaitForWork, MB_OK | MB_ICONEXCLAMATION);
  g_refusing = false;
}

}  // namespace ui
