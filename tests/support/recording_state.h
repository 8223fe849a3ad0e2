#pragma once
// What work that lets events through keeps of the open recording, as the text the walk of
// tests/support/work_command_walk.h compares before and after each mouse action: the
// recording's path, its stages, marks, events and channel settings, and the page's place
// where the work owns it. Each part is "name: value"; the parts are joined by "; ".
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/document/ch_info.h"
#include "app/document/qlm2_analyzer_doc.h"

namespace workwalk {

inline std::string RecordingState(CQLM2_AnalyzerDoc& doc, bool withPlace = false) {
  const auto hex = [](std::size_t h) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i, h >>= 4) out.insert(out.begin(), digits[h & 15]);
    return out;
  };
  std::size_t stages = 0, marks = 0, events = 0, channels = 0;
  const auto mix = [](std::size_t& h, std::size_t v) { h = h * 1000003u ^ v; };
  for (int e = 0; e < doc.EpochTables.EpochCount(); ++e)
    for (int slot = 0; slot < 3; ++slot) mix(stages, doc.EpochTables.GetStage(0, e, slot));
  for (int type = 0; type < kMarkTypeCount; ++type)
    if (const std::uint8_t* flags = doc.Marks.Flags(type))
      for (int i = 0; i < doc.Marks.FlagLength(); ++i) mix(marks, flags[i]);
  for (const auto& ev : doc.Events) {
    mix(events, static_cast<std::size_t>(ev.type));
    mix(events, static_cast<std::size_t>(ev.position));
  }
  std::uint8_t record[kChannelSettingsSize];
  for (const LyrChInfo& ch : doc.ChInfo) {
    StoreChannelSettings(ch, record);
    for (const std::uint8_t b : record) mix(channels, b);
  }
  std::string out = "recording: " + doc.GetPathName() + "; stages: " + hex(stages) + "; marks: " + hex(marks) +
                    "; events: " + std::to_string(doc.Events.size()) + " " + hex(events) +
                    "; channel settings: " + hex(channels);
  if (withPlace)
    out += "; epoch: " + std::to_string(doc.CurrentEpoch) + "; page: " + std::to_string(doc.CurrentPage) +
           "; screened to: " + std::to_string(doc.PageEndEpoch);
  return out;
}

}  // namespace workwalk
