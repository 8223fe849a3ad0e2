// The multi-screening settings record and its two files: exact layout, round trips, refused
// and damaged files that leave the record as it was, and the failures of writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "app/document/byte_image.h"
#include "app/scoring/multi_screening_setting.h"
#include "platform/system/file_io.h"
#include "platform/testing/ui_testing.h"

namespace fs = std::filesystem;

namespace {

// Views the string's bytes as unsigned bytes without copying, so the string must outlive the span;
// every call here passes a named string or a temporary that lives to the end of the full
// expression reading it.
std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
// Reads a value of type T at byte offset off of a built file, so the layout checks can name
// offsets exactly as the format places them.
template <class T>
T At(const std::string& s, std::size_t off) {
  return bytes::Get<T>(Span(s), off);
}

using Setting = LyrMultiScreeningSetting;
// The plain constructor reads and makes the resume file, as the program-folder test shows, so the
// byte-level tests start from this one instead.
Setting Defaults() { return Setting(Setting::NoFile{}); }

// A record with every field away from its default.
Setting Changed() {
  Setting s = Defaults();
  s.UseResultFolder = 1;
  s.ResultFolder = "/results/day 1";
  s.ChannelsPerAnimal = 4;
  s.AddChannelPosition();
  s.ChannelAttributes[3] = {kMsLocomotion, 1, 2.5f};
  s.ChannelFilters[3] = {1, 4, 45.0f, 55.0f, 1, 60.0f};
  // AddCondition appends a record; back() is that new record, whose Second term is then switched
  // on with parameter 31.
  s.AddCondition();
  s.Conditions.back().Second.Parameter = 31;
  s.Conditions.back().UseSecond = 1;
  s.LastStageScreening = 1;
  s.LastStageFrom = 3;
  s.TargetOccupancy[7] = 1.5f;
  s.LightPhaseStart[4] = 7;
  s.LightPhaseShare = 55.0f;
  s.FftPoints = 512;
  s.FftWindow = 3;
  s.FftUnit = 1;
  s.FftRateMode = 1;
  // The third band's name has nine characters, the longest a band name keeps by the round trip
  // below and the FFT dialog's refusal; BandCount is raised with the push so the count and the
  // list agree.
  s.Bands.push_back({"Sigma9chr", 11.0f, 15.0f});
  s.BandCount = 3;
  s.RangeStartMode = 1;
  s.RangeStartTime[5] = 30;
  s.RangeEndMode = 2;
  s.RangeEndDays = 1;
  return s;
}

// Besides the written bytes, the three containers are compared directly, so a failure names the
// container that differs.
void ExpectSameBody(const Setting& a, const Setting& b) {
  EXPECT_EQ(a.BuildBody(), b.BuildBody());
  EXPECT_EQ(a.ChannelAttributes, b.ChannelAttributes);
  EXPECT_EQ(a.Conditions, b.Conditions);
  EXPECT_EQ(a.Bands, b.Bands);
}

}  // namespace

