/*
 * Window-free helpers used by the shared dialogs. They pick the stage codes a list offers and trim
 * a channel selection to one sampling rate. They parse an epoch number and map wait times to radio
 * ids and back. They scale progress values into 16 bits and find the fastest channel. None of them
 * keeps state.
 */
#include "app/widgets/shared_dialog_rules.h"

#include <cctype>
#include <string>

#include "app/document/ch_info.h"

std::vector<int> OfferedStageCodes(int stageType, int freeStageCount) {
  std::vector<int> codes;
  switch (stageType) {
    // Each higher stage type drops one more code (6, then 4, then 5); any other type, negatives
    // included, gets the shortest list.
    case 0: codes = {1, 2, 3, 4, 5, 6, 7}; break;
    case 1: codes = {1, 2, 3, 4, 5, 7}; break;
    case 2: codes = {1, 2, 3, 5, 7}; break;
    default: codes = {1, 2, 3, 7}; break;
  }
  // Free stages add codes 8, 9 and 10 in turn; a count of 2 adds 8 and 9, and counts above 3 still
  // add only three.
  for (int f = 1; f <= 3; ++f) {
    if (freeStageCount >= f) codes.push_back(7 + f);
  }
  return codes;
}

std::vector<int> KeepFirstSelectedRate(const std::vector<int>& selected, const std::vector<std::int32_t>& rates) {
  std::vector<int> out;
  if (selected.empty()) return out;
  const int first = selected.front();
  // An out-of-range first row empties the result even if other rows are valid. Example: rates
  // {250, 500, 250, 250, 500} with selection {1, 3, 4} takes rate 500 and keeps {1, 4}.
  if (first < 0 || first >= static_cast<int>(rates.size())) return out;
  const std::int32_t rate = rates[static_cast<std::size_t>(first)];
  for (int row : selected) {
    if (row >= 0 && row < static_cast<int>(rates.size()) && rates[static_cast<std::size_t>(row)] == rate) {
      out.push_back(row);
    }
  }
  return out;
}

std::optional<std::int32_t> ParseJumpEpoch(std::string_view text, std::int32_t epochCount) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long long v = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    digits = true;
    // Accumulation stops once v reaches 10^10, so long long cannot overflow; such values lie
    // beyond any int32 epochCount.
    if (v < 10'000'000'000LL) v = v * 10 + (text[i] - '0');
    ++i;
  }
  if (negative) v = -v;
  if (!digits) v = 0;  // unreadable text counts as 0, as the system's number reading does
  // Example: " 12abc" with 100 epochs gives 12; "-0" gives 0. An epochCount of 0 or less rejects
  // everything.
  if (v < 0 || v >= epochCount) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

int WaitTimeRadioOf(std::int32_t seconds) {
  switch (seconds) {
    case 0: return IDC_WAIT_NONSTOP;
    case 1: return IDC_WAIT_1SEC;
    case 2: return IDC_WAIT_2SEC;
    case 5: return IDC_WAIT_5SEC;
    // Unlisted times, such as 3, select the Free radio.
    default: return IDC_WAIT_FREE;
  }
}

std::int32_t WaitTimeOf(int radio, std::int64_t freeSeconds) {
  switch (radio) {
    case IDC_WAIT_NONSTOP: return 0;
    case IDC_WAIT_1SEC: return 1;
    case IDC_WAIT_2SEC: return 2;
    case IDC_WAIT_5SEC: return 5;
    default:
      // The dialog refuses a time out of the stored limit; held to it here as well.
      if (freeSeconds < 0) return 0;
      if (freeSeconds > 3600) return 3600;
      return static_cast<std::int32_t>(freeSeconds);
  }
}

std::uint32_t ProgressScale::Shown(std::uint32_t v) const {
  // Ranges up to 0xFFFF show values as they are, capped at 0xFFFF. Otherwise, for example, high
  // 200000 and v 100000 give 6553500000 / 200000 = 32767.
  if (high <= 0xFFFF) return v > 0xFFFF ? 0xFFFF : v;
  const std::uint64_t s = static_cast<std::uint64_t>(v) * 0xFFFF / high;
  return static_cast<std::uint32_t>(s > 0xFFFF ? 0xFFFF : s);
}

ChannelRate FastestChannel(const LyrChInfo* channels, int count, bool shownOnly) {
  ChannelRate best;
  for (int i = 0; i < count; ++i) {
    const LyrChInfo& ch = channels[i];
    if (shownOnly && !(ch.show != 0 && ch.displayTypeWords[0] != 0)) continue;
    // Non-positive rates are skipped; the comparison is strict, so a tie keeps the earlier
    // channel.
    if (ch.rate > 0 && static_cast<std::uint32_t>(ch.rate) > best.rate) {
      best.rate = static_cast<std::uint32_t>(ch.rate);
      // The index is narrowed to 16 bits.
      best.channel = static_cast<std::int16_t>(i);
    }
  }
  return best;
}
