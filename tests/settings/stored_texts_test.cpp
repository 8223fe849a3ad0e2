// Every text field of the program's stored files, in an English and a Japanese run: a text read
// and saved keeps its bytes, a second save writes what the first wrote, and a text the program
// holds reads back as it was wherever its field can hold it. The fields are found by the files'
// own readers and writers (a byte after a text's end is not kept, a byte of the text is), not
// listed by hand.
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "app/document/byte_image.h"
#include "app/document/dialog_fields.h"
#include "app/document/lyr_auto_staging.h"
#include "app/results/result_analysis_file.h"
#include "app/results/result_file_layout.h"
#include "app/results/result_file_records.h"
#include "app/results/utility_result_file.h"
#include "app/scoring/learning_sample_file.h"
#include "app/scoring/multi_screening_setting.h"
#include "app/settings/sdr_template_file.h"
#include "app/settings/wave_form_template.h"
#include "app/video/cvp_info_exchange.h"
#include "platform/system/code_page.h"
#include "platform/system/file_io.h"
#include "settings/settings_fixture.h"
#include "tests/support/learning_file_from_header.h"

namespace stored_texts_test {

using Image = std::string;
// Reads an image as the program does and saves it again; nullopt when the reader refuses it.
using RoundTrip = std::function<std::optional<Image>(const Image&)>;

struct FileKind {
  std::string name;
  Image seed;
  RoundTrip roundTrip;
};

struct Field {
  std::size_t at = 0;
  std::size_t width = 0;
  bool path = false;  // stored as the file system's bytes
};

std::span<const std::uint8_t> Bytes(const Image& image) {
  return {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
}
Image FromBytes(std::span<const std::uint8_t> b) { return Image(reinterpret_cast<const char*>(b.data()), b.size()); }

// The text fields of a kind, from its reader and writer: a non-zero byte put after a text's end
// is dropped by the save; a text's field is the run of bytes that a zero before them cuts off.
std::vector<Field> FindTextFields(const FileKind& kind, const Image& base) {
  const RoundTrip& rt = kind.roundTrip;
  std::vector<bool> dropped(base.size(), false);
  for (std::size_t o = 0; o < base.size(); ++o) {
    if (base[o] != 0) continue;
    Image probe = base;
    probe[o] = 'B';
    const std::optional<Image> back = rt(probe);
    dropped[o] = back && back->size() == base.size() && (*back)[o] == 0;
  }
  std::vector<Field> fields;
  for (std::size_t o = 0; o < base.size();) {
    if (!dropped[o]) {
      ++o;
      continue;
    }
    std::size_t end = o;
    while (end < base.size() && dropped[end]) ++end;
    // Filled from the text's end on, the run is kept where it is text (padding a writer clears
    // stays dropped).
    Image full = base;
    const std::size_t from = o > 0 ? o - 1 : o;
    for (std::size_t i = from; i < end; ++i) full[i] = 'B';
    const std::optional<Image> kept = rt(full);
    const auto cutBy = [&](std::size_t zeroAt, std::size_t at) {
      Image cut = full;
      cut[zeroAt] = 0;
      const std::optional<Image> back = rt(cut);
      return back && back->size() == base.size() && (*back)[at] == 0;
    };
    std::size_t first = from;
    while (first < end && !(kept && (*kept)[first] == 'B')) ++first;
    if (first < end) {
      // The field begins where a zero no longer cuts its bytes off (the text the seed holds).
      std::size_t start = first;
      while (start > 0 && cutBy(start - 1, first)) --start;
      std::size_t last = first;
      while (last + 1 < end && kept && (*kept)[last + 1] == 'B') ++last;
      for (std::size_t i = start; i < first; ++i) full[i] = 'B';
      // Fields side by side: a zero cuts off the bytes up to its own field's end only.
      for (std::size_t s = start; s <= last;) {
        std::size_t e = s;
        while (e + 1 <= last && cutBy(s, e + 1)) ++e;
        if (e > s) fields.push_back({s, e - s + 1, false});
        s = e + 1;
      }
    }
    o = end;
  }
  // A path keeps the file system's bytes: a Western byte comes back as UTF-8.
  for (Field& f : fields) {
    Image probe = base;
    std::fill(probe.begin() + static_cast<std::ptrdiff_t>(f.at),
              probe.begin() + static_cast<std::ptrdiff_t>(f.at + f.width), '\0');
    probe[f.at] = '\xe9';
    const std::optional<Image> back = rt(probe);
    f.path = back && back->substr(f.at, 2) == "\xc3\xa9";
  }
  return fields;
}

// The fields of a kind, found once for the tests of this program (the search reads and saves
// the file many times).
const std::vector<Field>& TextFieldsOf(const FileKind& kind, const Image& base) {
  static std::map<std::string, std::vector<Field>> found;
  const auto it = found.find(kind.name);
  if (it != found.end()) return it->second;
  return found.emplace(kind.name, FindTextFields(kind, base)).first->second;
}

Image Poke(Image image, const Field& f, std::string_view stored) {
  for (std::size_t i = 0; i < f.width; ++i) image[f.at + i] = i < stored.size() ? stored[i] : '\0';
  return image;
}

std::string FieldBytes(const Image& image, const Field& f) {
  const std::string raw = image.substr(f.at, f.width);
  return raw.substr(0, raw.find('\0'));
}

std::string Shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", c);
    out += hex;
  }
  return out;
}

