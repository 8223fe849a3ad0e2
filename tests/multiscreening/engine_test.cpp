// The multi-screening engine and run on small written recordings: animals per recording,
// skipped recordings, result files that open on their recording, progress and Cancel, the
// window's checks and closing messages, and the remote request.
#include <filesystem>
#include <fstream>
#include <map>

#include "app/document/byte_image.h"
#include "app/document/seizure_finding.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/remote_screening.h"
#include "app/document/resume_file.h"
#include "platform/ui/command.h"
#include "app/widgets/lyr_dlg_output_progress.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app/results/result_analysis_file.h"
#include "app/results/result_file_layout.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening_logic.h"
#include "app/scoring/lyr_multi_screening.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_io.h"
#include "platform/system/profile.h"
#include "platform/system/program_folder.h"
#include "sample_recording.h"
#include "platform/testing/system_stand_ins.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "tests/support/enabled_states.h"
#include "tests/support/float_close_boxes.h"
#include "tests/support/recording_state.h"
#include "tests/support/work_command_walk.h"

namespace fs = std::filesystem;

namespace {

// Answers of the result-file open, recorded.
class RecordingUi : public ResultFileUi {
 public:
  int Message(const std::string& text, std::uint32_t) override {
    texts.push_back(text);
    return ui::IDYES;
  }
  std::vector<std::string> texts;
};

std::int32_t TestDivision = 60;

ResultFileDocument DocumentOf(CQLM2_AnalyzerDoc& d) {
  ResultFileDocument doc{d.EpochTables, d.RecognitionTables, d.Marks,      d.Params,        d.ChInfo,
                         d.RecordInfo,  d.ResultMemos,       d.LastScreenedEpoch, d.RecordSeconds, d.ResultPath,
                         SeizureMarks,  WaveDetectParam,     TestDivision, std::max(d.GetRecordSec(), 0), {}, {}, {}, {}};
  doc.rawSampleSum = [&d](int second, const std::array<int, 32>* flags) {
    return d.GetRawWordSum(second, flags != nullptr ? flags->data() : nullptr);
  };
  return doc;
}

}  // namespace

class MultiScreeningTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    EpochSeconds = 10;
    PageSeconds = 10;
    data_ = folder_->Path() + "/data";
    fs::create_directories(data_);
    desktop_ = folder_->Path() + "/desktop";
    fs::create_directories(desktop_);
    setenv("XDG_DESKTOP_DIR", desktop_.c_str(), 1);
    testhooks::Reset();
  }
  void TearDown() override {
    LyrMultiScreening::SetStepObserver({});
    // Windows that ended are destroyed by the message loop.
    testhooks::ProcessMessages();
    unsetenv("XDG_DESKTOP_DIR");
    std::error_code ec;
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add, ec);
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }
  // A recording of the animal kind: `animals` x {EEG, EMG, locomotion}, or `channels` of the
  // plain animal montage.
  std::string Write(const std::string& name, double hours, int animals, int channels = 0, std::uint32_t seed = 1) {
    samples::Options o;
    o.seed = seed;
    o.kind = samples::Kind::Animal;
    o.hours = hours;
    o.rateHz = 128;
    o.animals = animals;
    o.channels = channels;
    const std::string path = data_ + "/" + name + ".fyd";
    std::string error;
    EXPECT_TRUE(samples::WriteSampleRecording(o, path, &error)) << error;
    return path;
  }
  static LyrMultiScreeningSetting Settings(std::vector<std::string> files) {
    LyrMultiScreeningSetting s{LyrMultiScreeningSetting::NoFile{}};
    s.FileList = std::move(files);
    return s;
  }
  std::string data_;
  std::string desktop_;
};

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  const auto s = sys::ReadWholeFile(path);
  return s ? std::vector<std::uint8_t>(s->begin(), s->end()) : std::vector<std::uint8_t>{};
}

}  // namespace

TEST(MultiScreeningTexts, EveryMessageAndStepInBothLanguages) {
  for (std::uint32_t id = 62350; id <= 62389; ++id) {
    if (id == 62356) continue;  // "Complete multi-screening!" is the remote request's 62304
    const std::string en = res::LoadString(id, res::Language::English);
    const std::string ja = res::LoadString(id, res::Language::Japanese);
    EXPECT_FALSE(en.empty()) << id;
    EXPECT_FALSE(ja.empty()) << id;
    EXPECT_NE(en, ja) << id;
    // The numbers of a step text are filled in the same order in both languages.
    auto marks = [](const std::string& t) {
      std::string m;
      for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '%') m += t.substr(i, t[i + 1] == '0' ? 4 : 2);
      return m;
    };
    EXPECT_EQ(marks(en), marks(ja)) << id;
  }
  EXPECT_EQ(res::LoadString(62360, res::Language::English), "allocate trend data memory...");
  EXPECT_EQ(res::LoadString(62369, res::Language::English), "%d/%d animals: write analesis file...");
}

TEST(MultiScreeningRange, StartEndAndChannelsPerAnimal) {
  LyrMultiScreeningSetting s{LyrMultiScreeningSetting::NoFile{}};
  const std::array<std::uint16_t, 7> start{2024, 4, 12, 7, 0, 0, 0};
  int s0 = -1, s1 = -1;
  ASSERT_TRUE(LyrMultiScreening::AnalysisRange(s, true, start, 86400 * 2, &s0, &s1));
  EXPECT_EQ(s0, 0);
  EXPECT_EQ(s1, 86400 * 2);
  // 1 day 6 hours -> 30 h, or the rest of a shorter recording.
  s.RangeEndMode = 2;
  s.RangeEndDays = 1;
  s.RangeEndHours = 6;
  ASSERT_TRUE(LyrMultiScreening::AnalysisRange(s, true, start, 86400 * 2, &s0, &s1));
  EXPECT_EQ(s1, 30 * 3600);
  ASSERT_TRUE(LyrMultiScreening::AnalysisRange(s, true, start, 20 * 3600, &s0, &s1));
  EXPECT_EQ(s1, 20 * 3600);
  // A scheduled start: 12:00 on a recording from 07:00 is 5 h in; 06:00 is the next day's.
  s.RangeStartMode = 1;
  s.RangeStartTime[4] = 12;
  ASSERT_TRUE(LyrMultiScreening::AnalysisRange(s, true, start, 86400 * 2, &s0, &s1));
  EXPECT_EQ(s0, 5 * 3600);
  EXPECT_EQ(s1, 35 * 3600);
  s.RangeStartTime[4] = 6;
  ASSERT_TRUE(LyrMultiScreening::AnalysisRange(s, true, start, 86400 * 2, &s0, &s1));
  EXPECT_EQ(s0, 23 * 3600);
  EXPECT_FALSE(LyrMultiScreening::AnalysisRange(s, true, start, 3600, &s0, &s1));  // after the end
  EXPECT_TRUE(LyrMultiScreening::AnalysisRange(s, false, start, 3600, &s0, &s1));  // no start time: 0
  EXPECT_EQ(s0, 0);

  s = LyrMultiScreeningSetting{LyrMultiScreeningSetting::NoFile{}};
  EXPECT_EQ(LyrMultiScreening::ChannelsPerAnimalFor(s, 7), 3);
  // Three per animal on two channels with three entries: one animal, when the terms fit.
  EXPECT_EQ(LyrMultiScreening::ChannelsPerAnimalFor(s, 2), 0);  // the default logic names Locomotion
  s.Conditions.erase(s.Conditions.begin());
  EXPECT_EQ(LyrMultiScreening::ChannelsPerAnimalFor(s, 2), 2);
  s.ChannelsPerAnimal = 5;
  EXPECT_EQ(LyrMultiScreening::ChannelsPerAnimalFor(s, 4), 3);  // beyond the entries: the entries
}

