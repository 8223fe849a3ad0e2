#pragma once
// Work of the program that lets events through while it runs (a wait or progress window that
// pumps the messages), and what the commands of every window do meanwhile.
//
// While a RunningWork lives, the routing of every frame (Frame::OnCmdMsg, the tool and dialog
// bars) and the push buttons of every modeless dialog consult it: a command the work's rule
// holds is greyed and, should it still come (a key, a button), refused with a word; a command
// the rule lets stop the work (closing or replacing the recording, ending the program) asks
// the work to stop at its next step and runs once the work has unwound, so the work writes
// nothing partial and the command finds nothing half done. The work's own window and the modal
// loops opened inside it (a box, a dialog it asks with) act as usual. The main window's close
// box and files dropped on a frame follow the same rule as File > Exit and File > Open.
#include <cstdint>
#include <functional>

namespace ui {

class Window;

enum class DuringWork {
  Runs,       // the command acts as usual
  Held,       // greyed; refused with a word should it come
  StopsWork,  // the work stops at its next step; the command runs after it
};

class RunningWork {
 public:
  using Rule = std::function<DuringWork(std::uint32_t id)>;
  // `rule` gives the fate of each command id; `stop` asks the work to stop (may be empty when
  // the work polls StopRequested itself).
  explicit RunningWork(Rule rule = EndingCommandsStopWork, std::function<void()> stop = {});
  ~RunningWork();
  RunningWork(const RunningWork&) = delete;
  RunningWork& operator=(const RunningWork&) = delete;

  // The window whose buttons belong to the work (its wait or progress window).
  void SetOwnWindow(const Window* window) { own_ = window; }
  const Window* OwnWindow() const { return own_; }
  // The buttons of the program's other windows act as usual while this work runs (work that
  // records what the user does meanwhile); its rule still decides the commands.
  void LetOtherWindowsAct() { othersAct_ = true; }
  bool OtherWindowsAct() const { return othersAct_; }
  // True once a command asked the work to stop, or the program was asked to end.
  bool StopRequested() const;

  // The usual rule: the commands that close or replace the recording or end the program stop
  // the work; every other is held.
  static DuringWork EndingCommandsStopWork(std::uint32_t id);

 private:
  friend struct RunningWorkAccess;
  Rule rule_;
  std::function<void()> stop_;
  const Window* own_ = nullptr;
  bool stopRequested_ = false;
  bool othersAct_ = false;
  RunningWork* outer_ = nullptr;
};

// True while any work lets events through.
bool WorkRunning();
// The fate of a command now: Runs when no work runs.
DuringWork CommandDuringWork(std::uint32_t id);
// Whether an act that changes the recording with no command of its own (a key that scores an
// epoch, a click or drag in a view) waits for the running work: the rule's fate of a command
// of no id. False without work.
bool ChangeHeldDuringWork();
// Whether a window is the running work's own (or lies in it), or a modal loop runs in it.
bool WindowActsDuringWork(const Window& window);
// A message that the work stops for (a command, the main window's close, dropped files): the
// work is asked to stop and the message is posted to `target` once the outermost work has
// unwound. Without work it is posted now. A frame that would refuse the command once the
// work had stopped (Frame::RefusesEndingOfWork) refuses it first, and the work goes on.
void StopWorkThen(Window& target, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
// Tells the user that the command waits for the work (the word of a refused command).
void RefuseDuringWork();

}  // namespace ui
