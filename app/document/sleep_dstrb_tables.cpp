/*
 * Keeps the document's sleep-disturbance tables: per-point recognition codes, respiration peak and
 * amplitude tables, ECG tables and the copies kept for undo and preview. Each Allocate method
 * first releases its table, then allocates zeroed storage only when the channel its role needs is
 * set, and reports a failure under the method's name. The range edits write a code over clamped
 * points and then clear the runs that touch the range, so the new range stands on its own. The
 * Save methods copy live tables aside. The Restore methods either rebuild a zeroed table and copy
 * back what fits (ECG, arousal) or copy back over the live table and drop the copy (respiration,
 * LM, snore).
 */
#include "app/document/sleep_dstrb_tables.h"

#include <algorithm>
#include <new>

namespace {

// A role is assigned when its field holds a channel index (none is -1).
bool IsSet(int channel) { return channel >= 0; }

// Copies what fits of a kept table back over a live one.
template <class T>
void CopyBack(const std::vector<T>& from, std::vector<T>& to) {
  // Only the shorter length is copied. A 10-point copy over an 8-point table writes 8 points, and
  // an empty copy leaves the table as it was.
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

// Clears the run of non-zero points directly before from and the one from `to` on.
// In the respiration table every point of the runs becomes 0; in the 0/1 tables
// only the points holding 1 are cleared and the others passed over.
void TrimNeighbours(std::vector<std::uint8_t>& t, int from, int to, int end, bool onlyOnes) {
  // Both walks stop at the first 0 or at the table end. In 0/1 mode a non-zero value other than 1
  // is left in place but does not stop the walk. The range is not walked, so it is never trimmed.
  for (int i = from - 1; i >= 0 && t[static_cast<std::size_t>(i)] != 0; --i)
    if (!onlyOnes || t[static_cast<std::size_t>(i)] == 1) t[static_cast<std::size_t>(i)] = 0;
  for (int i = to; i < end && t[static_cast<std::size_t>(i)] != 0; ++i)
    if (!onlyOnes || t[static_cast<std::size_t>(i)] == 1) t[static_cast<std::size_t>(i)] = 0;
}

// The edit's end: the recording's point count, never beyond the table.
int EditEnd(const std::vector<std::uint8_t>& t, int limit) {
  // Example: a limit of 1000 over an 800-point table gives 800, and a negative limit gives 0. The
  // result is never past the table, so every index below it can be read. The size is capped so the
  // cast to int cannot overflow.
  return std::clamp(limit, 0, static_cast<int>(std::min<std::size_t>(t.size(), 0x7fffffff)));
}

// Writes value over [from, to) and trims the neighbouring runs of a 0/1 table.
void MarkRange(std::vector<std::uint8_t>& t, std::uint8_t value, int from, int to, int limit) {
  // An absent table stands for "no events", so the edit is dropped.
  if (t.empty()) return;
  const int end = EditEnd(t, limit);
  from = std::clamp(from, 0, end);
  to = std::clamp(to, 0, end);
  for (int i = from; i < to; ++i) t[static_cast<std::size_t>(i)] = value;
  // Example: a table 1 1 0 1 1 marked with 1 over [2,3) becomes 0 0 1 0 0. Writing 0 trims the
  // neighbours in the same way.
  TrimNeighbours(t, from, to, end, true);
}

// A kept copy of a table; false when memory ran out (the copy is then empty).
template <class T>
bool Keep(const std::vector<T>& live, std::vector<T>& copy) {
  // The copy is emptied before the try, so a failing copy never leaves an older copy behind.
  std::vector<T>().swap(copy);
  if (live.empty()) return true;
  try {
    // A bad_alloc from this check is caught like one from the copy, and the copy then stays empty.
    tablemem::CheckAllocationPolicy();
    copy = live;
    return true;
  } catch (const std::bad_alloc&) {
    std::vector<T>().swap(copy);
    return false;
  }
}
}  // namespace

void SleepDstrbTables::Report(const char* method) const {
  // With no reporter set, failures are silent and the table simply stays absent.
  if (report_) report_(method);
}

void SleepDstrbTables::AllocBytes(std::vector<std::uint8_t>& table, bool channelSet, int count,
                                  const char* method) {
  // Releasing first means a skipped or failed allocation leaves the table empty, which readers
  // take as no events.
  Release(table);
  if (!channelSet) return;
  if (!tablemem::AllocZeroed(table, tablemem::Count(count))) Report(method);
}

void SleepDstrbTables::AllocPeaks(RespPeakTable& table, bool channelSet, int count, const char* method) {
  Release(table);
  if (!channelSet) return;
  if (!tablemem::AllocZeroed(table.entries, tablemem::Count(count))) {
    Report(method);
    return;
  }
  // The count is stored only when entries were made, so count stays 0 for an absent table.
  table.count = table.entries.empty() ? 0 : count;
}

void SleepDstrbTables::AllocateRespRcgnz(const SleepDstrbChannels& ch, int count) {
  AllocBytes(respRcgnz_, IsSet(ch.airFlow), count, "CQLM2_AnalyzerDoc::AllocateRespRcgnz");
}
void SleepDstrbTables::AllocateAirFlow(const SleepDstrbChannels& ch, int count) {
  AllocBytes(airFlow_, IsSet(ch.airFlow), count, "CQLM2_AnalyzerDoc::AllocateAirFlow");
}
void SleepDstrbTables::AllocateRespC(const SleepDstrbChannels& ch, int count) {
  AllocBytes(respC_, IsSet(ch.chest), count, "CQLM2_AnalyzerDoc::AllocateRespC");
}
void SleepDstrbTables::AllocateRespA(const SleepDstrbChannels& ch, int count) {
  AllocBytes(respA_, IsSet(ch.abdomen), count, "CQLM2_AnalyzerDoc::AllocateRespA");
}
void SleepDstrbTables::AllocateAirFlowPeakTopTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(airFlowTop_, IsSet(ch.airFlow), count, "CQLM2_AnalyzerDoc::AllocateAirFlowPeakTopTbl");
}
void SleepDstrbTables::AllocateAirFlowPeakBottomTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(airFlowBottom_, IsSet(ch.airFlow), count, "CQLM2_AnalyzerDoc::AllocateAirFlowPeakBottomTbl");
}
void SleepDstrbTables::AllocateRespCPeakTopTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(respCTop_, IsSet(ch.chest), count, "CQLM2_AnalyzerDoc::AllocateRespCPeakTopTbl");
}
void SleepDstrbTables::AllocateRespCPeakBottomTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(respCBottom_, IsSet(ch.chest), count, "CQLM2_AnalyzerDoc::AllocateRespCPeakBottomTbl");
}
void SleepDstrbTables::AllocateRespAPeakTopTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(respATop_, IsSet(ch.abdomen), count, "CQLM2_AnalyzerDoc::AllocateRespAPeakTopTbl");
}
void SleepDstrbTables::AllocateRespAPeakBottomTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(respABottom_, IsSet(ch.abdomen), count, "CQLM2_AnalyzerDoc::AllocateRespAPeakBottomTbl");
}
void SleepDstrbTables::AllocateAirFlowPPAmpTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(airFlowPPAmp_, IsSet(ch.airFlow), count, "CQLM2_AnalyzerDoc::AllocateAirFlowPPAmpTbl");
}
void SleepDstrbTables::AllocateRespCPPAmpTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(respCPPAmp_, IsSet(ch.chest), count, "CQLM2_AnalyzerDoc::AllocateRespCPPAmpTbl");
}
void SleepDstrbTables::AllocateRespAPPAmpTbl(const SleepDstrbChannels& ch, int count) {
  AllocPeaks(respAPPAmp_, IsSet(ch.abdomen), count, "CQLM2_AnalyzerDoc::AllocateRespAPPAmpTbl");
}
void SleepDstrbTables::AllocateLMRcgnz(const SleepDstrbChannels& ch, int count) {
  AllocBytes(lmRcgnz_, IsSet(ch.lmLeft), count, "CQLM2_AnalyzerDoc::AllocateLMRcgnz");
}
void SleepDstrbTables::AllocateLMLeft(const SleepDstrbChannels& ch, int count) {
  AllocBytes(lmLeft_, IsSet(ch.lmLeft), count, "CQLM2_AnalyzerDoc::AllocateLMLeft");
}
void SleepDstrbTables::AllocateLMRight(const SleepDstrbChannels& ch, int count) {
  AllocBytes(lmRight_, IsSet(ch.lmRight), count, "CQLM2_AnalyzerDoc::AllocateLMRight");
}
void SleepDstrbTables::AllocateLMBoth(const SleepDstrbChannels& ch, int count) {
  // The combined table needs only one of the two leg channels.
  AllocBytes(lmBoth_, IsSet(ch.lmLeft) || IsSet(ch.lmRight), count, "CQLM2_AnalyzerDoc::AllocateLMBoth");
}
void SleepDstrbTables::AllocateSnore(const SleepDstrbChannels& ch, int count) {
  AllocBytes(snore_, IsSet(ch.snore), count, "CQLM2_AnalyzerDoc::AllocateSnore");
}
void SleepDstrbTables::AllocateArousalPeakNum(const SleepDstrbChannels& ch, int count) {
  AllocBytes(arousalPeakNum_, IsSet(ch.arousal), count, "CQLM2_AnalyzerDoc::AllocateArousalPeakNum");
}
void SleepDstrbTables::AllocateArousalRecognize(const SleepDstrbChannels& ch, int count) {
  AllocBytes(arousalRecognize_, IsSet(ch.arousal), count, "CQLM2_AnalyzerDoc::AllocateArousalRecognize");
}

