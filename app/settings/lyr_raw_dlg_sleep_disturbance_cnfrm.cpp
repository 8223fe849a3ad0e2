/*
 * Confirms a detection level measured from a marked stretch of page data for one sleep-disturbance
 * kind, or, for the arousal kind in threshold mode, lets the user step the arousal threshold with
 * a spin control and re-recognize the current page. On opening, a level kind saves the stored
 * level and amplitude in m_PreviousValues. It then measures the marked samples with
 * MeasurePeakToPeak and writes amplitude times the kind's factor straight into the document's
 * parameter block. OK reloads the matching group on the setup window. Cancel writes back the saved
 * values or the original threshold, and in threshold mode both restore the saved recognition
 * tables. Run modeless, the dialog is closed through the move page's CloseThresholdConfirm rather
 * than EndDialog.
 */
#include "app/settings/lyr_raw_dlg_sleep_disturbance_cnfrm.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "app/document/epoch_table_bindings.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/recognition_binding.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_move.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_resp.h"
#include "app/settings/sleep_disturbance_page_common.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

namespace {

// One row per kind: the factor that turns a measured peak-to-peak amplitude into a detection
// level, and the string resource shown as the kind's name.
struct KindInfo {
  int kind;
  double factor;
  std::uint32_t name;
};
// Example: an amplitude of 2.0 measured on airflow gives a level of 0.5, and on a leg channel a
// level of 30.0. A kind missing from this table makes InfoOf return null, and OnInitDialog then
// blanks the dialog.
constexpr KindInfo kKinds[] = {{kSdAirflow, 0.25, 2163}, {kSdRespC, 0.25, 2165}, {kSdRespA, 0.25, 2166},
                               {kSdLMLeft, 15.0, 2174},  {kSdLMRight, 15.0, 2175}, {kSdECG, 0.25, 2167},
                               {kSdSnore, 15.0, 2320},   {kSdArousal, 0.1, 2321}};

const KindInfo* InfoOf(int kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// These kinds are the ones whose measured amplitude OnInitDialog shows beside the level.
bool HasAmplitude(int kind) { return kind == kSdAirflow || kind == kSdRespC || kind == kSdRespA; }

// The block's channel, level and (for the respiration kinds) amplitude of a kind.
struct KindFields {
  std::int32_t channel = -1;
  double* level = nullptr;
  double* amplitude = nullptr;
};
// The pointers lead into the document's block, so writes through them change the stored
// parameters. The respiration kinds keep their level at index 3 and amplitude at index 2, the
// others their level at index 0. An unlisted kind yields channel -1 and null pointers, so callers
// check InfoOf first.
KindFields FieldsOf(SleepDstrbParam& p, int kind) {
  switch (kind) {
    case kSdAirflow: return {p.airFlow.channel, &p.airFlow.values[3], &p.airFlow.values[2]};
    case kSdRespC: return {p.chest.channel, &p.chest.values[3], &p.chest.values[2]};
    case kSdRespA: return {p.abdomen.channel, &p.abdomen.values[3], &p.abdomen.values[2]};
    case kSdLMLeft: return {p.legLeft.channel, &p.legLeft.values[0], nullptr};
    case kSdLMRight: return {p.legRight.channel, &p.legRight.values[0], nullptr};
    case kSdECG: return {p.ecgChannel, &p.ecgPeakLevel, nullptr};
    case kSdSnore: return {p.snore.channel, &p.snore.values[0], nullptr};
    case kSdArousal: return {p.arousal.channel, &p.arousal.values[0], nullptr};
    default: return {};
  }
}

}  // namespace

// Collects up to maxExtremes alternating peaks and troughs of the mean-removed signal and returns
// the highest peak minus the lowest trough. It fails with fewer than two samples, a limit below
// two, a constant signal or fewer than two extremes; on failure *amplitude is left unchanged.
bool MeasurePeakToPeak(std::span<const float> x, int maxExtremes, double* amplitude) {
  const std::size_t n = x.size();
  if (n < 2 || maxExtremes < 2) return false;
  int direction = 0;  // 1 rising, -1 falling
  // The start direction comes from the first sample that differs from the first one.
  for (std::size_t k = 1; k < n && direction == 0; ++k) {
    if (x[k] > x[0]) direction = 1;
    else if (x[k] < x[0]) direction = -1;
  }
  if (direction == 0) return false;

  std::vector<double> extremes;  // alternating, the first of the start direction
  extremes.reserve(static_cast<std::size_t>(maxExtremes));
  double mean = 0.0;
  for (float v : x) mean += v;
  mean /= static_cast<double>(n);

  bool rising = direction > 0;
  const bool startsWithPeak = rising;
  double current = x[0] - mean;
  bool candidate = false;
  // An extreme is recorded only once the signal crosses the mean after it, so an excursion still
  // open at the end is dropped. Example: deviations 0, 2, 3, -1, -4, 1, -1 give extremes 3 and -4
  // and an amplitude of 7.
  for (std::size_t k = 0; k < n && extremes.size() < static_cast<std::size_t>(maxExtremes); ++k) {
    const double y = x[k] - mean;
    if (rising) {
      if (y > current && y > 0.0) {
        current = y;
        candidate = true;
      } else if (y < 0.0 && candidate) {
        extremes.push_back(current);
        rising = false;
        current = y;
        candidate = false;
      }
    } else {
      if (y < current && y < 0.0) {
        current = y;
        candidate = true;
      } else if (y > 0.0 && candidate) {
        extremes.push_back(current);
        rising = true;
        current = y;
        candidate = false;
      }
    }
  }
  if (extremes.size() < 2) return false;
  // Start at opposite ends so the first peak and trough replace these values.
  double highest = -3.4028234663852886e38;
  double lowest = 3.4028234663852886e38;
  for (std::size_t i = 0; i < extremes.size(); ++i) {
    // Extremes alternate, so even positions are peaks when the signal started rising and troughs
    // otherwise.
    const bool peak = (i % 2 == 0) == startsWithPeak;
    if (peak) highest = std::max(highest, extremes[i]);
    else lowest = std::min(lowest, extremes[i]);
  }
  *amplitude = highest - lowest;
  return true;
}

LyrRawDlgSleepDisturbanceCnfrm::LyrRawDlgSleepDisturbanceCnfrm(ui::Window* parent)
    : ui::Dialog(IDD_SLEEP_DISTURBANCE_CNFRM, parent) {
  // OnThresholdSpin ignores spin changes unless the dialog shows the arousal kind in threshold
  // mode.
  MapNotify(IDC_SDC_SPIN, ui::UDN_DELTAPOS, [this] { OnThresholdSpin(); });
}

// Returns the amplitude and the amplitude times factor. It fails, with the outputs untouched,
// without a document, with a buffer kind or channel out of range, an empty buffer, a non-positive
// rate or page length, a channel start outside the buffer, or a failed measurement.
bool LyrRawDlgSleepDisturbanceCnfrm::FindRespParameter(int channel, double factor, double* level,
                                                       double* amplitude) {
  if (m_pDoc == nullptr || m_PageBufferKind >= LyrRecordInfo::kPageBufferCount) return false;
  const int count = sdpage::ChannelCount(m_pDoc);
  if (channel < 0 || channel >= count) return false;
  const std::vector<float>& buffer = m_pDoc->RecordInfo.pageBuffers[m_PageBufferKind];
  const int rate = m_pDoc->ChInfo[static_cast<std::size_t>(channel)].rate;
  if (buffer.empty() || rate <= 0 || PageSeconds <= 0) return false;
  // GetChDataPtr locates the channel's samples inside the shared page buffer; the offset check
  // rejects a pointer outside it.
  const float* data = m_pDoc->GetChDataPtr(static_cast<short>(m_PageBufferKind), static_cast<unsigned>(channel),
                                           const_cast<float*>(buffer.data()));
  const std::size_t offset = static_cast<std::size_t>(data - buffer.data());
  if (offset >= buffer.size()) return false;
  // At most one page plus one sample, cut at the buffer's end. Example: 100 Hz with 30 s pages
  // allows 3001 samples.
  const std::size_t held = std::min(static_cast<std::size_t>(rate) * PageSeconds + 1, buffer.size() - offset);

  // The marks index the marked channel's page data: the same time on the measured channel.
  int markedRate = rate;
  if (m_MarkedChannel >= 0 && m_MarkedChannel < count && m_pDoc->ChInfo[static_cast<std::size_t>(m_MarkedChannel)].rate > 0)
    markedRate = m_pDoc->ChInfo[static_cast<std::size_t>(m_MarkedChannel)].rate;
  // Converts a sample index from the marked channel's rate to this channel's rate and clamps it
  // into the held samples. Example: mark 500 on a 200 Hz marked channel, measured at 100 Hz,
  // becomes 250.
  const auto toChannel = [&](long long sample) {
    const long long s = sample * rate / markedRate;
    return static_cast<std::size_t>(std::clamp<long long>(s, 0, static_cast<long long>(held) - 1));
  };
  // The marks may run right to left, so the smaller one becomes the first sample.
  const std::size_t first = toChannel(std::min(m_StartSample, m_EndSample));
  const std::size_t last = toChannel(std::max(m_StartSample, m_EndSample));
  double found = 0.0;
  try {
    // Twenty extremes per epoch second; a non-positive epoch gives 0, which MeasurePeakToPeak
    // rejects.
    const int maxExtremes = std::max(EpochSeconds, 0) * 20;
    if (!MeasurePeakToPeak(std::span<const float>(data + first, last - first + 1), maxExtremes, &found)) return false;
  } catch (const std::bad_alloc&) {
    ui::MessageBox(res::LoadString(IDS_SD_MEASURE_FAILED));
    return false;
  }
  *amplitude = found;
  *level = found * factor;
  return true;
}

bool LyrRawDlgSleepDisturbanceCnfrm::OnInitDialog() {
  m_Kind = PreviewKind;
  m_Cancelled = 0;
  double level = 0.0;
  double amplitude = 0.0;
  const KindInfo* info = InfoOf(m_Kind);
  // Threshold mode applies only to the arousal kind; every other kind measures a level even when
  // m_ThresholdMode is set.
  const bool threshold = m_Kind == kSdArousal && m_ThresholdMode != 0;
  SleepDstrbParam* p = m_pDoc != nullptr ? &m_pDoc->Params.sleepDstrb : nullptr;
  // With an unknown kind or no document the texts are blanked and the spin disabled, and Cancel
  // later has nothing to restore.
  if (info == nullptr || p == nullptr) {
    EnableItem(IDC_SDC_SPIN, false);
    for (int id : {IDC_SDC_KIND, IDC_SDC_LEFT_LABEL, IDC_SDC_LEFT_VALUE, IDC_SDC_RIGHT_LABEL, IDC_SDC_RIGHT_VALUE})
      SetDlgItemText(id, "");
    return true;
  }
  KindFields f = FieldsOf(*p, m_Kind);
  // The stored values are kept before being overwritten so OnCancel can put them back. If the
  // measurement fails, level and amplitude stay 0.0 and are still written into the block.
  if (!threshold) {
    m_PreviousValues[0] = *f.level;
    m_PreviousValues[1] = f.amplitude != nullptr ? *f.amplitude : 0.0;
    FindRespParameter(f.channel, info->factor, &level, &amplitude);
    *f.level = level;
    if (f.amplitude != nullptr) *f.amplitude = amplitude;
  } else {
    // In threshold mode only the threshold is kept; OnCancel writes it back.
    m_OriginalThreshold = p->arousalThreshold;
  }

  SetDlgItemText(IDC_SDC_KIND, res::LoadString(info->name));
  SetDlgItemText(IDC_SDC_LEFT_LABEL, "");
  SetDlgItemText(IDC_SDC_RIGHT_LABEL, "");
  SetDlgItemText(IDC_SDC_LEFT_VALUE, "");
  SetDlgItemText(IDC_SDC_RIGHT_VALUE, "");
  if (threshold) {
    SetDlgItemText(IDC_SDC_RIGHT_LABEL, res::LoadString(IDS_SD_THRESHOLD_LEVEL));
    SetDlgItemText(IDC_SDC_RIGHT_VALUE, std::to_string(p->arousalThreshold));
    EnableItem(IDC_SDC_LEFT_VALUE, false);
  } else if (HasAmplitude(m_Kind)) {
    SetDlgItemText(IDC_SDC_LEFT_LABEL, res::LoadString(IDS_SD_PEAK_DETECT_LEVEL));
    sdpage::SetNumber(*this, IDC_SDC_LEFT_VALUE, level);
    SetDlgItemText(IDC_SDC_RIGHT_LABEL, res::LoadString(IDS_SD_AMPLITUDE_100));
    sdpage::SetNumber(*this, IDC_SDC_RIGHT_VALUE, amplitude);
  } else {
    // Leg and snore kinds get the normal-level label; ECG and arousal get the peak-level label.
    const bool normal = m_Kind == kSdLMLeft || m_Kind == kSdLMRight || m_Kind == kSdSnore;
    SetDlgItemText(IDC_SDC_LEFT_LABEL, res::LoadString(normal ? IDS_SD_NORMAL_DETECT_LEVEL : IDS_SD_PEAK_DETECT_LEVEL));
    sdpage::SetNumber(*this, IDC_SDC_LEFT_VALUE, level);
    EnableItem(IDC_SDC_RIGHT_VALUE, false);
  }

  ui::Control spin = Item(IDC_SDC_SPIN);
  if (threshold) {
    // The same 1 to 255 range that OnThresholdSpin accepts.
    spin.SetRange(1, 255);
    spin.SetPos(p->arousalThreshold);
    spin.Enable(true);
    // Recognizes the page once with the stored threshold, so the views show its result before any
    // spin.
    RecognizeArousalPage();
  } else {
    spin.Enable(false);
  }
  return true;
}

// Runs the page context's arousal recognizer in page mode for the current page row, if the context
// has one.
void LyrRawDlgSleepDisturbanceCnfrm::RecognizeArousalPage() {
  if (m_pDoc == nullptr || EpochSeconds <= 0) return;
  SleepDstrbPageContext ctx = SleepDstrbContextForRow(*m_pDoc, kCurrentPageRow);
  ctx.arousalPageMode = true;
  if (ctx.recognizeArousal) ctx.recognizeArousal(ctx);
}

// Each accepted spin step writes the threshold into the document at once, re-recognizes the page
// and refreshes every view.
void LyrRawDlgSleepDisturbanceCnfrm::OnThresholdSpin() {
  if (m_pDoc == nullptr || m_ThresholdMode == 0 || m_Kind != kSdArousal) return;
  const int pos = Item(IDC_SDC_SPIN).GetPos();
  if (pos < 1 || pos > 255) return;
  m_pDoc->Params.sleepDstrb.arousalThreshold = static_cast<std::uint16_t>(pos);
  SetDlgItemText(IDC_SDC_RIGHT_VALUE, std::to_string(pos));
  RecognizeArousalPage();
  if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->RefreshAllViews(-1);
}

// Reloads the setup window's controls for this kind from the block, so a level written by
// OnInitDialog appears there. Without a main frame or setup window nothing happens.
void LyrRawDlgSleepDisturbanceCnfrm::ReloadGroup() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  LyrRawDlgSleepDisturbanceParent* setup = frame != nullptr ? frame->SleepDisturbanceParentDlg : nullptr;
  if (setup == nullptr) return;
  switch (m_Kind) {
    case kSdAirflow: setup->m_RespPage.LoadAirflow(); break;
    case kSdRespC: setup->m_RespPage.LoadRespC(); break;
    case kSdRespA: setup->m_RespPage.LoadRespA(); break;
    case kSdSnore: setup->m_RespPage.LoadSnore(); break;
    case kSdLMLeft: setup->m_MovePage.LoadLMLeft(); break;
    case kSdLMRight: setup->m_MovePage.LoadLMRight(); break;
    case kSdECG: setup->m_MovePage.LoadECG(); break;
    case kSdArousal: setup->m_MovePage.LoadArousal(); break;
    default: break;
  }
}