TEST_F(MultiScreeningTest, AnimalsOfARecordingEachGetAResultFileThatOpensOnIt) {
  const std::string day = Write("day", 0.6, 2);
  // A seven-channel recording: two animals of three, channel 6 belongs to none.
  const std::string seven = Write("seven", 0.2, 0, 7);
  LyrMultiScreeningSetting s = Settings({seven, day});
  // Wake by the locomotion bursts, sleep for the rest.
  s.Conditions.erase(s.Conditions.begin() + 1, s.Conditions.end() - 1);
  s.Conditions.back().Stage = 3;
  s.LastStageScreening = 1;
  s.LastStageFrom = 7;  // a rule that never fires: the mode is stored all the same
  LyrMultiScreening engine(s);
  ASSERT_EQ(engine.Run(), 1);
  engine.EndProgress();
  const std::vector<std::string> expected = {data_ + "/seven_01.raf", data_ + "/seven_02.raf", data_ + "/day_01.raf",
                                             data_ + "/day_02.raf"};
  EXPECT_EQ(engine.ResultFiles(), expected);
  EXPECT_FALSE(fs::exists(data_ + "/seven_03.raf"));
  for (const auto& e : fs::directory_iterator(data_)) EXPECT_NE(e.path().extension(), ".part") << e.path();

  ASSERT_EQ(Doc().RecordInfo.path, day);  // the last recording stays open
  for (int a = 1; a <= 2; ++a) {
    SCOPED_TRACE(a);
    const std::string path = data_ + "/day_0" + std::to_string(a) + ".raf";
    const std::vector<std::uint8_t> file = ReadBytes(path);
    ASSERT_GT(file.size(), raf::kHeaderSize + raf::kInfoBlockSize + 200);
    const bytes::CSpan info(file.data() + raf::kHeaderSize, raf::kInfoBlockSize);
    EXPECT_EQ(bytes::Get<std::uint32_t>(info, raf::kInfoChannelCount), 6u);
    EXPECT_EQ(bytes::Get<std::uint32_t>(info, raf::kInfoRangeStart), 0u);
    EXPECT_EQ(bytes::Get<std::int32_t>(info, raf::kInfoLastScreenedEpoch), 215);
    EXPECT_EQ(bytes::Get<std::uint16_t>(info, raf::kInfoLogicOption), 2);  // last-stage mode
    // The first condition's levels: stage 1 on the animal's locomotion channel.
    const std::size_t set = raf::kInfoLogic + static_cast<std::size_t>(Doc().Params.stageType.stageType) * 20 * 44;
    LogicCondition first;
    first.Load(std::span<const std::uint8_t, 44>(info.data() + set, 44));
    EXPECT_EQ(first.stage, 1);
    EXPECT_EQ(first.term1.channel, (a - 1) * 3 + 2);
    EXPECT_FLOAT_EQ(first.term1.lower, 1.0f);
    // Scale block: the animal's channels flagged.
    const std::size_t scale = raf::kHeaderSize + raf::kInfoBlockSize;
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(bytes::Get<std::uint16_t>(file, scale + 128 + 2 * c), c / 3 == a - 1 ? 1 : 0) << c;
    // Gains in the channel block: the EEG's from its largest maximum in sleep, the EMG's from
    // its mean maximum in wake (both depend on the recording, but are found).
    EXPECT_NE(bytes::Get<float>(file, scale + 4 * (3 * (a - 1))), 1.0f);
    EXPECT_GT(bytes::Get<float>(file, scale + 4 * (3 * (a - 1))), 0.0f);
    EXPECT_NE(bytes::Get<float>(file, scale + 4 * (3 * (a - 1) + 1)), 1.0f);
    // EMG integral and stage of every epoch.
    const std::size_t records = scale + raf::kScaleBlockSize + 4;
    int staged = 0, wake = 0;
    std::vector<int> truth;
    std::ifstream stages(data_ + "/day_0" + std::to_string(a) + ".stages");
    for (int v; stages >> v;) truth.push_back(v);
    ASSERT_EQ(truth.size(), 216u);
    int agree = 0;
    for (int e = 0; e < 216; ++e) {
      const std::size_t at = records + static_cast<std::size_t>(e) * 188;
      EXPECT_GT(bytes::Get<float>(file, at + 184), 0.0f);
      const int st = file[at];
      staged += st != 0;
      wake += st == 1;
      agree += (st == 1) == (truth[static_cast<std::size_t>(e)] == 1);
    }
    EXPECT_EQ(staged, 216);
    EXPECT_GT(wake, 0);
    // Wake is told from sleep by the locomotion bursts.
    EXPECT_GT(agree, 216 * 9 / 10);

    RecordingUi boxes;
    ResultFileDocument doc = DocumentOf(Doc());
    ASSERT_EQ(OpenResultProcess(doc, path, boxes), 1);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(Doc().EpochTables.EpochCount(), 216);
  }
}

