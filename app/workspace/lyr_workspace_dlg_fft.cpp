/*
 * Three modal dialogs edit the spectrum settings kept in the document's Params, and FftTimeInfo
 * builds the analysis-time text. The parameter dialog writes FFT points, spin counts and the page
 * check boxes straight into the live FFTPageParam. It keeps colours and band count in copy_,
 * stores the ranges and the rest only on OK after checks, and restores the opened_ snapshot on
 * Cancel. The scale dialog edits its own Scale and stores it on OK. The channel dialog edits
 * either per-channel flags or up to three channel indexes and stores them on OK.
 * RunFftChannelSelection runs that dialog modally.
 */
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "platform/res/resource_store.h"
#include "platform/system/code_page.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

using namespace fftdlg;

constexpr std::uint32_t kStrRectangular = 64132;
constexpr std::uint32_t kStrPower = 64136;
constexpr std::uint32_t kStrAnalysisTime = 64138;
constexpr std::uint32_t kStrUnitTime = 64139;
constexpr std::uint32_t kStrContradiction = 65484;
constexpr std::uint32_t kStrDisplayRange = 65485;
constexpr std::uint32_t kStrBand = 65486;
constexpr std::uint32_t kStrPercentage = 65487;
constexpr std::uint32_t kStrSpectrumCol = 65491;
constexpr std::uint32_t kStrContentCol = 65492;
constexpr std::uint32_t kStrScaleCol = 65493;
constexpr std::uint32_t kStrSampling = 65494;
constexpr std::uint32_t kStrNo = 65495;
constexpr std::uint32_t kStrCh = 65496;

// Window values in the order of the window combo.
constexpr std::array<std::uint16_t, 4> kWindowOfEntry = {0, 2, 1, 4};

// Output longer than the 64-byte buffer is cut short by snprintf.
std::string Fmt(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A null document counts as no channels.
int ChannelTotal(const CQLM2_AnalyzerDoc* doc) { return doc != nullptr ? std::clamp(doc->RecordInfo.channelCount, 0, 32) : 0; }

void FillChannelColumns(ui::Control list) {
  list.SetFullRowSelect(true);
  list.InsertColumn(0, res::LoadString(kStrNo), 40);
  list.InsertColumn(1, res::LoadString(kStrCh), 100);
  list.InsertColumn(2, res::LoadString(kStrSampling), 100);
}

}  // namespace

// A rate that is zero, negative or NaN gives an empty string. Example: 4 averages of 1024 points
// at 512 Hz gives 8.00 sec in total and 2.00 sec per unit.
std::string FftTimeInfo(int averages, int points, double rateHz) {
  if (!(rateHz > 0.0)) return {};
  char text[160];
  std::snprintf(text, sizeof text, "%s%.2f[sec]   (%s%.2f[sec])", res::LoadString(kStrAnalysisTime).c_str(),
                averages * static_cast<double>(points) / rateHz, res::LoadString(kStrUnitTime).c_str(), points / rateHz);
  return text;
}

// ---- Spectrum Parameter -----------------------------------------------------------------------

LyrWorkspaceDlgFFTParameter::LyrWorkspaceDlgFFTParameter(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_FFT_PARAMETER, parent), doc_(doc) {
  // Each band uses five consecutive ids from kBandFirst: name, from, to, swatch (+3) and colour
  // button (+4). Index 6 stands for the outside colour.
  MapNotify(kBandCountCombo, ui::CBN_SELCHANGE, [this] { OnBandCount(); });
  for (int b = 0; b < 6; ++b) MapCommand(kBandFirst + 5 * b + 4, [this, b] { OnColour(b); });
  MapCommand(kOutsideColour, [this] { OnColour(6); });
  MapCommand(kIntegral, [this] { OnPercentMode(); });
  MapCommand(kPercentage, [this] { OnPercentMode(); });
  for (int base : {kSimpleBase, kEpochBase, kPageBase}) {
    MapNotify(base + kPoints, ui::CBN_SELCHANGE, [this, base] { OnPoints(base); });
  }
  // Takes effect at once in the document; the divide spin only applies while pages are not split
  // per epoch.
  MapCommand(kPageByEpoch, [this] {
    Live().dividedPerEpoch = IsDlgButtonChecked(kPageByEpoch) != 0 ? 1 : 0;
    EnableItem(kDivideSpin, Live().dividedPerEpoch == 0);
  });
  MapCommand(kShowValue, [this] { Live().dividedShowValues = IsDlgButtonChecked(kShowValue) != 0 ? 1 : 0; });
}

