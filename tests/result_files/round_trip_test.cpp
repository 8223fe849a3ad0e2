/*
 * Round-trip and layout tests for result files: each test builds a TinyDoc, writes it with
 * WriteResultFile, then either reopens it into a fresh document with OpenResultProcess or reads
 * raw bytes at fixed offsets. Image, U32 and HexOf turn blocks and file bytes into comparable
 * values, and ExpectSameResults checks every section a whole-recording file carries back. Several
 * tests patch saved bytes with PutFile to build older versions, a foreign file or edited memos
 * before reopening. The tests that change the global TrendItem table or the thread locale put them
 * back before they end.
 */
#include <cstring>

#include "app/document/byte_image.h"
#include "app/results/result_file_layout.h"
#include "app/results/result_strings.h"
#include "platform/system/locale.h"
#include "raf_fixture.h"

namespace {

template <class Block>
std::vector<std::uint8_t> Image(const Block& b) {
  // Serialises the block into a buffer of exactly its stored size, so two parameter blocks compare
  // equal only when their stored bytes match.
  std::vector<std::uint8_t> v(Block::kSize);
  b.Store(std::span<std::uint8_t, Block::kSize>(v.data(), Block::kSize));
  return v;
}

std::uint32_t U32(const std::vector<std::uint8_t>& f, std::size_t at) {
  // Reads a 32-bit unsigned value at byte offset at, the same bytes accessor used for the other
  // field types.
  return bytes::Get<std::uint32_t>(f, at);
}

// Compares everything a whole-recording result file carries back.
void ExpectSameResults(TinyDoc& a, TinyDoc& b) {
  // The first document sets the expected counts; the ASSERT on b's epoch count stops the loops
  // before they index past b's epochs.
  const int d = a.Epochs();
  ASSERT_EQ(b.epochs.EpochCount(), d);
  for (int ep = 0; ep < d; ++ep) {
    EXPECT_EQ(std::memcmp(a.epochs.Record(ep), b.epochs.Record(ep), kEpochRecBytes), 0) << ep;
    for (int k = 0; k < kBandEntries; ++k)
      for (int j = 0; j < a.epochs.BandChCount(); ++j)
        EXPECT_EQ(a.epochs.BandValues(ep, k)[j], b.epochs.BandValues(ep, k)[j]);
    for (int kind : {kChMin, kChMax, kChMean, kChAbsMax, kChIntegral, kChCoefVariation})
      for (int c = 0; c < a.record.channelCount; ++c) EXPECT_EQ(a.epochs.ChValues(ep, kind)[c], b.epochs.ChValues(ep, kind)[c]);
    for (int c = 0; c < a.record.channelCount; ++c) EXPECT_EQ(a.epochs.ChCrossCount(ep)[c], b.epochs.ChCrossCount(ep)[c]);
    // Representative slots may be absent; both documents must agree on absence before the
    // contents, sized by a's count for that slot, are compared.
    for (int s = 0; s < kRprsntSlotCount; ++s) {
      ASSERT_EQ(a.epochs.Rprsnt(s, ep) == nullptr, b.epochs.Rprsnt(s, ep) == nullptr) << s;
      if (a.epochs.Rprsnt(s, ep)) {
        EXPECT_EQ(std::memcmp(a.epochs.Rprsnt(s, ep), b.epochs.Rprsnt(s, ep), sizeof(float) * a.epochs.RprsntCount(s)), 0);
      }
    }
  }
  auto& ra = a.recognition;
  auto& rb = b.recognition;
  EXPECT_EQ(ra.RespRcgnz(), rb.RespRcgnz());
  EXPECT_EQ(ra.AirFlow(), rb.AirFlow());
  EXPECT_EQ(ra.LMRcgnz(), rb.LMRcgnz());
  EXPECT_EQ(ra.LMLeft(), rb.LMLeft());
  EXPECT_EQ(ra.LMBoth(), rb.LMBoth());
  EXPECT_EQ(ra.Snore(), rb.Snore());
  EXPECT_EQ(ra.ArousalPeakNum(), rb.ArousalPeakNum());
  EXPECT_EQ(ra.ArousalRecognize(), rb.ArousalRecognize());
  EXPECT_EQ(ra.ECGRcgnz().count, rb.ECGRcgnz().count);
  EXPECT_EQ(ra.ECGRcgnz().positions, rb.ECGRcgnz().positions);
  EXPECT_EQ(ra.ECGLFHF(), rb.ECGLFHF());
  // Flag length is checked before each memcmp so it never reads past b's flags; start and end
  // lists are compared over the whole capacity, not only the used count, so unused slots must
  // match too.
  for (int t = 0; t < kMarkTypeCount; ++t) {
    ASSERT_EQ(a.marks.FlagLength(), b.marks.FlagLength());
    EXPECT_EQ(std::memcmp(a.marks.Flags(t), b.marks.Flags(t), static_cast<std::size_t>(a.marks.FlagLength())), 0);
    EXPECT_EQ(a.marks.Count(t), b.marks.Count(t));
    EXPECT_EQ(std::memcmp(a.marks.Start(t), b.marks.Start(t), sizeof(float) * a.marks.Capacity()), 0);
    EXPECT_EQ(std::memcmp(a.marks.End(t), b.marks.End(t), sizeof(float) * a.marks.Capacity()), 0);
  }
  EXPECT_EQ(Image(a.params.stageType), Image(b.params.stageType));
  EXPECT_EQ(Image(a.params.chDispScale), Image(b.params.chDispScale));
  EXPECT_EQ(Image(a.params.chDispMode), Image(b.params.chDispMode));
  EXPECT_EQ(Image(a.params.fftBand), Image(b.params.fftBand));
  EXPECT_EQ(Image(a.params.sleepDstrb), Image(b.params.sleepDstrb));
  EXPECT_EQ(Image(a.params.waveForm), Image(b.params.waveForm));
  EXPECT_EQ(Image(a.params.logic), Image(b.params.logic));
  EXPECT_EQ(Image(a.params.logicOption), Image(b.params.logicOption));
  EXPECT_EQ(Image(a.params.markType), Image(b.params.markType));
  EXPECT_EQ(a.memos, b.memos);
  EXPECT_EQ(a.record.subjectName, b.record.subjectName);
  EXPECT_EQ(a.record.gender, b.record.gender);
  EXPECT_EQ(a.record.ageYears, b.record.ageYears);
  // Only free comment 3 is compared among the subject's free comments.
  EXPECT_EQ(a.record.freeComments[3].text, b.record.freeComments[3].text);
  EXPECT_EQ(a.lastScreened, b.lastScreened);
  // Filter and display settings are compared for every channel of the first document.
  for (int c = 0; c < a.record.channelCount; ++c) {
    const auto &x = a.channels[static_cast<std::size_t>(c)], &y = b.channels[static_cast<std::size_t>(c)];
    EXPECT_EQ(x.smoothingCount, y.smoothingCount);
    EXPECT_EQ(x.filterMode, y.filterMode);
    EXPECT_EQ(x.cut1Hz, y.cut1Hz);
    EXPECT_EQ(x.notch, y.notch);
    EXPECT_EQ(x.invert, y.invert);
    EXPECT_EQ(x.gain, y.gain);
    EXPECT_EQ(x.show, y.show);
  }
}

// Settings that differ from the defaults everywhere the file stores them.
void ChangeSettings(TinyDoc& t) {
  t.params.stageType.stageType = 0;
  t.params.chDispScale.entries[1].value = 77.0f;
  t.params.chDispMode.entries[0].mode = 3;
  t.params.waveForm.bands[0].channel = 1;
  t.params.logic.sets[0][0].stage = 4;
  t.params.logicOption.lastStageMode = 2;
  t.params.markType.items[2].name = "Snack";
  // Channel 1 carries the filter changes and channel 0 the hidden display, so the per-channel
  // records are checked at two indices.
  t.channels[1].filterMode = 2;
  t.channels[1].cut1Hz = 0.5;
  t.channels[1].notch = 1;
  t.channels[1].invert = 1;
  t.channels[1].gain = 2.5;
  t.channels[0].show = 0;
}

TEST_F(RafTest, SavedNightReopensIdentically) {
  const std::string dir = TempFolder("rt");
  // The write range runs from epoch 0 to Epochs() - 1, so the whole recording is saved.
  TinyDoc a(2, 120, 10);
  a.UseSections();
  ChangeSettings(a);
  a.Score();
  ScriptedUi ui;
  ResultWriteRequest req{a.record.path, dir + "/night.raf", 0, a.Epochs() - 1, a.memos};
  // A successful write returns 1, shows no message, marks the result saved and records the path on
  // the document.
  ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(ResultSaveState, 1);
  EXPECT_EQ(a.resultPath, req.path);

  // A fresh document of the same recording, at another epoch length.
  TinyDoc b(2, 120, 20);
  // Cleared so the check after opening proves the open itself sets the saved state; the open must
  // also bring EpochSeconds back to the file's 10 s though b was built with 20.
  ResultSaveState = 0;
  ResultOpenOutcome outcome;
  // On failure the last message shown is printed to explain why.
  ASSERT_EQ(OpenResultProcess(b.doc, req.path, ui, &outcome), 1) << (ui.shown.empty() ? "" : ui.shown.back());
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(outcome.version, 9);
  EXPECT_EQ(EpochSeconds, 10);
  EXPECT_EQ(ResultSaveState, 1);
  EXPECT_EQ(b.resultPath, req.path);
  EXPECT_EQ(b.analysedSeconds, 120);
  ExpectSameResults(a, b);

  // Companion files are read by a separate call after the main file; the wave marks and wave
  // parameters must come back equal.
  ReadResultCompanionFiles(b.doc, req.path, ui);
  EXPECT_EQ(b.waveMarks, a.waveMarks);
  EXPECT_EQ(b.waveParam, a.waveParam);
  EXPECT_EQ(b.waveDivision, 30);
}

// A tiny recording of one channel, 4-s epochs, air flow on channel 0, FFT on channel 0:
// every section at its hand-computed place.
std::string HexOf(const std::vector<std::uint8_t>& f, std::size_t at, std::size_t width) {
  std::string out;
  // Stops at the first zero byte or after width bytes, so a field is compared only up to its
  // terminator; bytes 41 42 00 43 with width 4 give "41 42 ".
  for (std::size_t i = at; i < at + width && f[i] != 0; ++i) {
    char hex[4];
    // Two hex digits, a space and the terminator fill hex[4] exactly.
    std::snprintf(hex, sizeof hex, "%02X ", f[i]);
    out += hex;
  }
  return out;
}

// Memos an English run wrote (an apostrophe, quotes and marks of the Western code page, accented
// letters) and a Japanese one: the file opened in a Japanese run and saved with the memos it
// read (as the program saves at its end), then in an English run and in a Japanese one again,
// keeps the memos' bytes.
TEST_F(RafTest, MemosNobodyEditedKeepTheirBytesInRunsOfEitherLanguage) {
  const std::array<std::string, 5> stored = {"Smiths\x92", "\x93" "C3\x94",
                                             "\x91\x92\x85\x86\x87\xb0\xb1\xd7\xa7\xb4\xa8\xb6",
                                             "\x83\x65\x83\x58\x83\x67\x96\xbc", "Caf\xe9 \xb5 M\xfcller"};
  const std::string dir = TempFolder("memo");
  TinyDoc a(1, 40, 10);
  a.Score();
  ScriptedUi ui;
  ResultWriteRequest req{a.record.path, dir + "/m.raf", 0, a.Epochs() - 1, a.memos};
  ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
  std::vector<std::uint8_t> file = FileBytes(req.path);
  for (std::size_t k = 0; k < 5; ++k) {
    // Each memo field lies kInfoMemo[k] bytes into the info block that follows the header.
    const std::size_t at = raf::kHeaderSize + raf::kInfoMemo[k];
    // The field is zero-filled over its full size first, so no byte of the memo written earlier
    // remains after a shorter replacement.
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(at), raf::kMemoFieldSize, 0);
    std::copy(stored[k].begin(), stored[k].end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  PutFile(req.path, file);
  // Each run opens the file the previous run saved and saves it again with the memos it read, so a
  // change of bytes in any run would carry into the next.
  for (const sys::Lcid run : {sys::kLcidJapanese, sys::kLcidEnglishUs, sys::kLcidJapanese}) {
    sys::SetThreadLocale(run);
    TinyDoc b(1, 40, 10);
    ASSERT_EQ(OpenResultProcess(b.doc, req.path, ui), 1);
    ResultWriteRequest save{b.record.path, req.path, 0, b.Epochs() - 1, b.memos};
    ASSERT_EQ(WriteResultFile(b.doc, save, ui), 1);
    const std::vector<std::uint8_t> back = FileBytes(req.path);
    for (std::size_t k = 0; k < 5; ++k) {
      const std::vector<std::uint8_t> memo(stored[k].begin(), stored[k].end());
      // HexOf on the stored memo with its own length gives the same text as HexOf on the field,
      // which stops at the field's first zero.
      EXPECT_EQ(HexOf(back, raf::kHeaderSize + raf::kInfoMemo[k], raf::kMemoFieldSize), HexOf(memo, 0, memo.size()))
          << "memo " << k + 1 << ", run " << run;
    }
  }
  // Restores the locale the other tests run under.
  sys::SetThreadLocale(sys::kLcidEnglishUs);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(RafTest, SectionsLieAtTheirOffsets) {
  const std::string dir = TempFolder("off");
  // One channel and 4-s epochs; the request below writes only epochs 1 and 2.
  TinyDoc a(1, 12, 4);
  a.params.sleepDstrb.airFlow.channel = 0;
  a.params.fftBand.channelSwitch[0] = 1;
  a.Allocate();
  a.Score();
  a.channels[0].startOffset = 200 * 8;  // the analysed part begins 8 s into the raw data
  ScriptedUi ui;
  ResultWriteRequest req{"/raw/x.fyd", dir + "/x.raf", 1, 2, a.memos};
  ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
  const auto f = FileBytes(req.path);

  // The file begins with a zero-terminated signature; the info block follows the 256-byte header.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "RAF");
  EXPECT_EQ(U32(f, 256), 9u);
  EXPECT_EQ(U32(f, 256 + 4), 0x12345u);
  EXPECT_EQ(bytes::GetText(f, 256 + 8, 62), "first memo");
  EXPECT_EQ(bytes::GetText(f, 256 + 256, 62), std::string(60, 'm'));
  EXPECT_EQ(bytes::GetText(f, 256 + 318, 262), "/raw/x.fyd");
  EXPECT_EQ(bytes::GetText(f, 256 + 580, 22), "Subject A");
  EXPECT_EQ(bytes::Get<std::uint16_t>(f, 256 + 1218), 2000);  // no start time
  EXPECT_EQ(U32(f, 256 + 1232), 1u);
  EXPECT_EQ(U32(f, 256 + 1236), 4u);
  // Start of the range: 8 s of raw offset plus one 4-s epoch gives 12.
  EXPECT_EQ(U32(f, 256 + 1240), 8u + 4u);                      // 8 s offset + epoch 1
  EXPECT_EQ(bytes::Get<std::int32_t>(f, 256 + 2696), 0);       // air flow channel
  EXPECT_EQ(bytes::Get<std::int32_t>(f, 256 + 3032), -1);      // ECG channel
  EXPECT_EQ(bytes::Get<std::int32_t>(f, 256 + 7680), 1);       // smoothing of channel 0
  EXPECT_EQ(bytes::Get<double>(f, 256 + 7680 + 40), 50.0);
  EXPECT_EQ(bytes::Get<float>(f, 9472), 1.0f);                 // gain
  EXPECT_EQ(bytes::Get<std::uint16_t>(f, 9472 + 128), 1);      // enable
  // N is 2 epochs; epoch records are 188 bytes each, so epoch 2's record starts at 9668 + 188.
  EXPECT_EQ(U32(f, 9664), 2u);                                 // N
  EXPECT_EQ(f[9668], a.epochs.Record(1)->stage[0]);
  EXPECT_EQ(f[9668 + 188], a.epochs.Record(2)->stage[0]);
  // FFT: 2 epochs x 12 values of one channel; band 0 power, then band 0 ratio.
  EXPECT_EQ(bytes::Get<float>(f, 10044), a.epochs.BandValues(1, 0)[0]);
  // The second float of an epoch is entry 6 of its band values.
  EXPECT_EQ(bytes::Get<float>(f, 10048), a.epochs.BandValues(1, 6)[0]);
  // Per epoch: 5 x f32, u16, f32 of one channel (26 bytes), then 16 air-flow values.
  EXPECT_EQ(bytes::Get<float>(f, 10140), a.epochs.ChValues(1, kChMin)[0]);
  EXPECT_EQ(bytes::Get<std::uint16_t>(f, 10140 + 20), a.epochs.ChCrossCount(1)[0]);
  EXPECT_EQ(bytes::Get<float>(f, 10140 + 26), a.epochs.Rprsnt(kRprsntAirFlow, 1)[0]);
  EXPECT_EQ(bytes::Get<float>(f, 10140 + 90), a.epochs.ChValues(2, kChMin)[0]);
  // Respiration codes and air-flow table: 16 points per epoch from point 16.
  EXPECT_EQ(f[10320], a.recognition.RespRcgnz()[16]);
  EXPECT_EQ(f[10352], a.recognition.AirFlow()[16]);
  // Mark-type block, K = 80 with ten flag arrays, T = 8 with ten lists.
  EXPECT_EQ(U32(f, 10908), 80u);
  EXPECT_EQ(f[10912 + 0], a.marks.Flags(0)[40]);
  EXPECT_EQ(U32(f, 11712), 8u);
  // Type 0 marks 1.0 .. 2.5 s lie before the range (4 .. 12 s): dropped. Type 3 (4 .. 5.5)
  // starts at the range start.
  EXPECT_EQ(U32(f, 11716), 0u);
  // Each type's list takes 4 + 2 × 8 × 4 = 68 bytes, count then starts then ends, so type 3 begins
  // three lists in and its ends lie 32 bytes after its starts.
  const std::size_t type3 = 11716 + 3 * 68;
  EXPECT_EQ(U32(f, type3), 1u);
  // Times are stored relative to the range start: 4 .. 5.5 s becomes 0 .. 1.5.
  EXPECT_EQ(bytes::Get<float>(f, type3 + 4), 0.0f);
  EXPECT_EQ(bytes::Get<float>(f, type3 + 4 + 32), 1.5f);
  // 11716 + 10 × 68 = 12396, so the mark lists end the file.
  EXPECT_EQ(f.size(), 12396u);
  // The companion marks hold the range's 80 points.
  const auto sdt = FileBytes(dir + "/x.SDT1");
  // The companion holds 2 bytes, a 32-bit count at offset 2 and one byte per point, beginning with
  // the range's first point, 40.
  ASSERT_EQ(sdt.size(), 2u + 4u + 80u);
  EXPECT_EQ(U32(sdt, 2), 80u);
  EXPECT_EQ(sdt[6], a.waveMarks[40]);
}

// Intervals clipped to a range of epochs 1..2 of 10 s (Sr 10, Er 30, Lr 20).
TEST_F(RafTest, MarkIntervalsAreClippedToTheRange) {
  const std::string dir = TempFolder("clip");
  // One channel, 10-s epochs; writing epochs 1..2 gives a range of 10 .. 30 s.
  TinyDoc a(1, 40, 10);
  struct Case { float a, b; int count; float s, e; } cases[] = {
      {2, 8, 0, 0, 0},       // before the range
      {5, 10, 1, 0, 0},      // ends exactly at Sr
      {5, 40, 1, 0, 20},     // covers the whole range
      {12, 15, 1, 2, 5},     // inside
      {25, 35, 1, 15, 20},   // runs past Er
      {30, 35, 0, 0, 0},     // starts exactly at Er
  };
  for (const Case& c : cases) {
    // The same document serves every case: the marks are reallocated and a single type-0 interval
    // is set each time.
    a.marks.AllocateMark(40);
    a.marks.Start(0)[0] = c.a;
    a.marks.End(0)[0] = c.b;
    a.marks.SetCount(0, 1);
    ScriptedUi ui;
    ResultWriteRequest req{"r", dir + "/c.raf", 1, 2, {}};
    ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
    const auto f = FileBytes(req.path);
    // The file ends with ten lists of 4 + 2 × 20 × 4 = 164 bytes, so subtracting 1640 reaches type
    // 0's list, with the per-list capacity 20 in the four bytes before it.
    const std::size_t lists = f.size() - 10 * (4 + 2 * 20 * 4);
    EXPECT_EQ(U32(f, lists - 4), 20u);
    // Expected values are relative to Sr: 12 .. 15 becomes 2 .. 5 and 25 .. 35 is cut at Er to 15
    // .. 20; an interval ending exactly at Sr is kept as 0 .. 0, one starting exactly at Er is
    // dropped.
    EXPECT_EQ(U32(f, lists), static_cast<std::uint32_t>(c.count)) << c.a << " " << c.b;
    EXPECT_EQ(bytes::Get<float>(f, lists + 4), c.s) << c.a;
    // Ends lie 20 floats, 80 bytes, after the starts.
    EXPECT_EQ(bytes::Get<float>(f, lists + 4 + 80), c.e) << c.a;
  }
}

// The Part's own changes: fewer than 2 beats store no ECG; 8-s epochs turn last-stage mode 1 off.
TEST_F(RafTest, ValuesThatTheFormatItselfChanges) {
  const std::string dir = TempFolder("chg");
  TinyDoc a(2, 48, 8);
  a.UseSections();
  a.Score();
  // One beat, below the two needed, so the stored ECG channel reads -1.
  a.recognition.ECGRcgnz().count = 1;
  a.params.logicOption.lastStageMode = 1;
  ScriptedUi ui;
  ResultWriteRequest req{a.record.path, dir + "/c.raf", 0, a.Epochs() - 1, {}};
  ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
  const auto f = FileBytes(req.path);
  EXPECT_EQ(bytes::Get<std::int32_t>(f, 256 + 3032), -1);

  // Trend graphs of FFT items on a channel without FFT move to the first FFT channel (0).
  const TrendItemTable trendBefore = TrendItem;
  // Category FFT on channel 1, which has no FFT, moves to channel 0; category FFT on channel 0 and
  // category 5 on channel 1 stay put.
  TrendItem.category[0] = kTrendCategoryFFT, TrendItem.third[0] = 1;
  TrendItem.category[1] = kTrendCategoryFFT, TrendItem.third[1] = 0;
  TrendItem.category[2] = 5, TrendItem.third[2] = 1;
  TinyDoc b(2, 48, 8);
  ResultOpenOutcome outcome;
  ASSERT_EQ(OpenResultProcess(b.doc, req.path, ui, &outcome), 1);
  EXPECT_EQ(TrendItem.third[0], 0);
  EXPECT_EQ(TrendItem.third[1], 0);
  EXPECT_EQ(TrendItem.third[2], 1);
  TrendItem = trendBefore;
  FFTBandParam none;
  TrendItemTable items;
  items.category[0] = kTrendCategoryFFT, items.third[0] = 1;
  // A default FFTBandParam switches no channel on, so there is no FFT channel to move the item to.
  MoveFFTTrendItems(none, 2, items);  // no FFT channel: nothing moves
  EXPECT_EQ(items.third[0], 1);
  // The reopened document has no ECG channel, beat positions or ECG representative values.
  EXPECT_EQ(b.params.sleepDstrb.ecgChannel, -1);
  EXPECT_FALSE(b.recognition.ECGRcgnz().Exists());
  EXPECT_EQ(b.epochs.Rprsnt(kRprsntECG, 0), nullptr);
  EXPECT_EQ(b.recognition.Snore(), a.recognition.Snore());  // later sections still in place
  // Last-stage mode 1 comes back as 0 and the outcome reports that it was cleared.
  EXPECT_EQ(b.params.logicOption.lastStageMode, 0);
  EXPECT_TRUE(outcome.lastStageModeCleared);
}

// A selection of channels 2 and 5 where only 5 has FFT.
TEST_F(RafTest, ChannelSelectionCompactsTheSettings) {
  const std::string dir = TempFolder("sel");
  // Six channels, of which only 2 and 5 are written, becoming stored indices 0 and 1.
  TinyDoc a(6, 20, 10);
  a.params.fftBand.channelSwitch[5] = 1;
  a.params.sleepDstrb.airFlow.channel = 5;
  a.params.sleepDstrb.snore.channel = 3;
  a.params.chDispScale.entries[5].value = 55.0f;
  a.Allocate();
  a.Score();
  ScriptedUi ui;
  ResultWriteRequest req{"r", dir + "/s.raf", 0, 1, {}, 2};
  req.selected[2] = req.selected[5] = 1;
  ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
  const auto f = FileBytes(req.path);
  // Stored channel count 2; FFT switches are compacted to 0 for channel 2 and 1 for channel 5.
  EXPECT_EQ(U32(f, 256 + 1232), 2u);
  EXPECT_EQ(bytes::Get<std::uint16_t>(f, 256 + 2368), 0);
  EXPECT_EQ(bytes::Get<std::uint16_t>(f, 256 + 2368 + 2), 1);
  // Channel references are renumbered into the selection; a channel left out, such as snore on 3,
  // is stored as -1.
  EXPECT_EQ(bytes::Get<std::int32_t>(f, 256 + 2696), 1);   // air flow named 5
  EXPECT_EQ(bytes::Get<std::int32_t>(f, 256 + 2912), -1);  // snore named 3
  // Channel 5's display scale moves into the second stored entry.
  EXPECT_EQ(bytes::Get<float>(f, 256 + 1856 + 12), 55.0f);
  // The stored values of channel 5 sit at index 1.
  const std::size_t fft = 9668 + 2 * 188;
  EXPECT_EQ(bytes::Get<float>(f, fft), a.epochs.BandValues(0, 0)[0]);
  const std::size_t per = fft + 2 * 48;
  // Channel 5's minimum follows channel 2's, 4 bytes in.
  EXPECT_EQ(bytes::Get<float>(f, per + 4), a.epochs.ChValues(0, kChMin)[5]);
}

// Versions 5 to 9 in their own layouts; the older and unknown ones are refused.
TEST_F(RafTest, VersionsFiveToNineAreReadOlderOnesRefused) {
  const std::string dir = TempFolder("ver");
  TinyDoc a(2, 40, 10);
  a.UseSections();
  a.Score();
  // These three settings sit only in version 9's 48-byte channel records, so older versions must
  // read them as 0, 0 and 50 Hz.
  a.channels[1].filterKind = 1;
  a.channels[1].notch = 1;
  a.channels[1].lineFrequencyHz = 60.0;
  ScriptedUi ui;
  ResultWriteRequest req{a.record.path, dir + "/v9.raf", 0, a.Epochs() - 1, {}};
  ASSERT_EQ(WriteResultFile(a.doc, req, ui), 1);
  const auto v9 = FileBytes(req.path);
  // body is where version 9's 9,216-byte info block ends and the epoch data begins.
  const std::size_t info = 256, body = 256 + 9216;

  // Versions 6 to 8: 8,704 bytes, 32-byte channel records.
  auto older = [&](std::uint32_t version) {
    // Keeps the header and first 7,680 info bytes, then rebuilds 32 channel records of 48 bytes as
    // 32-byte ones, moving bytes 0–3, 4–5, 12–13 and 16–31; 7,680 + 32 × 32 = 8,704.
    std::vector<std::uint8_t> f(v9.begin(), v9.begin() + static_cast<long>(info + 7680));
    for (int k = 0; k < 32; ++k) {
      std::uint8_t rec[32] = {};
      const std::uint8_t* r = v9.data() + info + 7680 + k * 48;
      std::memcpy(rec + 0, r + 0, 4);
      std::memcpy(rec + 4, r + 4, 2);
      std::memcpy(rec + 8, r + 12, 2);
      std::memcpy(rec + 16, r + 16, 16);
      f.insert(f.end(), rec, rec + 32);
    }
    f.insert(f.end(), v9.begin() + static_cast<long>(body), v9.end());
    // Versions 6, 7 and 8 differ only in this number.
    bytes::Put<std::uint32_t>(f, info, version);
    return f;
  };
  // Version 5: the 232-byte FFT band block with its one channel index, later blocks 56
  // bytes earlier, and 32-byte channel records.
  auto v5 = [&]() {
    auto six = older(6);
    // Keeps everything before the FFT band block at info offset 2368 and replaces its 288 bytes,
    // up to 2656, with 232, hence the 56-byte shift.
    std::vector<std::uint8_t> f(six.begin(), six.begin() + static_cast<long>(info + 2368));
    std::vector<std::uint8_t> fft(232, 0);
    // The single FFT channel index is 0; the other fields are copied from version 9's block at
    // shifted offsets.
    bytes::Put<std::int32_t>(fft, 0, 0);  // FFT channel 0
    bytes::Copy(fft, 4, v9, info + 2368 + 64, 2);
    bytes::Copy(fft, 8, v9, info + 2368 + 68, 4);
    bytes::Copy(fft, 12, v9, info + 2368 + 72, 6);
    bytes::Copy(fft, 24, v9, info + 2368 + 80, 192);
    bytes::Copy(fft, 216, v9, info + 2368 + 272, 2);
    bytes::Copy(fft, 220, v9, info + 2368 + 276, 8);
    f.insert(f.end(), fft.begin(), fft.end());
    f.insert(f.end(), six.begin() + static_cast<long>(info + 2656), six.end());
    bytes::Put<std::uint32_t>(f, info, 5);
    return f;
  };

  struct Case { const char* name; std::vector<std::uint8_t> file; int version; };
  // Each case must open and report the given version with the same analysis results; version 10009
  // is read as 9.
  std::vector<Case> cases{{"v9", v9, 9}, {"v8", older(8), 8}, {"v7", older(7), 7}, {"v6", older(6), 6},
                          {"v5", v5(), 5}};
  auto ext = v9;
  bytes::Put<std::uint32_t>(ext, info, 10009);
  cases.push_back({"v10009", ext, 9});
  for (const Case& c : cases) {
    PutFile(dir + "/in.raf", c.file);
    TinyDoc b(2, 40, 10);
    ScriptedUi u;
    ResultOpenOutcome outcome;
    ASSERT_EQ(OpenResultProcess(b.doc, dir + "/in.raf", u, &outcome), 1) << c.name << (u.shown.empty() ? "" : u.shown[0]);
    EXPECT_EQ(outcome.version, c.version) << c.name;
    EXPECT_EQ(b.recognition.Snore(), a.recognition.Snore()) << c.name;
    EXPECT_EQ(std::memcmp(b.epochs.Record(3), a.epochs.Record(3), kEpochRecBytes), 0) << c.name;
    EXPECT_EQ(b.epochs.BandValues(2, 7)[0], a.epochs.BandValues(2, 7)[0]) << c.name;
    EXPECT_EQ(Image(b.params.sleepDstrb), Image(a.params.sleepDstrb)) << c.name;
    EXPECT_EQ(b.params.fftBand.channelSwitch, a.params.fftBand.channelSwitch) << c.name;
    EXPECT_EQ(b.params.fftBand.bandCount, a.params.fftBand.bandCount) << c.name;
    // Only version 9 keeps channel 1's filter kind, notch and 60 Hz; older files give 0, 0 and 50,
    // while filterMode comes back in every version.
    EXPECT_EQ(b.channels[1].filterKind, c.version == 9 ? 1 : 0) << c.name;
    EXPECT_EQ(b.channels[1].notch, c.version == 9 ? 1 : 0) << c.name;
    EXPECT_EQ(b.channels[1].lineFrequencyHz, c.version == 9 ? 60.0 : 50.0) << c.name;
    EXPECT_EQ(b.channels[1].filterMode, a.channels[1].filterMode) << c.name;
  }

  // Versions below 5, and 10, 10000, 10004 and 10010, are refused with two messages, the version
  // one then cannot-open with the path, and the document keeps stage 0.
  for (std::uint32_t version : {0u, 1u, 2u, 3u, 4u, 10u, 10000u, 10004u, 10010u}) {
    auto f = v9;
    bytes::Put<std::uint32_t>(f, info, version);
    PutFile(dir + "/old.raf", f);
    TinyDoc b(2, 40, 10);
    ScriptedUi u;
    EXPECT_EQ(OpenResultProcess(b.doc, dir + "/old.raf", u), 0) << version;
    EXPECT_EQ(u.shown, (std::vector<std::string>{S(kIdsVersionDifferent), S(kIdsCannotOpenFile) + "\n" + dir + "/old.raf"}))
        << version;
    EXPECT_EQ(b.epochs.Record(0)->stage[0], 0);
  }
  // Dropping the first byte breaks the signature, which gives only the cannot-open message,
  // without the version one.
  PutFile(dir + "/foreign.raf", std::vector<std::uint8_t>(v9.begin() + 1, v9.end()));
  TinyDoc b(2, 40, 10);
  ScriptedUi u;
  EXPECT_EQ(OpenResultProcess(b.doc, dir + "/foreign.raf", u), 0);
  EXPECT_EQ(u.shown, std::vector<std::string>{S(kIdsCannotOpenFile) + "\n" + dir + "/foreign.raf"});
}

}  // namespace
