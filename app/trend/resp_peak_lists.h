#pragma once
// The respiration amplitude lists that the trend graphs read, as the document's tables hold them.
#include <span>

#include "app/document/sleep_dstrb_tables.h"

class CQLM2_AnalyzerDoc;

namespace trendresp {

// The amplitude list of a respiration category (14 air flow, 15 chest, 16 abdomen).
const RespPeakTable* RespList(CQLM2_AnalyzerDoc& doc, int category);

// The entries of a list that hold values.
std::span<const RespPeakEntry> Entries(const RespPeakTable& table);

}  // namespace trendresp