// Stored bytes as files bring them, for a field of `width` bytes.
std::vector<std::pair<std::string, std::string>> StoredCases(std::size_t width) {
  const std::string sjis = "\x83\x65\x83\x58\x83\x67\x96\xbc";  // テスト名
  std::string fullJapanese;
  while (fullJapanese.size() + 2 <= width) fullJapanese += "\x82\xa0";  // あ
  if (fullJapanese.size() < width) fullJapanese += "A";
  std::string cutInside = "A";
  while (cutInside.size() < width) cutInside += "\x82\xa0";
  cutInside.resize(width);  // ends inside a double-byte character when the width is even
  std::string loneLead = "\x81\x7d" + std::string(width > 3 ? width - 3 : 0, 'A') + "\x81";
  return {{"ASCII", "Standard"},
          {"Western accents", "M\xfcller \xe9t\xe9"},
          {"micro", "10\xb5V"},
          {"Shift-JIS", sjis},
          {"Shift-JIS with ASCII", "EEG \x95\x57\x8f\x80"},
          {"the field's width", std::string(width, 'W')},
          {"Japanese of the field's width", fullJapanese},
          {"cut inside a double-byte character", cutInside},
          {"ending in a lone lead byte", loneLead.substr(0, width)},
          {"Japanese that reads as Western symbols", "\x81\x7d" + std::string(width > 3 ? width - 3 : 0, 'A')}};
}

// Texts the program holds (typed, or set by a window).
std::vector<std::pair<std::string, std::string>> HeldCases(std::size_t width) {
  std::string japanese;
  while (japanese.size() + 3 <= width * 3 / 2 + 3) japanese += "テ";
  return {{"ASCII", "Standard"},
          {"Western accents", "Müller été"},
          {"micro", "10µV"},
          {"Shift-JIS", "テスト名"},
          {"plus-minus", "±5"},
          {"the field's width", std::string(width, 'W')},
          {"a byte longer", std::string(width + 1, 'L')},
          {"Japanese beyond the field", japanese},
          {"both languages' letters", "Müller テスト"}};
}

// Messages of a reader nobody answers.
class SilentResultUi : public ResultFileUi {
 public:
  int Message(const std::string&, std::uint32_t) override { return 0; }
};

