// The dialogs a user reaches from the menus and from the buttons of other dialogs refuse a
// hostile text in a number field by the field's name, stay open, and change nothing: after
// Cancel and a restart the settings file is the same, byte for byte, as before the dialog.
#include <filesystem>
#include <limits>

#include "app/document/stored_limits.h"
#include "app/frame/lyr_dlg_calibration.h"
#include "app/document/resume_file.h"
#include "app/frame/window_command_states.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_io.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "tests/support/suite_night.h"
#include "platform/testing/system_stand_ins.h"

namespace {

constexpr std::uint32_t kCmdType = 32782;
constexpr std::uint32_t kCmdMultiScreening = 33166;
constexpr std::uint32_t kCmdFftParameter = 32826;

// Where a field lies: the dialog's template, and for a page the page's template.
ui::Dialog* HostOf(ui::Dialog& d, int pageTemplate) {
  if (pageTemplate == 0) return &d;
  for (ui::Dialog* page : d.Pages())
    if (page->TemplateId() == pageTemplate) return page;
  return nullptr;
}

struct Refusal {
  const char* what;
  std::vector<std::pair<int, int>> path;  // template, button clicked in it to reach the next
  int pageTemplate = 0;                   // the page of the last dialog that holds the field
  int field = 0;
  std::vector<const char*> texts;
  const char* named;  // what the refusal names
};

class RefusedFields : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.05));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    testhooks::Reset();
  }
  void TearDown() override {
    ResumeFile::ForgetDamage();
    if (app_ && DocumentLoaded != 0) {
      testhooks::HoldKey(sys::VirtualKey::Control, true);
      Doc().OnNewDocument();
      testhooks::ReleaseHeldKeys();
    }
    AppTest::TearDown();
  }

  std::vector<std::uint8_t> SettingsBytes() {
    EXPECT_EQ(Frame().WriteResumeFile(), 1);
    auto file = sys::ReadWholeFile(ResumeFile::Path());
    EXPECT_TRUE(file.has_value());
    return file ? std::vector<std::uint8_t>(file->begin(), file->end()) : std::vector<std::uint8_t>{};
  }

  // File > Exit and a new start on the same recording: the settings file as it then writes it.
  std::vector<std::uint8_t> BytesAfterRestart() {
    EXPECT_EQ(Frame().WriteResumeFile(), 1);
    ResumeFile::ForgetDamage();
    testhooks::HoldKey(sys::VirtualKey::Control, true);
    Doc().OnNewDocument();
    testhooks::ReleaseHeldKeys();
    Stop();
    testhooks::Reset();
    EXPECT_TRUE(Start());
    for (const auto& box : testhooks::ShownMessageBoxes()) ADD_FAILURE() << "the start said: " << box.text;
    EXPECT_NE(app_->OpenDocumentFile(night_), nullptr);
    return SettingsBytes();
  }

  // Runs `body` in the dialog of the template that `open` shows: modal (answered by script) or a
  // window of its own (closed afterwards). Fails when no such dialog shows.
  void Within(int templateId, const std::function<void()>& open, const std::function<void(ui::Dialog&)>& body) {
    bool ran = false;
    testhooks::ScriptDialog(templateId, [&](ui::Dialog& d) {
      ran = true;
      testhooks::RunModalLoopTurn();
      body(d);
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
    });
    const std::vector<ui::Window*> before = testhooks::VisibleWindows();
    open();
    testhooks::ProcessMessages();
    if (!ran)
      for (ui::Window* w : testhooks::VisibleWindows()) {
        auto* d = dynamic_cast<ui::Dialog*>(w);
        if (d == nullptr || d->TemplateId() != templateId || std::find(before.begin(), before.end(), w) != before.end())
          continue;
        ran = true;
        body(*d);
        if (d->IsWindowVisible()) testhooks::ClickControl(*d, ui::IDCANCEL);
        if (d->IsWindowVisible()) testhooks::CloseByTitleBar(*d);
        testhooks::ProcessMessages();
        break;
      }
    EXPECT_TRUE(ran) << "dialog " << templateId << " was not reached";
  }

  // A field switched off until its row has a channel: the first entry after "none" of each
  // drop-down list of its page is tried until the field can be typed into.
  static void ChooseUntilEnabled(ui::Dialog& host, int field) {
    for (int id : host.ControlIds()) {
      if (host.Item(field).IsEnabled()) return;
      ui::Control c = host.Item(id);
      if (c.Kind() != ui::ControlKind::Combo || !c.IsEnabled() || c.GetCount() < 2) continue;
      c.SetCurSel(1);
      host.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), ui::CBN_SELCHANGE), 0);
    }
  }

  // Opens the dialogs along the path; in the last the texts are typed into the field and each
  // must be refused at OK by a message naming the field, the dialog staying open. Then Cancel.
  void Refuse(const Refusal& r, std::uint32_t command, const std::function<void()>& open = {},
              const std::function<void(ui::Dialog&)>& prepare = {}) {
    SCOPED_TRACE(r.what);
    std::function<void(std::size_t, std::function<void()>)> step = [&](std::size_t level, std::function<void()> opener) {
      Within(r.path[level].first, opener, [&, level](ui::Dialog& d) {
        if (level + 1 < r.path.size()) {
          const int button = r.path[level].second;
          step(level + 1, [&d, button] { EXPECT_TRUE(testhooks::ClickControl(d, button)) << "button " << button; });
          return;
        }
        if (prepare) prepare(d);
        ui::Dialog* host = HostOf(d, r.pageTemplate);
        ASSERT_NE(host, nullptr) << "page " << r.pageTemplate;
        ChooseUntilEnabled(*host, r.field);
        ASSERT_TRUE(host->Item(r.field).IsEnabled() && host->Item(r.field).IsVisible()) << "field " << r.field;
        for (const char* text : r.texts) {
          SCOPED_TRACE(std::string("typed \"") + text + "\"");
          const std::size_t boxes = testhooks::ShownMessageBoxes().size();
          host->SetDlgItemText(r.field, text);
          testhooks::ClickControl(d, ui::IDOK);
          ASSERT_FALSE(d.IsEnded()) << "taken";
          ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1) << "refused without a message";
          const std::string& box = testhooks::ShownMessageBoxes().back().text;
          EXPECT_NE(box.find(r.named), std::string::npos) << box;
          EXPECT_EQ(host->GetDlgItemText(r.field), text) << "the text stays for the user to mend";
        }
      });
    };
    step(0, open ? open : [this, command] { EXPECT_TRUE(ui::ExecuteCommand(Frame(), command)); });
  }

  std::string night_;
};