TEST(MultiScreeningSettingFile, DefaultBodyLayout) {
  const Setting s = Defaults();
  const std::string body = s.BuildBody();
  // 380 + 32 n + 18 m + 57 k with n 3, m 2, k 4.
  ASSERT_EQ(body.size(), 740u);
  EXPECT_EQ(body.substr(0, 3), "MSS");
  EXPECT_EQ(At<std::uint16_t>(body, 3), 1);
  // Each channel position takes a 10-byte attribute record from 271, so position 2 starts at 291
  // and the three records end at 301, where the filters begin.
  EXPECT_EQ(At<std::int16_t>(body, 269), 3);
  // Position 2 (Locomotion, level 3.0): the level's first two bytes, then the level.
  const std::size_t p2 = 271 + 2 * 10;
  EXPECT_EQ(At<std::uint16_t>(body, p2), kMsLocomotion);
  EXPECT_EQ(body.substr(p2 + 4, 2), body.substr(p2 + 6, 2));
  EXPECT_EQ(At<float>(body, p2 + 6), 3.0f);
  // Filters from 301: position 0 is HPF 0.75 Hz with base offset.
  EXPECT_EQ(At<std::uint32_t>(body, 301), 1u);
  EXPECT_EQ(At<std::uint16_t>(body, 305), 2);
  EXPECT_EQ(At<float>(body, 307), 0.75f);
  EXPECT_EQ(At<std::int16_t>(body, 413), 2);
  // Band names sit in 10-byte fields; the first begins right after the band count at 413.
  EXPECT_EQ(bytes::GetText(Span(body), 415, 10), "Delta");
  EXPECT_EQ(At<std::int16_t>(body, 451), 4);
  // Condition 0: stage 1, first term stored parameter first: 30, Locomotion, 0, value 1.0 .. Max.
  EXPECT_EQ(At<std::uint8_t>(body, 453), 1);
  EXPECT_EQ(At<std::uint16_t>(body, 454), 30);
  EXPECT_EQ(At<std::uint16_t>(body, 456), kMsLocomotion);
  EXPECT_EQ(At<std::uint16_t>(body, 460), kMsBoundValue);
  EXPECT_EQ(At<float>(body, 462), 1.0f);
  EXPECT_EQ(At<std::uint16_t>(body, 470), kMsBoundMax);
  // The body ends with a float at 736, its last four bytes; TargetOccupancy[0] lies 48 bytes
  // before it, at 688.
  EXPECT_EQ(At<float>(body, 736), 68.0f);
  EXPECT_EQ(At<float>(body, 736 - 16 - 32), 10.0f);  // TargetOccupancy[0]

  const std::string resume = s.BuildResume();
  // The resume is a fixed 794-byte header followed by the very bytes of the body, so the body is
  // its suffix.
  ASSERT_EQ(resume.size(), 794u + 740u);
  EXPECT_EQ(resume.substr(0, 8), "MULTISCR");
  EXPECT_EQ(resume.substr(794), body);
}

TEST(MultiScreeningSettingFile, RoundTripsBothWays) {
  const Setting changed = Changed();
  Setting back = Defaults();
  ASSERT_EQ(back.ReadBody(Span(changed.BuildBody())), 1);
  ExpectSameBody(back, changed);
  EXPECT_EQ(back.BandCount, 3);
  EXPECT_EQ(back.Bands[2].Name, "Sigma9chr");  // nine characters survive
  EXPECT_EQ(back.ChannelsPerAnimal, 4);
  // And back to the defaults.
  ASSERT_EQ(back.ReadBody(Span(Defaults().BuildBody())), 1);
  ExpectSameBody(back, Defaults());

  // The header keeps the last listed recording only, and an empty list stays empty.
  Setting listed = Changed();
  listed.FileList = {"/a/one.fyd", "/a/two.fyd"};
  listed.FileListPluginPath = "/opt/RXQD_IMP_DSI.so";
  listed.SettingFilePath = "/s/night.mss";
  listed.SettingFileLoaded = 1;
  Setting r = Defaults();
  ASSERT_EQ(r.ReadResume(Span(listed.BuildResume())), 1);
  EXPECT_EQ(r.FileList, std::vector<std::string>{"/a/two.fyd"});
  EXPECT_EQ(r.FileListPluginPath, listed.FileListPluginPath);
  EXPECT_EQ(r.SettingFilePath, listed.SettingFilePath);
  EXPECT_EQ(r.SettingFileLoaded, 1u);
  ExpectSameBody(r, listed);
  ASSERT_EQ(r.ReadResume(Span(Defaults().BuildResume())), 1);
  EXPECT_TRUE(r.FileList.empty());

  // Four positions into a record of three; no conditions at all.
  Setting none = Defaults();
  none.Conditions.clear();
  // A body with zero conditions replaces a non-empty list, so k = 0 is a valid count, unlike the
  // refused -1 and 21 below.
  ASSERT_EQ(r.ReadBody(Span(none.BuildBody())), 1);
  EXPECT_TRUE(r.Conditions.empty());
}