class StoredTexts : public SettingsTest {
 protected:
  void TearDown() override {
    sys::SetThreadLocale(sys::kLcidEnglishUs);
    SettingsTest::TearDown();
  }

  std::vector<FileKind> Kinds() {
    std::vector<FileKind> kinds;
    // The settings file: the program-wide record, every analysis block, the channel records.
    for (int i = 0; i < 3; ++i) {
      UserProgramTable.entries[static_cast<std::size_t>(i)].name = "Tool" + std::to_string(i);
      UserProgramTable.entries[static_cast<std::size_t>(i)].commandLine = "/opt/tool" + std::to_string(i);
    }
    UserProgramTable.count = 3;
    kinds.push_back({"settings file", FromBytes(ResumeFile::BuildImage(blocks_, channels_)), [](const Image& image) {
                       std::optional<Image> out;
                       bool damaged = false;
                       if (!ResumeFile::IsWhole(Bytes(image)) || ResumeFile::ReadGlobalFrom(Bytes(image), &damaged) != 1)
                         return out;
                       AnalysisParamBlocks blocks;
                       SetDefaultAllBlocks(&blocks, PageSeconds / EpochSeconds);
                       std::array<LyrChInfo, ResumeFile::kChannelCount> channels;
                       for (auto& ch : channels) ch.SetDefault();
                       if (ResumeFile::ReadDocumentFrom(Bytes(image), blocks, channels, &damaged) != 1 || damaged)
                         return out;
                       out = FromBytes(ResumeFile::BuildImage(blocks, channels));
                       return out;
                     }});
    kinds.push_back({"wave-form recognition template", WaveFormTemplateBytes(blocks_.waveForm), [](const Image& image) {
                       WaveFormRecognitionParam block;
                       SetDefaultWaveFormRecognitionParam(0, &block, 0);
                       std::optional<Image> out;
                       if (ParseWaveFormTemplate(Bytes(image), &block) == WaveTemplateRead::kRead)
                         out = WaveFormTemplateBytes(block);
                       return out;
                     }});
    const std::string sdrPath = (folder_ / "t.sdr").string();
    const auto sdrBytes = [sdrPath](const SleepDstrbParam& block) {
      std::optional<Image> out;
      if (WriteSdrTemplateFile(sdrPath, block) == SdrFileStatus::kOk) out = sys::ReadWholeFile(sdrPath);
      return out;
    };
    kinds.push_back({"sleep disturbance template", *sdrBytes(blocks_.sleepDstrb), [sdrBytes](const Image& image) {
                       SleepDstrbParam block;
                       SetDefaultSleepDstrbParam(0, &block, 0);
                       if (ReadSdrTemplateImage(Bytes(image), &block) != SdrFileStatus::kOk) return std::optional<Image>();
                       return sdrBytes(block);
                     }});
    kinds.push_back({"multi-screening setting", LyrMultiScreeningSetting{LyrMultiScreeningSetting::NoFile{}}.BuildBody(),
                     [](const Image& image) {
                       LyrMultiScreeningSetting s{LyrMultiScreeningSetting::NoFile{}};
                       std::optional<Image> out;
                       if (s.ReadBody(Bytes(image)) == 1) out = s.BuildBody();
                       return out;
                     }});
    VideoFileRecord video;
    video.startTime = 0;
    video.endTime = 60;
    video.name = "/video/night1.avi";
    video.ranges = {{1, 2}};
    kinds.push_back({"video range file", EncodeRangeFile(1, {video}), [](const Image& image) {
                       std::int16_t word = 0;
                       std::vector<VideoFileRecord> records;
                       std::optional<Image> out;
                       if (DecodeRangeFile(image, word, records)) out = EncodeRangeFile(word, records);
                       return out;
                     }});
    AutoPlayEntry entry;
    entry.rawPath = "/data/night1.fyd";
    entry.resultPath = "/data/night1.raf";
    entry.endTime = 30;
    entry.comment = "REM";
    kinds.push_back({"auto-play list", EncodeAutoPlayList({entry, entry}), [](const Image& image) {
                       std::vector<AutoPlayEntry> entries;
                       std::optional<Image> out;
                       if (DecodeAutoPlayList(image, entries)) out = EncodeAutoPlayList(entries);
                       return out;
                     }});
    LyrRecordInfo record;
    record.subjectName = "Subject";
    record.memo = "Memo";
    Image recordImage(raf::kRecordInfoSize, '\0');
    rafrec::StoreRecordInfo(record, std::span(reinterpret_cast<std::uint8_t*>(recordImage.data()), recordImage.size()), 0);
    kinds.push_back({"result file record", recordImage, [](const Image& image) {
                       LyrRecordInfo r;
                       rafrec::LoadRecordInfo(Bytes(image), 0, r);
                       Image out(image.size(), '\0');
                       rafrec::StoreRecordInfo(r, std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), 0);
                       return std::optional<Image>(out);
                     }});
    UtilityResultFileRec night;
    night.epochTime = 30;
    night.epochCount = 2;
    night.epochs.resize(2);
    night.recordInfo.subjectName = "Subject";
    night.recordInfo.memo = "Memo";
    night.memos = {"first memo", "second", "", "", std::string(60, 'm')};
    kinds.push_back({"result file", BuildUtilityResultFileBytes(night, night.memos), [](const Image& image) {
                       UtilityResultFiles files;
                       SilentResultUi ui;
                       std::optional<Image> out;
                       if (files.ReadResultFileBytes("night.raf", image, 60, ui) == 1)
                         out = BuildUtilityResultFileBytes(*files.File(0), files.File(0)->memos);
                       return out;
                     }});
    {
      LyrAutoStaging staging;
      staging.LearningInfo().name = "Subject";
      staging.LearningInfo().sex = "female";
      staging.LearningInfo().doctor = "Doctor";
      LyrEpochParameter epochs;
      epochs.SetNew(1, 0, 4, 0, 1, 1);
      const std::string recording = "/data/night1.fyd";
      const WaveFormRecognitionParam waveForm;
      Image seed;
      BuildLearningSampleFile(LearningSampleSource{recording, epochs, waveForm, 0, staging, 30}, 0, 0, &seed);
      kinds.push_back({"learning-sample file", seed, LearningFileFromHeader});
    }
    return kinds;
  }
};