void SleepDstrbTables::AllocateArousalTables(const SleepDstrbChannels& ch, int count) {
  // Both tables get the same count, so their points line up.
  if (!IsSet(ch.arousal)) return;
  AllocateArousalPeakNum(ch, count);
  AllocateArousalRecognize(ch, count);
}

void SleepDstrbTables::FreeArousalTables() {
  FreeArousalPeakNum();
  FreeArousalRecognize();
}

void SleepDstrbTables::AllocateECGRcgnz(const SleepDstrbChannels& ch, int epochCount, int epochSeconds) {
  Release(ecgRcgnz_);
  if (!IsSet(ch.ecg)) return;
  // Example: 960 epochs of 30 s gives 960 x 30 x 20 = 576000 positions.
  if (!tablemem::AllocZeroed(ecgRcgnz_.positions,
                             tablemem::Count(epochCount, epochSeconds, kEcgPositionsPerSecond)))
    Report("CQLM2_AnalyzerDoc::AllocateECGRcgnz");
}

void SleepDstrbTables::AllocateECGLFHF(const SleepDstrbChannels& ch, int epochCount) {
  FreeECGLFHF();
  if (!IsSet(ch.ecg)) return;
  if (!tablemem::AllocZeroed(ecgLFHF_, tablemem::Count(epochCount))) {
    Report("CQLM2_AnalyzerDoc::AllocateECGLFHF");
    return;
  }
  // One byte beside each interval, and the causes beside it; without them no epoch is called
  // doubtful.
  try {
    // These are sized from the R-R table itself, so each of them has one entry per epoch of it. If
    // either fails, both are released while the R-R table stays, and then no epoch is marked
    // doubtful.
    ecgDoubtful_.assign(ecgLFHF_.size(), 0);
    ecgDoubtCauses_.assign(ecgLFHF_.size(), EcgEpochDoubt{});
  } catch (const std::bad_alloc&) {
    Release(ecgDoubtful_);
    Release(ecgDoubtCauses_);
  }
}