TEST(MultiScreeningSettingFile, RefusedAndDamagedFilesLeaveTheRecord) {
  const std::string good = Changed().BuildBody();
  // Copies the good body and overwrites sizeof(value) bytes at off with the value's in-memory
  // bytes: two for a uint16, four for a float.
  auto patched = [&](std::size_t off, auto value) {
    std::string b = good;
    std::memcpy(b.data() + off, &value, sizeof value);
    return b;
  };
  // Offsets are those of Changed's body with four positions and three bands; each position adds 32
  // bytes and each band 18, so the same formulas with three positions and two bands give the
  // default offsets 271 + 96 + 46 = 413 and 271 + 96 + 48 + 36 = 451.
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t message;
  } cases[] = {
      {"tag", "MSX" + good.substr(3), kIdsMsCannotOpen},
      {"version 2", patched(3, std::uint16_t{2}), kIdsMsVersionDifferent},
      {"cut short", good.substr(0, good.size() - 1), kIdsMsFailerToReadData},
      {"cut in the header", good.substr(0, 2), kIdsMsFailerToReadData},
      {"n 0", patched(269, std::int16_t{0}), kIdsMsFailerToReadData},
      {"n 33", patched(269, std::int16_t{33}), kIdsMsFailerToReadData},
      {"m 7", patched(271 + 4 * 32 + 46, std::int16_t{7}), kIdsMsFailerToReadData},
      {"k 21", patched(271 + 4 * 32 + 48 + 3 * 18, std::int16_t{21}), kIdsMsFailerToReadData},
      {"k -1", patched(271 + 4 * 32 + 48 + 3 * 18, std::int16_t{-1}), kIdsMsFailerToReadData},
      {"NaN level", patched(271 + 6, std::numeric_limits<float>::quiet_NaN()), kIdsMsFailerToReadData},
      {"infinite band edge", patched(271 + 4 * 32 + 38, std::numeric_limits<float>::infinity()),
       kIdsMsFailerToReadData},
      {"FFT points 0", patched(271 + 4 * 32 + 24, std::uint16_t{0}), kIdsMsFailerToReadData},
      {"FFT points 100", patched(271 + 4 * 32 + 24, std::uint16_t{100}), kIdsMsFailerToReadData},
      {"FFT averaging 101", patched(271 + 4 * 32 + 26, std::uint16_t{101}), kIdsMsFailerToReadData},
  };
  // Each damaged copy goes into a fresh default record; a refusal must set the matching message
  // and leave the body equal to the defaults, so nothing read before the failure may remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Setting s = Defaults();
    EXPECT_EQ(s.ReadBody(Span(c.bytes)), 0);
    EXPECT_EQ(s.LastMessageId, c.message);
    ExpectSameBody(s, Defaults());
  }
  Setting s = Defaults();
  std::string resume = Changed().BuildResume();
  // The resume's tag is the eight bytes "MULTISCR"; a changed first byte makes an unknown file.
  resume[0] = 'X';
  EXPECT_EQ(s.ReadResume(Span(resume)), 0);
  EXPECT_EQ(s.LastMessageId, kIdsMsCannotOpen);
  resume = Changed().BuildResume();
  // The byte right after the tag is the version; 2 is refused as a different version.
  resume[8] = 2;
  EXPECT_EQ(s.ReadResume(Span(resume)), 0);
  EXPECT_EQ(s.LastMessageId, kIdsMsVersionDifferent);
  // 900 bytes hold the whole 794-byte header but only 106 bytes of body, so the body read fails.
  EXPECT_EQ(s.ReadResume(Span(Changed().BuildResume().substr(0, 900))), 0);
  EXPECT_EQ(s.LastMessageId, kIdsMsFailerToReadData);
  ExpectSameBody(s, Defaults());
}