TEST_F(StoredTexts, EveryTextFieldOfEveryFileKindKeepsItsBytesAndItsText) {
  for (const FileKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::optional<Image> base = kind.roundTrip(kind.seed);
    ASSERT_TRUE(base) << "the reader refuses what its writer wrote";
    ASSERT_EQ(kind.roundTrip(*base), base);
    const std::vector<Field>& fields = TextFieldsOf(kind, *base);
    EXPECT_FALSE(fields.empty());
    for (const Field& f : fields) {
      for (const sys::Lcid run : {sys::kLcidEnglishUs, sys::kLcidJapanese}) {
        sys::SetThreadLocale(run);
        const sys::CodePage language = sys::AnsiCodePage();
        const std::string where = kind.name + ", field at " + std::to_string(f.at) + " of " +
                                  std::to_string(f.width) + " bytes, " +
                                  (run == sys::kLcidJapanese ? "Japanese" : "English") + " run: ";
        // Bytes a file brought: read and saved, they stay; saved again, nothing moves.
        for (const auto& [name, stored] : StoredCases(f.width)) {
          const std::string bytes = stored.substr(0, f.width);
          const std::optional<Image> once = kind.roundTrip(Poke(*base, f, bytes));
          ASSERT_TRUE(once) << where << name;
          const std::optional<Image> twice = kind.roundTrip(*once);
          ASSERT_TRUE(twice) << where << name;
          EXPECT_EQ(*twice, *once) << where << name << ": the second save moved bytes";
          const bool utf8 = sys::ToUtf8(bytes, sys::CodePage::Utf8) == bytes;
          if (!f.path || utf8) {
            EXPECT_EQ(Shown(FieldBytes(*once, f)), Shown(bytes)) << where << name << ": the bytes changed";
          } else {  // a path written in a code page is saved as the file system's bytes
            EXPECT_EQ(FieldBytes(*once, f),
                      sys::StoreFieldText(sys::ReadStoredText(bytes, language), f.width, sys::CodePage::Utf8).bytes)
                << where << name;
          }
        }
        // Texts the program holds: stored as the writer stores them, they read back as they were
        // where the field holds them, and stay.
        for (const auto& [name, text] : HeldCases(f.width)) {
          const sys::StoredText held = sys::StoreFieldText(text, f.width, f.path ? sys::CodePage::Utf8 : language);
          const std::optional<Image> once = kind.roundTrip(Poke(*base, f, held.bytes));
          ASSERT_TRUE(once) << where << name;
          EXPECT_EQ(Shown(FieldBytes(*once, f)), Shown(held.bytes)) << where << name;
          const std::string back = f.path ? FieldBytes(*once, f) : sys::ReadStoredText(FieldBytes(*once, f), language);
          if (held.whole) {
            EXPECT_EQ(back, text) << where << name;
          }
          EXPECT_EQ(kind.roundTrip(*once), once) << where << name << ": the second save moved bytes";
        }
      }
      sys::SetThreadLocale(sys::kLcidEnglishUs);
    }
    std::printf("%s: %zu text fields\n", kind.name.c_str(), fields.size());
  }
}