// The default conditions (wake by locomotion, non-REM by the automatic delta level, REM by
// theta ratio and a quiet EMG) stage a generated light-phase day of two animals by each
// animal's own EEG, EMG and locomotion: every stage of animal 1 is found.
TEST_F(MultiScreeningTest, DefaultConditionsFindEveryStageOfAnAnimal) {
  const std::string day = Write("light", 3.0, 2, 0, 31);
  LyrMultiScreeningSetting s = Settings({day});
  LyrMultiScreening engine(s);
  ASSERT_EQ(engine.Run(), 1);
  engine.EndProgress();
  const std::vector<std::uint8_t> file = ReadBytes(data_ + "/light_01.raf");
  std::vector<int> truth;
  std::ifstream stages(data_ + "/light_01.stages");
  for (int v; stages >> v;) truth.push_back(v);
  const std::size_t records = raf::kHeaderSize + raf::kInfoBlockSize + raf::kScaleBlockSize + 4;
  ASSERT_GE(file.size(), records + truth.size() * 188);
  std::map<int, int> found, total;
  for (std::size_t e = 0; e < truth.size(); ++e) {
    ++total[truth[e]];
    found[truth[e]] += file[records + e * 188] == truth[e];
  }
  for (int stage : {1, 2, 3}) {
    SCOPED_TRACE(stage);
    ASSERT_GT(total[stage], 0);
    EXPECT_GE(found[stage] * 10, total[stage] * 7) << found[stage] << " of " << total[stage];
  }
}

TEST_F(MultiScreeningTest, SkippedRecordingsAndOneAnimalOfTwoChannels) {
  const std::string two = Write("two", 0.1, 0, 2);
  LyrMultiScreeningSetting s = Settings({data_ + "/missing.fyd", two});
  // Two channels with three entries, terms naming EEG and EMG only: one animal of two.
  s.Conditions.erase(s.Conditions.begin());
  LyrMultiScreening engine(s);
  EXPECT_EQ(engine.Run(), 0);  // the missing recording
  engine.EndProgress();
  EXPECT_TRUE(BoxTexts().empty()) << "the batch stops for no box";
  EXPECT_EQ(engine.Notes(), std::vector<std::string>{data_ + "/missing.fyd\nThe file does not exist."});
  EXPECT_EQ(engine.ResultFiles(), std::vector<std::string>{data_ + "/two_01.raf"});
  const std::vector<std::uint8_t> file = ReadBytes(data_ + "/two_01.raf");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(bytes::Get<std::uint32_t>(file, raf::kHeaderSize + raf::kInfoChannelCount), 2u);

  // A listed path relative to the current folder names the same recording.
  fs::remove(data_ + "/two_01.raf");
  const fs::path cwd = fs::current_path();
  fs::current_path(data_);
  LyrMultiScreeningSetting relative = Settings({"two.fyd"});
  relative.Conditions.erase(relative.Conditions.begin());
  LyrMultiScreening relativeEngine(relative);
  const int relativeRun = relativeEngine.Run();
  relativeEngine.EndProgress();
  fs::current_path(cwd);
  EXPECT_EQ(relativeRun, 1);
  EXPECT_EQ(relativeEngine.ResultFiles(), std::vector<std::string>{data_ + "/two_01.raf"});

  // A scheduled start after the end (the recording runs 07:00 - 07:06) skips it.
  LyrMultiScreeningSetting late = Settings({two});
  late.Conditions.erase(late.Conditions.begin());
  late.RangeStartMode = 1;
  late.RangeStartTime[4] = 12;
  fs::remove(data_ + "/two_01.raf");
  LyrMultiScreening lateEngine(late);
  EXPECT_EQ(lateEngine.Run(), 0);
  EXPECT_FALSE(fs::exists(data_ + "/two_01.raf"));
  EXPECT_EQ(lateEngine.Notes(), std::vector<std::string>{"The analysis of two.fyd would start at or after the end of "
                                                          "the recording; it was not screened."});

  // A scheduled start that leaves less than an epoch: no file of 0 epochs, a note instead.
  late.RangeStartTime[4] = 7;
  late.RangeStartTime[5] = 5;
  late.RangeStartTime[6] = 55;
  LyrMultiScreening shortEngine(late);
  EXPECT_EQ(shortEngine.Run(), 0);
  EXPECT_FALSE(fs::exists(data_ + "/two_01.raf"));
  ASSERT_EQ(shortEngine.Notes().size(), 1u);
  EXPECT_NE(shortEngine.Notes()[0].find("two.fyd"), std::string::npos);

  // FFT points that are no power of two: each recording stops at the spectra and says so.
  LyrMultiScreeningSetting odd = Settings({two, two});
  odd.Conditions.erase(odd.Conditions.begin());
  odd.FftPoints = 100;
  LyrMultiScreening oddEngine(odd);
  EXPECT_EQ(oddEngine.Run(), 0);
  EXPECT_TRUE(oddEngine.ResultFiles().empty());
  ASSERT_EQ(oddEngine.Notes().size(), 2u);
  EXPECT_EQ(oddEngine.Notes()[0],
            "The spectra of two.fyd could not be computed (FFT points or memory); it was not screened.");
  for (const auto& e : fs::directory_iterator(data_)) EXPECT_NE(e.path().extension(), ".part") << e.path();
}

// A listed recording whose path its result files cannot keep whole (the field holds 259 bytes
// and the terminating zero) is passed over with the words its opening and saving give; one of
// 259 bytes is screened and its result file keeps the path whole.
TEST_F(MultiScreeningTest, ARecordingPathResultFilesCannotKeepIsPassedOverSayingSo) {
  const auto nightOf = [&](std::size_t bytes) {
    const std::string padding(bytes - data_.size() - std::string("//two.fyd").size(), 'd');
    fs::create_directories(data_ + "/" + padding);
    const std::string path = Write(padding + "/two", 0.1, 0, 2);
    EXPECT_EQ(path.size(), bytes);
    return path;
  };
  const std::string fits = nightOf(259);
  const std::string tooLong = nightOf(261);
  LyrMultiScreeningSetting s = Settings({tooLong, fits});
  s.Conditions.erase(s.Conditions.begin());
  LyrMultiScreening engine(s);
  EXPECT_EQ(engine.Run(), 0);
  engine.EndProgress();
  EXPECT_TRUE(BoxTexts().empty()) << "the batch stops for no box";
  EXPECT_EQ(engine.Notes(), std::vector<std::string>{
                                "The results of this recording cannot be saved: its path is 261 bytes long, and a "
                                "result analysis file keeps a recording's path of at most 259 bytes. The recording "
                                "can be viewed; to save its results, open it from a shorter path.\n" +
                                tooLong});
  const std::string written = fs::path(fits).parent_path().string() + "/two_01.raf";
  EXPECT_EQ(engine.ResultFiles(), std::vector<std::string>{written});
  for (const auto& e : fs::directory_iterator(fs::path(tooLong).parent_path()))
    EXPECT_TRUE(e.path().extension() != ".raf" && e.path().extension() != ".part") << "nothing written: " << e.path();
  const std::vector<std::uint8_t> file = ReadBytes(written);
  ASSERT_GT(file.size(), raf::kHeaderSize + raf::kInfoBlockSize);
  const std::string stored(file.begin() + raf::kHeaderSize + raf::kInfoRawPath,
                           file.begin() + raf::kHeaderSize + raf::kInfoRawPath + raf::kRawPathFieldSize);
  EXPECT_EQ(stored, fits + std::string(raf::kRawPathFieldSize - fits.size(), '\0'));
}

