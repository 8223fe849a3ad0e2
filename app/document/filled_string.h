#pragma once
// A string-table text with its "%s" places filled in order by the values given; places left over
// stay as they are, values left over are dropped.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/res/resource_store.h"

inline std::string FilledString(std::uint32_t id, std::initializer_list<std::string> values) {
  std::string text = res::LoadString(id);
  std::size_t from = 0;
  for (const std::string& v : values) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
    from = at + v.size();
  }
  return text;
}