TEST_F(RefusedFields, HostileTextsAreRefusedByNameAndTheSettingsFileStaysAsItWas) {
  const std::vector<std::uint8_t> before = SettingsBytes();
  ASSERT_FALSE(before.empty());
  const std::vector<const char*> hostile = {"99999999", "-5", "1e999", "nan", "abc", "5000abc", ""};
  // Sleep > Screening... and the settings dialogs of its buttons.
  const Refusal viaScreening[] = {
      {"Waveform recognition, EMG cancel level",
       {{199, 1757}, {142, 0}},
       0,
       1205,
       {"abc", "", "-5", "1e999"},
       "Delta: EMG cancel level"},
      {"Waveform recognition, K-complex Dur.min", {{199, 1757}, {142, 0}}, 0, 1171, {"5000abc", ""}, "Dur.min."},
      {"Sleep disturbance, Airflow peak detect level",
       {{199, 1750}, {215, 0}},
       216,
       1297,
       {"abc", "5000abc", "", "-5", "1e999", "nan"},
       "Airflow: Peak detect level"},
      {"Sleep disturbance, Apnea level (%)", {{199, 1750}, {215, 0}}, 216, 1291, {"abc", "", "101"}, "Apnea Level(%)"},
      {"Sleep disturbance, SpO2 show level", {{199, 1750}, {215, 0}}, 216, 1903, {"", "-5", "99999999"}, "Show Level"},
  };
  for (const Refusal& r : viaScreening) Refuse(r, ID_SCREENING);
  // Sleep > Multi-screening... > FFT condition for EEG: a low end above its own high end, and
  // above any frequency.
  Refuse({"Multi-screening FFT, Band1 from", {{327, 3289}, {329, 0}}, 0, 3331, {"99999999", "abc"}, "Band1"},
         kCmdMultiScreening);
  Refuse({"Multi-screening FFT, Band1 from above to", {{327, 3289}, {329, 0}}, 0, 3331, {"5000"}, "Band1: To(Hz)"},
         kCmdMultiScreening);
  // View > Type..., the first row chosen, Character ticked: a range's bound.
  testhooks::ScriptDialog(138, [](ui::Dialog& d) {
    d.Item(1078).SetSelected(0, true);
    ui::NotifyHeader h{1078, ui::NM_CLICK};
    d.SendMessage(ui::WM_NOTIFY, 1078, reinterpret_cast<std::intptr_t>(&h));
    if (d.IsDlgButtonChecked(1109) == 0) testhooks::ClickControl(d, 1109);
    ASSERT_TRUE(d.Item(1118).IsEnabled());
    for (const char* text : {"1e999", "nan", "abc"}) {
      SCOPED_TRACE(text);
      for (int button : {1091, static_cast<int>(ui::IDOK)}) {
        const std::size_t boxes = testhooks::ShownMessageBoxes().size();
        d.SetDlgItemText(1118, text);
        testhooks::ClickControl(d, button);
        ASSERT_FALSE(d.IsEnded());
        ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1) << "taken at " << button;
        EXPECT_NE(testhooks::ShownMessageBoxes().back().text.find("Character"), std::string::npos);
      }
    }
    testhooks::ClickControl(d, ui::IDCANCEL);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdType));
  // Calibration: an actual measurement beyond the channel's full scale.
  Refuse(
      {"Calibration, actual measurement", {{220, 0}}, 0, IDC_CAL_UPPER_VOLTS, {"99999999", "-99999999"}, "Actual measurement"},
      0,
      [this] {
        LyrDlgCalibration dlg(&Doc(), &Frame());
        dlg.DoModal();
      },
      [](ui::Dialog& d) {
        d.Item(IDC_CAL_LIST).SetSelected(0, true);
        ui::NotifyHeader h{IDC_CAL_LIST, ui::NM_CLICK};
        d.SendMessage(ui::WM_NOTIFY, IDC_CAL_LIST, reinterpret_cast<std::intptr_t>(&h));
        testhooks::ClickControl(d, IDC_CAL_ON);
      });
  EXPECT_EQ(BytesAfterRestart(), before) << "a setting changed";
}