// Returns a reference into the document, so doc_ must be non-null whenever it is called.
FFTPageParam& LyrWorkspaceDlgFFTParameter::Live() { return doc_->Params.fftPage; }

bool LyrWorkspaceDlgFFTParameter::OnInitDialog() {
  if (doc_ == nullptr) return true;
  // copy_ holds the edits that are only taken at OK. opened_ lets Cancel undo the handlers that
  // write Live() directly.
  copy_ = Live();
  opened_ = copy_;
  const std::array<int, 4> spinIds = {kSimpleBase + kSpin, kEpochBase + kSpin, kDivideSpin, kPageBase + kSpin};
  for (std::size_t i = 0; i < spins_.size(); ++i) {
    // OwnerKind 1 to 4 tells OnSpinDelta which counter to change: simple averaging, epoch
    // averaging, divide count, page averaging. spinIds is in that same order.
    spins_[i].OwnerKind = static_cast<std::uint16_t>(i + 1);
    spins_[i].Attach(*this, spinIds[i]);
  }
  ui::Control window = Item(kWindow);
  // The four window names are consecutive string ids. If the stored windowType matches no entry,
  // nothing is selected and OK falls back to entry 0.
  for (int i = 0; i < 4; ++i) window.AddString(res::LoadString(kStrRectangular + static_cast<std::uint32_t>(i)));
  for (int i = 0; i < 4; ++i)
    if (kWindowOfEntry[static_cast<std::size_t>(i)] == copy_.windowType) window.SetCurSel(i);
  ui::Control unit = Item(kUnit);
  unit.AddString(res::LoadString(kStrPower));
  unit.AddString(res::LoadString(kStrPower + 1));
  unit.SetCurSel(copy_.unit != 0 ? 1 : 0);
  ui::Control count = Item(kBandCountCombo);
  for (int i = 1; i <= 6; ++i) count.AddString(std::to_string(i));
  // Combo entry i stands for i+1 bands, so the count is clamped to 1..6 before it is used as an
  // index.
  count.SetCurSel(std::clamp<int>(copy_.bandCount, 1, 6) - 1);
  for (int base : {kSimpleBase, kEpochBase, kPageBase}) {
    ui::Control points = Item(base + kPoints);
    // Entry k stands for 64 << k points, that is 64 up to 32768.
    for (int k = 0; k < 10; ++k) points.AddString(std::to_string(64L << k));
  }
  FillBands();
  CheckDlgButton(kShowContent, copy_.showContent != 0 ? 1 : 0);
  CheckRadioButton(kIntegral, kPercentage, copy_.contentMode != 0 ? kPercentage : kIntegral);
  SetDlgItemText(kPercentLow, Fmt("%.3f", copy_.contentFromHz));
  SetDlgItemText(kPercentHigh, Fmt("%.3f", copy_.contentToHz));
  // Called after the radio button is set so the percentage fields' enabled state matches the
  // stored mode.
  OnPercentMode();
  for (int b = 0; b < 7; ++b) {
    const int swatch = b < 6 ? kBandFirst + 5 * b + 3 : kOutsideSwatch;
    // Swatches paint from copy_, so a newly chosen colour shows before OK.
    Item(swatch).SetOverlayPainter([this, b](draw::Dc& dc, const ui::Rect& r) {
      dc.FillSolidRect(r, b < 6 ? copy_.bandColours[static_cast<std::size_t>(b)] : copy_.outsideColour);
    });
  }
  FillPages();
  // The bands are drawn over the spectra of the epoch and page channels: none may reach above
  // the slowest one's Nyquist frequency.
  CheckRangesBelowNyquist(*this, [this] {
    std::vector<std::pair<std::string, double>> used;
    // The channels checked are the flagged epoch channels plus the page channels; indexes out of
    // range, such as -1, are skipped.
    if (doc_ == nullptr) return NyquistLimit{};
    const auto use = [&](int c) {
      if (c < 0 || c >= ChannelTotal(doc_)) return;
      const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(c)];
      used.emplace_back(ch.name, ch.rate);
    };
    for (int c = 0; c < ChannelTotal(doc_); ++c)
      if (doc_->Params.fftPageSelection.flags[static_cast<std::size_t>(c)] != 0) use(c);
    for (std::int32_t c : doc_->Params.fftPageChannels.channels) use(c);
    return SlowestChannelLimit(used);
  });
  return true;
}