TEST_F(MultiScreeningTest, ScheduledStartIsStoredWithTheRange) {
  const std::string day = Write("day", 0.5, 1);
  LyrMultiScreeningSetting s = Settings({day});
  s.RangeStartMode = 1;
  s.RangeStartTime[4] = 7;
  s.RangeStartTime[5] = 10;  // 600 s after the 07:00 start
  LyrMultiScreening engine(s);
  ASSERT_EQ(engine.Run(), 1);
  engine.EndProgress();
  const std::vector<std::uint8_t> file = ReadBytes(data_ + "/day_01.raf");
  const bytes::CSpan info(file.data() + raf::kHeaderSize, raf::kInfoBlockSize);
  EXPECT_EQ(bytes::Get<std::uint32_t>(info, raf::kInfoRangeStart), 600u);
  std::array<std::uint16_t, 6> when{};
  bytes::GetArray(info, raf::kInfoStartDateTime, when);
  EXPECT_EQ(when, (std::array<std::uint16_t, 6>{2024, 4, 12, 7, 10, 0}));  // start + s0
  EXPECT_EQ(bytes::Get<std::int32_t>(info, raf::kInfoLastScreenedEpoch), 180 - 60 - 1);
  // The date parts of the scheduled start and the light phase follow the recording.
  EXPECT_EQ(s.RangeStartTime[0], 2024);
  EXPECT_EQ(s.LightPhaseStart[3], 12);
}

TEST_F(MultiScreeningTest, UnwritableFolderSendsTheFilesToTheDesktop) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const std::string day = Write("day", 0.1, 1);
  fs::permissions(data_, fs::perms::owner_write, fs::perm_options::remove);
  LyrMultiScreeningSetting s = Settings({day});
  LyrMultiScreening engine(s);
  EXPECT_EQ(engine.Run(), 1);
  engine.EndProgress();
  EXPECT_TRUE(fs::exists(desktop_ + "/day_01.raf"));
  // A chosen folder that is not there goes to the desktop too.
  s.UseResultFolder = 1;
  s.ResultFolder = folder_->Path() + "/nowhere";
  fs::remove(desktop_ + "/day_01.raf");
  LyrMultiScreening again(s);
  EXPECT_EQ(again.Run(), 1);
  EXPECT_TRUE(fs::exists(desktop_ + "/day_01.raf"));
  EXPECT_EQ(again.Notes(), std::vector<std::string>{"The result folder " + folder_->Path() +
                                                    "/nowhere could not be used (No such file or directory); the result "
                                                    "files of day.fyd were written to " + desktop_ + "."});
}

// The folder chosen last time is gone: the batch started from the window writes to the desktop
// and its closing box says so after its own words.
TEST_F(MultiScreeningTest, GoneResultFolderIsToldWithWhereTheFilesWent) {
  const std::string day = Write("day", 0.1, 1);
  const std::string chosen = folder_->Path() + "/chosen";
  fs::create_directories(chosen);
  LyrMultiScreeningSetting stored = Settings({day});
  stored.UseResultFolder = 1;
  stored.ResultFolder = chosen;
  ASSERT_EQ(stored.SaveResume(), 1);
  fs::remove(chosen);
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_MS_USE_FOLDER), 1);
  EXPECT_EQ(dlg->GetDlgItemText(IDC_MS_FOLDER), chosen);
  testhooks::Reset();
  EXPECT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  EXPECT_TRUE(fs::exists(desktop_ + "/day_01.raf"));
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text,
            "Complete multi-screening!\nThe result folder " + chosen +
                " could not be used (No such file or directory); the result files of day.fyd were written to " +
                desktop_ + ".");
}

TEST_F(MultiScreeningTest, ProgressRangeAndCancelKeepFinishedAnimals) {
  const std::string day = Write("day", 0.6, 2);
  // An earlier result of animal 2 stays whole when the run is cancelled before replacing it.
  std::ofstream(data_ + "/day_02.raf") << "earlier";
  LyrMultiScreeningSetting s = Settings({day});
  int cancelAt = -1;
  std::string lastText;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening& e, int step) {
    if (e.Progress() == nullptr) return;
    lastText = e.Progress()->GetDlgItemText(IDC_PROGRESS_TEXT1);
    if (cancelAt < 0 && lastText == "2/2 animals: get trend data...") cancelAt = step;
    if (step == cancelAt) e.Progress()->OnCancel();
  });
  LyrMultiScreening engine(s);
  EXPECT_EQ(engine.Run(), 0);
  // A + ((C + 1) H + (C + 3) B + (K + 2) A) x 2 + 5 with A 2, C 6, H 2, B 2, K 4.
  EXPECT_EQ(engine.ProgressHigh(), 2u + ((7 * 2 + 9 * 2 + 6 * 2) * 2) + 5);
  EXPECT_EQ(engine.Progress()->GetDlgItemText(IDC_PROGRESS_TEXT2), "01/01Files :day");
  engine.EndProgress();
  EXPECT_TRUE(fs::exists(data_ + "/day_01.raf"));
  EXPECT_EQ(sys::ReadWholeFile(data_ + "/day_02.raf").value_or(""), "earlier");
  for (const auto& e : fs::directory_iterator(data_)) EXPECT_NE(e.path().extension(), ".part") << e.path();
}

// ---- the window's run ------------------------------------------------------------------