std::vector<EcgEpochDoubt>& SleepDstrbTables::ECGDoubtCauses() {
  // The causes are rebuilt whenever the doubtful table was sized elsewhere. Any slow-rate entries
  // from before are cleared, because they belong to the earlier run. If the causes cannot be made,
  // both tables are emptied so they stay the same length.
  if (ecgDoubtCauses_.size() != ecgDoubtful_.size()) {
    ecgSlowUntold_.clear();
    try {
      ecgDoubtCauses_.assign(ecgDoubtful_.size(), EcgEpochDoubt{});
    } catch (const std::bad_alloc&) {
      Release(ecgDoubtCauses_);
      Release(ecgDoubtful_);
    }
  }
  return ecgDoubtCauses_;
}

void SleepDstrbTables::AllocateECGTables(const SleepDstrbChannels& ch, int epochCount, int epochSeconds) {
  AllocateECGRcgnz(ch, epochCount, epochSeconds);
  AllocateECGLFHF(ch, epochCount);
}

void SleepDstrbTables::FreeECGTables() {
  FreeECGRcgnz();
  FreeECGLFHF();
}

void SleepDstrbTables::AllocateRcgnzSleepDstrbECGLFHF(const SleepDstrbChannels& ch, int epochCount,
                                                      int seconds, int ecgIntervalSeconds) {
  FreeRcgnzSleepDstrbECGLFHF();
  if (!IsSet(ch.ecg)) return;
  // A zero interval would divide by zero: no block then.
  const long long count =
      ecgIntervalSeconds > 0 ? static_cast<long long>(epochCount) * seconds / ecgIntervalSeconds : 0;
  // Either both blocks exist or neither does. Count is set only after both succeed.
  if (!tablemem::AllocZeroed(ecgLF_, tablemem::Count(count)) ||
      !tablemem::AllocZeroed(ecgHF_, tablemem::Count(count))) {
    FreeRcgnzSleepDstrbECGLFHF();
    Report("CQLM2_AnalyzerDoc::AllocateRcgnzSleepDstrbECGLFHF");
    return;
  }
  ecgLFHFCount_ = count > 0 ? static_cast<std::int32_t>(count) : 0;
}

