// Pictures of the workspace's spectrum panes and zoom pane on the generated night: the epoch
// spectra with band bars, the simple spectrum, the zoom pane with a latency mark, and the
// spectrum dialogs and text outputs in English and Japanese.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_dlg_text_out_fft.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_zoom_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"
#include "tools/raw_screenshots/shots.h"

namespace {

// Pumps pending messages first, so queued layout and paint work lands in the picture, then prints
// whether the PNG was written and returns that result.
bool Shot(ui::Window& w, const std::string& path) {
  testhooks::ProcessMessages();
  const bool ok = testhooks::RenderWindowToPng(w, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  return ok;
}

// A dialog shown modeless for its picture, then destroyed.
bool DialogShot(ui::Dialog& d, ui::Window& owner, const std::string& path) {
  // When the dialog cannot be created, no picture is taken and false is returned, which the caller
  // folds into its `ok`; the window is destroyed only after a successful creation.
  if (!d.CreateModeless(&owner)) return false;
  const bool ok = Shot(d, path);
  d.DestroyWindow();
  return ok;
}

// Returns false at once when the workspace view or its frame is missing; otherwise `ok` collects
// the results of the pictures below and the language is set back to English at the end.
bool SpectraShots(ShotContext& c) {
  CMainFrame& frame = c.frame;
  CQLM2_AnalyzerDoc& doc = c.doc;
  LyrWorkspaceDummyView* ws = frame.WorkspaceView();
  if (ws == nullptr || ws->Frame() == nullptr) return false;
  // The workspace takes 0.3 of the width and the rows split at 0.45; LayoutPanes applies both
  // ratios before any pane is shown.
  PaneRowRatio = 0.45;
  PaneColumnRatio = 0.3;
  frame.LayoutPanes();
  LyrWorkspaceAreaTabCtrl& tabs = frame.WorkspaceTabs;
  auto show = [&tabs](int id) {
    tabs.SelectPane(id);
    tabs.ShowSelectedPane(id);
  };
  bool ok = true;
  FFTPageParam& fp = doc.Params.fftPage;
  fp.showContent = 1;
  // Clears every selection flag, then marks at most two of the first 32 channels whose rate equals
  // channel 0's. Channel 0 always matches itself, so with rates 200, 100, 200 channels 0 and 2 are
  // picked.
  doc.Params.fftPageSelection.flags = {};
  const int channels = std::min(doc.RecordInfo.channelCount, 32);
  for (int ch = 0, n = 0; ch < channels && n < 2; ++ch)
    if (doc.ChInfo[static_cast<std::size_t>(ch)].rate == doc.ChInfo[0].rate) {
      doc.Params.fftPageSelection.flags[static_cast<std::size_t>(ch)] = 1;
      ++n;
    }
  // The epoch spectra are computed before pane 3 is shown, so the pane has data to draw.
  doc.CalcEpochFFTData();
    show(3);
  ok &= Shot(*ws, c.out + "/workspace_fft_epoch.png");
  doc.CalcSimpleFFTData(2, 0, 0);
  show(2);
  ok &= Shot(*ws, c.out + "/workspace_fft_simple.png");

  show(1);
  LyrWorkspaceZoomView& zoom = *tabs.ZoomPane;
  // Each of up to three channels gets a span of rate × 4 samples from 0, four seconds of its data;
  // at 200 Hz that is 800 samples.
  for (int ch = 0; ch < std::min(channels, 3); ++ch)
    zoom.Spans[static_cast<std::size_t>(ch)] = ZoomSpan{1, 0, doc.ChInfo[static_cast<std::size_t>(ch)].rate * 4};
  zoom.Invalidate();
  testhooks::ProcessMessages();
  Shot(*ws, c.out + "/workspace_zoom_plain.png");
  // In mode 3 a left-button release a third of the way across and half-way down sets the mark that
  // appears in the next picture; ResetZoom then clears the zoom for the drag below.
  zoom.Mode = 3;
  const ui::Rect r = zoom.GetClientRect();
  zoom.OnLButtonUp(0, ui::Point{r.Width() / 3, r.Height() / 2});
  ok &= Shot(*ws, c.out + "/workspace_zoom_mark.png");
  zoom.ResetZoom();

  // A drag on the raw page picks the spans; the mouse over the zoom waves then shows the
  // read-out (values, time, cursor line), and again in latency mode after a mark.
  if (LyrRawFrame* row = frame.RawView() != nullptr ? frame.RawView()->Row(2) : nullptr; row != nullptr && row->AreaView() != nullptr) {
    // Packs x into the low 16 bits and y into the high 16 bits of the message's position argument,
    // then pumps messages so each event is handled before the next one is sent.
    const auto send = [](ui::Window& w, std::uint32_t message, std::uintptr_t flags, int x, int y) {
      w.SendMessage(message, flags,
                    static_cast<std::intptr_t>(ui::MakeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))));
      testhooks::ProcessMessages();
    };
    show(1);
    testhooks::ProcessMessages();
    LyrRawAreaView& raw = *row->AreaView();
    const ui::Rect rr = raw.GetClientRect();
    // Press at a quarter of the width and a sixth of the height, drag to a third and half, then
    // release: a drag across the raw page that picks the zoom spans.
    send(raw, ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, rr.Width() / 4, rr.Height() / 6);
    send(raw, ui::WM_MOUSEMOVE, ui::MK_LBUTTON, rr.Width() / 3, rr.Height() / 2);
    send(raw, ui::WM_LBUTTONUP, 0, rr.Width() / 3, rr.Height() / 2);
    const ui::Rect zr = zoom.GetClientRect();
    const draw::Rect wave = zoom.GetWaveRect(draw::Rect{0, 0, zr.Width(), zr.Height()});
    const int y = (wave.top + wave.bottom) / 2;
    // The wave area is worked out from the zoom's client rectangle at the origin, and the pointer
    // is set in its centre to bring up the read-out.
    send(zoom, ui::WM_MOUSEMOVE, 0, wave.left + (wave.right - wave.left) / 2, y);
    ok &= Shot(*ws, c.out + "/workspace_zoom_readout.png");
    ui::ExecuteCommand(*ws->Frame(), 32974);  // Latency
    // In latency mode a release at a quarter of the wave area sets the mark, and the move to three
    // quarters shows the latency from it.
    send(zoom, ui::WM_LBUTTONUP, 0, wave.left + (wave.right - wave.left) / 4, y);
    send(zoom, ui::WM_MOUSEMOVE, 0, wave.left + 3 * (wave.right - wave.left) / 4, y);
    ok &= Shot(*ws, c.out + "/workspace_zoom_latency.png");
    std::printf("zoom read-out after a drag: %d channel(s), %zu text(s)\n", zoom.GetShownChannelCount(),
                zoom.ReadoutTexts.size());
    zoom.ResetZoom();
    RawPreviewMode = 0;
  }