// Reads from the live parameters, not copy_. A points value that is not 64 << k for some k leaves
// its combo with no selection.
void LyrWorkspaceDlgFFTParameter::FillPages() {
  const FFTPageParam& p = Live();
  struct PageFields {
    int base;
    int averages;
    std::uint32_t points;
    float range;
  };
  const PageFields pages[] = {{kSimpleBase, p.simpleAveraging, p.simpleFftPoints, p.simpleUpperHz},
                              {kEpochBase, p.epochAveraging, p.epochFftPoints, p.epochUpperHz},
                              {kPageBase, p.dividedAveraging, p.dividedFftPoints, p.dividedUpperHz}};
  for (const PageFields& f : pages) {
    SetDlgItemInt(f.base + kAverage, f.averages);
    for (int k = 0; k < 10; ++k)
      if ((64u << k) == f.points) Item(f.base + kPoints).SetCurSel(k);
    SetDlgItemText(f.base + kRange, Fmt("%.3f", f.range));
  }
  CheckDlgButton(kPageByEpoch, p.dividedPerEpoch != 0 ? 1 : 0);
  SetDlgItemInt(kDivide, p.dividedCount);
  EnableItem(kDivideSpin, p.dividedPerEpoch == 0);
  CheckDlgButton(kShowValue, p.dividedShowValues != 0 ? 1 : 0);
  ShowInfo();
}

// The epoch rate comes from the first flagged channel and the page rate from the first page
// channel. When no channel is found, the rate stays 0 and the info text is blank.
void LyrWorkspaceDlgFFTParameter::ShowInfo() {
  const FFTPageParam& p = Live();
  double epochRate = 0.0;
  for (int c = 0; c < ChannelTotal(doc_); ++c)
    if (doc_->Params.fftPageSelection.flags[static_cast<std::size_t>(c)] != 0) {
      epochRate = doc_->ChInfo[static_cast<std::size_t>(c)].rate;
      break;
    }
  const std::int32_t pageChannel = doc_->Params.fftPageChannels.channels[0];
  const double pageRate = pageChannel >= 0 && pageChannel < ChannelTotal(doc_) ? doc_->ChInfo[static_cast<std::size_t>(pageChannel)].rate : 0.0;
  SetDlgItemText(kEpochBase + kInfo, FftTimeInfo(p.epochAveraging, static_cast<int>(p.epochFftPoints), epochRate));
  SetDlgItemText(kPageBase + kInfo, FftTimeInfo(p.dividedAveraging, static_cast<int>(p.dividedFftPoints), pageRate));
}

// Bands past the count have all five controls disabled and their text fields blanked.
void LyrWorkspaceDlgFFTParameter::FillBands() {
  for (int b = 0; b < 6; ++b) {
    const bool on = b < copy_.bandCount;
    const FrequencyBand& band = copy_.bands[static_cast<std::size_t>(b)];
    for (int k = 0; k < 5; ++k) EnableItem(kBandFirst + 5 * b + k, on);
    SetDlgItemText(kBandFirst + 5 * b, on ? std::string(band.name) : std::string());
    SetDlgItemText(kBandFirst + 5 * b + 1, on ? Fmt("%.3f", band.fromHz) : std::string());
    SetDlgItemText(kBandFirst + 5 * b + 2, on ? Fmt("%.3f", band.toHz) : std::string());
  }
}

