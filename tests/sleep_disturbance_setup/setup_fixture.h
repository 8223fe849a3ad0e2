/*
 * Runs the sleep disturbance setup window modeless, without a parent, on a one-hour document of
 * eight named 100 Hz channels, with settings defaulted for eight channels. SetUp replaces the
 * shared EpochSeconds and PageSeconds with 30 and 120 and clears the preview globals. TearDown
 * closes the window before putting those values back. Tests call Open with a caller, then reach
 * the pages through Resp and Move and the document's block through Block, driving combos with
 * Choose and reading them with Entries and LastBox.
 */
#pragma once
// The setup window on a document of eight channels without the program around it, in the
// menu context (0) or the screening context (1).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/messages.h"

class SetupPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureToolkit();
    res::SetLanguage(res::Language::English);
    testhooks::Reset();
    // These globals outlive a test, so their former values are kept here for TearDown to put back.
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
    EpochSeconds = 30;
    PageSeconds = 120;
    PreviewKind = 0;
    RawPreviewMode = 0;
    doc.RecordInfo.channelCount = 8;
    const char* names[] = {"C3", "C4", "EOG", "Chin", "ECG", "Airflow", "Thorax", "SpO2"};
    for (int c = 0; c < 8; ++c) {
      doc.ChInfo[static_cast<std::size_t>(c)].name = names[c];
      doc.ChInfo[static_cast<std::size_t>(c)].unit = c == 7 ? "%" : "uV";
      doc.ChInfo[static_cast<std::size_t>(c)].rate = 100;
      // 100 points a second for 3600 s gives 360000 points, which agrees with RecordSeconds below.
      doc.ChInfo[static_cast<std::size_t>(c)].dataCount = 100u * 3600u;
    }
    doc.RecordSeconds = 3600;
    // The channel count passed here matches RecordInfo.channelCount set above.
    SetDefaultSleepDstrbParam(0, &doc.Params.sleepDstrb, 8);
  }
  void TearDown() override {
    Close();
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
    PreviewKind = 0;
    RawPreviewMode = 0;
    testhooks::Reset();
  }

  LyrRawDlgSleepDisturbanceParent& Open(int caller) {
    // Closing first leaves at most one window per fixture, so tests may call Open again without
    // leaking the earlier one.
    Close();
    dlg_ = std::make_unique<LyrRawDlgSleepDisturbanceParent>(&doc, caller);
    // A failed creation is only reported; the reference is returned anyway.
    EXPECT_TRUE(dlg_->CreateModeless(nullptr));
    return *dlg_;
  }
  void Close() {
    // DestroyWindow is called only for a live window, so Close is harmless when nothing was opened
    // or the window already ended.
    if (dlg_ && dlg_->IsWindow()) dlg_->DestroyWindow();
    dlg_.reset();
  }
  LyrRawDlgSleepDisturbanceResp& Resp() { return dlg_->m_RespPage; }
  LyrRawDlgSleepDisturbanceMove& Move() { return dlg_->m_MovePage; }
  SleepDstrbParam& Block() { return doc.Params.sleepDstrb; }

  // SetCurSel alone sends no notification, so the combo's CBN_SELCHANGE command is sent by hand,
  // with the control id in the low word as the page's handler expects.
  static void Choose(ui::Dialog& page, int combo, int index) {
    page.Item(combo).SetCurSel(index);
    page.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(combo), ui::CBN_SELCHANGE), 0);
  }
  static std::vector<std::string> Entries(const ui::Dialog& page, int combo) {
    std::vector<std::string> v;
    for (int i = 0; i < page.Item(combo).GetCount(); ++i) v.push_back(page.Item(combo).GetString(i));
    return v;
  }
  static std::string LastBox() {
    const auto& boxes = testhooks::ShownMessageBoxes();
    // No box shown gives an empty string rather than an error.
    return boxes.empty() ? std::string() : boxes.back().text;
  }

  CQLM2_AnalyzerDoc doc;
  std::unique_ptr<LyrRawDlgSleepDisturbanceParent> dlg_;
  int savedEpoch_ = 0;
  int savedPage_ = 0;
};