// A band's high end above the Nyquist frequency of the channel its spectra are taken from (the
// night is sampled at 64/s: 32 Hz) is refused at OK, naming the field, the frequency and the
// channel, the dialog staying open; at 32 Hz it is taken.
TEST_F(RefusedFields, BandsAboveTheChannelsNyquistFrequencyAreRefused) {
  Doc().Params.fftBand.channelSwitch.fill(0);
  Doc().Params.fftBand.channelSwitch[0] = 1;
  Doc().Params.fftPageSelection.flags[0] = 1;
  const std::string channel = Doc().ChInfo[0].name;
  ASSERT_EQ(Doc().ChInfo[0].rate, 64);
  const auto fftTab = [](ui::Dialog& d) {
    d.Item(9135).SetCurSel(2);
    ui::NotifyHeader h{9135, ui::TCN_SELCHANGE};
    d.SendMessage(ui::WM_NOTIFY, 9135, reinterpret_cast<std::intptr_t>(&h));
  };
  const auto screening = [this] { ui::ExecuteCommand(Frame(), ID_SCREENING); };
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> path;
    int pageTemplate;
    int field;
    const char* named;
    std::function<void()> open;
    std::function<void(ui::Dialog&)> prepare;
  };
  const Case cases[] = {
      {"Other > FFT, Band1 high", {{199, 1751}, {303, 0}}, 305, 1407, "Band1", screening, fftTab},
      {"Other > FFT, optional band high", {{199, 1751}, {303, 0}}, 305, 1432, "Optional band", screening,
       [&](ui::Dialog& d) {
         fftTab(d);
         for (ui::Dialog* page : d.Pages())
           if (page->TemplateId() == 305) page->ClickButton(9148);
       }},
      {"Multi-screening FFT condition, Band1 to", {{327, 3289}, {329, 0}}, 0, 3332, "Band1",
       [this] { ui::ExecuteCommand(Frame(), kCmdMultiScreening); }, {}},
      {"Spectrum parameter, Band1 upper", {{20290, 0}}, 0, 1762, "Band1",
       [this] { ui::ExecuteCommand(*Frame().WorkspaceView()->Frame(), kCmdFftParameter); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* typed : {"40", "32.5", "32"}) {
      SCOPED_TRACE(typed);
      const bool taken = std::string(typed) == "32";
      std::function<void(std::size_t, std::function<void()>)> step = [&](std::size_t level,
                                                                         std::function<void()> opener) {
        Within(c.path[level].first, opener, [&, level](ui::Dialog& d) {
          if (level + 1 < c.path.size()) {
            const int button = c.path[level].second;
            step(level + 1, [&d, button] { EXPECT_TRUE(testhooks::ClickControl(d, button)) << "button " << button; });
            return;
          }
          if (c.prepare) c.prepare(d);
          ui::Dialog* host = HostOf(d, c.pageTemplate);
          ASSERT_NE(host, nullptr);
          ASSERT_TRUE(host->Item(c.field).IsEnabled() && host->Item(c.field).IsVisible()) << "field " << c.field;
          const std::size_t boxes = testhooks::ShownMessageBoxes().size();
          host->SetDlgItemText(c.field, typed);
          testhooks::ClickControl(d, ui::IDOK);
          const auto& shown = testhooks::ShownMessageBoxes();
          const bool nyquist =
              shown.size() > boxes && shown.back().text.find("half the sampling rate") != std::string::npos;
          if (taken) {
            EXPECT_FALSE(nyquist) << shown.back().text;
            return;
          }
          ASSERT_FALSE(d.IsEnded()) << "taken";
          ASSERT_TRUE(nyquist) << (shown.size() > boxes ? shown.back().text : "no message");
          const std::string& box = shown.back().text;
          EXPECT_NE(box.find(c.named), std::string::npos) << box;
          EXPECT_NE(box.find("32 Hz"), std::string::npos) << box;
          EXPECT_NE(box.find(channel), std::string::npos) << box;
          EXPECT_EQ(host->GetDlgItemText(c.field), typed) << "the text stays for the user to mend";
        });
      };
      step(0, c.open);
    }
  }
}

}  // namespace

