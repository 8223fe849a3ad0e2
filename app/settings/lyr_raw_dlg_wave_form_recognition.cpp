/*
 * Edits the document's wave-form recognition block through ten rows (wave types 1 to 7 are the
 * bands, 8 the K-complex, 9 and 10 the right and left eye movement) plus an EMG channel combo,
 * with each row's control ids found through Row. OnInitDialog wires every row's controls, takes a
 * snapshot of the block into m_SavedParam and fills the controls with UpdateAllRows. Typed values
 * reach the block only through SaveAllRows, and every caller of it first gets a pass from
 * CheckAllRows. Channel, colour and EMG-cancel choices are written at once, so OnCancel undoes
 * them by restoring the snapshot. The Preview and Cursor buttons save, hide the window and bring
 * it back later, through the timer or through the RawPreview callbacks.
 */
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "app/document/program_services.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/lyr_raw_dlg_band_name.h"
#include "app/raw/lyr_raw_dlg_confirmation_wfr.h"
#include "app/document/stored_limits.h"
#include "app/raw/raw_mouse.h"
#include "app/settings/wave_form_template.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

using W = WaveFormRecognitionParam;
using Ids = LyrRawDlgWaveFormRecognition::RowIds;

// Entry i must describe wave type i + 1, because Row indexes the table by waveType - 1. A zero id
// means the row has no such control, and valueCount is the number of non-zero value edits: 6 for
// the bands, 5 for the K-complex and 4 for the eye rows.
constexpr Ids kRows[] = {
    {1, 1020, 1277, 1218, 1052, 1240, {1004, 1011, 1016, 1026, 1030, 1112}, 6, 1208, 1210, 1205, 0},
    {2, 1034, 1281, 1224, 1057, 1244, {1040, 1044, 1048, 1060, 1064, 1176}, 6, 1209, 1211, 1206, 0},
    {3, 1074, 1283, 1226, 1069, 1246, {1080, 1087, 1093, 1095, 1097, 1177}, 6, 1212, 1228, 1207, 0},
    {4, 1100, 1285, 1230, 1099, 1248, {1102, 1104, 1106, 1108, 1110, 1179}, 6, 1213, 1262, 1270, 0},
    {5, 1117, 1292, 1233, 1114, 1250, {1120, 1123, 1127, 1129, 1132, 1180}, 6, 1214, 1264, 1272, 1164},
    {6, 1137, 1294, 1235, 1135, 1252, {1139, 1142, 1144, 1146, 1148, 1182}, 6, 1215, 1266, 1273, 1165},
    {7, 1152, 1296, 1237, 1150, 1254, {1154, 1156, 1158, 1160, 1162, 1184}, 6, 1216, 1268, 1274, 1166},
    {8, 1168, 1298, 1239, 1167, 1256, {1169, 1170, 1171, 1172, 1173, 0}, 5, 1217, 0, 0, 0},
    {9, 1188, 1300, 1241, 1186, 1258, {1190, 1192, 1193, 1195, 0, 0}, 4, 1220, 0, 0, 0},
    {10, 1197, 1302, 1242, 1196, 1260, {1198, 1199, 1200, 1201, 0, 0}, 4, 1222, 0, 0, 0},
};

// Texts of this window (string table ids).
constexpr std::uint32_t kIdsNone = 2064;
constexpr std::uint32_t kIdsVersionDiffers = 2278;
constexpr std::uint32_t kIdsResultsReset = 2348;
constexpr std::uint32_t kIdsAnimalTemplate = 2535;
constexpr std::uint32_t kIdsTemplateFilter = 63201;
constexpr std::uint32_t kIdsTemplateNotOpened = 63202;
constexpr std::uint32_t kIdsTemplateNotWritten = 63203;
constexpr std::uint32_t kIdsTemplateCutShort = 63204;
constexpr std::uint32_t kIdsTemplateOutOfRange = 63205;
constexpr std::uint32_t kIdsTemplateValueOutOfRange = 63573;

// Controls that only the human settings show: the established bands, the K-complex and eye
// movement rows with their headings, and the precision.
constexpr int kEstablishedGroup = 9193;
constexpr int kPrecisionGroup = 9195;
constexpr int kHumanHeadingFirst = 9197;
constexpr int kHumanHeadingLast = 9218;

// Only types 5 to 7 count as animal rows, so every other type, EMG (0) included, is treated as
// human-only.
bool IsHumanOnly(int waveType) { return waveType <= 4 || waveType >= 8; }

