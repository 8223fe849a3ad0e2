#pragma once
// A control's label as a refusal names its field: without the mnemonic ("(&X)" or "&"), lines
// joined, and no trailing colon, space or dash.
#include <string>

namespace testsupport {

inline std::string PlainLabel(std::string label) {
  std::string name;
  for (std::size_t at = label.find("(&"); at != std::string::npos && at + 3 < label.size() && label[at + 3] == ')';
       at = label.find("(&"))
    label.erase(at, 4);
  for (char c : label)
    if (c != '&') name += c == '\n' ? ' ' : c;
  while (!name.empty() && (name.back() == ':' || name.back() == ' ' || name.back() == '-')) name.pop_back();
  return name;
}

}  // namespace testsupport