TEST(MultiScreeningSettingFile, FilesBesideTheProgramAndSettingFiles) {
  testhooks::TempProgramFolder folder;
  const std::string resume = folder.Path() + "/QX_MultiSCR.RSM";
  EXPECT_EQ(Setting::GetResumePath(), resume);
  {
    // No file: the defaults, and the file is made.
    Setting s;
    EXPECT_TRUE(fs::exists(resume));
    ExpectSameBody(s, Defaults());
    s.ChannelsPerAnimal = 2;
    // SaveResume returns 1 on success, and the next construction reads the 2 channels back.
    ASSERT_EQ(s.SaveResume(), 1);
  }
  EXPECT_EQ(Setting().ChannelsPerAnimal, 2);
  // A damaged file gives the defaults at construction and stays as it is.
  std::ofstream(resume, std::ios::binary) << "MULTISCR\x01";
  EXPECT_EQ(Setting().ChannelsPerAnimal, 3);
  EXPECT_EQ(fs::file_size(resume), 9u);

  // A setting file: missing, saved, loaded; a failed write keeps the old file.
  Setting s = Defaults();
  const std::string mss = folder.Path() + "/night.mss";
  // A missing setting file fails with the make-file message and leaves SettingFileLoaded at 0; an
  // empty path is refused as well.
  EXPECT_EQ(s.LoadSettingFile(mss), 0);
  EXPECT_EQ(s.LastMessageId, kIdsMsFailerToMakeFile);
  EXPECT_EQ(s.SettingFileLoaded, 0u);
  EXPECT_EQ(s.LoadSettingFile(""), 0);
  // A named pipe, a device, a kernel file or a folder is never opened: refused by name at once,
  // the settings as they were; a later failure of another kind says only its own words.
  const std::string pipe = folder.Path() + "/pipe.mss";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // Beside the FIFO, /dev/zero, /proc/self/status and the folder itself give a device, a kernel
  // file and a directory; each message text must begin with the path and a newline.
  for (const std::string& odd : {pipe, std::string("/dev/zero"), std::string("/proc/self/status"), folder.Path()}) {
    SCOPED_TRACE(odd);
    Setting o = Changed();
    EXPECT_EQ(o.LoadSettingFile(odd), 0);
    EXPECT_EQ(o.LastMessageText.rfind(odd + "\n", 0), 0u) << o.LastMessageText;
    EXPECT_EQ(o.SettingFileLoaded, 0u);
    ExpectSameBody(o, Changed());
    // The next load of a missing file must reset LastMessageText to empty, so the path text of the
    // refusal does not stay behind.
    EXPECT_EQ(o.LoadSettingFile(mss), 0);
    EXPECT_EQ(o.LastMessageId, kIdsMsFailerToMakeFile);
    EXPECT_EQ(o.LastMessageText, "");
  }
  Setting c = Changed();
  ASSERT_EQ(c.SaveSettingFile(mss), 1);
  EXPECT_EQ(c.SettingFilePath, mss);
  // The setting file holds the body alone, without the resume's 794-byte header.
  EXPECT_EQ(fs::file_size(mss), c.BuildBody().size());
  ASSERT_EQ(s.LoadSettingFile(mss), 1);
  EXPECT_EQ(s.SettingFileLoaded, 1u);
  ExpectSameBody(s, c);
  // With only read and search rights on the folder, writing fails; the rights are restored
  // straight after the call, before any check can end the test.
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const int saved = Defaults().SaveSettingFile(mss);
  fs::permissions(folder.Path(), fs::perms::owner_all);
  // The superuser is not held back by permission bits, so the failure is checked only for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_EQ(saved, 0);
    // The failed save must leave the earlier file holding c's body.
    EXPECT_EQ(sys::ReadWholeFile(mss).value_or(""), c.BuildBody());
  }
  // Paths longer than their 260-byte fields are refused, never cut.
  const std::string longPath = folder.Path() + "/" + std::string(260, 'x') + ".mss";
  EXPECT_EQ(s.SaveSettingFile(longPath), 0);
  EXPECT_EQ(s.LastMessageId, kIdsMsPathTooLong);
  // A refused save keeps the previous SettingFilePath.
  EXPECT_EQ(s.SettingFilePath, mss);
  // A 300-character result folder also exceeds its field, so SaveResume refuses it.
  s.ResultFolder = std::string(300, 'r');
  EXPECT_EQ(s.SaveResume(), 0);
}

