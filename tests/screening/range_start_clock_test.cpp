// Under an analysis range that does not start with the recording, the results keep the range's
// clock. A result file written under the range (saved by hand, from a later epoch, by a
// screening condition of its own start or by a multi-screening that starts at a set time)
// stores the range's start, the time of its first epoch and its epochs, and opened again with
// the tool bar's button it gives the range back with tables of exactly those epochs, none past
// the recording's end. A screening condition's start and a multi-screening's start renew the
// event list: Search > Event names each of the recording's events by its epoch of the range
// and its own recording time, and leaves out those before the range.
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/analysis_clock.h"
#include "app/document/byte_image.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/window_command_states.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_file_layout.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "platform/system/file_io.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/user_stand_in.h"
#include "screening_fixture.h"
#include "tests/app_shell/result_roads.h"

namespace {

constexpr int kNightRate = 64;          // the fixture's night: one hour from 22:00:00, 64 samples/s
constexpr int kNightSeconds = 3600;
constexpr int kDayRate = 128;           // the batch's day: half an hour from 07:00:00, 128 samples/s
constexpr int kDaySeconds = 1800;
constexpr int kVirtualKeyTab = 0x09;

// What the saved file holds of the range.
struct StoredRange {
  std::uint32_t start = 0;   // seconds of the recording before the first stored epoch
  std::uint32_t epochs = 0;
  std::array<std::uint16_t, 6> firstEpoch{};  // its date and time
};

StoredRange ReadStoredRange(const std::string& path) {
  StoredRange r;
  const auto file = sys::ReadWholeFile(path);
  if (!file || file->size() < raf::kHeaderSize + raf::kInfoBlockSize + raf::kScaleBlockSize + 4) return r;
  const bytes::CSpan all(reinterpret_cast<const std::uint8_t*>(file->data()), file->size());
  const bytes::CSpan info = all.subspan(raf::kHeaderSize, raf::kInfoBlockSize);
  r.start = bytes::Get<std::uint32_t>(info, raf::kInfoRangeStart);
  bytes::GetArray(info, raf::kInfoStartDateTime, r.firstEpoch);
  r.epochs = bytes::Get<std::uint32_t>(all, raf::kHeaderSize + raf::kInfoBlockSize + raf::kScaleBlockSize);
  return r;
}

// The recording's events as the sample writer puts them: "Lights off" at the first sample and
// "Lights on" at the last. The rows Search > Event shows for a range from `rangeStart`: the table
// number, the epoch of the range, the recording time of the event ("dd/mm/yyyy  hh:mm:ss.mmm")
// and the name; an event before the range or past its last whole epoch is not listed.
std::vector<std::string> ExpectedEventRows(int rangeStart, int rate, int seconds, int startHour) {
  struct Event {
    const char* name;
    std::int64_t sample;
  };
  const Event events[] = {{"Lights off", 0}, {"Lights on", static_cast<std::int64_t>(rate) * seconds - 1}};
  std::vector<std::string> rows;
  for (int i = 0; i < 2; ++i) {
    const std::int64_t p = events[i].sample;
    if (p < static_cast<std::int64_t>(rangeStart) * rate) continue;
    const std::int64_t ms = p * 1000 / rate;
    // Past the range's last whole epoch the event lies outside what was analysed.
    if ((ms / 1000 - rangeStart) / 30 >= (seconds - rangeStart) / 30) continue;
    const std::int64_t clock = startHour * 3600 + ms / 1000;
    char text[96];
    std::snprintf(text, sizeof text, "%3d | %lld | 12/04/2024  %02lld:%02lld:%02lld.%03lld | %s", i + 1,
                  static_cast<long long>((ms / 1000 - rangeStart) / 30), static_cast<long long>(clock / 3600),
                  static_cast<long long>(clock / 60 % 60), static_cast<long long>(clock % 60),
                  static_cast<long long>(ms % 1000), events[i].name);
    rows.push_back(text);
  }
  return rows;
}

class RangeStartClock : public ScreeningTest {
 protected:
  // The rows Search > Event shows now.
  std::vector<std::string> EventRows() {
    std::vector<std::string> rows;
    ui::Control list = Frame().WorkspaceTabs.SearchStrip->EventPane->List();
    for (int r = 0; r < list.GetCount(); ++r)
      rows.push_back(list.GetItemText(r, 0) + " | " + list.GetItemText(r, 1) + " | " + list.GetItemText(r, 2) + " | " +
                     list.GetItemText(r, 3));
    return rows;
  }