// The band record of wave types 1 .. 7 (record order differs from the wave-type order).
W::Band BandOf(int waveType) {
  // Any type outside 1 to 6 maps to kBand3; every caller only passes 1 to 7.
  switch (waveType) {
    case 1: return W::kDelta;
    case 2: return W::kTheta;
    case 3: return W::kAlpha;
    case 4: return W::kSpindle;
    case 5: return W::kBand1;
    case 6: return W::kBand2;
    default: return W::kBand3;
  }
}

// snprintf truncates any output longer than 63 characters.
std::string Format(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string FormatLong(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", v);
  return buf;
}

// Edits hold decimals: an empty edit is 0, text that is not wholly a number NaN (refused); a
// count is cut to its whole part.
double ReadDouble(const std::string& text) {
  // A blank or whitespace-only edit reads as 0. Any other text goes through NumberOf with NaN as
  // the fallback for text that does not parse.
  return text.find_first_not_of(" \t") == std::string::npos ? 0.0 : NumberOf(text, std::nan(""));
}
// Truncates toward zero, so "12.7" gives 12 and "-2.5" gives -2. NaN stays NaN.
double ReadCount(const std::string& text) { return std::trunc(ReadDouble(text)); }
// A value that kHalfWaveCount does not hold is stored as 0 instead of being cast.
std::int32_t ToCount(double v) {
  return limits::kHalfWaveCount.Holds(v) ? static_cast<std::int32_t>(v) : 0;
}

// Names of the value columns in the messages that refuse a value (string table ids).
constexpr std::uint32_t kIdsColumnNames[] = {63580, 63581, 63582, 63583, 63584, 63585};  // band rows
// These lists line up with the value edits of their rows: five columns for the K-complex and four
// for the eye rows, matching valueCount. CheckAllRows indexes them by edit position.
constexpr std::uint32_t kIdsKComplexColumns[] = {63580, 63581, 63587, 63588, 63584};
constexpr std::uint32_t kIdsEogColumns[] = {63580, 63589, 63587, 63588};
constexpr std::uint32_t kIdsEmgCancelLevel = 63586;

CMainFrame* Frame() { return CQLM2_AnalyzerDoc::MainFrame(); }

// The template's file dialog (open or save); the chosen path, or empty when not chosen.
std::string ChooseTemplatePath(bool open, ui::Window* parent) {
  // The same dialog serves both open and save: "must exist" applies when opening and the overwrite
  // prompt when saving. It starts in LastFolderPath, and cancelling gives an empty path that both
  // callers treat as stop.
  ui::FileDialog dlg(open, "wtf", {}, ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(kIdsTemplateFilter), parent);
  dlg.SetInitialFolder(LastFolderPath);
  return dlg.DoModal() == ui::IDOK ? dlg.GetPathName() : std::string{};
}

// A message of the string table naming the file.
void ShowFileMessage(std::uint32_t id, const std::string& path) {
  // The string-table text is a format that takes the path through its %s. The result is cut at
  // 1023 characters.
  char text[1024];
  std::snprintf(text, sizeof text, res::LoadString(id).c_str(), path.c_str());
  // What the path is when it is no file (a pipe, a device, a kernel file, a folder).
  ui::MessageBox(sys::WithWhatPathIs(text, path, id == kIdsTemplateNotWritten), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace

// Only wave types 1 to 10 have a row. EMG (0) and any other value give null.
const LyrRawDlgWaveFormRecognition::RowIds* LyrRawDlgWaveFormRecognition::Row(int waveType) {
  if (waveType < 1 || waveType > 10) return nullptr;
  return &kRows[waveType - 1];
}

// The RawPreview callbacks capture nothing, so they reach this window through the main frame's
// pointer. They get null when there is no frame.
LyrRawDlgWaveFormRecognition* OpenWaveFormRecognitionDialog() {
  CMainFrame* f = Frame();
  return f != nullptr ? f->WaveFormRecognitionDlg : nullptr;
}

LyrRawDlgWaveFormRecognition::LyrRawDlgWaveFormRecognition(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_WAVEFORM_RECOGNITION, parent), m_pDoc(doc) {}

// Null when there is no document. Most methods return early in that case.
WaveFormRecognitionParam* LyrRawDlgWaveFormRecognition::Block() const {
  return m_pDoc != nullptr ? &m_pDoc->Params.waveForm : nullptr;
}

int LyrRawDlgWaveFormRecognition::ChannelCount() const {
  // Clamps the record's channel count to the size of ChInfo, so filling the combos never reads
  // past it. With a count of 12 and 10 entries the result is 10; a negative count gives 0.
  return m_pDoc != nullptr ? std::clamp(m_pDoc->RecordInfo.channelCount, 0, static_cast<int>(m_pDoc->ChInfo.size()))
                           : 0;
}

// Wave type 0, and any type above 10, selects the EMG channel.
std::int32_t* LyrRawDlgWaveFormRecognition::ChannelField(int waveType) const {
  W* b = Block();
  if (b == nullptr) return nullptr;
  if (waveType >= 1 && waveType <= 7) return &b->bands[static_cast<std::size_t>(BandOf(waveType))].channel;
  if (waveType == 8) return &b->kComplex.channel;
  if (waveType == 9) return &b->eogRight.channel;
  if (waveType == 10) return &b->eogLeft.channel;
  return &b->emgChannel;
}

// ---- Set-up and end --------------------------------------------------------------------------

bool LyrRawDlgWaveFormRecognition::OnInitDialog() {
  // Each lambda captures its wave type, so one handler serves all ten rows.
  for (const Ids& r : kRows) {
    const int type = r.waveType;
    MapNotify(static_cast<std::uint32_t>(r.channel), ui::CBN_SELCHANGE, [this, type] { ReadChannelSelection(type); });
    MapCommand(static_cast<std::uint32_t>(r.colour), [this, type] { PickRowColor(type); });
    MapCommand(static_cast<std::uint32_t>(r.cursor), [this, type] { OnBCursor(type); });
    if (r.emgCancel != 0) {
      MapCommand(static_cast<std::uint32_t>(r.emgCancel), [this, type] {
        // Writes the check box straight into the block, then UpdateWaveRow enables the level edit
        // or not. That refill also reloads the row's edits from the block, so text typed into the
        // row but not saved is replaced.
        BandWaveRecord& band = Block()->bands[static_cast<std::size_t>(BandOf(type))];
        band.emgCancel = IsDlgButtonChecked(Row(type)->emgCancel) != 0 ? 1 : 0;
        UpdateWaveRow(type);
      });
    }
    // Types 5 to 7 become bands 0 to 2 here, and EditBandName adds the 5 back.
    if (r.nameButton != 0) MapCommand(static_cast<std::uint32_t>(r.nameButton), [this, type] { EditBandName(type - 5); });
    // The swatch reads its colour from the block at every paint, so invalidating it is enough to
    // show a new colour.
    Item(r.swatch).SetOverlayPainter([this, type](draw::Dc& dc, const ui::Rect& client) {
      const W* b = Block();
      if (b == nullptr) return;
      std::uint32_t colour = 0;
      if (type <= 7) colour = b->bands[static_cast<std::size_t>(BandOf(type))].colour;
      else if (type == 8) colour = b->kComplex.colour;
      else colour = (type == 9 ? b->eogRight : b->eogLeft).colour;
      dc.FillSolidRect(client, colour);
    });
  }
  MapNotify(kEmgChannel, ui::CBN_SELCHANGE, [this] { ReadChannelSelection(0); });
  MapCommand(kPreview, [this] { OnBPreview(); });
  MapCommand(kHigh, [this] {
    if (W* b = Block()) b->precision = 0;
  });
  MapCommand(kNormal, [this] {
    if (W* b = Block()) b->precision = 1;
  });
  MapCommand(kLoad, [this] { OnBTemplateRead(); });
  MapCommand(kSave, [this] { OnBTemplateSave(); });

  // The snapshot must be taken before anything is edited, because OnCancel restores it and
  // IsScreeningConditionUnchanged compares against it.
  if (W* b = Block()) m_SavedParam = *b;
  // Channels are cleared before UpdateAllRows runs, so the human-only combos open on "none".
  if (AnimalOnlyMode != 0) {
    ClearHumanOnlyChannels();
    ShowHumanOnlyControls(false);
  }
  UpdateAllRows();
  // PreviewKind 0 means that no row is waiting for a cursor pick.
  PreviewKind = 0;
  m_bShown = 1;
  return true;
}

void LyrRawDlgWaveFormRecognition::OnOK() {
  W* b = Block();
  // Without a block or a document there is nothing to check or save, so the window simply closes.
  if (b == nullptr || m_pDoc == nullptr) {
    EndDialog(ui::IDOK);
    return;
  }
  if (!CheckAllRows()) return;
  // Screening results exist when ResultModifiedState is 2 or when an epoch has been screened, that
  // is, when LastScreenedEpoch is not -1.
  const bool results = ResultModifiedState == 2 || m_pDoc->LastScreenedEpoch != -1;
  bool unchanged = true;
  if (results) {
    // This call saves the controls into the block as a side effect. If the user then refuses the
    // reset, OnCancel brings back the snapshot.
    unchanged = IsScreeningConditionUnchanged() == 1;
    if (!unchanged) {
      ui::MessageBeep(ui::MB_ICONQUESTION);
      if (ui::MessageBoxId(kIdsResultsReset, ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) {
        OnCancel();
        return;
      }
      // The tables are rebuilt for the current epoch length and the screening state is cleared
      // before ok is looked at. A result of 0 still ends in OnCancel, which restores the old
      // conditions.
      const int ok = m_pDoc->Init4ChangeEpochTime(m_pDoc->GetDivNum(EpochSeconds), EpochSeconds,
                                                  m_pDoc->RecordInfo.channelCount, 1);
      m_pDoc->LastScreenedEpoch = -1;
      ResultModifiedState = 0;
      if (ok == 0) {
        OnCancel();
        return;
      }
    }
  }
  // Saves once more; this matters on the path where no results existed and nothing has been saved
  // yet.
  SaveAllRows();
  // The screening marker goes with conditions that changed. The results' state was cleared above
  // with the tables made anew; results left shown (saved ones too) keep theirs.
  if (!(results && unchanged)) m_pDoc->LastScreenedEpoch = -1;
  // Stops a pending preview timer so that it cannot show the window again after it has closed.
  KillTimer(kPreviewTimer);
  EndDialog(ui::IDOK);
}

void LyrRawDlgWaveFormRecognition::OnCancel() {
  // Restores the whole block, including colours, channels and EMG-cancel choices that were written
  // at once.
  if (W* b = Block()) *b = m_SavedParam;
  KillTimer(kPreviewTimer);
  EndDialog(ui::IDCANCEL);
}

void LyrRawDlgWaveFormRecognition::OnTimer(std::uint32_t id) {
  if (id != kPreviewTimer) return;
  // The timer is one-shot: it is killed before the window is shown again.
  KillTimer(kPreviewTimer);
  ShowSettings(true);
}

void LyrRawDlgWaveFormRecognition::ShowSettings(bool show) {
  ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
  m_bShown = show ? 1 : 0;
}

void LyrRawDlgWaveFormRecognition::RefreshPages() {
  if (CMainFrame* f = Frame()) f->RefreshAllViews(-1);
}

// ---- Rows ------------------------------------------------------------------------------------

void LyrRawDlgWaveFormRecognition::FillChannelCombo(int comboId, std::int32_t channel) {
  // Item 0 is "none" and item i + 1 is channel i, formatted for example as "  1:" followed by the
  // channel name. Channel -1 selects item 0. Callers keep the channel below ChannelCount so the
  // index exists.
  ui::Control combo = Item(comboId);
  combo.ResetContent();
  combo.AddString(res::LoadString(kIdsNone));
  const int count = ChannelCount();
  for (int i = 0; i < count; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%3d:", i + 1);
    combo.AddString(std::string(buf) + m_pDoc->ChInfo[static_cast<std::size_t>(i)].name);
  }
  combo.SetCurSel(0);
  if (channel != -1) combo.SetCurSel(channel + 1);
}

void LyrRawDlgWaveFormRecognition::UpdateWaveRow(int waveType) {
  const Ids* r = Row(waveType);
  std::int32_t* channel = ChannelField(waveType);
  if (r == nullptr || channel == nullptr) return;
  W& b = *Block();
  // A stored channel outside the recording, such as 15 with 8 channels, is reset to none in the
  // block itself.
  if (*channel >= ChannelCount() || *channel < -1) *channel = -1;
  // In animal mode a human-only row is forced to none, whatever the block held.
  if (AnimalOnlyMode != 0 && IsHumanOnly(waveType)) *channel = -1;
  if (r->nameButton != 0) SetDlgItemText(r->nameButton, b.bands[static_cast<std::size_t>(BandOf(waveType))].name);
  FillChannelCombo(r->channel, *channel);

  // Flags stay 0 for rows that lack them, so the K-complex and eye rows never show EMG cancel.
  std::uint16_t show = 0;
  std::uint16_t showPeak = 0;
  std::uint16_t emgCancel = 0;
  if (waveType <= 7) {
    const BandWaveRecord& w = b.bands[static_cast<std::size_t>(BandOf(waveType))];
    show = w.show;
    showPeak = w.showPeak;
    emgCancel = w.emgCancel;
    const double values[5] = {w.amplitudeMin, w.amplitudeMax, w.frequencyMinHz, w.frequencyMaxHz, w.peakDetectLevel};
    // Band values are shown with three decimals, the half-wave count as a whole number and the EMG
    // level with two decimals.
    for (int i = 0; i < 5; ++i) SetDlgItemText(r->values[i], Format("%.3f", values[i]));
    SetDlgItemText(r->values[5], FormatLong(w.halfWaveCount));
    SetDlgItemText(r->emgLevel, Format("%.2f", w.emgCancelLevel));
  } else if (waveType == 8) {
    const KComplexRecord& k = b.kComplex;
    show = k.show;
    showPeak = k.showPeak;
    const double values[5] = {k.amplitudeMin, k.amplitudeMax, k.durationMinMs, k.durationMaxMs, k.peakDetectLevel};
    for (int i = 0; i < 5; ++i) SetDlgItemText(r->values[i], Format("%.3f", values[i]));
  } else {
    const EogRecord& e = waveType == 9 ? b.eogRight : b.eogLeft;
    show = e.show;
    showPeak = e.showPeak;
    const double values[4] = {e.amplitudeMin, e.detectAngle, e.durationMinMs, e.durationMaxMs};
    for (int i = 0; i < 4; ++i) SetDlgItemText(r->values[i], Format("%.3f", values[i]));
  }
  CheckDlgButton(r->show, show != 0 ? 1 : 0);
  CheckDlgButton(r->showPeak, showPeak != 0 ? 1 : 0);
  if (r->emgCancel != 0) CheckDlgButton(r->emgCancel, emgCancel != 0 ? 1 : 0);

  // The row's controls are enabled only while a channel is chosen. The EMG level edit also needs
  // EMG cancel to be checked, and zero ids are skipped.
  const bool on = *channel != -1;
  for (const int id : {r->colour, r->show, r->cursor, r->showPeak, r->emgCancel, r->emgLevel})
    if (id != 0) EnableItem(id, on);
  for (int i = 0; i < r->valueCount; ++i) EnableItem(r->values[i], on);
  if (r->emgLevel != 0 && emgCancel == 0) EnableItem(r->emgLevel, false);
  Item(r->swatch).Invalidate();
}

void LyrRawDlgWaveFormRecognition::UpdateEMG() {
  // The EMG row has only a combo to refresh.
  std::int32_t* channel = ChannelField(0);
  if (channel == nullptr) return;
  if (*channel >= ChannelCount() || *channel < -1) *channel = -1;
  FillChannelCombo(kEmgChannel, *channel);
}

void LyrRawDlgWaveFormRecognition::UpdatePrecision() {
  const W* b = Block();
  // Precision 0 is High. Animal mode, or a missing block, always shows Normal.
  const bool high = b != nullptr && b->precision != 1 && AnimalOnlyMode == 0;
  CheckDlgButton(kHigh, high ? 1 : 0);
  CheckDlgButton(kNormal, high ? 0 : 1);
}

void LyrRawDlgWaveFormRecognition::UpdateAllRows() {
  if (Block() == nullptr) return;
  UpdatePrecision();
  for (int type = 1; type <= 10; ++type) UpdateWaveRow(type);
  UpdateEMG();
}

void LyrRawDlgWaveFormRecognition::SaveWaveRow(int waveType) {
  const Ids* r = Row(waveType);
  W* b = Block();
  if (r == nullptr || b == nullptr) return;
  // Reads values with NumberOf and no fallback. Each caller of SaveAllRows runs CheckAllRows
  // first.
  const auto checked = [this](int id) -> std::uint16_t { return IsDlgButtonChecked(id) != 0 ? 1 : 0; };
  const auto value = [this, r](int i) { return NumberOf(GetDlgItemText(r->values[i])); };
  if (waveType <= 7) {
    BandWaveRecord& w = b->bands[static_cast<std::size_t>(BandOf(waveType))];
    w.show = checked(r->show);
    w.amplitudeMin = value(0);
    w.amplitudeMax = value(1);
    w.frequencyMinHz = value(2);
    w.frequencyMaxHz = value(3);
    w.peakDetectLevel = value(4);
    // The count goes through truncation and the limit, so "12.7" is stored as 12.
    w.halfWaveCount = ToCount(ReadCount(GetDlgItemText(r->values[5])));
    w.showPeak = checked(r->showPeak);
    w.emgCancel = checked(r->emgCancel);
    w.emgCancelLevel = NumberOf(GetDlgItemText(r->emgLevel));
  } else if (waveType == 8) {
    KComplexRecord& k = b->kComplex;
    k.show = checked(r->show);
    k.amplitudeMin = value(0);
    k.amplitudeMax = value(1);
    k.durationMinMs = value(2);
    k.durationMaxMs = value(3);
    k.peakDetectLevel = value(4);
    k.showPeak = checked(r->showPeak);
  } else {
    EogRecord& e = waveType == 9 ? b->eogRight : b->eogLeft;
    e.show = checked(r->show);
    e.amplitudeMin = value(0);
    e.detectAngle = value(1);
    e.durationMinMs = value(2);
    e.durationMaxMs = value(3);
    e.showPeak = checked(r->showPeak);
  }
}

// Stops at the first refused edit and moves focus there. Rows are checked from 1 to 10, the value
// edits first and then the band's EMG level. The message names the row's name and the column's
// name.
bool LyrRawDlgWaveFormRecognition::CheckAllRows() {
  const W* b = Block();
  if (b == nullptr) return true;
  for (int type = 1; type <= 10; ++type) {
    const Ids* r = Row(type);
    std::string rowName;
    std::span<const std::uint32_t> columns;
    if (type <= 7) {
      rowName = b->bands[static_cast<std::size_t>(BandOf(type))].name;
      columns = kIdsColumnNames;
    } else if (type == 8) {
      rowName = b->kComplex.name;
      columns = kIdsKComplexColumns;
    } else {
      rowName = (type == 9 ? b->eogRight : b->eogLeft).name;
      columns = kIdsEogColumns;
    }
    for (int i = 0; i < r->valueCount; ++i) {
      // The sixth edit of a band row is the half-wave count, checked after truncation against
      // kHalfWaveCount. Every other edit is checked against kFiniteDouble.
      const bool count = type <= 7 && i == 5;
      const StoredLimit& limit = count ? limits::kHalfWaveCount : limits::kFiniteDouble;
      const std::string text = GetDlgItemText(r->values[i]);
      if (limit.Holds(count ? ReadCount(text) : ReadDouble(text))) continue;
      RefuseValue(r->values[i], rowName + " " + res::LoadString(columns[static_cast<std::size_t>(i)]), limit);
      return false;
    }
    // The EMG level is checked on every band row, even while EMG cancel is unchecked and the edit
    // is disabled.
    if (type <= 7 && !limits::kFiniteDouble.Holds(ReadDouble(GetDlgItemText(r->emgLevel)))) {
      RefuseValue(r->emgLevel, rowName + " " + res::LoadString(kIdsEmgCancelLevel), limits::kFiniteDouble);
      return false;
    }
  }
  return true;
}

void LyrRawDlgWaveFormRecognition::RefuseValue(int id, const std::string& field, const StoredLimit& limit) {
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(OutOfRangeMessage(field, limit), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  Item(id).SetFocus();
}

void LyrRawDlgWaveFormRecognition::SavePrecision() {
  // High stores 0 and Normal stores 1.
  if (W* b = Block()) b->precision = IsDlgButtonChecked(kHigh) != 0 ? 0 : 1;
}

void LyrRawDlgWaveFormRecognition::SaveAllRows() {
  if (Block() == nullptr) return;
  SavePrecision();
  for (int type = 1; type <= 10; ++type) SaveWaveRow(type);
}

// Writes the controls into the block first, then returns 1 only when every condition that affects
// detection matches the snapshot. Colour, show, show-peak and name are not compared, so changing
// only a colour keeps the screening results. Values are compared exactly after parsing, so
// retyping "1.000" for 1 still counts as unchanged.
int LyrRawDlgWaveFormRecognition::IsScreeningConditionUnchanged() {
  SaveAllRows();
  const W* now = Block();
  if (now == nullptr) return 1;
  const W& was = m_SavedParam;
  if (now->precision != was.precision) return 0;
  for (std::size_t i = 0; i < now->bands.size(); ++i) {
    const BandWaveRecord& a = now->bands[i];
    const BandWaveRecord& s = was.bands[i];
    if (a.channel != s.channel || a.amplitudeMin != s.amplitudeMin || a.amplitudeMax != s.amplitudeMax ||
        a.frequencyMinHz != s.frequencyMinHz || a.frequencyMaxHz != s.frequencyMaxHz ||
        a.peakDetectLevel != s.peakDetectLevel || a.halfWaveCount != s.halfWaveCount || a.emgCancel != s.emgCancel ||
        a.emgCancelLevel != s.emgCancelLevel)
      return 0;
  }
  const KComplexRecord& k = now->kComplex;
  const KComplexRecord& ks = was.kComplex;
  if (k.channel != ks.channel || k.amplitudeMin != ks.amplitudeMin || k.amplitudeMax != ks.amplitudeMax ||
      k.durationMinMs != ks.durationMinMs || k.durationMaxMs != ks.durationMaxMs ||
      k.peakDetectLevel != ks.peakDetectLevel)
    return 0;
  for (const auto& [e, es] : {std::pair{&now->eogRight, &was.eogRight}, std::pair{&now->eogLeft, &was.eogLeft}}) {
    if (e->channel != es->channel || e->amplitudeMin != es->amplitudeMin || e->detectAngle != es->detectAngle ||
        e->durationMinMs != es->durationMinMs || e->durationMaxMs != es->durationMaxMs)
      return 0;
  }
  return now->emgChannel == was.emgChannel ? 1 : 0;
}

// Combo item 0 becomes -1 (none) and item 3 becomes channel 2. The choice is written to the block
// at once, and the row is then refilled from the block.
void LyrRawDlgWaveFormRecognition::ReadChannelSelection(int waveType) {
  const int comboId = waveType == 0 ? kEmgChannel : Row(waveType)->channel;
  const int sel = Item(comboId).GetCurSel();
  std::int32_t* channel = ChannelField(waveType);
  if (sel < 0 || channel == nullptr) return;
  *channel = sel - 1;
  if (waveType == 0) {
    UpdateEMG();
  } else {
    UpdateWaveRow(waveType);
  }
}

// Clears only the channels that are set: delta, theta, alpha, spindle and both eye rows. The
// K-complex channel is instead forced to none in UpdateWaveRow.
void LyrRawDlgWaveFormRecognition::ClearHumanOnlyChannels() {
  W* b = Block();
  if (b == nullptr) return;
  for (const W::Band band : {W::kDelta, W::kTheta, W::kAlpha, W::kSpindle}) {
    std::int32_t& ch = b->bands[static_cast<std::size_t>(band)].channel;
    if (ch > -1) ch = -1;
  }
  for (std::int32_t* ch : {&b->eogLeft.channel, &b->eogRight.channel})
    if (*ch > -1) *ch = -1;
}

void LyrRawDlgWaveFormRecognition::ShowHumanOnlyControls(bool show) {
  ShowItem(kEstablishedGroup, show);
  ShowItem(kPrecisionGroup, show);
  ShowItem(kHigh, show);
  ShowItem(kNormal, show);
  for (int id = kHumanHeadingFirst; id <= kHumanHeadingLast; ++id) ShowItem(id, show);
  // Hides the K-complex and eye rows. Band rows 1 to 4 stay visible, but their channels are kept
  // at none.
  for (int type = 8; type <= 10; ++type) {
    const Ids* r = Row(type);
    for (const int id : {r->channel, r->swatch, r->colour, r->show, r->cursor, r->showPeak}) ShowItem(id, show);
    for (int i = 0; i < r->valueCount; ++i) ShowItem(r->values[i], show);
  }
}

void LyrRawDlgWaveFormRecognition::PaintColorSwatches() {
  for (const Ids& r : kRows) Item(r.swatch).Invalidate();
}

// ---- Buttons -------------------------------------------------------------------------------

void LyrRawDlgWaveFormRecognition::PickRowColor(int waveType) {
  W* b = Block();
  if (b == nullptr) return;
  // The chooser opens on black rather than the row's colour. Cancelling leaves the colour
  // unchanged, and an accepted colour goes straight into the block.
  std::uint32_t colour = 0;  // the chooser starts from black
  if (ui::ChooseColor(this, colour) != ui::IDOK) return;
  if (waveType <= 7) b->bands[static_cast<std::size_t>(BandOf(waveType))].colour = colour;
  else if (waveType == 8) b->kComplex.colour = colour;
  else (waveType == 9 ? b->eogRight : b->eogLeft).colour = colour;
  PaintColorSwatches();
}

void LyrRawDlgWaveFormRecognition::EditBandName(int band) {
  LyrRawDlgBandName dlg(m_pDoc, band, this);
  // On OK the row is refreshed so that the name button shows the band's name from the block.
  if (dlg.DoModal() == ui::IDOK) UpdateWaveRow(5 + band);
}

void LyrRawDlgWaveFormRecognition::OnBPreview() {
  // Saves, redraws every view and hides this window for kPreviewMs. OnTimer then shows it again.
  if (!CheckAllRows()) return;
  SaveAllRows();
  RefreshPages();
  ShowSettings(false);
  SetTimer(kPreviewTimer, kPreviewMs);
}

void LyrRawDlgWaveFormRecognition::OnBCursor(int waveType) {
  if (!CheckAllRows()) return;
  // The callbacks below capture nothing, so PreviewKind carries the row that the pick belongs to.
  PreviewKind = static_cast<std::int16_t>(waveType);
  SaveAllRows();
  RawPreviewMode = 1;
  // The page hands the marked wave to the confirmation window; a confirmed pick refreshes the
  // row, and the page shows this window again when the pick ends.
  RawPreview.waveFormConfirmation = [](const RawPreviewPick& pick) {
    LyrRawDlgWaveFormRecognition* dlg = OpenWaveFormRecognitionDialog();
    // With no window or document the pick is reported as cancelled.
    if (dlg == nullptr || dlg->m_pDoc == nullptr) return static_cast<int>(ui::IDCANCEL);
    const int kind = PreviewKind;
    const int result = RunWaveFormConfirmation(*dlg->m_pDoc, pick, kind);
    if (result == ui::IDOK) dlg->UpdateWaveRow(kind);
    return result;
  };
  RawPreview.showRequester = [] {
    if (LyrRawDlgWaveFormRecognition* dlg = OpenWaveFormRecognitionDialog()) dlg->ShowSettings(true);
  };
  ShowSettings(false);
}

void LyrRawDlgWaveFormRecognition::OnBTemplateSave() {
  W* b = Block();
  if (b == nullptr) return;
  // Values are checked before the file dialog opens. The controls are saved only after a path is
  // chosen, so cancelling leaves the block untouched.
  if (!CheckAllRows()) return;
  const std::string path = ChooseTemplatePath(false, this);
  if (path.empty()) return;
  SaveAllRows();
  if (!WriteWaveFormTemplate(path, *b)) ShowFileMessage(kIdsTemplateNotWritten, path);
}

void LyrRawDlgWaveFormRecognition::OnBTemplateRead() {
  W* b = Block();
  if (b == nullptr) return;
  const std::string path = ChooseTemplatePath(true, this);
  if (path.empty()) return;
  // Reads into a copy, so a failed or refused read leaves the block as it was.
  WaveFormRecognitionParam read = *b;
  std::size_t size = 0;
  std::string cause;
  switch (ReadWaveFormTemplate(path, &read, &size, &cause)) {
    case WaveTemplateRead::kCannotOpen:
      ShowFileMessage(kIdsTemplateNotOpened, path);
      return;
    case WaveTemplateRead::kCutShort: {
      std::string text = res::LoadString(kIdsTemplateCutShort);
      // Replaces the first %d with the byte count read and the first %s with the path.
      if (const auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(size));
      if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return;
    }
    case WaveTemplateRead::kOutOfRange:
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ShowFileMessage(kIdsTemplateOutOfRange, path);
      return;
    case WaveTemplateRead::kValueOutOfRange: {
      std::string text = res::LoadString(kIdsTemplateValueOutOfRange);
      // The first %s receives the cause and the next one the path.
      for (const std::string& v : {cause, path})
        if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, v);
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return;
    }
    case WaveTemplateRead::kRefused:
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBoxId(kIdsVersionDiffers, ui::MB_OK);
      return;
    case WaveTemplateRead::kRead:
      break;
  }
  bool restart = false;
  // A template that is not compatible with animal mode is loaded only if the user agrees to leave
  // that mode. The mode is written to the settings and the window must be rebuilt.
  if (IsTemplateAnimalCompatible(read, AnimalOnlyMode) == 0) {
    if (ui::MessageBoxId(kIdsAnimalTemplate, ui::MB_OKCANCEL) != ui::IDOK) return;
    AnimalOnlyMode = 0;
    if (ProgramServices* program = ProgramServices::Current()) program->WriteModeSettings();
    restart = true;
  }
  *b = read;
  UpdateAllRows();
  // The window is built anew in the full layout; the block keeps what was loaded.
  if (restart) EndDialog(kRestartCode);
}