void SleepDstrbTables::FreeRcgnzSleepDstrbECGLFHF() {
  Release(ecgLF_);
  Release(ecgHF_);
  ecgLFHFCount_ = 0;
}

void SleepDstrbTables::AllocateArousalPageTbl(const SleepDstrbChannels& ch, int epochSeconds, int pageSeconds) {
  FreeArousalPageTbl();
  if (!IsSet(ch.arousal) || epochSeconds <= 0 || pageSeconds < 0) return;
  // Example: 30-s epochs and a 60-s page give 300 x 2 x 255 = 153000 entries. pageSeconds /
  // epochSeconds is integer division, so a 45-s page counts as one epoch.
  const double perEpoch = static_cast<double>(epochSeconds) / 0.1;
  const double entries = perEpoch * static_cast<double>(pageSeconds / epochSeconds) * kArousalPeaksPerPoint;
  if (!arousalPage_.Reset(static_cast<std::size_t>(entries))) Report("CQLM2_AnalyzerDoc::AllocateArousalPageTbl");
}

void SleepDstrbTables::FreeRespPeakTables() {
  FreeAirFlowPeakTopTbl();
  FreeAirFlowPeakBottomTbl();
  FreeRespCPeakTopTbl();
  FreeRespCPeakBottomTbl();
  FreeRespAPeakTopTbl();
  FreeRespAPeakBottomTbl();
  FreeAirFlowPPAmpTbl();
  FreeRespCPPAmpTbl();
  FreeRespAPPAmpTbl();
}

// The resp, LM and snore preview copies are left to FreePreviewCopies.
void SleepDstrbTables::FreeRcgnzSleepDstrb() {
  FreeRespRcgnz();
  FreeAirFlow();
  FreeRespC();
  FreeRespA();
  FreeRespPeakTables();
  FreeLMRcgnz();
  FreeLMLeft();
  FreeLMRight();
  FreeLMBoth();
  FreeECGTables();
  FreeRcgnzSleepDstrbECGLFHF();
  FreeSnore();
  FreeArousalTables();
  FreeArousalRecognizeCopy();
  FreeArousalPeakNumCopy();
  FreeECGRcgnzCopy();
  FreeECGLFHFCopy();
}