void LyrWorkspaceDlgFFTParameter::OnBandCount() {
  // No selection (-1) becomes 0 and is clamped up to one band.
  copy_.bandCount = static_cast<std::uint16_t>(std::clamp(Item(kBandCountCombo).GetCurSel() + 1, 1, 6));
  FillBands();
}

// Only copy_ changes here. Every swatch is repainted because the outside and band swatches share
// one painter setup.
void LyrWorkspaceDlgFFTParameter::OnColour(int index) {
  std::uint32_t& colour = index < 6 ? copy_.bandColours[static_cast<std::size_t>(index)] : copy_.outsideColour;
  std::uint32_t chosen = colour;
  if (ui::ChooseColor(this, chosen) != ui::IDOK) return;
  colour = chosen;
  for (int b = 0; b < 6; ++b) Item(kBandFirst + 5 * b + 3).Invalidate();
  Item(kOutsideSwatch).Invalidate();
}

void LyrWorkspaceDlgFFTParameter::OnPercentMode() {
  const bool percent = IsDlgButtonChecked(kPercentage) != 0;
  EnableItem(kPercentLow, percent);
  EnableItem(kPercentHigh, percent);
}

// A display range is taken as OK takes the dialog, never as its field loses the focus.
void LyrWorkspaceDlgFFTParameter::TakeRange(int base) {
  // NumberOf parses the text. Any base other than simple or epoch writes the divided range.
  const float v = static_cast<float>(NumberOf(GetDlgItemText(base + kRange)));
  FFTPageParam& p = Live();
  (base == kSimpleBase ? p.simpleUpperHz : base == kEpochBase ? p.epochUpperHz : p.dividedUpperHz) = v;
}

void LyrWorkspaceDlgFFTParameter::OnPoints(int base) {
  const int k = Item(base + kPoints).GetCurSel();
  // With no selection, the stored point count is kept.
  if (k < 0) return;
  FFTPageParam& p = Live();
  (base == kSimpleBase ? p.simpleFftPoints : base == kEpochBase ? p.epochFftPoints : p.dividedFftPoints) = 64u << k;
  ShowInfo();
}

// The step is the low 16 bits of iPos and the sign of iDelta gives the direction. The result is
// held to 1..100, so 99 raised by 5 becomes 100. FillPages then rewrites all three pages' fields
// from the live values.
void LyrWorkspaceDlgFFTParameter::OnSpinDelta(std::uint16_t kind, const NmUpDown& nm, long* result) {
  if (result != nullptr) *result = 0;
  if (doc_ == nullptr) return;
  FFTPageParam& p = Live();
  std::uint16_t* count = kind == 1 ? &p.simpleAveraging : kind == 2 ? &p.epochAveraging
                       : kind == 3 ? &p.dividedCount : kind == 4 ? &p.dividedAveraging : nullptr;
  if (count == nullptr) return;
  const int step = nm.iPos & 0xFFFF;
  const int next = nm.iDelta >= 0 ? *count + step : *count - step;
  *count = static_cast<std::uint16_t>(std::clamp(next, 1, 100));
  FillPages();
}