  // The Screening window's "Analysis range": the start typed into the window's start field and
  // the recording's end into its end field, then OK.
  void SetRangeStart(LyrDlgScreening& screening, const std::string& start) {
    ASSERT_TRUE(screening.ClickButton(IDC_SCR_ANALYSIS_RANGE));
    testhooks::ProcessMessages();
    LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*range->StartPanel(), IDC_TP_TIME, start, true));
    testhooks::PressKey(*range->StartPanel(), kVirtualKeyTab);
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*range->EndPanel(), IDC_TP_TIME, "23:00:00", true));
    testhooks::PressKey(*range->EndPanel(), kVirtualKeyTab);
    ASSERT_TRUE(range->ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr);
  }



  // A generated day of one animal (EEG, EMG, locomotion) for the multi-screening.
  std::string WriteDay() {
    samples::Options o;
    o.kind = samples::Kind::Animal;
    o.hours = 0.5;
    o.rateHz = kDayRate;
    o.animals = 1;
    const std::string path = OutPath("day.fyd");
    std::string error;
    EXPECT_TRUE(samples::WriteSampleRecording(o, path, &error)) << error;
    return path;
  }

  // Multi-screening of the open day, its analysis range starting at the scheduled time
  // 07:mm:00 set in its "Analysis Range" window; the result file it leaves.
  std::string MultiScreenFrom(int minute) {
    EXPECT_EQ(resultroads::MultiScreenFrom(Frame(), 7, minute), std::vector<std::string>{"Complete multi-screening!"});
    testhooks::Reset();
    return OutPath("day_01.raf");
  }
};