TEST_F(MultiScreeningTest, ChecksRefuseTheRunAndSayWhy) {
  Frame().OpenMultiScreeningDlg();
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->Settings.FileList.empty());  // nothing open: no file
  EXPECT_EQ(dlg->RunScreening(0), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select raw data."});

  dlg->Settings.FileList = {Write("day", 0.1, 1)};
  struct Case {
    const char* what;
    std::function<void(LyrMultiScreeningSetting&)> change;
    const char* text;  // nullptr: passes the channel checks
  } cases[] = {
      {"two EMG", [](LyrMultiScreeningSetting& s) { s.ChannelAttributes[0].Attribute = kMsEmg; },
       "Please set only one EMG attribute for 1 animal."},
      {"missing channel in the first condition",
       [](LyrMultiScreeningSetting& s) { s.Conditions[0].First.ChannelNumber = 1; },
       "The channel that doesn't exist in the attribute list is used for logic. Please confirm the channel used by "
       "logic."},
      {"missing channel in the last condition",
       [](LyrMultiScreeningSetting& s) { s.Conditions.back().First.ChannelNumber = 5; }, nullptr},
      {"second term without And", [](LyrMultiScreeningSetting& s) { s.Conditions[1].Second.ChannelNumber = 5; },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testhooks::Reset();
    LyrMultiScreeningSetting s{LyrMultiScreeningSetting::NoFile{}};
    c.change(s);
    if (c.text != nullptr) {
      dlg->Settings.ChannelAttributes = s.ChannelAttributes;
      dlg->Settings.Conditions = s.Conditions;
      EXPECT_EQ(dlg->RunScreening(0), 0);
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
      EXPECT_EQ(Frame().MultiScreeningDlg, dlg);  // the window stays
    } else {
      dlg->Settings.ChannelAttributes = s.ChannelAttributes;
      dlg->Settings.Conditions = s.Conditions;
      EXPECT_EQ(dlg->CheckLogicChannels(0), 1);
      EXPECT_TRUE(BoxTexts().empty());
    }
    // The Logic window opened on a refused channel goes again.
    if (LyrDlgScreeningLogic* logic = dlg->LogicDlg()) {
      logic->OnCancel();
      testhooks::ProcessMessages();
    }
  }
  // A silent run refuses without a word.
  testhooks::Reset();
  dlg->Settings.ChannelAttributes[0].Attribute = kMsEmg;
  EXPECT_EQ(dlg->RunScreening(1), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MultiScreeningTest, UsersRunTurnsTheDsiPluginSilentWhileItRunsAndClosesTheWindow) {
  const std::string day = Write("day", 0.1, 2);
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  const std::string ini = sys::PathBesideProgram("RXQD_IMP_DSI.ini");
  std::vector<std::string> during;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening&, int step) {
    if (step == 1) during.push_back(sys::GetPrivateProfileString("SilentOpen", "UseAuto", "", ini));
  });
  Frame().OpenMultiScreeningDlg();
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->Settings.FileList, std::vector<std::string>{day});
  testhooks::Reset();
  EXPECT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  EXPECT_EQ(during, std::vector<std::string>{"1"});
  EXPECT_EQ(sys::GetPrivateProfileString("SilentOpen", "UseAuto", "", ini), "0");
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "Complete multi-screening!");
  EXPECT_NE(testhooks::ShownMessageBoxes()[0].type & ui::MB_ICONINFORMATION, 0u);
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr);
  EXPECT_TRUE(fs::exists(data_ + "/day_02.raf"));
  // Unsaved scoring: the save question comes first; Cancel keeps the window and runs nothing.
  Frame().OpenMultiScreeningDlg();
  dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  fs::remove(data_ + "/day_01.raf");
  ResultModifiedState = 2;
  testhooks::Reset();
  testhooks::AnswerMessageBox(ui::IDCANCEL);
  EXPECT_EQ(dlg->RunScreening(0), 0);
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_FALSE(fs::exists(data_ + "/day_01.raf"));
  EXPECT_EQ(Frame().MultiScreeningDlg, dlg);
  testhooks::AnswerMessageBox(ui::IDNO);  // give the scoring up: the run goes on
  EXPECT_EQ(dlg->RunScreening(0), 1);
  EXPECT_TRUE(fs::exists(data_ + "/day_01.raf"));
  testhooks::ProcessMessages();
  // The settings were stored for the next opening.
  EXPECT_TRUE(fs::exists(LyrMultiScreeningSetting::GetResumePath()));

  // A failure in part of the data: the warning sentence and icon.
  during.clear();
  Frame().OpenMultiScreeningDlg();
  dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  dlg->Settings.FileList.push_back(data_ + "/missing.fyd");
  testhooks::Reset();
  EXPECT_EQ(dlg->RunScreening(0), 0);
  const auto& boxes = testhooks::ShownMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "Complete multi-screening!\nIt fails in the analysis of a part of data. Please confirm it.\n" + data_ +
                "/missing.fyd\nThe file does not exist.");
  EXPECT_NE(boxes.back().type & ui::MB_ICONEXCLAMATION, 0u);
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr);
}

TEST_F(MultiScreeningTest, InitializingTheEnvironmentRemovesTheMultiScreeningSettings) {
  LyrMultiScreeningSetting made;  // writes QX_MultiSCR.RSM beside the program
  ASSERT_TRUE(fs::exists(LyrMultiScreeningSetting::GetResumePath()));
  std::ofstream(ResumeFile::Path()) << "x";
  testhooks::AnswerMessageBox(ui::IDYES);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33167));
  EXPECT_FALSE(fs::exists(LyrMultiScreeningSetting::GetResumePath()));
}

TEST_F(MultiScreeningTest, RemoteRequestLeavesOneCopiedResultPerAnimal) {
  const std::string day = Write("day", 0.1, 2);
  const std::string ini = sys::PathBesideProgram("RXQD_IMP_DSI.ini");
  std::vector<std::string> during;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening&, int step) {
    if (step == 1) during.push_back(sys::GetPrivateProfileString("SilentOpen", "UseAuto", "", ini));
  });
  std::uint32_t mode = 9;
  std::string folderText = "?";
  EXPECT_EQ(Frame().RunRemoteScreening(day, &mode, &folderText), 1);
  EXPECT_EQ(mode, 0u);
  EXPECT_TRUE(BoxTexts().empty());
  // The silent run leaves the plug-in asking (the window's opening set "0").
  EXPECT_EQ(during, std::vector<std::string>{"0"});
  EXPECT_EQ(sys::GetPrivateProfileString("SilentOpen", "UseAuto", "", ini), "0");
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr);
  const std::string out = folder_->Path() + "/out/";
  fs::create_directories(out);
  EXPECT_NE(CopyRemoteScreeningResults(day, out, "p7", mode, folderText), 0);
  EXPECT_TRUE(fs::exists(out + "p7_01.raf"));
  EXPECT_TRUE(fs::exists(out + "p7_02.raf"));
  EXPECT_FALSE(fs::exists(out + "p7_03.raf"));

  // While a multi-screening window exists a request is refused before anything opens.
  Frame().OpenMultiScreeningDlg();
  ASSERT_NE(Frame().MultiScreeningDlg, nullptr);
  EXPECT_EQ(Frame().RunRemoteScreening(day, &mode, &folderText), 0);
  EXPECT_NE(Frame().MultiScreeningDlg, nullptr);
}

// ---- a batch of several recordings through the window -------------------------------------

namespace {

// Every result file of the data folder with its bytes.
std::map<std::string, std::vector<std::uint8_t>> ResultsIn(const std::string& folder) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".raf") out[e.path().filename().string()] = ReadBytes(e.path().string());
  return out;
}

