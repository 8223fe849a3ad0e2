// Commands of the workspace window that rules outside it name too (the main frame's table of
// what each command reads and writes).
#pragma once

#include <cstdint>

namespace workspace_commands {
inline constexpr std::uint32_t kCmdAverageFft = 32846;
inline constexpr std::uint32_t kCmdContinuousFft = 32832;
inline constexpr std::uint32_t kCmdStageGraphText = 32959;
inline constexpr std::uint32_t kCmdVspText = 32850;
inline constexpr std::uint32_t kCmdMarkType = 33152;
inline constexpr std::uint32_t kCmdMarkList = 33154;
inline constexpr std::uint32_t kCmdMarkSumUp = 33155;
inline constexpr std::uint32_t kCmdHumanReport = 33044;
inline constexpr std::uint32_t kCmdAnimalReport = 33163;
}  // namespace workspace_commands