// Stored bytes as runs of either language wrote them, for a field of `width` bytes, each with
// the text an English and a Japanese run read them as. The bytes and texts are written out here.
struct LanguageCase {
  std::string name;
  std::string stored;
};
std::vector<LanguageCase> LanguageCases(std::size_t width) {
  // ‘ ’ “ ” … † ‡ ° ± × § ´ ¨ ¶ in the Western code page, and in the Japanese one.
  const std::string westernMarks = "\x91\x92\x93\x94\x85\x86\x87\xb0\xb1\xd7\xa7\xb4\xa8\xb6";
  const std::string japaneseMarks =
      "\x81\x65\x81\x66\x81\x67\x81\x68\x81\x63\x81\xf5\x81\xf6\x81\x8b\x81\x7d\x81\x7e\x81\x98\x81\x4c\x81\x4e\x81\xf7";
  std::vector<LanguageCase> cases = {
      {"a Western apostrophe", "Smiths\x92"},
      {"Western quotes", "\x93" "C3\x94"},
      {"Western marks", westernMarks},
      {"Western accented letters", "Caf\xe9 \xb5 M\xfcller \xe0\xe7\xf1"},
      {"a Japanese apostrophe", "Smiths\x81\x66"},
      {"Japanese quotes", "\x81\x67" "C3\x81\x68"},
      {"Japanese marks", japaneseMarks},
      {"Japanese", "\x83\x65\x83\x58\x83\x67\x96\xbc"},
      {"half-width katakana", "\xc3\xbd\xc4\xb1"},
  };
  // Texts that fill the field (without its terminator, and with it).
  for (const std::size_t n : {width, width - 1}) {
    std::string marks;
    while (marks.size() < n) marks += westernMarks[marks.size() % westernMarks.size()];
    cases.push_back({"Western marks filling " + std::to_string(n) + " bytes", marks});
    std::string japanese;
    while (japanese.size() + 2 <= n) japanese += "\x81\x66";
    if (japanese.size() < n) japanese += "\xb1";
    cases.push_back({"Japanese filling " + std::to_string(n) + " bytes", japanese});
  }
  std::vector<LanguageCase> fitting;
  for (LanguageCase& c : cases)
    if (!c.stored.empty() && c.stored.size() <= width) fitting.push_back(std::move(c));
  return fitting;
}

