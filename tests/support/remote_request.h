#pragma once
// A remote screening request sent to the running program through its socket, as the sender
// tool sends it, while the test's thread turns the program's message loop (the program answers
// from whatever loop turns then: a dialog's, a box's, a menu's).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "app/frame/remote_screening.h"
#include "platform/system/copy_data_channel.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"

namespace remotereq {

// The program's answer, or -1 when nobody answered.
inline std::int64_t Send(const std::string& recording, std::uint16_t copyFlag = 0, const std::string& resultPath = {}) {
  sys::CopyDataMessage m;
  m.code = kRemoteScreeningCode;
  const std::string block = BuildRemoteScreeningRequest(recording, copyFlag, resultPath);
  m.bytes.assign(block.begin(), block.end());
  const std::string socket = sys::CopyDataSocketPath(kRemoteRequestProgramName);
  std::atomic<bool> done{false};
  bool sent = false;
  std::int64_t answer = -1;
  std::thread sender([&] {
    sent = sys::SendCopyData(socket, m, &answer, nullptr);
    done = true;
  });
  while (!done) {
    testhooks::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sender.join();
  return sent ? answer : -1;
}

// The same, the boxes the request shows meanwhile (the screening's end is told in one) closed
// by Return as the user closes them.
inline std::int64_t SendClosingBoxes(const std::string& recording) {
  testhooks::SetRepeatingTask(5, [] {
    if (const std::uint64_t modal = testhooks::ActiveModalNativeId(); modal != 0)
      testhooks::SendKeyToTopLevel(modal, ui::VK_RETURN);
  });
  const std::int64_t answer = Send(recording);
  testhooks::SetRepeatingTask(0, {});
  return answer;
}

}  // namespace remotereq
