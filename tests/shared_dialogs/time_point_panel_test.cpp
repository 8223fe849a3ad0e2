// The time-point panels driven by control id.
#include <string>
#include <vector>

#include "app/widgets/lyr_dlg_time_point.h"
#include "dialog_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/app.h"
#include "tests/support/panel_time.h"

namespace {

using TimePointPanel = DialogTest;


using paneltime::TimeText;

TEST_F(TimePointPanel, EpochPanelMovesEveryControlTogether) {
  LyrDlgTimePoint p;
  ASSERT_TRUE(p.CreatePanel(nullptr));
  p.m_pDoc = &doc;
  p.SetCaption("Start(<=)");
  p.SetTimeMode(1);
  p.SetRange(0, doc.GetDivNum(EpochSeconds) - 1);
  p.SetEpoch(240);

  ui::Control day = p.Item(IDC_TP_DAY);
  ASSERT_EQ(day.GetCount(), 3);
  EXPECT_EQ(day.GetString(0), "30");
  EXPECT_EQ(day.GetString(2), " 1");
  EXPECT_EQ(day.GetCurSel(), 1);
  EXPECT_EQ(p.GetDlgItemText(IDC_TP_EPOCH), "240");
  EXPECT_EQ(TimeText(p), "00:00:00");
  EXPECT_EQ(p.Item(IDC_TP_SLIDER).GetPos(), 666);
  EXPECT_EQ(p.GetDlgItemText(IDC_TP_CAPTION), "Start(<=)");

  // Slider to the middle.
  p.Item(IDC_TP_SLIDER).SetPos(5001);
  Notify(p, IDC_TP_SLIDER, ui::TB_ENDTRACK);
  EXPECT_EQ(p.GetEpoch(), 1800);
  EXPECT_EQ(p.GetDlgItemText(IDC_TP_EPOCH), "1800");
  EXPECT_EQ(TimeText(p), "13:00:00");

  // An epoch typed moves the others; a text beyond the highest epoch (or no number) moves
  // nothing and stays as typed when the field loses the focus, for the check to refuse.
  p.SetDlgItemText(IDC_TP_EPOCH, "3599");
  EXPECT_EQ(p.GetEpoch(), 3599);
  EXPECT_EQ(day.GetCurSel(), 2);
  for (const char* text : {"99999", "12a", ""}) {
    p.SetDlgItemText(IDC_TP_EPOCH, text);
    EXPECT_EQ(p.GetEpoch(), 3599);
    p.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_TP_EPOCH, ui::EN_KILLFOCUS), 0);
    EXPECT_EQ(p.GetDlgItemText(IDC_TP_EPOCH), text);
  }
  EXPECT_EQ(day.GetCurSel(), 2);

  // The first day yields the lowest epoch; its time limit ends at 23:59:50.
  day.SetCurSel(0);
  p.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_TP_DAY, ui::CBN_SELCHANGE), 0);
  EXPECT_EQ(p.GetEpoch(), 0);
  EXPECT_EQ(p.TimeLimits().from, 22 * 3600);
  EXPECT_EQ(p.TimeLimits().to, 86390);

  // Time picker: 23:30:10 on the first day -> the epoch after 23:30:00.
  p.Item(IDC_TP_TIME).SetDateTime({2000, 11, 1, 23, 30, 10});
  Notify(p, IDC_TP_TIME, ui::DTN_DATETIMECHANGE);
  EXPECT_EQ(p.GetEpoch(), 181);
  EXPECT_EQ(TimeText(p), "23:30:30");

  p.EnableControls(false);
  EXPECT_FALSE(p.Item(IDC_TP_EPOCH).IsEnabled());
  EXPECT_FALSE(p.Item(IDC_TP_DAY).IsEnabled());
}

// The panel of the Analysis range and of the time-point jump: a time typed outside the
// recording (22:00:00 to 23:59:50 on its first day) is told with those bounds and changes
// nothing; a time inside is taken.
TEST_F(TimePointPanel, ATimeTypedOutsideTheRecordingIsToldAndChangesNothing) {
  LyrDlgTimePoint p;
  ASSERT_TRUE(p.CreatePanel(nullptr));
  p.m_pDoc = &doc;
  p.SetTimeMode(1);
  p.SetRange(0, doc.GetDivNum(EpochSeconds) - 1);
  p.SetEpoch(60);  // 22:30:00 of the first day
  p.ShowWindow(ui::SW_SHOW);
  ui::PumpPendingMessages();
  testhooks::Reset();
  ASSERT_TRUE(testhooks::TypeIntoTimeField(p, IDC_TP_TIME, "21:30:00", true, true));
  ui::PumpPendingMessages();
  std::vector<std::string> boxes;
  for (const auto& b : testhooks::ShownMessageBoxes()) boxes.push_back(b.text);
  EXPECT_EQ(boxes, std::vector<std::string>{"The time typed lies outside the recording: on the day chosen it runs "
                                            "from 22:00:00 to 23:59:50. The time was not changed."});
  EXPECT_EQ(p.GetEpoch(), 60);
  EXPECT_EQ(TimeText(p), "22:30:00");

  testhooks::Reset();
  ASSERT_TRUE(testhooks::TypeIntoTimeField(p, IDC_TP_TIME, "23:00:00", true, true));
  ui::PumpPendingMessages();
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  EXPECT_EQ(p.GetEpoch(), 120);
}

TEST_F(TimePointPanel, ElapsedModeAndStartOffset) {
  doc.ChInfo[0].startOffset = 100 * 3600;  // analysis starts an hour in
  LyrDlgTimePoint p;
  ASSERT_TRUE(p.CreatePanel(nullptr));
  p.m_pDoc = &doc;
  p.SetTimeMode(1);
  EXPECT_EQ(p.m_Base, (std::array<std::int16_t, 6>{2021, 1, 30, 23, 0, 0}));
  p.SetTimeMode(0);
  EXPECT_EQ(p.m_Base, (std::array<std::int16_t, 6>{2000, 11, 1, 1, 0, 0}));
  p.SetRange(0, 99);  // 50 minutes
  p.SetEpoch(3);
  ASSERT_EQ(p.Item(IDC_TP_DAY).GetCount(), 1);
  EXPECT_EQ(p.Item(IDC_TP_DAY).GetString(0), " 1");
  EXPECT_EQ(TimeText(p), "00:01:30");
}

TEST_F(TimePointPanel, SecondsPanel) {
  LyrDlgTimePointCompact p;
  ASSERT_TRUE(p.CreatePanel(nullptr));
  p.m_pDoc = &doc;
  p.SetTimeMode(1);
  p.SetSeconds(7200);
  EXPECT_FALSE(p.HasControl(IDC_TP_EPOCH));
  EXPECT_EQ(p.Item(IDC_TP_DAY).GetCurSel(), 1);
  EXPECT_EQ(TimeText(p), "00:00:00");
  ui::Control day = p.Item(IDC_TP_DAY);
  day.SetCurSel(2);
  p.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_TP_DAY, ui::CBN_SELCHANGE), 0);
  EXPECT_EQ(p.GetSeconds(), 26 * 3600);
  p.Item(IDC_TP_TIME).SetDateTime({2000, 11, 1, 3, 0, 1});
  Notify(p, IDC_TP_TIME, ui::DTN_DATETIMECHANGE);
  EXPECT_EQ(p.GetSeconds(), 29 * 3600 + 1);
}

}  // namespace