// Every text field of every file kind: bytes that runs of either language wrote, read and saved
// in one language's run, then read and saved in the other's, and back, stay the same bytes.
TEST_F(StoredTexts, AnUneditedTextKeepsItsBytesThroughRunsOfBothLanguages) {
  const sys::Lcid english = sys::kLcidEnglishUs;
  const sys::Lcid japanese = sys::kLcidJapanese;
  for (const FileKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::optional<Image> base = kind.roundTrip(kind.seed);
    ASSERT_TRUE(base);
    for (const Field& f : TextFieldsOf(kind, *base)) {
      if (f.path) continue;
      for (const LanguageCase& c : LanguageCases(f.width)) {
        for (const auto& runs : {std::array{english, japanese, english}, std::array{japanese, english, japanese}}) {
          Image image = Poke(*base, f, c.stored);
          for (std::size_t step = 0; step < runs.size(); ++step) {
            sys::SetThreadLocale(runs[step]);
            const std::optional<Image> saved = kind.roundTrip(image);
            ASSERT_TRUE(saved) << c.name;
            image = *saved;
            EXPECT_EQ(Shown(FieldBytes(image, f)), Shown(c.stored))
                << kind.name << ", field at " << f.at << " of " << f.width << " bytes, " << c.name << ": save "
                << step + 1 << " in a " << (runs[step] == japanese ? "Japanese" : "English") << " run";
          }
        }
      }
    }
    sys::SetThreadLocale(english);
  }
}

