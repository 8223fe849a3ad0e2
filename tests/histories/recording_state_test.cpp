// What one recording leaves is not seen in the next: a floating trend window or workspace stays
// floating where it stood through File > Close and the next opening, its View > Docking still
// working; after a recording whose video played, one without a video shows the empty, hidden
// video pane of a fresh program.
#include <map>
#include <string>
#include <vector>

#include "history_fixture.h"

namespace {

using history::Histories;
using history::Pane;

class RecordingState : public Histories {};

TEST_F(RecordingState, AFloatingPaneStaysWhereItStoodThroughCloseAndOpen) {
  struct Case {
    Pane pane;
    std::uint32_t floatId, dockId;
    const char* name;
  };
  for (const Case& c : {Case{Pane::Trend, kCmdTrendFloat, kCmdTrendDocking, "Trend graph > View > Float"},
                        Case{Pane::Workspace, history::kCmdWorkspaceFloat, history::kCmdWorkspaceDocking,
                             "Analysis > View > Float"}}) {
    SCOPED_TRACE(c.name);
    PutSettings({});
    StartShown();
    ASSERT_TRUE(OpenSubject(night_, false));
    ui::DockFrame& frame = PaneFrame(c.pane);
    ASSERT_TRUE(Choose(frame, c.floatId));
    ASSERT_FALSE(frame.IsDocked());
    const ui::Rect stood = frame.GetWindowRect();
    ASSERT_TRUE(CloseRecording());
    EXPECT_FALSE(frame.IsDocked()) << "File > Close docked it";
    ASSERT_TRUE(OpenSubject(other_, false));
    EXPECT_FALSE(frame.IsDocked()) << "the opening docked it";
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_EQ(history::RectText(frame.GetWindowRect()), history::RectText(stood));
    // Its own View > Docking brings it back, and it floats again.
    ui::CmdUI docking(c.dockId);
    frame.OnCmdMsg(c.dockId, ui::CmdMode::Update, &docking);
    EXPECT_TRUE(docking.IsEnabled());
    ASSERT_TRUE(Choose(frame, c.dockId));
    EXPECT_TRUE(frame.IsDocked());
    EXPECT_GT(frame.GetClientRect().Width(), 100) << "docked into a pane of no width";
    EXPECT_TRUE(Choose(frame, c.floatId));
    EXPECT_FALSE(frame.IsDocked());
    StopRun();
  }
}

TEST_F(RecordingState, ARecordingWithoutVideoAfterOneThatPlayedShowsAFreshVideoPane) {
  for (const std::string* next : {&other_, &edf_}) {
    SCOPED_TRACE(*next);
    PutSettings({});
    StartShown();
    ASSERT_TRUE(OpenSubject(night_, false));
    ASSERT_TRUE(OpenVideoFile(video_));
    LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
    ASSERT_TRUE(ws.Video.IsVideoAttached());
    testhooks::PressKey(Frame(), ui::VK_F1, true);
    testhooks::PressKey(Frame(), ui::VK_F1, false);
    testhooks::ProcessMessages();
    ASSERT_TRUE(ws.VideoPane.Playing);
    ASSERT_TRUE(OpenSubject(*next, false));
    // As in a fresh program: no video window (no transport bar, picture or clock), stopped.
    EXPECT_FALSE(ws.VideoPane.IsWindow());
    EXPECT_FALSE(ws.VideoPane.Playing);
    EXPECT_FALSE(ws.VideoPane.FileOpen);
    EXPECT_FALSE(ws.Video.IsVideoAttached());
    EXPECT_EQ(Frame().VideoOpen, 0);
    EXPECT_NE(Frame().WorkspaceTabs.CurrentPane, 12) << "the video pane stays in front";
    // F1 has nothing to play; the video can be attached again.
    testhooks::PressKey(Frame(), ui::VK_F1, true);
    testhooks::PressKey(Frame(), ui::VK_F1, false);
    testhooks::ProcessMessages();
    EXPECT_FALSE(ws.VideoPane.Playing);
    EXPECT_TRUE(OpenVideoFile(video_));
    EXPECT_TRUE(ws.Video.IsVideoAttached());
    EXPECT_TRUE(ws.VideoPane.IsWindow());
    StopRun();
  }
}

// The wave page and bars after a history, against a fresh program started with the settings the
// run holds then that opens the same recording the same way.
class OpeningAfterHistory : public Histories {
 protected:
  // The settings are those the run held before the opening, as a fresh program starts with them.
  bool OpenAndCompare(const std::string& subject, bool throughResult, std::vector<std::string>* differences) {
    const std::map<std::string, std::string> settings = TakeSettings();
    if (!OpenSubject(subject, throughResult)) return false;
    const history::Look after = history::Capture(Frame());
    StopRun();
    PutSettings(settings);
    StartShown();
    EXPECT_TRUE(OpenSubject(subject, throughResult));
    const history::Look fresh = history::Capture(Frame());
    StopRun();
    *differences = history::Compare(after, fresh, "state");
    return true;
  }
};

// The result file's epoch and analysis differ from those the recording had when opened by
// itself: the page-length combo and the parameter bar are made from the results read, not left
// as the opening before them made them.
TEST_F(OpeningAfterHistory, AResultFileOverItsOwnRecordingShowsTheBarsOfAFreshProgram) {
  MakeResultFile();
  StartShown();
  ASSERT_TRUE(OpenSubject(animal_, false));
  ASSERT_TRUE(OpenSubject(animal_, true));
  std::vector<std::string> differences;
  ASSERT_TRUE(OpenAndCompare(animal_, true, &differences));
  EXPECT_EQ(differences, std::vector<std::string>{});
}

}  // namespace