// Only kinds 11 to 13 have peak tables. Any other kind gives nullptr, which the callers take as
// "nothing to do".
RespPeakTable* SleepDstrbTables::PeakTable(int kind, bool top) {
  switch (kind) {
    case kKindAirFlow: return top ? &airFlowTop_ : &airFlowBottom_;
    case kKindChest: return top ? &respCTop_ : &respCBottom_;
    case kKindAbdomen: return top ? &respATop_ : &respABottom_;
    default: return nullptr;
  }
}

void SleepDstrbTables::SetRespPeakTbl(int kind, int which, const RespPeakEntry* source) {
  // Any value of which other than 1 selects the bottom table.
  RespPeakTable* table = PeakTable(kind, which == 1);
  if (table == nullptr || source == nullptr) return;
  // The count stored at allocation bounds the copy, and a negative count copies nothing. The
  // source must hold at least that many entries.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(table->count, 0)), table->entries.size());
  std::copy_n(source, n, table->entries.begin());
}

double SleepDstrbTables::GetRprsntInterval(const SleepDstrbChannels& ch, int kind, int channel) {
  // Unassigned roles hold -1, so without this check a -1 channel would match every unset role.
  if (channel < 0) return 0.0;  // never matches an unassigned role
  if (kind >= 11 && kind <= 16) {
    if (channel == ch.airFlow || channel == ch.chest || channel == ch.abdomen || channel == ch.ecg) return 0.25;
  } else if (kind == 17) {
    if (channel == ch.spo2) return 0.5;
  } else if (kind == 18) {
    if (channel == ch.position) return 0.5;
  } else if (kind == 19) {
    if (channel == ch.cpap) return 0.25;
  } else if (kind == 20) {
    // The position check comes first, so a channel used for both position and a leg gives 0.5.
    if (channel == ch.position) return 0.5;
    if (channel == ch.lmLeft || channel == ch.lmRight) return 0.1;
  }
  return 0.0;
}

void SleepDstrbTables::SetRespEventRange(int kind, int from, int to, int limit) {
  // The change flag is set even when the kind is unknown or the table is absent.
  respChanged_ = 1;
  int code = -1;
  switch (kind) {
    case 0: code = kRespNone; break;
    case 1: code = kRespObstructive; break;
    case 2: code = kRespMixed; break;
    case 3: code = kRespCentral; break;
    case 10: code = kRespHypopnea; break;
    default: return;
  }
  // Example: 0 3 3 3 0 set to obstructive over [2,3) becomes 0 0 1 0 0. Every non-zero point in
  // the touching runs is cleared, whatever its code.
  if (respRcgnz_.empty()) return;
  const int end = EditEnd(respRcgnz_, limit);
  from = std::clamp(from, 0, end);
  to = std::clamp(to, 0, end);
  for (int i = from; i < to; ++i) respRcgnz_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(code);
  TrimNeighbours(respRcgnz_, from, to, end, false);
}

void SleepDstrbTables::SetLMEventRange(int kind, int from, int to, int limit) {
  lmChanged_ = 1;
  // Kinds 0 and 1 address the left leg, 2 and 3 the right, and 4 and 5 both. Even kinds mark, odd
  // kinds clear. Only the left and right tables are written here.
  const bool left = kind == 0 || kind == 1 || kind == 4 || kind == 5;
  const bool right = kind == 2 || kind == 3 || kind == 4 || kind == 5;
  const std::uint8_t value = (kind == 0 || kind == 2 || kind == 4) ? 1 : 0;
  if (left) MarkRange(lmLeft_, value, from, to, limit);
  if (right) MarkRange(lmRight_, value, from, to, limit);
}

void SleepDstrbTables::SetSnoreEventRange(int kind, int from, int to, int limit) {
  // Kind 6 marks snore and kind 7 clears it. Any other kind is ignored.
  if (kind == 6 || kind == 7) MarkRange(snore_, kind == 6 ? 1 : 0, from, to, limit);
}