TEST(MultiScreeningSettingRecord, ListAndChannelHelpers) {
  Setting s = Defaults();
  // Duplicates are found by exact text: "/d/A.fyd" and "/d/a.fyd" both stay, the empty entry and
  // the second "/d/A.fyd" go, and the order is kept.
  s.FileList = {"/d/A.fyd", "/d/a.fyd", "", "/d/A.fyd", "/d/b.fyd"};
  // Returns 0 when it removed something and 1 when the list already had no duplicates, as the
  // second call shows.
  EXPECT_EQ(s.RemoveDuplicateFiles(), 0);
  EXPECT_EQ(s.FileList, (std::vector<std::string>{"/d/A.fyd", "/d/a.fyd", "/d/b.fyd"}));
  EXPECT_EQ(s.RemoveDuplicateFiles(), 1);

  s.ChannelsPerAnimal = 5;
  s.AddChannelPosition();
  s.AddChannelPosition();
  s.ChannelAttributes[3].Attribute = kMsEeg;
  // The defaults hold one EEG position, so making position 3 EEG gives two.
  EXPECT_EQ(s.CountChannelsOfAttribute(kMsEeg), 2);
  // Ordinals count from 0: EEG ordinal 1 is the second EEG position, 3; an attribute with no
  // position gives -1.
  EXPECT_EQ(s.FindPosition(kMsEeg, 1), 3);
  EXPECT_EQ(s.FindPosition(kMsEmg, 1), -1);
  int ordinal = -1;
  EXPECT_EQ(s.GetPositionAttribute(8, &ordinal), kMsEeg);  // channel 8 -> position 3
  // The ordinal is the position's rank among positions of the same attribute, here the second EEG.
  EXPECT_EQ(ordinal, 1);
  std::vector<int> emg;
  // With only the default EMG position the check passes; once position 4 is also EMG it fails and
  // lists positions 1 and 4 in order.
  EXPECT_TRUE(s.CheckSingleEmg(&emg));
  s.ChannelAttributes[4].Attribute = kMsEmg;
  EXPECT_FALSE(s.CheckSingleEmg(&emg));
  EXPECT_EQ(emg, (std::vector<int>{1, 4}));

  // Filter type 3 prints both cuts with two decimals; the notch frequency is printed whole, and
  // only when the notch flag is 1.
  EXPECT_EQ(Setting::FilterText(0, 0, 0, 0, 50.0f), "None");
  EXPECT_EQ(Setting::FilterText(3, 20.0f, 50.0f, 1, 50.0f), "BPF:20.00-50.00Hz/Notch:50Hz");
  EXPECT_EQ(Setting::FilterText(0, 0, 0, 1, 60.0f), "Notch:60Hz");
  // A plug-in path is judged by its file name; the empty path counts as no other plug-in.
  EXPECT_EQ(Setting::IsOtherImportPlugin("/p/RXQD_IMP_NK.so"), 1);
  EXPECT_EQ(Setting::IsOtherImportPlugin("/p/RXQD_IMP_DSI.so"), 0);
  EXPECT_EQ(Setting::IsOtherImportPlugin(""), 0);
}

TEST(MultiScreeningSettingFile, DamagedCopiesAreTakenWholeOrNotAtAll) {
  // Deterministic damage of a good file: bytes changed, cut or repeated. Every copy is either
  // refused with the record unchanged, or read into a record that writes back what it reads.
  const std::string goodBody = Changed().BuildBody();
  const std::string goodResume = Changed().BuildResume();
  // A fixed seed makes every round repeat exactly; shifting off the low eight bits drops the bits
  // of this linear congruential step that cycle fastest.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    // Odd rounds damage the resume, even rounds the body alone.
    const bool resume = round % 2 == 1;
    std::string file = resume ? goodResume : goodBody;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < edits; ++k) {
      // at is below the current size, so a cut at 0 can empty the file; the loop then stops, since
      // the next modulo by the size would divide by zero.
      const std::size_t at = next() % file.size();
      switch (next() % 3) {
        case 0: file[at] = static_cast<char>(next()); break;
        case 1: file.resize(at); break;
        // Inserts a copy of up to 39 bytes starting at at; substr stops at the end of the file.
        default: file.insert(at, file.substr(at, next() % 40)); break;
      }
      if (file.empty()) break;
    }
    Setting s = Defaults();
    const std::string before = s.BuildBody();
    const int ok = resume ? s.ReadResume(Span(file)) : s.ReadBody(Span(file));
    // A refused file must leave the record byte for byte as it was before the read.
    if (ok == 0) {
      ASSERT_EQ(s.BuildBody(), before) << "round " << round;
      continue;
    }
    // An accepted file must give counts within the format's limits.
    ASSERT_GE(s.ChannelsPerAnimal, 1);
    ASSERT_LE(s.ChannelsPerAnimal, kMsMaxPositions);
    ASSERT_LE(s.Bands.size(), static_cast<std::size_t>(kMsMaxBands));
    ASSERT_LE(s.Conditions.size(), static_cast<std::size_t>(kMsMaxConditions));
    // The accepted record's own body must read back and rebuild to the same bytes, so whatever was
    // taken is a fixed point of writing and reading.
    const std::string body = s.BuildBody();
    Setting again = Defaults();
    ASSERT_EQ(again.ReadBody(Span(body)), 1) << "round " << round;
    ASSERT_EQ(again.BuildBody(), body) << "round " << round;
  }
}