std::vector<std::string> PartFilesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().string().find(".part") != std::string::npos) out.push_back(e.path().string());
  return out;
}

}  // namespace

class MultiScreeningBatchTest : public MultiScreeningTest {
 protected:
  // At the batch's first step under its progress window, every command of every window and the
  // mouse in every view are walked, the recording and the batch's files kept.
  void WalkAtTheFirstStep(workwalk::Walk& walk, bool& walked) {
    LyrMultiScreening::SetStepObserver([this, &walk, &walked](LyrMultiScreening& e, int) {
      if (walked || e.Progress() == nullptr) return;
      walked = true;
      workwalk::WalkOptions held;
      held.mouse = true;
      held.kept = [this] {
        return workwalk::RecordingState(Doc()) + "; results: " + std::to_string(ResultsIn(data_).size()) +
               "; part files: " + std::to_string(PartFilesIn(data_).size());
      };
      walk = workwalk::WalkDuringWork({&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()},
                                      e.Progress(), held);
    });
  }
  // The walk found no fault and reached the menus and the views; its figures are printed.
  static void ExpectTheWalkHeld(const workwalk::Walk& walk, const std::string& during) {
    for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
    EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
    EXPECT_GT(walk.mouseActions, 100) << "the mouse in every view";
    std::cout << "during the " << during << ": " << walk.commands << " commands, " << walk.buttons << " buttons, "
              << walk.views << " views, " << walk.mouseActions << " mouse actions, " << walk.menuCommands
              << " right-click menu commands walked\n";
  }
  // The user's road: the recording opened by File > Open, Sleep > Multi-screening..., the other
  // recordings added with "&Add", "Start Screening(&O)". The closing message's box.
  testhooks::ShownBox RunThroughTheWindow(const std::string& open, const std::vector<std::string>& added) {
    EXPECT_NE(app_->OpenDocumentFile(open), nullptr);
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), 33166));  // "&Multi-screening..."
    LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
    EXPECT_NE(dlg, nullptr);
    if (dlg == nullptr) return {};
    if (!added.empty()) {
      testhooks::AnswerFileDialog(ui::IDOK, added);
      EXPECT_TRUE(dlg->ClickButton(IDC_MS_ADD));
    }
    testhooks::Reset();
    EXPECT_TRUE(dlg->ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    EXPECT_EQ(Frame().MultiScreeningDlg, nullptr) << "a finished run closes the window";
    const auto& boxes = testhooks::ShownMessageBoxes();
    EXPECT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.front().text);
    return boxes.empty() ? testhooks::ShownBox{} : boxes.back();
  }
};

// While the run's progress window lets the events through, every command of every window that
// shows is greyed and refused with a word, but those that end the recording or the program;
// the run goes on and writes what it writes without the walk.
TEST_F(MultiScreeningBatchTest, EveryCommandOfEveryWindowWaitsForTheRun) {
  const std::string day = Write("day", 0.1, 2);
  workwalk::Walk walk;
  bool walked = false;
  WalkAtTheFirstStep(walk, walked);
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));  // "&Multi-screening..."
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::Reset();
  EXPECT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  LyrMultiScreening::SetStepObserver({});
  ASSERT_TRUE(walked);
  ExpectTheWalkHeld(walk, "multi-screening");
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr) << "the run ended as usual";
  ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, "Complete multi-screening!");
  const auto results = ResultsIn(data_);
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(PartFilesIn(data_).empty());
  EXPECT_EQ(Doc().RecordInfo.path, day);
}

// The close boxes of the floating windows (the trend window, the workspace, the mark list) while
// the run's progress window lets the events through: each is held with the word and stays
// floating, as the commands that dock them wait for the run; the run goes on and writes its
// files whole.
TEST_F(MultiScreeningBatchTest, FloatingWindowsCloseBoxesWaitForTheRun) {
  const std::string day = Write("day", 0.1, 2);
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  EXPECT_EQ(floats.size(), 3u) << "the trend window, the workspace and the mark list";
  bool pressed = false;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening& e, int) {
    if (pressed || e.Progress() == nullptr) return;
    pressed = true;
    for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held)) ADD_FAILURE() << fault;
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));  // "&Multi-screening..."
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::Reset();
  EXPECT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  LyrMultiScreening::SetStepObserver({});
  ASSERT_TRUE(pressed);
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr) << "the run ended as usual";
  ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, "Complete multi-screening!");
  EXPECT_EQ(ResultsIn(data_).size(), 2u);
  EXPECT_TRUE(PartFilesIn(data_).empty());
  EXPECT_EQ(Doc().RecordInfo.path, day);
  for (const floatclose::Floating& f : floats) EXPECT_FALSE(f.frame->IsDocked()) << f.name << " floats on";
}

// The main window's close box during the run: the Multi-screening window holds the recording,
// so the close is refused with the word that names it, as it would be once the run had
// stopped, and the run goes on to its end, every recording screened and nothing cancelled.
TEST_F(MultiScreeningBatchTest, TheMainWindowsCloseBoxDuringTheRunIsRefusedAndTheRunGoesOn) {
  const std::string day = Write("day", 0.1, 2);
  const std::string next = Write("next", 0.1, 1);
  std::vector<std::string> during;
  bool pressed = false;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening& e, int) {
    if (pressed || e.Progress() == nullptr) return;
    pressed = true;
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    testhooks::CloseByTitleBar(Frame());
    for (std::size_t i = boxes; i < testhooks::ShownMessageBoxes().size(); ++i)
      during.push_back(testhooks::ShownMessageBoxes()[i].text);
  });
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));  // "&Multi-screening..."
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::AnswerFileDialog(ui::IDOK, {next});
  ASSERT_TRUE(dlg->ClickButton(IDC_MS_ADD));
  testhooks::Reset();
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  LyrMultiScreening::SetStepObserver({});
  ASSERT_TRUE(pressed);
  EXPECT_EQ(during, std::vector<std::string>{"The recording is in use by the window \"Multi-screening\", so it cannot be "
                                             "closed and the program cannot end. Close that window first."});
  EXPECT_EQ(BoxTexts().back(), "Complete multi-screening!") << "the run went on to its end, nothing cancelled";
  EXPECT_EQ(BoxTexts().size(), 2u) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr) << "the finished run closed its window";
  EXPECT_EQ(ResultsIn(data_).size(), 3u);
  EXPECT_TRUE(PartFilesIn(data_).empty());
  EXPECT_NE(app_->MainFrame(), nullptr);
  EXPECT_TRUE(Frame().IsWindow()) << "the program goes on";
  EXPECT_EQ(Doc().RecordInfo.path, next);
}