void SleepDstrbTables::SetArousalEventRange(int kind, int from, int to, int limit) {
  // Kind 8 marks arousal and kind 9 clears it.
  if (kind == 8 || kind == 9) MarkRange(arousalRecognize_, kind == 8 ? 1 : 0, from, to, limit);
}

// --- undo copies

void SleepDstrbTables::SaveECGRcgnz() {
  FreeECGRcgnzCopy();
  // With no live table, the copy stays empty and HasECGRcgnzCopy reports false.
  if (!ecgRcgnz_.Exists()) return;
  try {
    tablemem::CheckAllocationPolicy();
    ecgRcgnzCopy_.positions = ecgRcgnz_.positions;
    ecgRcgnzCopy_.count = ecgRcgnz_.count;
  } catch (const std::bad_alloc&) {
    FreeECGRcgnzCopy();
    Report("CQLM2_AnalyzerDoc::SaveECGRcgnz");
  }
}

void SleepDstrbTables::FreeECGRcgnzCopy() { Release(ecgRcgnzCopy_); }

void SleepDstrbTables::RestoreECGRcgnz(const SleepDstrbChannels& ch, int epochCount, int epochSeconds) {
  // Reallocating releases the live table, which gives it a new making number. The restored list
  // therefore never matches data kept for the one it replaced.
  AllocateECGRcgnz(ch, epochCount, epochSeconds);
  if (!ecgRcgnzCopy_.Exists() || !ecgRcgnz_.Exists()) return;
  // The positions are copied only when both tables exist. Otherwise the table stays zeroed or
  // absent.
  CopyBack(ecgRcgnzCopy_.positions, ecgRcgnz_.positions);
  ecgRcgnz_.count = ecgRcgnzCopy_.count;
}

void SleepDstrbTables::SaveECGLFHF() {
  // A failed R-R copy is reported, but the doubtful data is still kept below.
  if (!Keep(ecgLFHF_, ecgLFHFCopy_)) Report("CQLM2_AnalyzerDoc::SaveECGLFHF");
  // The doubtful epochs are kept with their causes, or not at all.
  try {
    ecgDoubtfulCopy_ = ecgDoubtful_;
    // This call can resize the causes and clear the slow-rate list. The slow-rate list is
    // therefore copied after it, so the kept list matches the kept causes.
    ecgDoubtCausesCopy_ = ECGDoubtCauses();
    ecgSlowUntoldCopy_ = ecgSlowUntold_;
  } catch (const std::bad_alloc&) {
    Release(ecgDoubtfulCopy_);
    Release(ecgDoubtCausesCopy_);
    Release(ecgSlowUntoldCopy_);
  }
}

void SleepDstrbTables::FreeECGLFHFCopy() {
  Release(ecgLFHFCopy_);
  Release(ecgDoubtfulCopy_);
  Release(ecgDoubtCausesCopy_);
  Release(ecgSlowUntoldCopy_);
}

void SleepDstrbTables::RestoreECGLFHF(const SleepDstrbChannels& ch, int epochCount) {
  // This rebuilds zeroed tables and an empty slow-rate list before anything is copied back.
  AllocateECGLFHF(ch, epochCount);
  CopyBack(ecgLFHFCopy_, ecgLFHF_);
  CopyBack(ecgDoubtfulCopy_, ecgDoubtful_);
  CopyBack(ecgDoubtCausesCopy_, ecgDoubtCauses_);
  try {
    // Only epochs inside the rebuilt doubtful table are kept. If that table could not be made, no
    // slow-rate entry comes back.
    for (long long at : ecgSlowUntoldCopy_)
      if (at >= 0 && static_cast<std::size_t>(at) < ecgDoubtful_.size()) ecgSlowUntold_.push_back(at);
  } catch (const std::bad_alloc&) {
    Release(ecgSlowUntold_);
  }
}

