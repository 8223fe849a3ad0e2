#pragma once
// The five memos of a result file (its information block holds each in 62 bytes). Each is
// held as a stored text: a memo read from a file and not edited since is written back as the
// bytes it was read from, in a run of either language.
#include <array>
#include <cstddef>

#include "platform/system/code_page.h"

inline constexpr std::size_t kResultMemoCount = 5;
using ResultMemoTexts = std::array<sys::StoredString, kResultMemoCount>;
