/*
 * Runs the wave detection on one channel of the open document and edits its parameters. The dialog
 * writes its fields into the shared WaveDetectParam, clears SeizureMarks and calls
 * FindSeizureInDocument. That function builds the channel's timing and a sample reader for the
 * recording's source and hands both to FindSeizure, after which all views are refreshed to show
 * the marks. Preview searches the current page, OK the whole recording, and Cancel cancels the
 * session opened when the dialog starts.
 */
#include "app/frame/lyr_dlg_wave_detect.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/reader_calibration.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "platform/res/resource_store.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/messages.h"

namespace {
constexpr std::uint32_t kIdsNone = 2064;
constexpr int kSourceOwnRaw = 0;
constexpr int kSourcePlugin = 3;

std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}
}  // namespace

void FindSeizureInDocument(CQLM2_AnalyzerDoc& doc, bool wholeRecording, bool chain) {
  const int c = WaveDetectParam.channel;
  // A channel of -1 ("none") or beyond the document's channels returns without a search.
  if (c < 0 || c >= doc.RecordInfo.channelCount || c >= static_cast<int>(doc.ChInfo.size())) return;
  const LyrChInfo& info = doc.ChInfo[static_cast<std::size_t>(c)];
  SeizureChannel ch;
  ch.rate = info.rate;
  ch.startOffset = info.startOffset;
  ch.dataCount = info.dataCount;
  ch.epochSeconds = EpochSeconds;
  ch.pageSeconds = PageSeconds;
  ch.currentPage = doc.CurrentPage;
  // Whole epochs by integer division: 3605 s with 30-second epochs gives 120; an epoch length of 0
  // gives 0.
  ch.wholeEpochs = EpochSeconds > 0 ? doc.RecordSeconds / EpochSeconds : 0;

  SeizureSampleReader reader;
  if (doc.RecordInfo.sourceKind == kSourceOwnRaw) {
    reader = [&doc, &info, c](std::int64_t first, std::int64_t count, float* out) {
      // A read covers count samples from first, so first 100 and count 50 read 100 to 149; the
      // last index must fit the 32-bit positions the file reader takes.
      if (first < 0 || count <= 0 || first + count - 1 > 0xFFFFFFFFLL) return false;
      // The file is opened anew for every read.
      FynFileAccessRaw file(doc.RecordInfo.path.c_str());
      if (file.InitParams() != 0) return true;  // nothing is read; the zeros find nothing
      // The document's calibration stands for the file's, as on every page read.
      if (!SetReaderCalibration(file, doc)) return false;
      return file.GetRawDataFloat(static_cast<std::int16_t>(c), static_cast<std::uint32_t>(first),
                                  static_cast<std::uint32_t>(first + count - 1), out,
                                  static_cast<std::int16_t>(info.invert)) == 0;
    };
  } else if (doc.RecordInfo.sourceKind == kSourcePlugin) {
    // Read as the page buffer reads it; a missing plug-in or export reads nothing.
    reader = [&doc, c](std::int64_t first, std::int64_t count, float* out) {
      if (first < 0 || count <= 0 || first + count - 1 > 0xFFFFFFFFLL) return false;
      if (!PluginModule.IsLoaded() || PluginModule.Function<ImpGetRawData>("GetRawData") == nullptr) return true;
      return doc.ReadPluginChannel(c, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count), out) != 0;
    };
  }
  // For source kinds other than own raw and plug-in, reader is passed empty.
  FindSeizure(wholeRecording, ch, reader, chain, WaveDetectParam, SeizureMarks);
}

LyrDlgWaveDetect::LyrDlgWaveDetect(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), doc_(doc) {
  MapNotify(kChannel, ui::CBN_SELCHANGE, [this] { OnChannelChange(); });
  MapCommand(kColour, [this] { OnColour(); });
  MapCommand(kPreview, [this] { OnPreview(); });
}

bool LyrDlgWaveDetect::OnInitDialog() {
  session_.Open();
  FillControls();
  return true;
}

