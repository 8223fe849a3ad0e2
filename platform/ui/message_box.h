#pragma once
// Message boxes. The type combines a button set (MB_OK, MB_OKCANCEL, MB_YESNO,
// MB_YESNOCANCEL...) with an icon (MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONSTOP,
// MB_ICONINFORMATION); the result is the pressed button (IDOK, IDCANCEL, IDYES, IDNO...).
// A box waits for the user's answer; a program driven by another may have a stand-in for the
// user answer it (platform/ui/user_stand_in.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/messages.h"

namespace ui {

class Window;

// Box owned by the main window (or by owner), with the program's caption when caption is
// empty.
int MessageBox(std::string_view text, std::uint32_t type = MB_OK, std::string_view caption = {});
int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t type);
// Text from the string table in the current language.
int MessageBoxId(std::uint32_t stringId, std::uint32_t type = MB_OK);

// While one exists, boxes that only inform (the OK button alone) are not shown: their texts
// are kept here, in order, and the caller gets IDOK. Questions are still asked. A run that
// goes on unattended tells at its end what it met on the way. They nest: the innermost keeps
// the texts.
class InformationCollector {
 public:
  InformationCollector();
  ~InformationCollector();
  InformationCollector(const InformationCollector&) = delete;
  InformationCollector& operator=(const InformationCollector&) = delete;
  const std::vector<std::string>& Texts() const { return texts_; }
  // Called by the box code.
  static InformationCollector* Current();
  void Add(std::string text) { texts_.push_back(std::move(text)); }

 private:
  InformationCollector* previous_;
  std::vector<std::string> texts_;
};

// Caption of boxes shown without one (default "QLM2_Analyzer").
void SetMessageBoxCaption(std::string caption);
const std::string& MessageBoxCaption();

}  // namespace ui