namespace {

std::vector<std::string> g_putBackFaults;
void KeepPutBackFault(const std::string&, const std::string& what) { g_putBackFaults.push_back(what); }

// Should the writer's guard ever fire in a user's run, the values it put back are not dropped in
// silence: the next start names them (once), in the user's language.
TEST_F(RefusedFields, TheNextStartNamesWhatTheWriterPutBack) {
  SetWriteFaultHandler(KeepPutBackFault);
  g_putBackFaults.clear();
  WaitingTime = 5000;
  Doc().Params.fftBand.bands[0].toHz = std::numeric_limits<double>::infinity();
  ASSERT_EQ(Frame().WriteResumeFile(), 1);
  SetWriteFaultHandler(nullptr);
  EXPECT_EQ(g_putBackFaults.size(), 2u) << testing::PrintToString(g_putBackFaults);
  WaitingTime = 30;
  Doc().Params.fftBand.bands[0].toHz = 4;
  ResumeFile::ForgetDamage();
  testhooks::HoldKey(sys::VirtualKey::Control, true);
  Doc().OnNewDocument();
  testhooks::ReleaseHeldKeys();
  Stop();
  testhooks::Reset();
  ASSERT_TRUE(Start());
  const std::vector<std::string> told = BoxTexts();
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  EXPECT_NE(told[0].find("put back"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("Waiting time"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("FFT bands"), std::string::npos) << told[0];
  EXPECT_EQ(WaitingTime, 3600) << "the file holds the value at its limit";
  // Told once.
  Stop();
  testhooks::Reset();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(BoxTexts().empty()) << testing::PrintToString(BoxTexts());
  // Both languages name every group.
  for (std::uint32_t id = 63609; id <= 63634; ++id) {
    EXPECT_FALSE(res::LoadString(id, res::Language::English).empty()) << id;
    EXPECT_FALSE(res::LoadString(id, res::Language::Japanese).empty()) << id;
  }
}

}  // namespace