void LyrWorkspaceDlgFFTParameter::OnOK() {
  if (doc_ == nullptr) return EndDialog(ui::IDOK);
  // The ranges go into Live() first so that next, copied from it, carries them along with the
  // points and averages.
  for (int base : {kSimpleBase, kEpochBase, kPageBase}) TakeRange(base);
  // Everything is read first and checked before anything is stored.
  FFTPageParam next = Live();
  const int window = Item(kWindow).GetCurSel();
  // No selection (-1) is clamped to entry 0.
  next.windowType = kWindowOfEntry[static_cast<std::size_t>(std::clamp(window, 0, 3))];
  next.unit = Item(kUnit).GetCurSel() == 1 ? 1 : 0;
  next.bandCount = copy_.bandCount;
  for (int b = 0; b < next.bandCount; ++b) {
    FrequencyBand& band = next.bands[static_cast<std::size_t>(b)];
    // The first 8 whole characters, which its 16-byte field holds in either language.
    band.name = sys::FirstCharacters(GetDlgItemText(kBandFirst + 5 * b), 8);
    band.fromHz = NumberOf(GetDlgItemText(kBandFirst + 5 * b + 1));
    band.toHz = NumberOf(GetDlgItemText(kBandFirst + 5 * b + 2));
  }
  next.bandColours = copy_.bandColours;
  next.outsideColour = copy_.outsideColour;
  next.showContent = IsDlgButtonChecked(kShowContent) != 0 ? 1 : 0;
  next.contentMode = IsDlgButtonChecked(kIntegral) != 0 ? 0 : 1;
  next.contentFromHz = static_cast<float>(NumberOf(GetDlgItemText(kPercentLow)));
  next.contentToHz = static_cast<float>(NumberOf(GetDlgItemText(kPercentHigh)));

  // kStrContradiction is a format with one %s, which receives the name of the conflicting setting.
  auto refuse = [this](const std::string& what, int focus) {
    char text[256];
    std::snprintf(text, sizeof text, res::LoadString(kStrContradiction).c_str(), what.c_str());
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    Item(focus).SetFocus();
  };
  // A field the platform's check passed by (on a page not shown, or disabled) is held to its
  // declared limit all the same, refused by its name with the check's range.
  std::vector<int> typed = {kSimpleBase + kRange, kEpochBase + kRange, kPageBase + kRange};
  for (int b = 0; b < next.bandCount; ++b)
    for (int edge : {1, 2}) typed.push_back(kBandFirst + 5 * b + edge);
  typed.insert(typed.end(), {kPercentLow, kPercentHigh});
  // The first field refused shows the platform's message, takes the focus and stops OK before
  // anything is stored.
  for (int id : typed)
    if (const std::string refusal = RefuseDeclaredField(*this, id); !refusal.empty()) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBox(refusal, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      Item(id).SetFocus();
      return;
    }
  const std::pair<float, int> ranges[] = {{next.simpleUpperHz, kSimpleBase}, {next.epochUpperHz, kEpochBase},
                                          {next.dividedUpperHz, kPageBase}};
  for (const auto& [range, base] : ranges)
    if (!(range > 0.0f)) return refuse(res::LoadString(kStrDisplayRange), base + kRange);
  for (int b = 0; b < next.bandCount; ++b) {
    const FrequencyBand& band = next.bands[static_cast<std::size_t>(b)];
    if (!(band.fromHz < band.toHz)) {
      char name[64];
      // The refused band is named by its 1-based number through the kStrBand format.
      std::snprintf(name, sizeof name, res::LoadString(kStrBand).c_str(), b + 1);
      return refuse(name, kBandFirst + 5 * b + 1);
    }
  }
  // The content range only has to be ordered while percentage mode is chosen.
  if (next.contentMode != 0 && !(next.contentFromHz < next.contentToHz))
    return refuse(res::LoadString(kStrPercentage), kPercentLow);
  Live() = next;
  EndDialog(ui::IDOK);
}

void LyrWorkspaceDlgFFTParameter::OnCancel() {
  // Undoes what the handlers wrote directly, such as points, spin counts and the page check boxes.
  if (doc_ != nullptr) Live() = opened_;
  EndDialog(ui::IDCANCEL);
}

// ---- Spectrum Scale ---------------------------------------------------------------------------

LyrWorkspaceDlgFFTScale::LyrWorkspaceDlgFFTScale(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_FFT_SCALE, parent), doc_(doc) {
  // Every mode radio button re-reads the mode, so Scale.word always follows the checked button.
  for (int id : {kScaleAll, kScaleEach, kScaleManual}) MapCommand(id, [this] { OnMode(); });
  MapCommand(kApplySpectrum, [this] { Apply(false); });
  MapCommand(kApplyContent, [this] { Apply(true); });
  // Both Apply buttons take the typed maximum: the field is checked before either acts.
  CheckFieldsBefore(kApplySpectrum);
  CheckFieldsBefore(kApplyContent);
}

