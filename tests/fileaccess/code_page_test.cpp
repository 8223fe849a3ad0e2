// Texts are stored in the ANSI code page of the language and read back as UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "common/fileaccess/fyn_file_access_raw.h"
#include "fixture.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"

namespace {

class CodePage : public ::testing::Test {
 protected:
  void TearDown() override { sys::FollowEnvironmentLocale(); }
  fixture::TempDir dir;
  std::string path = dir.Path("cp.fyd");

  // A recording whose first channel is named by these bytes, as a writer of another run or
  // another program left them; `spec` is what the name was written over.
  std::string BroughtRecording(const std::string& bytes, fixture::RawSpec* spec) {
    const std::string brought = dir.Path("brought.fyd");
    *spec = fixture::TwoChannelSpec();
    spec->channels[0].name = std::string(bytes.size(), 'Q');
    EXPECT_TRUE(fixture::WriteRaw(brought, *spec));
    std::vector<unsigned char> file = fixture::ReadBytes(brought);
    const auto at = std::search(file.begin(), file.end(), spec->channels[0].name.begin(), spec->channels[0].name.end());
    EXPECT_NE(at, file.end());
    if (at != file.end()) std::copy(bytes.begin(), bytes.end(), at);
    fixture::WriteBytes(brought, file);
    return brought;
  }
};

TEST_F(CodePage, EnglishTextsAreStoredAsCp1252) {
  ASSERT_TRUE(sys::SetThreadLocale(sys::kLcidEnglishUs));
  auto spec = fixture::TwoChannelSpec();
  spec.channels[0].unit = "\xC2\xB5V";  // "µV"
  ASSERT_TRUE(fixture::WriteRaw(path, spec));
  const auto bytes = fixture::ReadBytes(path);
  const std::vector<unsigned char> stored = {2, 0, 0, 0, 0xB5, 'V'};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end()), bytes.end())
      << "the unit text is one byte 0xB5 and 'V'";
  FynFileAccessRaw r(path.c_str());
  ASSERT_EQ(0, r.InitParams());
  _FynRawG2Param g;
  ASSERT_EQ(0, r.GetGroup2ParamRaw(0, &g));
  EXPECT_EQ("\xC2\xB5V", g.unit);
}

TEST_F(CodePage, JapaneseNamesAreCutBetweenDoubleByteCharacters) {
  ASSERT_TRUE(sys::SetThreadLocale(sys::kLcidJapanese));
  // "脳波" (2 characters, 2 bytes each in code page 932) after one ASCII byte: 1 + 2k bytes,
  // so the 128-byte capacity falls inside a character and the cut keeps 127 bytes.
  std::string name = "A";
  for (int i = 0; i < 40; ++i) name += "\xE8\x84\xB3\xE6\xB3\xA2";
  auto spec = fixture::TwoChannelSpec();
  spec.channels[0].name = name;
  ASSERT_TRUE(fixture::WriteRaw(path, spec));
  FynFileAccessRaw r(path.c_str());
  ASSERT_EQ(0, r.InitParams());
  _FynRawG2Param g;
  ASSERT_EQ(0, r.GetGroup2ParamRaw(0, &g));
  std::string expected = "A";
  for (int i = 0; i < 63; ++i) expected += (i % 2 == 0) ? "\xE8\x84\xB3" : "\xE6\xB3\xA2";
  EXPECT_EQ(expected, g.name);
  EXPECT_EQ("EEG left central", g.comment) << "the next field is still found";
}

// A channel name of a raw file in both languages' runs: the bytes a file brought (Western,
// Japanese, a lone lead byte, longer than the record holds) are read and written again alike
// where the record holds them, and a second write moves nothing.
TEST_F(CodePage, ChannelTextsReadAndWrittenAgainKeepTheirBytes) {
  std::string japanese;
  for (int i = 0; i < 70; ++i) japanese += "\x82\xA0";  // あ x 70: 140 bytes, cut at 128
  const std::string stored[] = {"EEG C3", "M\xFCller", "\xB5V", "\x83\x65\x83\x58\x83\x67", "EEG \x95\x57\x8F\x80",
                                "A\x81", "\x81\x7D" + std::string(9, 'A'), japanese, "A" + japanese};
  for (const sys::Lcid run : {sys::kLcidEnglishUs, sys::kLcidJapanese}) {
    ASSERT_TRUE(sys::SetThreadLocale(run));
    for (const std::string& bytes : stored) {
      SCOPED_TRACE(std::to_string(run) + " " + bytes);
      fixture::RawSpec spec;
      std::string current = BroughtRecording(bytes, &spec);
      // Read, written again, read and written again.
      std::string first;
      for (int round = 0; round < 2; ++round) {
        FynFileAccessRaw r(current.c_str());
        ASSERT_EQ(0, r.InitParams());
        for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(0, r.GetGroup2ParamRaw(ch, &spec.channels[static_cast<std::size_t>(ch)]));
        const std::string again = dir.Path("again" + std::to_string(round) + ".fyd");
        ASSERT_TRUE(fixture::WriteRaw(again, spec));
        const std::vector<unsigned char> out = fixture::ReadBytes(again);
        const std::string text(out.begin(), out.end());
        if (round == 0) {
          first = text;
          if (bytes.size() <= 128) {
            EXPECT_NE(text.find(bytes), std::string::npos) << "the name's bytes changed";
          }
        } else {
          EXPECT_EQ(text, first) << "the second save moved bytes";
        }
        current = again;
      }
    }
  }
}

// A channel name another run wrote (Western punctuation and letters, Japanese marks and letters,
// half-width katakana), read and written again in a run of one language, then of the other, and
// back: the bytes stay.
TEST_F(CodePage, ChannelTextsKeepTheirBytesThroughRunsOfBothLanguages) {
  const std::string stored[] = {"Smiths\x92", "\x93" "C3\x94", "\x91\x92\x85\x86\x87\xB0\xB1\xD7\xA7\xB4\xA8\xB6",
                                "Caf\xE9 \xB5 M\xFCller", "Smiths\x81\x66", "\x81\x67" "C3\x81\x68",
                                "\x83\x65\x83\x58\x83\x67\x96\xBC", "\xC3\xBD\xC4\xB1"};
  for (const std::string& bytes : stored) {
    for (const auto& runs : {std::array{sys::kLcidEnglishUs, sys::kLcidJapanese, sys::kLcidEnglishUs},
                             std::array{sys::kLcidJapanese, sys::kLcidEnglishUs, sys::kLcidJapanese}}) {
      fixture::RawSpec spec;
      std::string current = BroughtRecording(bytes, &spec);
      for (std::size_t step = 0; step < runs.size(); ++step) {
        ASSERT_TRUE(sys::SetThreadLocale(runs[step]));
        FynFileAccessRaw r(current.c_str());
        ASSERT_EQ(0, r.InitParams());
        for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(0, r.GetGroup2ParamRaw(ch, &spec.channels[static_cast<std::size_t>(ch)]));
        const std::string again = dir.Path("again" + std::to_string(step) + ".fyd");
        ASSERT_TRUE(fixture::WriteRaw(again, spec));
        const std::vector<unsigned char> out = fixture::ReadBytes(again);
        EXPECT_NE(std::string(out.begin(), out.end()).find(bytes), std::string::npos)
            << "save " << step + 1 << " in run " << runs[step] << " changed the bytes of " << ::testing::PrintToString(bytes);
        current = again;
      }
    }
  }
}

}  // namespace
