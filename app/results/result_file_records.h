#pragma once
// What the writer and the reader of a result analysis file share: the stored channel fields that
// decide which sections a file holds, the values per epoch of its tables and lists, the channel
// processing record, the recording-information area, and the texts of their messages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/document/byte_image.h"
#include "app/document/ch_info.h"
#include "app/document/epoch_parameter.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/results/result_file_layout.h"
#include "platform/ui/messages.h"

namespace rafrec {

// The answers and styles of the message boxes the writer and the reader show.
using ui::IDCANCEL;
using ui::IDNO;
using ui::IDOK;
using ui::IDYES;
using ui::MB_DEFBUTTON2;
using ui::MB_ICONEXCLAMATION;
using ui::MB_ICONHAND;
using ui::MB_ICONQUESTION;
using ui::MB_OK;
using ui::MB_OKCANCEL;
using ui::MB_YESNO;

// A string-table text; the same after the name of the failed step.
std::string Text(std::uint32_t id);
std::string Failure(const char* method, std::uint32_t id);
// Replaces the %s placeholders of a string-table text in order.
std::string Format(std::string text, std::initializer_list<std::string_view> args);

// ---- channel fields of the stored sleep-disturbance block ------------------------------

// Absolute offsets in the information block of the channel fields that decide which
// sections a file holds.
namespace sdo {
constexpr std::size_t kAirFlow = raf::kInfoSleepDstrb + 40;
constexpr std::size_t kChest = raf::kInfoSleepDstrb + 104;
constexpr std::size_t kAbdomen = raf::kInfoSleepDstrb + 168;
constexpr std::size_t kSpO2 = raf::kInfoSleepDstrb + 232;
constexpr std::size_t kCpap = raf::kInfoSleepDstrb + 248;
constexpr std::size_t kSnore = raf::kInfoSleepDstrb + 256;
constexpr std::size_t kLegLeft = raf::kInfoSleepDstrb + 288;
constexpr std::size_t kLegRight = raf::kInfoSleepDstrb + 320;
constexpr std::size_t kEcg = raf::kInfoSleepDstrb + 376;
constexpr std::size_t kPosition = raf::kInfoSleepDstrb + 456;
constexpr std::size_t kArousal = raf::kInfoSleepDstrb + 656;
}  // namespace sdo

// The stored channel fields, as the layout reads them.
struct StoredChannels {
  std::int32_t airFlow, chest, abdomen, spo2, cpap, snore, legLeft, legRight, ecg, position, arousal;

  static StoredChannels From(bytes::CSpan info) {
    auto g = [&](std::size_t off) { return bytes::Get<std::int32_t>(info, off); };
    return {g(sdo::kAirFlow), g(sdo::kChest),    g(sdo::kAbdomen), g(sdo::kSpO2),     g(sdo::kCpap),
            g(sdo::kSnore),   g(sdo::kLegLeft),  g(sdo::kLegRight), g(sdo::kEcg),     g(sdo::kPosition),
            g(sdo::kArousal)};
  }
  // Channel field of a representative-value slot.
  std::int32_t Slot(int slot) const {
    switch (slot) {
      case kRprsntAirFlow: return airFlow;
      case kRprsntRespC: return chest;
      case kRprsntRespA: return abdomen;
      case kRprsntLMLeft: return legLeft;
      case kRprsntLMRight: return legRight;
      case kRprsntECG: return ecg;
      case kRprsntSpO2: return spo2;
      case kRprsntCPAP: return cpap;
      case kRprsntPosition: return position;
      default: return snore;
    }
  }
  SleepDstrbChannels Tables() const {
    SleepDstrbChannels c;
    c.airFlow = airFlow;
    c.chest = chest;
    c.abdomen = abdomen;
    c.lmLeft = legLeft;
    c.lmRight = legRight;
    c.ecg = ecg;
    c.spo2 = spo2;
    c.position = position;
    c.cpap = cpap;
    c.snore = snore;
    c.arousal = arousal;
    return c;
  }
};

// Values per epoch of the tables and lists over the range.
struct PerEpoch {
  int r, l, sn, a, marks, seconds;
  explicit PerEpoch(int e)
      : r(LyrEpochParameter::GetRprsntNumResp(e)),
        l(LyrEpochParameter::GetRprsntNumLM(e)),
        sn(LyrEpochParameter::GetRprsntNumSnore(e)),
        a(LyrEpochParameter::GetRprsntNumArousal(e)),
        marks(10 * e),
        seconds(e) {}
};

void StoreProcessingRecord(const LyrChInfo& ch, bytes::Span b, std::size_t off);
void LoadProcessingRecord(bytes::CSpan b, std::size_t off, LyrChInfo& ch);
// The processing fields of a channel record back to their defaults.
void DefaultProcessing(LyrChInfo& ch);
void StoreRecordInfo(const LyrRecordInfo& r, bytes::Span b, std::size_t off);
void LoadRecordInfo(bytes::CSpan b, std::size_t off, LyrRecordInfo& r);
// Calendar date-time plus seconds, normalised (no time zone is involved).
std::array<std::uint16_t, 6> AddSeconds(const std::array<std::uint16_t, 7>& start, std::int64_t seconds);

}  // namespace rafrec