// One row a road to a range start: the range window's start (0, 15 s, 60 s) and a hand save;
// a save from epoch 10; a screening of two conditions, the second starting 60 s in; a
// multi-screening scheduled 60 s after the day's start. Each file is read for what it stores
// and opened again.
TEST_F(RangeStartClock, ResultFilesKeepTheRangeStartAndOpenWithTheRangesEpochs) {
  enum class Road { RangeWindow, SaveFromEpoch10, ScreeningCondition, MultiScreening };
  const struct {
    const char* name;
    Road road;
    const char* start;   // typed into the range window
    int startSeconds;    // the range's start in the recording
    int epochs;          // whole 30-s epochs from it to the recording's end
    int hour, minute, second;  // the first epoch's time
  } rows[] = {
      {"range from the recording's start", Road::RangeWindow, "22:00:00", 0, 120, 22, 0, 0},
      {"range 15 s in", Road::RangeWindow, "22:00:15", 15, 119, 22, 0, 15},
      {"range 60 s in", Road::RangeWindow, "22:01:00", 60, 118, 22, 1, 0},
      {"saved from epoch 10", Road::SaveFromEpoch10, "", 300, 110, 22, 5, 0},
      {"screening condition 60 s in", Road::ScreeningCondition, "22:01:00", 60, 118, 22, 1, 0},
      {"multi-screening 60 s in", Road::MultiScreening, "", 60, 58, 7, 1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string raf = OutPath(std::string("results_") + std::to_string(&row - rows) + ".raf");
    switch (row.road) {
      case Road::RangeWindow: {
        LyrDlgScreening& screening = OpenScreening();
        SetRangeStart(screening, row.start);
        ASSERT_TRUE(screening.ClickButton(ui::IDCANCEL));
        testhooks::ProcessMessages();
        ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), raf, 0));
        break;
      }
      case Road::SaveFromEpoch10: {
        LyrDlgScreening& screening = OpenScreening();
        SetRangeStart(screening, "22:00:00");
        ASSERT_TRUE(screening.ClickButton(ui::IDCANCEL));
        testhooks::ProcessMessages();
        ASSERT_NO_FATAL_FAILURE(resultroads::SaveByMenu(Frame(), raf, 10));
        break;
      }
      case Road::ScreeningCondition: {
        // Two conditions, each with its own result file: the first over the whole recording,
        // the second from the start typed. The run leaves the second's range in force.
        LyrDlgScreening& screening = OpenScreening();
        SetRangeStart(screening, "22:00:00");
        ASSERT_TRUE(screening.ClickButton(IDC_SCR_ADD));
        const std::string whole = OutPath("condition_1.raf");
        for (int k : {0, 1}) {
          screening.Item(IDC_SCR_LIST).SetCurSel(k);
          testhooks::AnswerFileDialog(ui::IDOK, {k == 0 ? whole : raf});
          ASSERT_TRUE(screening.ClickButton(IDC_SCR_RESULT_FILE));
        }
        screening.Item(IDC_SCR_LIST).SetCurSel(1);
        SetRangeStart(screening, row.start);
        // Back to the whole recording before the run: the conditions carry their own starts.
        screening.Item(IDC_SCR_LIST).SetCurSel(0);
        SetRangeStart(screening, "22:00:00");
        ASSERT_EQ(analysisclock::RangeStartSeconds(Doc()), 0);
        testhooks::Reset();
        ASSERT_TRUE(screening.ClickButton(IDC_SCR_STAGE_PARAMETER));
        RunTimer();
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Screening complete."});
        ASSERT_TRUE(screening.ClickButton(ui::IDCANCEL));
        testhooks::ProcessMessages();
        const StoredRange first = ReadStoredRange(whole);
        EXPECT_EQ(first.start, 0u);
        EXPECT_EQ(first.epochs, 120u);
        EXPECT_EQ(EventRows(), ExpectedEventRows(row.startSeconds, kNightRate, kNightSeconds, 22))
            << "the event list after the run, under the last condition's range";
        break;
      }
      case Road::MultiScreening: {
        ASSERT_NE(ui::App::Current()->OpenDocumentFile(WriteDay(), false), nullptr);
        raf = MultiScreenFrom(1);
        EXPECT_EQ(EventRows(), ExpectedEventRows(row.startSeconds, kDayRate, kDaySeconds, 7))
            << "the event list after the run, under its range";
        break;
      }
    }
    // What the file stores.
    const StoredRange stored = ReadStoredRange(raf);
    EXPECT_EQ(stored.start, static_cast<std::uint32_t>(row.startSeconds));
    EXPECT_EQ(stored.epochs, static_cast<std::uint32_t>(row.epochs));
    EXPECT_EQ(stored.firstEpoch, (std::array<std::uint16_t, 6>{2024, 4, 12, static_cast<std::uint16_t>(row.hour),
                                                               static_cast<std::uint16_t>(row.minute),
                                                               static_cast<std::uint16_t>(row.second)}));
    // Opened again: the range and its epochs, the tables holding exactly those.
    resultroads::OpenResultByToolBar(Frame(), raf);
    const CQLM2_AnalyzerDoc& d = Doc();
    EXPECT_EQ(analysisclock::RangeStartSeconds(d), row.startSeconds);
    EXPECT_EQ(d.RecordSeconds, row.epochs * 30);
    EXPECT_EQ(d.EpochTables.EpochCount(), row.epochs) << "the tables hold the range's epochs, none past the end";
    const bool day = row.road == Road::MultiScreening;
    EXPECT_EQ(EventRows(), ExpectedEventRows(row.startSeconds, day ? kDayRate : kNightRate,
                                             day ? kDaySeconds : kNightSeconds, day ? 7 : 22));
  }
}

}  // namespace