bool LyrWorkspaceDlgFFTScale::OnInitDialog() {
  // Scale is a working copy; the document changes only in OnOK.
  if (doc_ != nullptr) Scale = doc_->Params.fftPageChannelValues;
  ui::Control list = Item(kScaleList);
  list.SetFullRowSelect(true);
  list.SetGridLines(true);
  list.SetMultiSelect(true);
  // Columns take 15/25/30/30 percent of the width less 20, never below 100. A 420-pixel list gives
  // 60, 100, 120 and 120.
  const int width = std::max(list.GetClientRect().Width() - 20, 100);
  list.InsertColumn(0, res::LoadString(kStrNo), width * 15 / 100);
  list.InsertColumn(1, res::LoadString(kStrCh), width * 25 / 100);
  list.InsertColumn(2, res::LoadString(kStrSpectrumCol) + res::LoadString(kStrScaleCol), width * 30 / 100);
  list.InsertColumn(3, res::LoadString(kStrContentCol) + res::LoadString(kStrScaleCol), width * 30 / 100);
  FillList();
  // The stored mode is clamped to 0..2 and picks the radio button kScaleAll + mode, so the buttons
  // are consecutive ids.
  const int mode = std::clamp<int>(Scale.word, 0, 2);
  CheckRadioButton(kScaleAll, kScaleManual, kScaleAll + mode);
  OnMode();
  // The field shows a maximum already stored (the first channel's spectrum maximum), so that
  // OK never refuses a field the user did not type into.
  if (limits::kSpectrumMaxTyped.Holds(Scale.lower[0])) SetDlgItemText(kScaleValue, Fmt("%.3f", Scale.lower[0]));
  return true;
}

void LyrWorkspaceDlgFFTScale::FillList() {
  ui::Control list = Item(kScaleList);
  // The selection is saved and restored so that Apply can be repeated on the same rows.
  const std::vector<int> selected = list.GetSelectedIndexes();
  list.DeleteAllItems();
  for (int c = 0; c < ChannelTotal(doc_); ++c) {
    const int row = list.InsertItem(-1, std::to_string(c + 1));
    list.SetItemText(row, 1, doc_->ChInfo[static_cast<std::size_t>(c)].name);
    list.SetItemText(row, 2, Fmt("%.3f", Scale.lower[static_cast<std::size_t>(c)]));
    list.SetItemText(row, 3, Fmt("%.3f", Scale.upper[static_cast<std::size_t>(c)]));
  }
  for (int r : selected) list.SetSelected(r, true);
}

void LyrWorkspaceDlgFFTScale::OnMode() {
  const int checked = GetCheckedRadioButton(kScaleAll, kScaleManual);
  // GetCheckedRadioButton gives 0 when nothing is checked, which is read as mode 0; otherwise the
  // offset from kScaleAll is the mode.
  Scale.word = static_cast<std::uint16_t>(checked == 0 ? 0 : checked - kScaleAll);
  const bool manual = Scale.word == 2;
  for (int id : {kScaleList, kScaleValue, kApplySpectrum, kApplyContent}) EnableItem(id, manual);
}

void LyrWorkspaceDlgFFTScale::Apply(bool content) {
  // The platform has held the typed value to its limit (not negative, finite) before this runs;
  // a maximum below 0.001 is raised to it.
  float v = static_cast<float>(LimitedFieldValue(*this, kScaleValue));
  // Values below 0.001, and NaN, become 0.001.
  if (!(v >= 0.001f)) v = 0.001f;
  for (int r : Item(kScaleList).GetSelectedIndexes())
    if (r >= 0 && r < 32) (content ? Scale.upper : Scale.lower)[static_cast<std::size_t>(r)] = v;
  FillList();
}

void LyrWorkspaceDlgFFTScale::OnOK() {
  if (doc_ != nullptr) doc_->Params.fftPageChannelValues = Scale;
  EndDialog(ui::IDOK);
}

// ---- Select Channels --------------------------------------------------------------------------