void SleepDstrbTables::SaveArousalPeakNum() {
  if (!Keep(arousalPeakNum_, arousalPeakNumCopy_)) Report("CQLM2_AnalyzerDoc::SaveArousalPeakNum");
}

void SleepDstrbTables::FreeArousalPeakNumCopy() { Release(arousalPeakNumCopy_); }

void SleepDstrbTables::RestoreArousalPeakNum(const SleepDstrbChannels& ch, int count) {
  // With no copy kept, the restored table is left all zeros. The copy is not freed here.
  AllocateArousalPeakNum(ch, count);
  CopyBack(arousalPeakNumCopy_, arousalPeakNum_);
}

void SleepDstrbTables::SaveArousalRecognize() {
  if (!Keep(arousalRecognize_, arousalRecognizeCopy_)) Report("CQLM2_AnalyzerDoc::SaveArousalRecognize");
}

void SleepDstrbTables::FreeArousalRecognizeCopy() { Release(arousalRecognizeCopy_); }

void SleepDstrbTables::RestoreArousalRecognize(const SleepDstrbChannels& ch, int count) {
  AllocateArousalRecognize(ch, count);
  CopyBack(arousalRecognizeCopy_, arousalRecognize_);
}

void SleepDstrbTables::SaveRespRcgnz() {
  // The && stops at the first failure. All four copies are then freed, so a partial set is never
  // restored.
  bool ok = Keep(respRcgnz_, respRcgnzCopy_) && Keep(airFlow_, airFlowCopy_) && Keep(respC_, respCCopy_) &&
            Keep(respA_, respACopy_);
  if (!ok) {
    FreeRespCopies();
    Report("CQLM2_AnalyzerDoc::SaveRespRcgnz");
  }
}

void SleepDstrbTables::RestoreRespRcgnz() {
  // The copies are freed after use, so a second restore changes nothing.
  CopyBack(respRcgnzCopy_, respRcgnz_);
  CopyBack(airFlowCopy_, airFlow_);
  CopyBack(respCCopy_, respC_);
  CopyBack(respACopy_, respA_);
  FreeRespCopies();
}

void SleepDstrbTables::SaveLMRcgnz() {
  // As with respiration, the four LM copies are kept together or not at all.
  bool ok = Keep(lmRcgnz_, lmRcgnzCopy_) && Keep(lmLeft_, lmLeftCopy_) && Keep(lmRight_, lmRightCopy_) &&
            Keep(lmBoth_, lmBothCopy_);
  if (!ok) {
    FreeLMCopies();
    Report("CQLM2_AnalyzerDoc::SaveLMRcgnz");
  }
}

void SleepDstrbTables::RestoreLMRcgnz() {
  CopyBack(lmRcgnzCopy_, lmRcgnz_);
  CopyBack(lmLeftCopy_, lmLeft_);
  CopyBack(lmRightCopy_, lmRight_);
  CopyBack(lmBothCopy_, lmBoth_);
  FreeLMCopies();
}

void SleepDstrbTables::SaveSnoreRcgnz() {
  if (!Keep(snore_, snoreCopy_)) Report("CQLM2_AnalyzerDoc::SaveSnoreRcgnz");
}

void SleepDstrbTables::RestoreSnoreRcgnz() {
  // The copy is dropped after it is put back, as with the respiration and LM copies.
  CopyBack(snoreCopy_, snore_);
  Release(snoreCopy_);
}

void SleepDstrbTables::FreePreviewCopies() {
  // The copies are dropped without being put back, which keeps the live edits.
  FreeRespCopies();
  FreeLMCopies();
  Release(snoreCopy_);
}

void SleepDstrbTables::FreeRespCopies() {
  Release(respRcgnzCopy_);
  Release(airFlowCopy_);
  Release(respCCopy_);
  Release(respACopy_);
}

void SleepDstrbTables::FreeLMCopies() {
  Release(lmRcgnzCopy_);
  Release(lmLeftCopy_);
  Release(lmRightCopy_);
  Release(lmBothCopy_);
}