// What the run greys while it runs comes back when it ends: with a held command and the
// floating windows' close boxes refused during it, every control and command of every window is
// offered or greyed as a fresh start with the day open shows them (the batch leaves its results
// in its files, not on the recording it leaves open).
TEST_F(MultiScreeningBatchTest, WhatTheRunGreyedComesBackAsAFreshStartShowsIt) {
  const std::string day = Write("day", 0.1, 2);
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  std::string refused;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening& e, int) {
    if (!refused.empty() || e.Progress() == nullptr) return;
    ui::RunIdleNow();  // the loop goes idle under the run: the bars take its greying
    refused = workend::RefuseAHeldCommand(Frame());
    for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held)) ADD_FAILURE() << fault;
    ui::RunIdleNow();
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));  // "&Multi-screening..."
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::Reset();
  EXPECT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  LyrMultiScreening::SetStepObserver({});
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(BoxTexts().back(), "Complete multi-screening!");
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks))
    ADD_FAILURE() << "after the run: " << fault;
  const std::vector<ui::Frame*> frames = {&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()};
  const enabledstates::States after = enabledstates::Read(frames);
  const int epoch = Doc().CurrentEpoch, page = Doc().CurrentPage;

  Frame().WriteResumeFile();
  Stop();
  ASSERT_TRUE(Start());
  EpochSeconds = 10;
  PageSeconds = 10;
  ASSERT_NE(app_->OpenDocumentFile(day), nullptr);
  Frame().SetPageByEpoch(page, epoch);
  Frame().UpdateFrameBarTime();
  const enabledstates::States fresh =
      enabledstates::Read({&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()});
  for (const std::string& d : enabledstates::Differences(after, fresh))
    ADD_FAILURE() << "after Multi-screening in which \"" << refused << "\" and the close boxes were refused: " << d;
}

// A remote screening request runs the same batch under the same progress window, the
// recording opened by the request: while it lets the events through, every command of every
// window and the mouse in every view wait for it as they do for Multi-screening; the request
// then ends as usual, with its results written.
TEST_F(MultiScreeningBatchTest, EveryCommandOfEveryWindowWaitsForTheRemoteRequestsRun) {
  const std::string day = Write("day", 0.1, 2);
  workwalk::Walk walk;
  bool walked = false;
  WalkAtTheFirstStep(walk, walked);
  std::uint32_t mode = 9;
  std::string folderText = "?";
  testhooks::Reset();
  EXPECT_EQ(Frame().RunRemoteScreening(day, &mode, &folderText), 1) << "the request's batch ran to its end";
  testhooks::ProcessMessages();
  LyrMultiScreening::SetStepObserver({});
  ASSERT_TRUE(walked);
  ExpectTheWalkHeld(walk, "remote request's run");
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr) << "the request's window went with its run";
  EXPECT_EQ(ResultsIn(data_).size(), 2u);
  EXPECT_TRUE(PartFilesIn(data_).empty());
  EXPECT_EQ(Doc().RecordInfo.path, day);
}