void LyrDlgWaveDetect::FillControls() {
  const int channels = doc_ != nullptr ? doc_->RecordInfo.channelCount : 0;
  // A stored channel beyond this document's count falls back to -1, "none".
  if (WaveDetectParam.channel >= channels) WaveDetectParam.channel = -1;
  ui::Control combo = Item(kChannel);
  combo.ResetContent();
  combo.AddString(res::LoadString(kIdsNone));
  char text[96];
  for (int c = 0; c < channels && c < static_cast<int>(doc_->ChInfo.size()); ++c) {
    std::snprintf(text, sizeof text, "%3d:%s", c + 1, doc_->ChInfo[static_cast<std::size_t>(c)].name.c_str());
    combo.AddString(text);
  }
  const bool chosen = WaveDetectParam.channel >= 0;
  // Entry 0 is "none" and entry c + 1 is channel c, so channel 2 selects entry 3.
  combo.SetCurSel(chosen ? WaveDetectParam.channel + 1 : 0);
  SetDlgItemText(kPeakLevel, Number(WaveDetectParam.peakLevel));
  SetDlgItemText(kAmpMin, Number(WaveDetectParam.ampMin));
  SetDlgItemText(kAmpMax, Number(WaveDetectParam.ampMax));
  SetDlgItemText(kFrqMin, Number(WaveDetectParam.frqMinHz));
  SetDlgItemText(kFrqMax, Number(WaveDetectParam.frqMaxHz));
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(WaveDetectParam.halfWaveCount));
  SetDlgItemText(kHalfWaves, text);
  // The parameter fields and the colour button are enabled only while a channel is chosen.
  for (int id : {kColour, kPeakLevel, kAmpMin, kAmpMax, kFrqMin, kFrqMax, kHalfWaves}) EnableItem(id, chosen);
  for (int id : {kChain, ui::IDOK, kPreview}) EnableItem(id, true);
}

void LyrDlgWaveDetect::ReadControls() {
  // OnPreview and OnOK call this before searching, so the search uses the typed values.
  WaveDetectParam.peakLevel = NumberOf(GetDlgItemText(kPeakLevel));
  WaveDetectParam.ampMin = NumberOf(GetDlgItemText(kAmpMin));
  WaveDetectParam.ampMax = NumberOf(GetDlgItemText(kAmpMax));
  WaveDetectParam.frqMinHz = NumberOf(GetDlgItemText(kFrqMin));
  WaveDetectParam.frqMaxHz = NumberOf(GetDlgItemText(kFrqMax));
  WaveDetectParam.halfWaveCount = static_cast<std::int32_t>(WholeNumberOf(GetDlgItemText(kHalfWaves)));
}

void LyrDlgWaveDetect::OnChannelChange() {
  // Reverses the entry mapping, so entry 0 gives -1; FillControls then enables or disables the
  // fields to match.
  WaveDetectParam.channel = Item(kChannel).GetCurSel() - 1;
  FillControls();
}

void LyrDlgWaveDetect::OnColour() {
  std::uint32_t colour = WaveDetectParam.colour;
  if (ui::ChooseColor(this, colour) != ui::IDOK) return;
  WaveDetectParam.colour = colour;
  Invalidate();
}

void LyrDlgWaveDetect::RefreshViews() {
  if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->RefreshAllViews(-1);
}

void LyrDlgWaveDetect::OnPreview() {
  if (WaveDetectParam.channel < 0 || doc_ == nullptr) return;
  ReadControls();
  // Old marks are cleared so only this search's marks remain.
  std::fill(SeizureMarks.begin(), SeizureMarks.end(), 0);
  // false limits the search to the shown page.
  FindSeizureInDocument(*doc_, false, IsDlgButtonChecked(kChain) == 1);
  RefreshViews();
}

void LyrDlgWaveDetect::OnOK() {
  // Without a channel or document, OK closes the dialog with no search.
  if (WaveDetectParam.channel >= 0 && doc_ != nullptr) {
    ReadControls();
    std::fill(SeizureMarks.begin(), SeizureMarks.end(), 0);
    FindSeizureInDocument(*doc_, true, IsDlgButtonChecked(kChain) == 1);
    RefreshViews();
  }
  EndDialog(ui::IDOK);
}

void LyrDlgWaveDetect::OnCancel() {
  // Cancels the session opened in OnInitDialog before closing.
  session_.Cancel();
  EndDialog(ui::IDCANCEL);
}
