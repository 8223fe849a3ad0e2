#include "app/document/close_questions.h"

#include "app/stored_settings/frame_globals.h"
#include "platform/system/key_state.h"
#include "platform/ui/document.h"

bool AskBeforeClosingRecording(CloseQuestionHost& host, std::uint32_t& calibrationChanged, CloseReason reason,
                               bool calibrationWritesBack) {
  // The windows of their own still open on the recording end first, each as its Cancel ends it
  // on this recording: what they put back is what the questions offer to save, and none of them
  // acts on the next one. One that holds what its user changed and has not applied keeps the
  // recording (told, naming it), unless the user forces a close with Ctrl.
  const bool forced = reason == CloseReason::Close && sys::IsKeyDown(sys::VirtualKey::Control);
  if (!ui::EndWindowsOfContents(forced)) return false;
  if (calibrationChanged != 0) {
    if (!calibrationWritesBack) {
      // A save that would not happen is not offered.
      host.Tell(kIdsCalibrationHeldWhileOpen);
      calibrationChanged = 0;
    } else if (host.AskQuestion(kIdsCalibrationChanged, false) == kAnswerNo) {
      calibrationChanged = 0;
    }
  }
  if (ResultModifiedState == 2) {
    const int answer = host.AskQuestion(kIdsSaveResults, true);
    if (answer == kAnswerCancel) return false;
    if (answer == kAnswerYes) {
      // Going on after a save that did not happen would throw the results away.
      if (!host.SaveResults()) return false;
    } else if (reason == CloseReason::Close) {
      ResultModifiedState = 0;
    }
  }
  if (VideoAttached != 0) {
    const int answer = host.AskQuestion(kIdsVideoRangeEdited, true);
    if (answer == kAnswerCancel) return false;
    if (answer == kAnswerYes) host.SaveEditedVideoRanges();
  }
  return true;
}