// Texts a user types, stored in a run of either language: in the run's own code page when it holds
// them; a Japanese run stores a Western text its code page lacks in Western bytes, which it reads
// back as Western; an English run refuses what the Western code page lacks (Japanese included).
// The bytes expected are written out here.
TEST_F(StoredTexts, ATypedTextIsStoredInTheRunsCodePageAndOnlyAJapaneseRunFallsBackToWestern) {
  struct Case {
    std::string text;
    std::optional<std::string> english, japanese;  // nullopt: refused
  };
  const std::string westernMarks = "\x91\x92\x93\x94\x85\x86\x87\xb0\xb1\xd7\xa7\xb4\xa8\xb6";
  const std::string japaneseMarks =
      "\x81\x65\x81\x66\x81\x67\x81\x68\x81\x63\x81\xf5\x81\xf6\x81\x8b\x81\x7d\x81\x7e\x81\x98\x81\x4c\x81\x4e\x81\xf7";
  const Case cases[] = {
      {"Smiths’", "Smiths\x92", "Smiths\x81\x66"},
      {"“C3”", "\x93" "C3\x94", "\x81\x67" "C3\x81\x68"},
      {"‘’“”…†‡°±×§´¨¶", westernMarks, japaneseMarks},
      {"Café µ", "Caf\xe9 \xb5", "Caf\xe9 \xb5"},
      {"Müller", "M\xfcller", "M\xfcller"},
      {"テスト名", std::nullopt, "\x83\x65\x83\x58\x83\x67\x96\xbc"},
      {"ﾃｽﾄ", std::nullopt, "\xc3\xbd\xc4"},
      {"10µV", "10\xb5V", std::nullopt},
      {"Müller テスト", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const sys::Lcid run : {sys::kLcidEnglishUs, sys::kLcidJapanese}) {
      sys::SetThreadLocale(run);
      const std::optional<std::string>& expected = run == sys::kLcidJapanese ? c.japanese : c.english;
      const sys::StoredText stored = sys::StoreText(c.text, 64, sys::AnsiCodePage());
      EXPECT_EQ(stored.whole, expected.has_value()) << c.text << " in run " << run;
      const std::string refusal = RefuseTypedText(c.text, 30, DeclaredField::Unit::CodePageBytes, "Band name");
      if (!expected) {
        // Refused by the field's name, naming the first character that cannot be kept.
        const std::string culprit = c.text == "10µV" ? "µ" : c.text == "ﾃｽﾄ" ? "ﾃ" : "テ";
        EXPECT_NE(refusal.find("Band name"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("“" + culprit + "”"), std::string::npos) << refusal;
        continue;
      }
      EXPECT_EQ(refusal, "") << c.text << " in run " << run;
      EXPECT_EQ(Shown(stored.bytes), Shown(*expected)) << c.text << " in run " << run;
      EXPECT_EQ(sys::ReadStoredText(*expected, sys::AnsiCodePage()), c.text) << c.text << " in run " << run;
      // Stored in the settings file as the free band name (twelve bytes) and read back in this run.
      if (expected->size() > 11) continue;
      blocks_.waveForm.bands[WaveFormRecognitionParam::kBand3].name = c.text;
      const std::vector<std::uint8_t> image = ResumeFile::BuildImage(blocks_, channels_);
      AnalysisParamBlocks blocks;
      SetDefaultAllBlocks(&blocks, PageSeconds / EpochSeconds);
      ASSERT_EQ(ResumeFile::ReadDocumentFrom(image, blocks, channels_), 1);
      EXPECT_EQ(blocks.waveForm.bands[WaveFormRecognitionParam::kBand3].name, c.text) << "in run " << run;
    }
  }
}

// A text the program cut to its field in a Japanese run (its last character, a dagger, kept in
// the Western code page's one byte) is written again as it was cut after a read.
TEST_F(StoredTexts, ATextCutToItsFieldKeepsTheBytesOfTheCut) {
  sys::SetThreadLocale(sys::kLcidJapanese);
  blocks_.waveForm.bands[WaveFormRecognitionParam::kBand3].name = "ABCDEFGHIJ†‡‡";
  const std::vector<std::uint8_t> first = ResumeFile::BuildImage(blocks_, channels_);
  std::vector<std::uint8_t> image = first;
  for (const sys::Lcid run : {sys::kLcidJapanese, sys::kLcidEnglishUs, sys::kLcidJapanese}) {
    sys::SetThreadLocale(run);
    AnalysisParamBlocks blocks;
    SetDefaultAllBlocks(&blocks, PageSeconds / EpochSeconds);
    ASSERT_EQ(ResumeFile::ReadDocumentFrom(image, blocks, channels_), 1);
    image = ResumeFile::BuildImage(blocks, channels_);
    EXPECT_EQ(image, first) << "the save in run " << run << " changed the cut text";
  }
}

// The subject's name as the learning-sample file takes it from the recording (19 bytes at most):
// a name that fits keeps the recording's bytes; a longer one is cut between characters and keeps
// the bytes of its cut, in a run of either language; a typed one follows the store's rule.
TEST_F(StoredTexts, ANameCutToAShorterFieldKeepsTheBytesItWasReadFrom) {
  struct Case {
    std::optional<std::string> stored;  // nullopt: typed
    std::string text;                   // typed
    std::string english, japanese;      // bytes the field gets
  };
  const std::string westernLong = "Smiths\x92 Smiths\x92 Smith";  // 23 bytes
  const std::string japaneseLong = "\x83\x65\x83\x58\x83\x67\x83\x65\x83\x58\x83\x67\x83\x65\x83\x58\x83\x67\x96\xbc";
  const Case cases[] = {
      {"Smiths\x92", "", "Smiths\x92", "Smiths\x92"},
      {"\x93" "C3\x94", "", "\x93" "C3\x94", "\x93" "C3\x94"},
      {westernLong, "", westernLong.substr(0, 19), westernLong.substr(0, 19)},
      {japaneseLong, "", japaneseLong.substr(0, 18), japaneseLong.substr(0, 18)},
      {std::nullopt, "Smiths\u2019", "Smiths\x92", "Smiths\x81\x66"},
  };
  for (const Case& c : cases) {
    for (const sys::Lcid run : {sys::kLcidEnglishUs, sys::kLcidJapanese}) {
      sys::SetThreadLocale(run);
      const sys::CodePage language = sys::AnsiCodePage();
      const sys::StoredString name = c.stored ? sys::ReadKeptText(*c.stored, language) : sys::StoredString(c.text);
      const sys::StoredString held = sys::HeldKeptText(name, 19, language);
      EXPECT_EQ(Shown(sys::StoreKeptFieldText(held, 20, language).bytes),
                Shown(run == sys::kLcidJapanese ? c.japanese : c.english))
          << (c.stored ? Shown(*c.stored) : c.text) << " in run " << run;
    }
  }
}

// A name with a Western letter that an English run saved (a user program, a mark, a band) reads
// right in a Japanese run, is saved there as the same bytes, and reads right again.
TEST_F(StoredTexts, AWesternNameAnEnglishRunSavedSurvivesASaveInAJapaneseRun) {
  UserProgramTable.entries[0].name = "Müller";
  UserProgramTable.entries[0].commandLine = "/opt/m";
  UserProgramTable.count = 1;
  blocks_.markType.items[0].name = "Köln";
  blocks_.waveForm.bands[WaveFormRecognitionParam::kBand1].name = "Señor";
  const std::vector<std::uint8_t> english = ResumeFile::BuildImage(blocks_, channels_);
  sys::SetThreadLocale(sys::kLcidJapanese);
  std::vector<std::uint8_t> image = english;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    UserProgramTable = UserProgramList{};
    ASSERT_EQ(ResumeFile::ReadGlobalFrom(image), 1);
    AnalysisParamBlocks blocks;
    SetDefaultAllBlocks(&blocks, PageSeconds / EpochSeconds);
    ASSERT_EQ(ResumeFile::ReadDocumentFrom(image, blocks, channels_), 1);
    EXPECT_EQ(UserProgramTable.entries[0].name, "Müller");
    EXPECT_EQ(blocks.markType.items[0].name, "Köln");
    EXPECT_EQ(blocks.waveForm.bands[WaveFormRecognitionParam::kBand1].name, "Señor");
    image = ResumeFile::BuildImage(blocks, channels_);
    EXPECT_EQ(image, english) << "the Japanese run saved other bytes";
  }
}