// Puts back the arousal and ECG recognition tables from the copies kept when the move page opened,
// each only when its copy exists.
void LyrRawDlgSleepDisturbanceCnfrm::RestoreRecordingTables() {
  if (m_pDoc == nullptr) return;
  SleepDstrbTables& t = m_pDoc->RecognitionTables;
  const SleepDstrbChannels ch = SleepDstrbChannelsOf(m_pDoc->Params.sleepDstrb);
  const int epochs = m_pDoc->GetDivNum(EpochSeconds);
  // Example: 100 epoch divisions with 3 arousal values per epoch restore 300 values.
  const int arousalValues = epochs * LyrEpochParameter::GetRprsntNumArousal(EpochSeconds);
  if (t.HasArousalRecognizeCopy()) t.RestoreArousalRecognize(ch, arousalValues);
  if (t.HasArousalPeakNumCopy()) t.RestoreArousalPeakNum(ch, arousalValues);
  if (t.HasECGRcgnzCopy()) t.RestoreECGRcgnz(ch, epochs, EpochSeconds);
  if (t.HasECGLFHFCopy()) t.RestoreECGLFHF(ch, epochs);
}

void LyrRawDlgSleepDisturbanceCnfrm::OnOK() {
  // The measured values are already in the block, so OK only reloads the setup group and, in
  // threshold mode, restores the tables changed by the page recognitions.
  m_Cancelled = 0;
  ReloadGroup();
  const bool threshold = m_Kind == kSdArousal && m_ThresholdMode != 0;
  if (threshold) RestoreRecordingTables();
  // A modal dialog ends here; a modeless one is ended by the move page, which also clears its
  // pointer to it.
  if (m_Modeless == 0) {
    EndDialog(ui::IDOK);
  } else if (m_pMovePage != nullptr) {
    m_pMovePage->CloseThresholdConfirm();
  }
}

void LyrRawDlgSleepDisturbanceCnfrm::OnCancel() {
  // Set first, so OnDestroy leaves the preview pick on.
  m_Cancelled = 1;
  const bool threshold = m_Kind == kSdArousal && m_ThresholdMode != 0;
  if (m_pDoc != nullptr) {
    SleepDstrbParam& p = m_pDoc->Params.sleepDstrb;
    if (threshold) {
      p.arousalThreshold = m_OriginalThreshold;
      RestoreRecordingTables();
    } else if (InfoOf(m_Kind) != nullptr) {
      KindFields f = FieldsOf(p, m_Kind);
      *f.level = m_PreviousValues[0];
      if (f.amplitude != nullptr) *f.amplitude = m_PreviousValues[1];
    }
  }
  if (m_Modeless == 0) {
    EndDialog(ui::IDCANCEL);
  } else if (m_pMovePage != nullptr) {
    m_pMovePage->CloseThresholdConfirm();
  }
}

void LyrRawDlgSleepDisturbanceCnfrm::OnDestroy() {
  ui::Dialog::OnDestroy();
  // After Cancel the pick stays on, so that another stretch can be marked.
  if (m_Cancelled == 0) RawPreviewMode = 0;
}