  // The last epoch index, clamped at 0; it is also 0 when EpochSeconds is not positive. If
  // GetDivNum gives 960 epochs, it is 959.
  const int lastEpoch = std::max(EpochSeconds > 0 ? doc.GetDivNum(EpochSeconds) - 1 : 0, 0);
  // Each dialog sits in its own block, so it is destroyed before the next one is built; the epoch
  // pane is pictured again in each language.
  for (auto lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    const std::string suffix = lang == res::Language::Japanese ? "_ja.png" : ".png";
    {
      LyrWorkspaceDlgFFTParameter d(&doc, &frame);
      ok &= DialogShot(d, frame, c.out + "/workspace_dlg_fft_parameter" + suffix);
    }
    {
      LyrWorkspaceDlgFFTScale d(&doc, &frame);
      ok &= DialogShot(d, frame, c.out + "/workspace_dlg_fft_scale" + suffix);
    }
    {
      LyrWorkspaceDlgFFTSelectCh d(&doc, 1, &frame);
      ok &= DialogShot(d, frame, c.out + "/workspace_dlg_fft_channels" + suffix);
    }
    {
      LyrWorkspaceDlgTextOutAverage d(&doc, &frame);
      d.OutputPath = d.MakeDefaultFileName();
      d.EndEpoch = lastEpoch;
      ok &= DialogShot(d, frame, c.out + "/workspace_dlg_average_fft" + suffix);
    }
    {
      LyrWorkspaceDlgTextOutContinuous d(&doc, &frame);
      d.OutputPath = FftOutputDefaultPath(doc, "_cFFT");
      d.EndEpoch = lastEpoch;
      ok &= DialogShot(d, frame, c.out + "/workspace_dlg_continuous_fft" + suffix);
    }
    show(3);
    ok &= Shot(*ws, c.out + "/workspace_fft_epoch" + suffix);
  }
  res::SetLanguage(res::Language::English);
  return ok;
}

ShotRegistrar reg("workspace_spectra", SpectraShots);

}  // namespace