// The wave-form template a fuzzer met (now among its seeds): an EMG channel name of the field's
// twelve bytes, no terminator, ending in a lone lead byte. Read and saved it keeps its bytes, and
// what the fuzz target checks holds: the block as the window takes it, saved, read and saved
// again, is the same image.
TEST_F(StoredTexts, TheTemplateNameThatChangedAtEachSaveKeepsItsBytes) {
  Image image = WaveFormTemplateBytes(blocks_.waveForm);
  const std::string name = "\x81\x7D" + std::string(9, 'A') + "\x81";
  image.replace(768, 12, name);
  for (const sys::Lcid run : {sys::kLcidEnglishUs, sys::kLcidJapanese}) {
    sys::SetThreadLocale(run);
    WaveFormRecognitionParam block;
    SetDefaultWaveFormRecognitionParam(0, &block, 0);
    ASSERT_EQ(ParseWaveFormTemplate(Bytes(image), &block), WaveTemplateRead::kRead);
    EXPECT_EQ(WaveFormTemplateBytes(block), image) << run;
    SetDefaultWaveFormRecognitionParam(1, &block, 8);
    const Image saved = WaveFormTemplateBytes(block);
    EXPECT_EQ(saved.substr(768, 12), name) << run;
    WaveFormRecognitionParam again;
    ASSERT_EQ(ParseWaveFormTemplate(Bytes(saved), &again), WaveTemplateRead::kRead);
    EXPECT_EQ(WaveFormTemplateBytes(again), saved) << run;
  }
}

}  // namespace stored_texts_test