LyrWorkspaceDlgFFTSelectCh::LyrWorkspaceDlgFFTSelectCh(CQLM2_AnalyzerDoc* doc, int mode, ui::Window* parent)
    : ui::Dialog(IDD_FFT_SELECT_CH, parent), doc_(doc), mode_(mode) {
  // Every click re-checks the selection and copies it into Flags or Channels.
  MapNotify(kChannelList, ui::NM_CLICK, [this] { OnListClick(); });
  MapCommand(kClear, [this] {
    ui::Control list = Item(kChannelList);
    for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, false);
    TakeSelection();
  });
}

bool LyrWorkspaceDlgFFTSelectCh::OnInitDialog() {
  ui::Control list = Item(kChannelList);
  FillChannelColumns(list);
  list.SetMultiSelect(true);
  for (int c = 0; c < ChannelTotal(doc_); ++c) {
    char no[16];
    // "%3d" right-aligns the numbers so that rows line up.
    std::snprintf(no, sizeof no, "%3d", c + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, doc_->ChInfo[static_cast<std::size_t>(c)].name);
    list.SetItemText(row, 2, std::to_string(static_cast<unsigned long>(doc_->ChInfo[static_cast<std::size_t>(c)].rate)));
  }
  if (doc_ != nullptr) {
    Flags = doc_->Params.fftPageSelection.flags;
    Channels = doc_->Params.fftPageChannels.channels;
  }
  if (mode_ == 0) {
    // Mode 0 selects the rows from the per-channel flags; any other mode selects them from the
    // stored channel indexes.
    for (int c = 0; c < ChannelTotal(doc_); ++c) list.SetSelected(c, Flags[static_cast<std::size_t>(c)] != 0);
  } else {
    for (std::int32_t c : Channels)
      if (c >= 0 && c < ChannelTotal(doc_)) list.SetSelected(c, true);
  }
  // The maximum label is shown only in channel-index mode, where three channels at most can be
  // chosen.
  ShowItem(kMaxLabel, mode_ != 0);
  return true;
}

void LyrWorkspaceDlgFFTSelectCh::OnListClick() {
  ui::Control list = Item(kChannelList);
  // In index mode, a fourth selection is rejected by going back to the rows in Channels, which
  // hold the last accepted selection.
  if (mode_ == 1 && list.GetSelectedIndexes().size() >= 4) {
    for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, false);
    for (std::int32_t c : Channels)
      if (c >= 0) list.SetSelected(c, true);
  }
  const std::vector<int> selected = list.GetSelectedIndexes();
  if (!selected.empty() && doc_ != nullptr) {
    // Every selected row must share the first selected row's rate. With rows 0 (500 Hz), 1 (1000
    // Hz) and 2 (500 Hz), row 1 is deselected.
    const int rate = doc_->ChInfo[static_cast<std::size_t>(selected.front())].rate;
    for (int r : selected)
      if (doc_->ChInfo[static_cast<std::size_t>(r)].rate != rate) list.SetSelected(r, false);
  }
  TakeSelection();
}

void LyrWorkspaceDlgFFTSelectCh::TakeSelection() {
  const std::vector<int> selected = Item(kChannelList).GetSelectedIndexes();
  if (mode_ == 0) {
    Flags.fill(0);
    for (int r : selected)
      if (r >= 0 && r < 32) Flags[static_cast<std::size_t>(r)] = 1;
  } else {
    Channels = {-1, -1, -1};
    // The first three selected rows are kept in list order; unused slots stay -1.
    for (std::size_t i = 0; i < selected.size() && i < 3; ++i) Channels[i] = selected[i];
  }
}

void LyrWorkspaceDlgFFTSelectCh::OnOK() {
  if (doc_ != nullptr) {
    // Only the set that matches the mode is stored; the other is left as it was.
    if (mode_ == 0) doc_->Params.fftPageSelection.flags = Flags;
    else doc_->Params.fftPageChannels.channels = Channels;
  }
  EndDialog(ui::IDOK);
}

// Returns the DoModal result, for example IDOK when OK stored the selection.
int RunFftChannelSelection(CQLM2_AnalyzerDoc* doc, int mode, ui::Window* parent) {
  LyrWorkspaceDlgFFTSelectCh dlg(doc, mode, parent);
  return dlg.DoModal();
}
