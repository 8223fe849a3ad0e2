// Epoch and page arithmetic, time labels, stage names, the text-output header and the small
// text helpers of the document.
#include <fstream>
#include <sstream>

#include "app/document/import_plugin.h"
#include "app/document/text_utils.h"
#include "open_fixture.h"
#include "platform/system/file_io.h"

namespace {

// Floor of record over epoch seconds gives the epoch count; pages round up over those epochs and
// are at least one: 3630 s gives 121 epochs and 31 pages, 3620 s drops its last 20 s to 120 epochs
// and 30 pages, and 0 s still gives 1 page.
TEST_F(OpenTest, PageAndEpochCounts) {
  struct Case { int record, page, epoch; int divEpoch, pages; };
  for (const Case& c : {Case{3600, 120, 30, 120, 30}, Case{3630, 120, 30, 121, 31}, Case{3620, 120, 30, 120, 30},
                       Case{20, 120, 10, 2, 1}, Case{0, 120, 30, 0, 1}}) {
    Doc().RecordSeconds = c.record;
    PageSeconds = c.page;
    EpochSeconds = c.epoch;
    EXPECT_EQ(Doc().GetDivNum(EpochSeconds), c.divEpoch) << c.record;
    EXPECT_EQ(Doc().GetPageNum(PageSeconds, EpochSeconds), c.pages) << c.record;
  }
  PageSeconds = 120;
  EpochSeconds = 30;
  // Four 30-s epochs make a 120-s page, so epoch 9 is on page 9 / 4 = 2 and is its epoch 9 - 2 * 4
  // = 1.
  EXPECT_EQ(Doc().GetPageOfEpoch(9), 2);
  Doc().CurrentEpoch = 9;
  Doc().CurrentPage = 2;
  EXPECT_EQ(Doc().GetEpochInPage(), 1);
  Doc().RecordInfo.channelCount = 3;
  Doc().ChInfo[0].rate = 100;
  Doc().ChInfo[1].rate = 200;
  Doc().ChInfo[1].show = 0;
  float slot[1] = {};
  // Each channel takes rate x page seconds + 1 slots, a hidden channel too: channel 2 starts after
  // 100 * 120 + 1 and 200 * 120 + 1 slots; indexes outside 0 to 2 return null.
  EXPECT_EQ(Doc().GetChDataPtr(0, 2, slot), slot + (100 * 120 + 1) + (200 * 120 + 1));
  EXPECT_EQ(Doc().GetChDataPtr(5, 0, slot), nullptr);
  EXPECT_EQ(Doc().GetChDataPtr(-1, 0, slot), nullptr);
  // Three channels with one hidden leave 2 enabled.
  EXPECT_EQ(Doc().GetEnableChNum(), 2);
}

// Elapsed labels count days from 01: epoch 2881 x 30 s = 86430 s gives "02.00:00:30", 30 days wrap
// back to 01, and a clock label without a valid start time falls back to elapsed; epoch 10 adds
// 300 s to 22:05:09, and 240 epochs add 2 hours and cross midnight.
TEST_F(OpenTest, TimeLabels) {
  LyrRecordInfo& r = Doc().RecordInfo;
  r.startDateTime = {2024, 3, 14, 22, 5, 9, 0};
  Doc().ChInfo[0].rate = 100;
  Doc().ChInfo[1].rate = 200;
  struct Case { const char* what; int form; int epochSeconds; unsigned value; std::uint16_t valid; std::uint16_t clock; std::string expected; };
  const Case cases[] = {
      {"epoch 0 elapsed", 0, 30, 0, 1, 0, "01.00:00:00"},
      {"epoch 2881 elapsed", 0, 30, 2881, 1, 0, "02.00:00:30"},
      {"30 days wrap", 0, 30, 30 * 2880, 1, 0, "01.00:00:00"},
      {"epoch clock", 0, 30, 10, 1, 1, "14/03/2024 22:10:09"},
      {"epoch clock over midnight", 0, 30, 240, 1, 1, "15/03/2024 00:05:09"},
      {"clock without start time", 0, 30, 10, 0, 1, "01.00:05:00"},
      {"milliseconds elapsed", 1, 30, 1500, 1, 0, "01.00:00:01.500"},
      {"milliseconds clock", 1, 30, 61250, 1, 1, "14/03/2024  22:06:10.250"},
      {"sample elapsed", 2, 30, 250, 1, 0, "01 00:00:01.250"},
      {"sample clock", 2, 30, 250, 1, 1, "14/03/2024  22:05:10.250"},
  };
  for (const Case& c : cases) {
    EpochSeconds = c.epochSeconds;
    r.startTimeValid = c.valid;
    ClockTimeDisplay = c.clock;
    // Preset to "old" so that a call which left the text untouched would show as a failure.
    std::string out = "old";
    if (c.form == 0) Doc().GetEpochTimeString(c.value, out);
    if (c.form == 1) Doc().GetMSecTimeString(c.clock, c.value, &out);
    if (c.form == 2) Doc().GetSampleTimeString(static_cast<int>(c.value), 1, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
  // In Japanese the clock date is written year first, with '/' separators.
  res::SetLanguage(res::Language::Japanese);
  std::string out;
  ClockTimeDisplay = 1;
  r.startTimeValid = 1;
  Doc().GetEpochTimeString(10, out);
  EXPECT_EQ(out, "2024/03/14 22:10:09");
}

// Under an analysis range 60 s in: the epochs and milliseconds count from the range's start,
// a sample index from the recording's first sample at its own channel's rate; each clock label
// names the moment, one before the range's start too (elapsed: the span before it).
TEST_F(OpenTest, TimeLabelsUnderAnAnalysisRange) {
  // Both channels start 60 s in (60 s times each rate), so elapsed time 0 falls at 22:06:09 and
  // the recording's first sample lies 60000 ms before the range.
  LyrRecordInfo& r = Doc().RecordInfo;
  r.startDateTime = {2024, 3, 14, 22, 5, 9, 0};
  r.startTimeValid = 1;
  r.channelCount = 2;
  Doc().ChInfo[0].rate = 100;
  Doc().ChInfo[1].rate = 200;
  Doc().ChInfo[0].startOffset = 100 * 60;
  Doc().ChInfo[1].startOffset = 200 * 60;
  EpochSeconds = 30;
  struct Case { const char* what; int form; long long value; std::uint16_t clock; std::string expected; };
  const Case cases[] = {
      {"epoch 0", 0, 0, 1, "14/03/2024 22:06:09"},
      {"epoch 0 elapsed", 0, 0, 0, "01.00:00:00"},
      {"range start", 1, 0, 1, "14/03/2024  22:06:09.000"},
      {"half a second before it", 1, -500, 1, "14/03/2024  22:06:08.500"},
      {"the recording's start", 1, -60000, 1, "14/03/2024  22:05:09.000"},
      {"before the range, elapsed", 1, -1500, 0, "-01.00:00:01.500"},
      {"a sample of the faster channel", 2, 200 * 61 + 50, 1, "14/03/2024  22:06:10.250"},
      {"the same, elapsed", 2, 200 * 61 + 50, 0, "01 00:00:01.250"},
      {"a sample before the range", 2, 100, 1, "14/03/2024  22:05:09.500"},
      {"the same, elapsed", 2, 100, 0, "-01 00:00:59.500"},
  };
  for (const Case& c : cases) {
    ClockTimeDisplay = c.clock;
    std::string out = "old";
    if (c.form == 0) Doc().GetEpochTimeString(static_cast<unsigned>(c.value), out);
    if (c.form == 1) Doc().GetMSecTimeString(c.clock, c.value, &out);
    if (c.form == 2) Doc().GetSampleTimeString(static_cast<int>(c.value), 1, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST_F(OpenTest, StageNamesFollowTheStageType) {
  // Every stage name is set to its type number and a letter for its index, so each expected name
  // shows which set and slot a code was read from.
  StageTypeParam& st = Doc().Params.stageType;
  for (int k = 0; k < 4; ++k)
    for (std::size_t i = 0; i < st.Set(k).size(); ++i) st.Set(k)[i].name = std::to_string(k) + char('a' + i);
  st.shared[0].name = "F1";
  struct Case { int type; signed char code; std::string name; };
  // Codes 26, 5 and 106 on type 1 all land on slot e, type 5 reads the type 3 set, code 28 reads
  // the shared slot, 0 and -1 have fixed names, and 11 and 50 give an empty name.
  for (const Case& c : {Case{0, 7, "0g"}, Case{1, 26, "1e"}, Case{1, 5, "1e"}, Case{1, 106, "1e"}, Case{2, 4, "2c"},
                       Case{3, 6, "3c"}, Case{3, 7, "3d"}, Case{5, 7, "3d"}, Case{2, 28, "F1"}, Case{0, 0, "None"},
                       Case{0, -1, "Previous stage"}, Case{0, 11, ""}, Case{0, 50, ""}}) {
    st.stageType = static_cast<std::uint16_t>(c.type);
    std::string out = "x";
    Doc().GetStageName(c.code, out);
    EXPECT_EQ(out, c.name) << c.type << "/" << int(c.code);
  }
}

// Reads the file by lines, expects each to end in CR, strips the CR and returns the lines.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Text files end their lines with CR LF.
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST_F(OpenTest, TextHeaderWithTabAndComma) {
  LyrRecordInfo& r = Doc().RecordInfo;
  r.path = "/data/lab/rec01.fyd";
  r.subjectName = "Hanako";
  r.gender = 0;
  r.ageYears = 35;
  r.ageMonths = 2;
  r.freeComments[2] = {"Subject name", "H"};
  r.freeComments[4] = {"Ward", ""};
  struct Case { std::uint16_t tab; std::uint32_t hide; char sep; };
  // Only a value of 1 selects the tab: the case with 7 writes commas too.
  for (const Case& c : {Case{1, 0, '\t'}, Case{0, 1, ','}, Case{7, 0, ','}}) {
    OutputDelimiterIsTab = c.tab;
    HideSubjectName = c.hide;
    const std::string s(1, c.sep);
    const std::string path = dir_.Path("header.txt");
    sys::AtomicFileWriter file(path);
    int counter = 4;
    // The counter starts at 4 and ends at 20, one count for each of the 16 lines written.
    EXPECT_EQ(Doc().OutputTextHeader(0, &file, nullptr, &counter), 1);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(counter, 20);
    // Hiding replaces the subject with six asterisks but masks the "Subject name" comment letter
    // for letter; an empty comment label prints just "Free comment n", and an empty text keeps its
    // trailing separator.
    const std::vector<std::string> expected = {
        "File name" + s + "rec01.fyd",
        "Result analysis file name" + s,
        "Subject" + s + (c.hide ? "******" : "Hanako"),
        "Gender" + s + "Male",
        "Age" + s + "35Year 2Month",
        "Memo",
        "Free comment 1",
        "Free comment 2",
        "Free comment 3" + s + "Subject name" + s + (c.hide ? "*" : "H"),
        "Free comment 4",
        "Free comment 5" + s + "Ward" + s,
        "Free comment 6", "Free comment 7", "Free comment 8", "Free comment 9", "Free comment 10"};
    EXPECT_EQ(Lines(path), expected) << int(c.tab);
  }
  // Mode 2 with no file returns 0; the two globals are reset afterwards for later tests.
  EXPECT_EQ(Doc().OutputTextHeader(2, nullptr, nullptr, nullptr), 0);
  OutputDelimiterIsTab = 1;
  HideSubjectName = 0;
}

// A "SLEEP" group: 22 bytes, the item count, then length-prefixed names and values.
std::vector<unsigned char> SleepGroup(const std::vector<std::pair<std::string, std::string>>& items, std::uint16_t count) {
  std::vector<unsigned char> b(22, 0xEE);
  b.push_back(static_cast<unsigned char>(count & 0xFF));
  b.push_back(static_cast<unsigned char>(count >> 8));
  auto field = [&b](const std::string& text) {
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(n >> (8 * k)));
    b.insert(b.end(), text.begin(), text.end());
  };
  for (const auto& [name, value] : items) {
    field(name);
    field(value);
  }
  return b;
}

TEST_F(OpenTest, SleepGroupCommentsAreCutAndBounded) {
  std::vector<std::pair<std::string, std::string>> items;
  items.emplace_back(std::string(2000, 'N'), std::string(1500, 'v'));  // longer than a field buffer
  items.emplace_back("A label longer than twenty", "A value longer than thirty characters");
  for (int i = 2; i < 12; ++i) items.emplace_back("L" + std::to_string(i), "V" + std::to_string(i));
  // The group starts 10 bytes into the file; labels are cut to 20 characters and texts to 30, and
  // of the 12 items only the first 10 fill comments, so slot 9 holds L9.
  std::vector<unsigned char> bytes(10, 0);  // the group starts 10 bytes into the file
  const auto group = SleepGroup(items, 12);
  bytes.insert(bytes.end(), group.begin(), group.end());
  const std::string path = dir_.Path("sleep.bin");
  fixture::WriteBytes(path, bytes);
  LyrRecordInfo r;
  ASSERT_EQ(CQLM2_AnalyzerDoc::ReadSleepGroupComments(10, path, r), 1);
  EXPECT_EQ(r.freeComments[0].label, std::string(20, 'N'));
  EXPECT_EQ(r.freeComments[0].text, std::string(30, 'v'));
  EXPECT_EQ(r.freeComments[1].label, "A label longer than ");
  EXPECT_EQ(r.freeComments[1].text, "A value longer than thirty cha");
  EXPECT_EQ(r.freeComments[9].label, "L9");
  EXPECT_EQ(r.freeComments[9].text, "V9");
  // A missing file returns 0.
  EXPECT_EQ(CQLM2_AnalyzerDoc::ReadSleepGroupComments(10, dir_.Path("none.bin"), r), 0);
  // A file cut inside the items keeps what was read before the cut.
  bytes.resize(10 + 24 + 4 + 2000 + 4 + 100);
  fixture::WriteBytes(path, bytes);
  LyrRecordInfo cut;
  EXPECT_EQ(CQLM2_AnalyzerDoc::ReadSleepGroupComments(10, path, cut), 1);
  EXPECT_TRUE(cut.freeComments[0].label.empty());
}

TEST_F(OpenTest, LfHfFftSizeAndTextHelpers) {
  // Settings 0 to 6 give 64 shifted left by the setting; 7 and any larger value give 512.
  for (const auto& [setting, points] : std::vector<std::pair<int, int>>{{0, 64}, {1, 128}, {2, 256}, {6, 4096}, {7, 512}, {65535, 512}}) {
    Doc().Params.sleepDstrb.lfhfPointsIndex = static_cast<std::uint16_t>(setting);
    EXPECT_EQ(Doc().GetFFTPointNum(), points) << setting;
  }
  std::vector<std::string> items{"stale"};
  // The old items are dropped; each piece ends at a comma, so ",," gives two empty items and text
  // after the last comma is lost, as "a,b" gives only "a".
  SplitCommaText(",,", items);
  EXPECT_EQ(items, (std::vector<std::string>{"", ""}));
  SplitCommaText("a,b,", items);
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
  SplitCommaText("a,b", items);
  EXPECT_EQ(items, (std::vector<std::string>{"a"}));
  // Digits, '-' and '.' anywhere and the empty text count as numeric; an exponent or a letter does
  // not.
  for (const auto& [text, numeric] : std::vector<std::pair<std::string, int>>{
           {"-1.5", 1}, {"1-2", 1}, {"", 1}, {"1e5", 0}, {"12a", 0}}) {
    EXPECT_EQ(IsNumericText(text), numeric) << text;
  }
  // Only values equal to 1 are counted among the first n: {1, 0, 1, 2} gives 2, and the fifth
  // value is outside the count.
  const std::uint16_t flags[] = {1, 0, 1, 2, 1};
  EXPECT_EQ(CountFlagOn(flags, 4), 2);
  EXPECT_EQ(CountFlagOn(flags, 0), 0);
  EXPECT_EQ(IsFileExist(dir_.Path("nothing")), 0);
  EXPECT_EQ(IsFileExist(WriteText("here.txt", "x")), 1);
}

// Every cause a plug-in can give is worded in both languages with all its values filled in;
// a file that is simply not of the plug-in's format gets no cause.
TEST(FileProblemText, EveryCauseIsWordedInBothLanguages) {
  // Each field is filled so that a missing placeholder value would leave a '%' or drop a part from
  // the text.
  ImpFileProblem p{};
  p.signal = 3;
  p.stated = 4321;
  p.found = 77;
  std::snprintf(p.name, sizeof p.name, "EMG chin");
  for (res::Language language : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(language);
    p.code = IMP_PROBLEM_NOT_THIS_FORMAT;
    EXPECT_EQ(FileProblemText(p, "/opt/RXQD_IMP_DSI.so"), "");
    for (int code = IMP_PROBLEM_CUT_SHORT; code <= IMP_PROBLEM_READER_ERROR; ++code) {
      p.code = code;
      const std::string text = FileProblemText(p, "/opt/RXQD_IMP_DSI.so");
      EXPECT_FALSE(text.empty()) << code;
      EXPECT_EQ(text.find('%'), std::string::npos) << text;
    }
    // The digital-range cause must name the signal number, its name, the stated value and the
    // value found.
    p.code = IMP_PROBLEM_DIGITAL_RANGE;
    const std::string digital = FileProblemText(p, "");
    for (const char* part : {"3", "EMG chin", "4321", "77"}) EXPECT_NE(digital.find(part), std::string::npos) << digital;
  }
  res::SetLanguage(res::Language::English);
}

}  // namespace