TEST_F(MultiScreeningBatchTest, EveryRecordingIsStagedAsItsOwnBatchWouldStageIt) {
  const std::string three = Write("three", 0.4, 3);
  const std::string two = Write("two", 0.3, 2);
  const std::vector<std::string> names = {"three_01.raf", "three_02.raf", "three_03.raf", "two_01.raf", "two_02.raf"};

  // Both orders: the recording open first, or added.
  std::map<std::string, std::vector<std::uint8_t>> first;
  for (const bool threeFirst : {true, false}) {
    SCOPED_TRACE(threeFirst ? "three open, two added" : "two open, three added");
    for (const std::string& n : names) fs::remove(data_ + "/" + n);
    const testhooks::ShownBox box =
        threeFirst ? RunThroughTheWindow(three, {two}) : RunThroughTheWindow(two, {three});
    EXPECT_EQ(box.text, "Complete multi-screening!");
    EXPECT_NE(box.type & ui::MB_ICONINFORMATION, 0u);
    const auto batch = ResultsIn(data_);
    std::vector<std::string> written;
    for (const auto& [name, bytes] : batch) written.push_back(name);
    EXPECT_EQ(written, names);
    EXPECT_TRUE(PartFilesIn(data_).empty());
    EXPECT_EQ(Doc().RecordInfo.path, threeFirst ? two : three) << "the last recording stays open";

    if (!threeFirst) {
      EXPECT_TRUE(batch == first) << "the order changes no file";
      continue;
    }
    first = batch;
    // Each recording alone, as the only file of its own batch.
    for (const std::string& alone : {three, two}) {
      for (const std::string& n : names) fs::remove(data_ + "/" + n);
      EXPECT_EQ(RunThroughTheWindow(alone, {}).text, "Complete multi-screening!");
      for (const auto& [name, bytes] : ResultsIn(data_)) {
        SCOPED_TRACE(name);
        ASSERT_EQ(batch.count(name), 1u);
        EXPECT_TRUE(bytes == batch.at(name)) << "differs from the batch's file";
      }
    }
  }

  // A recording of the list that is gone by the time the batch reaches it: named with the
  // reason in the closing message, while the others are staged all the same.
  for (const std::string& n : names) fs::remove(data_ + "/" + n);
  const std::string gone = data_ + "/gone.fyd";
  fs::copy_file(two, gone);
  ASSERT_NE(app_->OpenDocumentFile(three), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::AnswerFileDialog(ui::IDOK, {gone, two});
  ASSERT_TRUE(dlg->ClickButton(IDC_MS_ADD));
  fs::remove(gone);
  testhooks::Reset();
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << "no box stops the batch on the way";
  const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().front();
  EXPECT_EQ(box.text, "Complete multi-screening!\nIt fails in the analysis of a part of data. Please confirm it.\n" +
                          gone + "\nThe file does not exist.");
  EXPECT_NE(box.type & ui::MB_ICONEXCLAMATION, 0u);
  EXPECT_EQ(ResultsIn(data_).size(), names.size()) << "the recordings before and after it are staged";
}

// The filters and base offsets the batch puts on each animal's channels are its own: the day it
// leaves open and the human night opened after it show and screen with the user's settings
// (here a low-pass on C3-A2 and nothing on the other channels), and the night's result file
// stores those, as before the batch.
TEST_F(MultiScreeningBatchTest, TheBatchsChannelSettingsStayWithTheBatch) {
  samples::Options o;
  o.kind = samples::Kind::Human;
  o.hours = 0.1;
  o.channels = 3;
  o.rateHz = 64;
  const std::string night = data_ + "/night.fyd";
  std::string error;
  ASSERT_TRUE(samples::WriteSampleRecording(o, night, &error)) << error;
  const std::string day = Write("day", 0.3, 2);

  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  Doc().ChInfo[0].filterMode = 0;  // low-pass
  Doc().ChInfo[0].cut1Hz = 30.0;
  ASSERT_EQ(Doc().SetPageData(), 0);
  const auto settings = [this] {
    std::vector<std::string> t;
    for (std::size_t c = 0; c < 3; ++c) {
      const LyrChInfo& ch = Doc().ChInfo[c];
      t.push_back(ch.name + " " + ChannelFilterText(ch) + " base " + std::to_string(ch.baseLine) + " notch " +
                  std::to_string(ch.notch));
    }
    return t;
  };
  // The first page's samples as the wave window draws them, each channel processed by its settings.
  const auto page = [this] {
    std::vector<float> samples(Doc().GetPageBufferSize(static_cast<unsigned>(PageSeconds)));
    EXPECT_EQ(Doc().SetPageRawData(0, static_cast<unsigned>(PageSeconds), 0, samples.data()), 1);
    return samples;
  };
  const auto savedRecords = [this, &night](const std::string& name) {
    const std::string path = data_ + "/" + name;
    EXPECT_EQ(Frame().WriteResultAnalysisFile(night, path, 0, Doc().EpochTables.EpochCount() - 1, {}), 1);
    const std::vector<std::uint8_t> file = ReadBytes(path);
    const std::size_t at = raf::kHeaderSize + raf::kInfoChannelRecords;
    const std::size_t size = 32 * raf::kChannelRecordSize;
    return file.size() >= at + size ? std::vector<std::uint8_t>(file.begin() + at, file.begin() + at + size)
                                    : std::vector<std::uint8_t>{};
  };
  const std::vector<std::string> own = settings();
  ASSERT_NE(own[0].find("LPF"), std::string::npos) << own[0];
  const std::vector<float> shown = page();
  const std::vector<std::uint8_t> saved = savedRecords("before.raf");
  ASSERT_FALSE(saved.empty());

  EXPECT_EQ(RunThroughTheWindow(day, {}).text, "Complete multi-screening!");
  ASSERT_EQ(Doc().RecordInfo.path, day);
  // The day left open has the user's settings back: the low-pass on the first channel (the
  // batch's EEG high-pass), nothing on the second (the batch's EMG band-pass).
  EXPECT_EQ(Doc().ChInfo[0].filterMode, 0);
  EXPECT_EQ(Doc().ChInfo[1].filterMode, 4);

  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  EXPECT_EQ(settings(), own);
  EXPECT_TRUE(page() == shown) << "the night is drawn as before the batch";
  EXPECT_TRUE(savedRecords("after.raf") == saved) << "the result stores the night's own channel settings";
}

TEST_F(MultiScreeningBatchTest, WindowsThatHoldTheRecordingStopTheBatchBeforeItStarts) {
  const std::string a = Write("a", 0.1, 1);
  const std::string b = Write("b", 0.1, 1);
  ASSERT_NE(app_->OpenDocumentFile(a), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  // The Logic window of the raw wave window holds the open recording.
  Frame().OpenDlgRawSetDiscussinTree(0);
  ASSERT_NE(Frame().LogicDlg, nullptr);
  testhooks::AnswerFileDialog(ui::IDOK, {b});
  ASSERT_TRUE(dlg->ClickButton(IDC_MS_ADD));
  testhooks::Reset();
  EXPECT_EQ(dlg->RunScreening(0), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Close the Screening, Logic, Wave form recognition, Sleep disturbance and "
                                                 "report windows first: the batch replaces the open recording."});
  EXPECT_EQ(Frame().MultiScreeningDlg, dlg) << "the window stays for the user to close the other one";
  EXPECT_FALSE(fs::exists(data_ + "/a_01.raf"));
  Frame().CloseLogicDlg(2);
  testhooks::ProcessMessages();
  ASSERT_EQ(Frame().LogicDlg, nullptr);
  EXPECT_EQ(dlg->RunScreening(0), 1);
  EXPECT_TRUE(fs::exists(data_ + "/b_01.raf"));
}

TEST_F(MultiScreeningBatchTest, CancelAndFailuresLeaveNoPartialFileAndEarlierResultsWhole) {
  const std::string day = Write("day", 0.4, 3);
  const std::string next = Write("next", 0.2, 1);
  struct Case {
    const char* at;         // the progress text at which it happens
    bool cancel;            // Cancel pressed, else the animal's unfinished file is damaged
    int replaced;           // animals of "day" whose new file replaced the earlier one
    bool nextScreened;      // the later recording was screened
    const char* note;
  } cases[] = {
      {"2/3 animals: write analesis file...", true, 0, false,
       "The run was cancelled during day.fyd: its unfinished result files were removed, and the later recordings "
       "were not screened."},
      {"3/3 animals: get trend data...", true, 2, false, nullptr},
      {"2/3 animals: get trend data...", false, 1, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // Earlier results of both recordings, which a stopped run must leave as they are.
    for (const char* n : {"day_01", "day_02", "day_03", "next_01"})
      ASSERT_TRUE(sys::WriteFileAtomic(data_ + "/" + n + ".raf", std::string("earlier ") + n));
    const auto earlier = ResultsIn(data_);
    bool hit = false;
    LyrMultiScreening::SetStepObserver([&](LyrMultiScreening& e, int) {
      if (e.Progress() == nullptr || hit || e.Progress()->GetDlgItemText(IDC_PROGRESS_TEXT1) != c.at) return;
      hit = true;
      if (c.cancel) {
        e.Progress()->OnCancel();  // the progress window's Cancel button
      } else {
        for (const std::string& part : PartFilesIn(data_)) std::ofstream(part, std::ios::trunc) << "cut";
      }
    });
    const testhooks::ShownBox box = RunThroughTheWindow(day, {next});
    LyrMultiScreening::SetStepObserver({});
    EXPECT_TRUE(hit);
    EXPECT_TRUE(PartFilesIn(data_).empty());
    const auto after = ResultsIn(data_);
    for (int a = 1; a <= 3; ++a) {
      const std::string n = "day_0" + std::to_string(a) + ".raf";
      EXPECT_EQ(after.at(n) != earlier.at(n), a <= c.replaced) << n;
    }
    EXPECT_EQ(after.at("next_01.raf") != earlier.at("next_01.raf"), c.nextScreened);
    EXPECT_EQ(box.text.rfind("Complete multi-screening!\nIt fails in the analysis of a part of data. Please confirm it.\n", 0),
              0u)
        << box.text;
    EXPECT_NE(box.text.find("day.fyd"), std::string::npos) << box.text;
    if (c.note != nullptr) {
      EXPECT_NE(box.text.find(c.note), std::string::npos) << box.text;
    }
  }
}
