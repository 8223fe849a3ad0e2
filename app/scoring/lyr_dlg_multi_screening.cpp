/*
 * Edits and runs a batch screening setting: the recordings to screen, the channel rows of one
 * animal (attribute, level, filter), the result folder, the FFT condition, the time range and the
 * logic conditions. Every handler edits the shared Settings record, then refreshes the controls
 * from it through FillChannelList, ShowSettings and the other Show functions. While filling_ is
 * true, the notice handlers ignore selection and text changes that the code itself caused.
 * MarkChanged stars the template name after each edit. OK runs RunScreening, which checks the
 * setting, runs LyrMultiScreening, reports the result and ends the dialog.
 */
#include "app/scoring/lyr_dlg_multi_screening.h"

#include "app/document/dialog_fields.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/frame/lyr_dlg_open_dsi_file.h"
#include "app/frame/lyr_dlg_open_raw_data.h"
#include "app/document/import_file_filter.h"
#include "app/stored_settings/product_edition.h"
#include "platform/system/program_folder.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/widgets/cfolder_browse_dlg.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/scoring/dsi_silent_open.h"
#include "app/scoring/lyr_dlg_fft_condition.h"
#include "app/scoring/lyr_dlg_filter_condition.h"
#include "app/scoring/lyr_dlg_multi_screening_range.h"
#include "app/scoring/lyr_dlg_screening_logic.h"
#include "app/scoring/lyr_multi_screening.h"
#include "app/document/recording_probe.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/system/shell.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_end.h"

namespace {

// String-table ids. The message texts and the comma-separated list texts are loaded from them
// through res::LoadString and Items.
constexpr std::uint32_t kIdsOneEmg = 62353;
constexpr std::uint32_t kIdsSelectRawData = 62354;
constexpr std::uint32_t kIdsLogicChannel = 62355;
constexpr std::uint32_t kIdsComplete = 62304;
constexpr std::uint32_t kIdsPartFailed = 62357;
constexpr std::uint32_t kIdsCloseHoldingWindows = 62389;
constexpr std::uint32_t kIdsSameRawFile = 62410;
constexpr std::uint32_t kIdsTooManyFiles = 62411;
constexpr std::uint32_t kIdsSelectFolder = 62412;
constexpr std::uint32_t kIdsSetFilter = 62413;
constexpr std::uint32_t kIdsNone = 62414;
constexpr std::uint32_t kIdsRecordingTime = 62415;
constexpr std::uint32_t kIdsScheduledTime = 62416;
constexpr std::uint32_t kIdsElapsedText = 62417;
constexpr std::uint32_t kIdsMssFilter = 62418;
constexpr std::uint32_t kIdsColumnsFiles = 62419;
constexpr std::uint32_t kIdsColumnsChannels = 62420;
constexpr std::uint32_t kIdsAttributes = 62421;
constexpr std::uint32_t kIdsOnOff = 62422;

// Index of the last channel row allowed. Down is disabled once the lowest selected row reaches it,
// because moving down needs row r + 1 to exist within kMsMaxPositions.
constexpr int kMaxRow = kMsMaxPositions - 1;

// The comma-separated items of a string-table text.
std::vector<std::string> Items(std::uint32_t id) {
  std::vector<std::string> out;
  std::string text = res::LoadString(id);
  std::size_t at = 0;
  // Each comma ends one item and a trailing comma adds no empty item. "a,,b" gives "a", "", "b";
  // "a,b," gives "a", "b"; an empty text gives no items.
  while (at < text.size()) {
    const std::size_t comma = text.find(',', at);
    out.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

std::string Lower(std::string s) {
  // Each char is cast to unsigned char first, because passing a negative char to std::tolower is
  // undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  // Only spaces and tabs are removed, at both ends. "  Auto\t" gives "Auto", and an all-blank text
  // gives "".
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Keeps entry `keep` (1-based) of a filter text "Desc|pat|Desc|pat||".
std::string FilterEntry(const std::string& filter, int keep) {
  // Parts are collected up to the last '|' only. "A|*.a|B|*.b||" gives A, *.a, B, *.b and "", so
  // keep 2 gives "B|*.b||". A keep whose pair is not there returns the whole filter unchanged.
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t bar = filter.find('|', at);
    if (bar == std::string::npos) break;
    parts.push_back(filter.substr(at, bar - at));
    at = bar + 1;
  }
  const std::size_t i = static_cast<std::size_t>(keep - 1) * 2;
  if (i + 1 >= parts.size()) return filter;
  return parts[i] + "|" + parts[i + 1] + "||";
}

bool IsFilterSet(const MultiScreeningChannelFilter& f) {
  // The cutoff and notch frequencies alone don't count. A filter is set only when base offset,
  // filter type or notch is switched on, and that choice decides between combo row 0 and row 2.
  return f.BaseOffset != 0 || f.FilterType != 0 || f.NotchOn != 0;
}

}  // namespace

LyrDlgMultiScreening::LyrDlgMultiScreening(CMainFrame* frame)
    : ui::Dialog(IDD_MULTI_SCREENING, frame), frame_(frame) {
  // The batch opens one recording after another under it: the window stays through them.
  SpanContents();
  // "Start Screening(&O)" is the window's OK command.
  MapCommand(ui::IDOK, [this] { RunScreening(0); });
  // Both result-mode radio buttons go to OnResultMode, which reads the checked one back.
  MapCommand(IDC_MS_ADD, [this] { OnAdd(); });
  MapCommand(IDC_MS_DELETE, [this] { OnDelete(); });
  MapCommand(IDC_MS_UNDER_RAW, [this] { OnResultMode(); });
  MapCommand(IDC_MS_USE_FOLDER, [this] { OnResultMode(); });
  MapCommand(IDC_MS_SELECT_FOLDER, [this] { OnSelectFolder(); });
  // OnSpin writes the spin position into the count edit. The edit's change notice then runs
  // OnCountChange, which applies the new count.
  MapNotify(IDC_MS_COUNT, ui::EN_CHANGE, [this] { OnCountChange(); });
  MapNotify(IDC_MS_COUNT_SPIN, ui::UDN_DELTAPOS, [this] { OnSpin(); });
  // A click and an item change both refresh the shown row. While filling_ is set, the changes made
  // by SelectChannelRows are ignored.
  MapNotify(IDC_MS_CHANNEL_LIST, ui::NM_CLICK, [this] { OnChannelSelection(); });
  MapNotify(IDC_MS_CHANNEL_LIST, ui::LVN_ITEMCHANGED, [this] { OnChannelSelection(); });
  MapNotify(IDC_MS_ATTRIBUTE, ui::CBN_SELCHANGE, [this] { OnAttributeChange(); });
  MapNotify(IDC_MS_FILTER, ui::CBN_SELCHANGE, [this] { OnFilterChange(); });
  MapCommand(IDC_MS_APPLY, [this] { OnApply(); });
  MapCommand(IDC_MS_UP, [this] { OnMoveUp(); });
  MapCommand(IDC_MS_DOWN, [this] { OnMoveDown(); });
  MapCommand(IDC_MS_LOGIC, [this] { OpenLogic(); });
  MapCommand(IDC_MS_FFT, [this] { OnFft(); });
  MapCommand(IDC_MS_SET_TIME, [this] { OnSetTime(); });
  MapCommand(IDC_MS_LOAD, [this] { OnLoad(); });
  MapCommand(IDC_MS_SAVE, [this] { OnSave(); });
}

LyrDlgMultiScreening::~LyrDlgMultiScreening() {
  // logic_ is cleared before the window is destroyed, because OpenLogic and LogicClosed test it,
  // so neither acts on the object being deleted.
  if (logic_) {
    LyrDlgScreeningLogic* logic = logic_;
    logic_ = nullptr;
    if (logic->IsWindow()) logic->DestroyWindow();
    delete logic;
  }
}

bool LyrDlgMultiScreening::OnInitDialog() {
  // filling_ stays true for the whole setup and initialised_ stays 0 until the end, so the notices
  // raised while the controls are filled change nothing.
  filling_ = true;
  upButton_.SubclassDlgItem(IDC_MS_UP, *this);
  upButton_.SetIcon(353, 352);
  upButton_.SetFlat(true);
  downButton_.SubclassDlgItem(IDC_MS_DOWN, *this);
  downButton_.SetIcon(351, 350);
  downButton_.SetFlat(true);

  ui::Control files = Item(IDC_MS_FILE_LIST);
  // Columns get percentages of the client width less 18, using at least 100. For the channel list,
  // a width of 400 gives 40, 100, 60, 40 and 160.
  const int width = std::max(files.GetClientRect().Width() - 18, 100);
  const std::vector<std::string> fileColumns = Items(kIdsColumnsFiles);
  const int fileWidths[] = {12, 80, 80};
  for (int c = 0; c < 3; ++c)
    files.InsertColumn(c, c < static_cast<int>(fileColumns.size()) ? fileColumns[static_cast<std::size_t>(c)] : "",
                       width * fileWidths[c] / 100);
  files.SetFullRowSelect(true);
  files.SetGridLines(true);
  files.SetMultiSelect(true);
  // The open recording is the batch's only file.
  Settings.FileList.clear();
  // The spin range 1..kMsMaxPositions matches the clamp in ShowSettings and the check in
  // OnCountChange.
  Item(IDC_MS_COUNT_SPIN).SetRange(1, kMsMaxPositions);

  ui::Control channels = Item(IDC_MS_CHANNEL_LIST);
  const int cwidth = std::max(channels.GetClientRect().Width() - 18, 100);
  const std::vector<std::string> channelColumns = Items(kIdsColumnsChannels);
  const int channelWidths[] = {10, 25, 15, 10, 40};
  for (int c = 0; c < 5; ++c)
    channels.InsertColumn(
        c, c < static_cast<int>(channelColumns.size()) ? channelColumns[static_cast<std::size_t>(c)] : "",
        cwidth * channelWidths[c] / 100);
  channels.SetFullRowSelect(true);
  channels.SetGridLines(true);
  channels.SetMultiSelect(true);

  ui::Control attribute = Item(IDC_MS_ATTRIBUTE);
  attribute.ResetContent();
  // The attribute combo rows come from the same list as the names in the channel list, so a combo
  // index equals an Attribute value. ShowChannelRow and OnApply rely on this.
  for (const std::string& a : Items(kIdsAttributes)) attribute.AddString(a);
  ui::Control level = Item(IDC_MS_LEVEL);
  level.ResetContent();
  // Row 0 is "Auto" and row 1 is "----". ShowChannelRow and OnAttributeChange select these rows by
  // index, and a typed level is kept as edit text.
  level.AddString("Auto");
  level.AddString("----");
  ui::Control filter = Item(IDC_MS_FILTER);
  filter.ResetContent();
  // Row 0 shows the current filter and ShowCurrentFilter rewrites it. Row 1 opens the filter
  // dialog and row 2 means none. OnFilterChange depends on these indexes.
  filter.AddString("");
  filter.AddString(res::LoadString(kIdsSetFilter));
  filter.AddString(res::LoadString(kIdsNone));

  ShowSettings();
  CQLM2_AnalyzerDoc* doc = frame_ != nullptr ? frame_->GetDocument() : nullptr;
  // Only a loaded document with a path is listed. Its plugin path is kept only for source kind 3;
  // otherwise it is empty, which OnAdd treats as filter entry 1.
  if (doc != nullptr && DocumentLoaded != 0 && !doc->RecordInfo.path.empty()) {
    Settings.FileList.push_back(doc->RecordInfo.path);
    Settings.FileListPluginPath = doc->RecordInfo.sourceKind == 3 ? PluginPath : std::string();
  }
  FillFileList();
  SetButtonStates();
  ShowTemplateName({});
  filling_ = false;
  // Set last, so OnCountChange starts reacting to typed counts only from here.
  initialised_ = 1;
  // Refused by its declared name (the words beside it), within the count of one animal.
  NarrowDeclaredField(*this, IDC_MS_COUNT, limits::kAnimalChannels);
  return true;
}

// ---- showing the record ----------------------------------------------------------------

void LyrDlgMultiScreening::ShowSettings() {
  // The caller's filling_ value is saved and restored, so calls from OnInitDialog and OnLoad keep
  // their own guard.
  const bool wasFilling = filling_;
  filling_ = true;
  CheckRadioButton(IDC_MS_UNDER_RAW, IDC_MS_USE_FOLDER, Settings.UseResultFolder != 0 ? IDC_MS_USE_FOLDER : IDC_MS_UNDER_RAW);
  SetDlgItemText(IDC_MS_FOLDER, Settings.ResultFolder);
  EnableItem(IDC_MS_SELECT_FOLDER, Settings.UseResultFolder != 0);
  EnableItem(IDC_MS_FOLDER, Settings.UseResultFolder != 0);
  // The count is clamped to 1..kMsMaxPositions and both vectors are grown to at least that many
  // entries, so rows 0..count-1 can be indexed. Entries beyond the count are kept, not removed.
  Settings.ChannelsPerAnimal = std::clamp(Settings.ChannelsPerAnimal, 1, kMsMaxPositions);
  while (static_cast<int>(Settings.ChannelAttributes.size()) < Settings.ChannelsPerAnimal ||
         static_cast<int>(Settings.ChannelFilters.size()) < Settings.ChannelsPerAnimal)
    Settings.AddChannelPosition();
  Item(IDC_MS_COUNT_SPIN).SetPos(Settings.ChannelsPerAnimal);
  SetDlgItemInt(IDC_MS_COUNT, Settings.ChannelsPerAnimal);
  FillChannelList();
  // The first row is selected and shown. Up starts disabled because row 0 cannot move up.
  SelectChannelRows({0});
  ShowChannelRow(0);
  EnableItem(IDC_MS_UP, false);
  EnableItem(IDC_MS_DOWN, true);
  ShowRange();
  filling_ = wasFilling;
}

void LyrDlgMultiScreening::FillFileList() {
  ui::Control list = Item(IDC_MS_FILE_LIST);
  list.DeleteAllItems();
  // Files opened through a DSI plugin are shown by title (FileTitleOf); all others are shown by
  // file name.
  const bool dsi = LyrMultiScreeningSetting::IsDsiPlugin(Settings.FileListPluginPath) != 0;
  for (std::size_t i = 0; i < Settings.FileList.size(); ++i) {
    const std::string& path = Settings.FileList[i];
    const int row = list.InsertItem(-1, std::to_string(i + 1));
    list.SetItemText(row, 1, dsi ? sys::FileTitleOf(path) : sys::FileNameOf(path));
    list.SetItemText(row, 2, path);
  }
}

std::string LyrDlgMultiScreening::LevelText(const MultiScreeningChannelAttribute& a) {
  // A row that is not locomotion shows "----", and LevelMode 0 shows "Auto". Any other level is
  // printed with two decimals, so 1.5 shows "1.50".
  if (a.Attribute != kMsLocomotion) return "----";
  if (a.LevelMode == 0) return "Auto";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(a.Level));
  return buf;
}

std::string LyrDlgMultiScreening::FilterComboText(const MultiScreeningChannelFilter& f) {
  // An unset filter gives an empty text in combo row 0. A set filter gets a "Base:ON /" or
  // "Base:OFF/" prefix before the FilterText description.
  if (!IsFilterSet(f)) return {};
  return std::string(f.BaseOffset != 0 ? "Base:ON /" : "Base:OFF/") +
         LyrMultiScreeningSetting::FilterText(f.FilterType, f.Cutoff1, f.Cutoff2, f.NotchOn, f.NotchFrequency);
}

void LyrDlgMultiScreening::FillChannelList() {
  ui::Control list = Item(IDC_MS_CHANNEL_LIST);
  list.DeleteAllItems();
  const std::vector<std::string> names = Items(kIdsAttributes);
  const std::vector<std::string> onOff = Items(kIdsOnOff);
  for (int r = 0; r < Settings.ChannelsPerAnimal; ++r) {
    const MultiScreeningChannelAttribute& a = Settings.ChannelAttributes[static_cast<std::size_t>(r)];
    const MultiScreeningChannelFilter& f = Settings.ChannelFilters[static_cast<std::size_t>(r)];
    const int row = list.InsertItem(-1, std::to_string(r + 1));
    // An attribute value above 3 is named with item 3. A missing name item leaves the cell blank.
    const std::size_t kind = std::min<std::size_t>(a.Attribute, 3);
    list.SetItemText(row, 1, kind < names.size() ? names[kind] : "");
    list.SetItemText(row, 2, LevelText(a));
    // On/off item 0 shows that the base offset is on and item 1 that it is off. The cell is
    // written only when the list has both items.
    if (onOff.size() >= 2) list.SetItemText(row, 3, onOff[f.BaseOffset != 0 ? 0 : 1]);
    list.SetItemText(row, 4, LyrMultiScreeningSetting::FilterText(f.FilterType, f.Cutoff1, f.Cutoff2, f.NotchOn,
                                                                  f.NotchFrequency));
  }
}

std::vector<int> LyrDlgMultiScreening::SelectedChannelRows() const {
  std::vector<int> rows;
  ui::Control list = Item(IDC_MS_CHANNEL_LIST);
  // The selection is read from the control in ascending order. OnMoveUp and OnMoveDown rely on
  // front() being the highest row on screen and back() the lowest.
  for (int r = 0; r < list.GetCount(); ++r)
    if (list.IsSelected(r)) rows.push_back(r);
  return rows;
}

void LyrDlgMultiScreening::SelectChannelRows(const std::vector<int>& rows) {
  const bool wasFilling = filling_;
  filling_ = true;
  ui::Control list = Item(IDC_MS_CHANNEL_LIST);
  // Every row is set: the listed rows are selected and all others are cleared. filling_ keeps each
  // resulting item change from rerunning OnChannelSelection.
  for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, std::find(rows.begin(), rows.end(), r) != rows.end());
  filling_ = wasFilling;
}

void LyrDlgMultiScreening::ShowChannelRow(int row) {
  // A row outside the attribute rows is ignored and leaves the controls as they are.
  if (row < 0 || row >= static_cast<int>(Settings.ChannelAttributes.size())) return;
  const MultiScreeningChannelAttribute& a = Settings.ChannelAttributes[static_cast<std::size_t>(row)];
  Item(IDC_MS_ATTRIBUTE).SetCurSel(std::min<int>(a.Attribute, 3));
  ui::Control level = Item(IDC_MS_LEVEL);
  // The level combo shows row 1 for a row that is not locomotion and row 0 for an automatic level;
  // otherwise the number is written as edit text.
  if (a.Attribute != kMsLocomotion) level.SetCurSel(1);
  else if (a.LevelMode == 0) level.SetCurSel(0);
  else level.SetText(LevelText(a));
  level.Enable(a.Attribute == kMsLocomotion);
  // CurrentFilter is the working filter: OnFilterChange edits it and OnApply copies it to the
  // selected rows. Showing a row replaces any filter edit that was not applied.
  if (row < static_cast<int>(Settings.ChannelFilters.size()))
    CurrentFilter = Settings.ChannelFilters[static_cast<std::size_t>(row)];
  ShowCurrentFilter();
}

void LyrDlgMultiScreening::ShowCurrentFilter() {
  ui::Control combo = Item(IDC_MS_FILTER);
  // Row 0 is deleted and inserted again so its text shows the current filter. The selection goes
  // to row 0 when the filter is set, or to row 2 (none).
  combo.DeleteString(0);
  combo.InsertString(0, FilterComboText(CurrentFilter));
  combo.SetCurSel(IsFilterSet(CurrentFilter) ? 0 : 2);
}

std::string LyrDlgMultiScreening::StartText(const LyrMultiScreeningSetting& s) {
  // Start mode 0 shows the recording-time text, and mode 1 formats items 4, 5 and 6 of
  // RangeStartTime into the scheduled-time text. Any other mode gives an empty text.
  if (s.RangeStartMode == 0) return res::LoadString(kIdsRecordingTime);
  if (s.RangeStartMode != 1) return {};
  std::string format = res::LoadString(kIdsScheduledTime);
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), s.RangeStartTime[4], s.RangeStartTime[5], s.RangeStartTime[6]);
  return buf;
}

std::string LyrDlgMultiScreening::EndText(const LyrMultiScreeningSetting& s) {
  if (s.RangeEndMode == 0) return res::LoadString(kIdsRecordingTime);
  // End mode 0 shows the recording-time text, and mode 2 shows days, hours and total hours, so 1
  // day 6 hours gives 30 in all. Other modes give an empty text.
  if (s.RangeEndMode != 2) return {};
  std::string format = res::LoadString(kIdsElapsedText);
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), s.RangeEndDays, s.RangeEndHours,
                s.RangeEndDays * 24 + s.RangeEndHours);
  return buf;
}

void LyrDlgMultiScreening::ShowRange() {
  SetDlgItemText(IDC_MS_START_TEXT, StartText(Settings));
  SetDlgItemText(IDC_MS_END_TEXT, EndText(Settings));
}

void LyrDlgMultiScreening::SetButtonStates() {
  const bool listed = !Settings.FileList.empty();
  // Add is disabled only when the listed files came through an other-import plugin, so nothing can
  // be added to such a list. Delete needs at least one listed file.
  EnableItem(IDC_MS_ADD, !(listed && LyrMultiScreeningSetting::IsOtherImportPlugin(Settings.FileListPluginPath) != 0));
  EnableItem(IDC_MS_DELETE, listed);
}

void LyrDlgMultiScreening::ShowTemplateName(const std::string& title) {
  templateName_.clear();
  // A name is shown only for a setting file that has a path and is marked loaded. A given title
  // wins over the title taken from the path.
  if (!Settings.SettingFilePath.empty() && Settings.SettingFileLoaded != 0)
    templateName_ = !title.empty() ? title : LyrMultiScreeningSetting::GetFileTitle(Settings.SettingFilePath);
  SetDlgItemText(IDC_MS_TEMPLATE, templateName_);
}

void LyrDlgMultiScreening::MarkChanged() {
  // Nothing happens when no template name is shown or when it already has a star. Otherwise the
  // star is added once, so "night" becomes "night*", and the setting file no longer counts as
  // loaded.
  if (templateName_.empty() || templateName_.find('*') != std::string::npos) return;
  templateName_ += "*";
  Settings.SettingFileLoaded = 0;
  SetDlgItemText(IDC_MS_TEMPLATE, templateName_);
}

void LyrDlgMultiScreening::OnCancel() {
  // Cancel still stores the current settings through SaveResume before the dialog ends.
  Settings.SaveResume();
  EndDialog(ui::IDCANCEL);
}

// ---- the file list ---------------------------------------------------------------------

void LyrDlgMultiScreening::OnAdd() {
  // Browsing starts in the folder of the last listed file, or in LastFolderPath when the list is
  // empty.
  const std::string start = Settings.FileList.empty() ? LastFolderPath : sys::FolderOf(Settings.FileList.back());
  const bool listed = !Settings.FileList.empty();
  std::vector<std::string> chosen;
  std::string plugin;
  if (DsiOnlyMode != 0) {
    LyrDlgOpenDsiFile dlg(this);
    if (!start.empty()) dlg.m_FolderPath = start;
    dlg.m_SingleSelection = 0;
    // Once files are listed, the DSI dialog is limited to their kind: 1 for a DSI plugin, 2
    // otherwise.
    if (listed) dlg.m_TypeMode = LyrMultiScreeningSetting::IsDsiPlugin(Settings.FileListPluginPath) != 0 ? 1 : 2;
    dlg.m_FileKind = LyrMultiScreeningSetting::IsDsiPlugin(Settings.FileListPluginPath) != 0 ? 1 : 2;
    if (dlg.DoModal() != ui::IDOK) return;
    dlg.GetSelectedFiles(chosen);
    plugin = dlg.GetPluginPath();
  } else {
    std::vector<std::string> plugins;
    std::string filter = BuildImportFileFilter(ProductEdition, sys::ProgramFolder(), &plugins);
    int entry = 0;  // 1-based filter entry of the listed files' type
    // Plugin i sits at filter entry i + 2, because entry 1 has no plugin. When several plugin
    // paths contain the listed one, the last of them wins.
    if (!Settings.FileListPluginPath.empty())
      for (std::size_t i = 0; i < plugins.size(); ++i)
        if (plugins[i].find(Settings.FileListPluginPath) != std::string::npos) entry = static_cast<int>(i) + 2;
    if (listed) {
      // Only the type of the listed files.
      const int keep = Settings.FileListPluginPath.empty() ? 1 : entry;
      if (keep == 1) {
        filter = FilterEntry(filter, 1);
        plugins.clear();
      } else if (keep > 1) {
        // For example, "A|*.a||" + "C|*.c||" gives "A|*.a||C|*.c||". Erasing one bar of the first
        // "||" joins them as "A|*.a|C|*.c||". The kept plugin is then entry 2.
        filter = FilterEntry(filter, 1) + FilterEntry(filter, keep);
        filter.erase(filter.find("||"), 1);
        plugins = {plugins[static_cast<std::size_t>(keep - 2)]};
        entry = 2;
      }
    }
    LyrDlgOpenRawData dlg(true, "fyd", "", ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST | ui::OFN_ALLOWMULTISELECT,
                          filter, this);
    // Only as many plugin paths are passed as the open dialog has slots for.
    dlg.m_PluginCount = static_cast<int>(std::min(plugins.size(), dlg.m_PluginPaths.size()));
    for (std::size_t i = 0; i < plugins.size() && i < dlg.m_PluginPaths.size(); ++i) dlg.m_PluginPaths[i] = plugins[i];
    if (entry > 0) dlg.SetFilterIndex(entry);
    dlg.m_PluginPath = Settings.FileListPluginPath;
    dlg.SetInitialFolder(start);
    if (dlg.DoModal() != ui::IDOK) return;
    chosen = dlg.GetPathNames();
    plugin = dlg.m_PluginPath;
  }
  // A cancelled dialog or an empty selection adds nothing.
  if (chosen.empty()) return;
  // Only files are listed: a pipe, device or kernel file is told by name and nothing is added.
  for (const std::string& p : chosen) {
    if (std::string told = sys::ReadRefusal(p); !told.empty()) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBox(told, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return;
    }
  }
  // The names as the dialog's buffer holds them: the folder once, then each name quoted.
  std::size_t chars = sys::FolderOf(chosen.front()).size() + 1;
  for (const std::string& p : chosen) chars += sys::FileNameOf(p).size() + 3;
  if (chars > kMsFileNameBuffer) {
    ui::MessageBox(res::LoadString(kIdsTooManyFiles), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  // The chosen files are appended and their plugin replaces the listed one. When
  // RemoveDuplicateFiles returns 0, the same-file message is shown, and the list is refilled in
  // either case.
  Settings.FileList.insert(Settings.FileList.end(), chosen.begin(), chosen.end());
  Settings.FileListPluginPath = plugin;
  if (Settings.RemoveDuplicateFiles() == 0)
    ui::MessageBox(res::LoadString(kIdsSameRawFile), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  FillFileList();
  SetButtonStates();
}

void LyrDlgMultiScreening::OnDelete() {
  ui::Control list = Item(IDC_MS_FILE_LIST);
  int last = -1;
  // The loop walks from the bottom, so erasing row r doesn't shift the rows still to be visited.
  // last ends up as the lowest selected row on screen.
  for (int r = list.GetCount() - 1; r >= 0; --r) {
    if (!list.IsSelected(r) || r >= static_cast<int>(Settings.FileList.size())) continue;
    if (last < 0) last = r;
    Settings.FileList.erase(Settings.FileList.begin() + r);
  }
  if (last < 0) return;
  // The row at the place of the last removed one.
  const int removed = list.GetCount() - static_cast<int>(Settings.FileList.size());
  FillFileList();
  int select = last - removed + 1;
  if (select >= static_cast<int>(Settings.FileList.size())) select = static_cast<int>(Settings.FileList.size()) - 1;
  if (select < 0 && !Settings.FileList.empty()) select = 0;
  if (select >= 0) list.SetSelected(select, true);
  SetButtonStates();
}

// ---- result folder ---------------------------------------------------------------------

void LyrDlgMultiScreening::OnResultMode() {
  // The checked radio button is copied into Settings, and the folder controls are enabled only for
  // a result folder.
  Settings.UseResultFolder = IsDlgButtonChecked(IDC_MS_USE_FOLDER) != 0 ? 1 : 0;
  EnableItem(IDC_MS_SELECT_FOLDER, Settings.UseResultFolder != 0);
  EnableItem(IDC_MS_FOLDER, Settings.UseResultFolder != 0);
  MarkChanged();
}

void LyrDlgMultiScreening::OnSelectFolder() {
  CFolderBrowseDlg dlg(sys::DesktopFolder(), Settings.ResultFolder);
  dlg.SetTitle(res::LoadString(kIdsSelectFolder));
  // A return value of 1 means a folder was chosen; anything else leaves the setting as it is.
  if (dlg.DoModal(this, 1) != 1) return;
  const std::string folder = dlg.GetFolderPath();
  // The stored field holds at most 259 bytes: a longer folder is refused, never cut.
  if (folder.size() > kMsMaxPathBytes) {
    ui::MessageBox(res::LoadString(kIdsMsPathTooLong), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  Settings.ResultFolder = folder;
  SetDlgItemText(IDC_MS_FOLDER, folder);
  MarkChanged();
}

// ---- channel rows ----------------------------------------------------------------------

void LyrDlgMultiScreening::OnSpin() {
  // Setting this text raises the edit's change notice, which runs OnCountChange.
  SetDlgItemInt(IDC_MS_COUNT, Item(IDC_MS_COUNT_SPIN).GetPos());
}

void LyrDlgMultiScreening::OnCountChange() {
  // The count is ignored before setup ends and while filling. A non-number or a value outside
  // 1..kMsMaxPositions is also ignored and stays in the edit as typed.
  if (initialised_ == 0 || filling_) return;
  bool ok = false;
  const long long typed = GetDlgItemInt(IDC_MS_COUNT, &ok);
  if (!ok || typed < 1 || typed > kMsMaxPositions) return;
  // The spin is set and then read back, so the count used is the value the spin accepted.
  Item(IDC_MS_COUNT_SPIN).SetPos(static_cast<int>(typed));
  const int count = Item(IDC_MS_COUNT_SPIN).GetPos();
  if (count == Settings.ChannelsPerAnimal) return;
  // The selection is read before the list is refilled. Rows at or beyond the new count are
  // dropped, and row 0 is used when none remain. With count 4 → 2 and rows 1 and 3 selected, only
  // row 1 is kept.
  const std::vector<int> rows = SelectedChannelRows();
  Settings.ChannelsPerAnimal = count;
  while (static_cast<int>(Settings.ChannelAttributes.size()) < count ||
         static_cast<int>(Settings.ChannelFilters.size()) < count)
    Settings.AddChannelPosition();
  filling_ = true;
  FillChannelList();
  std::vector<int> keep;
  for (int r : rows)
    if (r < count) keep.push_back(r);
  if (keep.empty()) keep.push_back(0);
  SelectChannelRows(keep);
  filling_ = false;
  // This runs after filling_ is cleared, so the first kept row is shown and Up and Down follow the
  // new selection.
  OnChannelSelection();
  MarkChanged();
}

void LyrDlgMultiScreening::OnChannelSelection() {
  if (filling_) return;
  const std::vector<int> rows = SelectedChannelRows();
  if (rows.empty()) return;
  ShowChannelRow(rows.front());
  // Down stays enabled past the last counted row, because OnMoveDown grows the count when needed.
  EnableItem(IDC_MS_UP, rows.front() != 0);
  EnableItem(IDC_MS_DOWN, rows.back() < kMaxRow);
}

void LyrDlgMultiScreening::OnAttributeChange() {
  // Only the combos change here; Settings is updated by Apply. Locomotion resets the level to
  // Auto, and every other attribute shows "----" in a disabled level combo.
  const int kind = Item(IDC_MS_ATTRIBUTE).GetCurSel();
  ui::Control level = Item(IDC_MS_LEVEL);
  level.SetCurSel(kind == kMsLocomotion ? 0 : 1);
  level.Enable(kind == kMsLocomotion);
}

void LyrDlgMultiScreening::OnFilterChange() {
  // Selection 2 turns off base offset, filter type and notch but keeps their frequencies.
  // Selection 1 edits a copy in the filter dialog, and Cancel sets the combo back to row 0 or 2.
  // Selection 0 changes nothing.
  const int sel = Item(IDC_MS_FILTER).GetCurSel();
  if (sel == 2) {
    CurrentFilter.BaseOffset = 0;
    CurrentFilter.FilterType = 0;
    CurrentFilter.NotchOn = 0;
    ShowCurrentFilter();
  } else if (sel == 1) {
    LyrDlgFilterCondition dlg(this);
    dlg.Filter = CurrentFilter;
    if (dlg.DoModal() == ui::IDOK) {
      CurrentFilter = dlg.Filter;
      ShowCurrentFilter();
    } else {
      Item(IDC_MS_FILTER).SetCurSel(IsFilterSet(CurrentFilter) ? 0 : 2);
    }
  }
}

void LyrDlgMultiScreening::OnApply() {
  MultiScreeningChannelAttribute read;
  const int kind = Item(IDC_MS_ATTRIBUTE).GetCurSel();
  // With no attribute selected (-1), attribute 0 is used. An attribute that is not locomotion
  // keeps the level fields of a default-built record.
  read.Attribute = static_cast<std::uint16_t>(kind < 0 ? 0 : kind);
  if (read.Attribute == kMsLocomotion) {
    const std::string text = Lower(Trim(GetDlgItemText(IDC_MS_LEVEL)));
    // "auto" or "----", in any case and with blanks around them, means an automatic level.
    if (text == "auto" || text == "----") {
      read.LevelMode = 0;
    } else {
      // The platform refused anything but a number within its limit before Apply ran.
      double level = 0;
      // Text that cannot be parsed ends Apply before any row changes.
      if (!ui::ParseNumber(text, &level)) return;
      read.LevelMode = 1;
      read.Level = static_cast<float>(level);
    }
  }
  const std::vector<int> rows = SelectedChannelRows();
  // The same attribute and CurrentFilter are written to every selected row within the count, and
  // the selection is restored after the list is refilled.
  for (int r : rows) {
    if (r >= Settings.ChannelsPerAnimal) continue;
    Settings.ChannelAttributes[static_cast<std::size_t>(r)] = read;
    Settings.ChannelFilters[static_cast<std::size_t>(r)] = CurrentFilter;
  }
  filling_ = true;
  FillChannelList();
  SelectChannelRows(rows);
  filling_ = false;
  MarkChanged();
}

void LyrDlgMultiScreening::OnMoveDown() {
  std::vector<int> rows = SelectedChannelRows();
  // Nothing happens when no row is selected or when the lowest selected row is already the last
  // allowed row.
  if (rows.empty() || rows.back() >= kMaxRow) return;
  // Moving the last counted row down adds one row, so r + 1 exists. With count 3 and rows 1 and 2,
  // the count becomes 4 and the rows move to 2 and 3.
  if (rows.back() == Settings.ChannelsPerAnimal - 1) {
    ++Settings.ChannelsPerAnimal;
    while (static_cast<int>(Settings.ChannelAttributes.size()) < Settings.ChannelsPerAnimal ||
           static_cast<int>(Settings.ChannelFilters.size()) < Settings.ChannelsPerAnimal)
      Settings.AddChannelPosition();
  }
  // Rows are swapped from the bottom up, so each row swaps with the one below it before that row
  // moves. Adjacent selected rows therefore move down as one block.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const auto r = static_cast<std::size_t>(*it);
    std::swap(Settings.ChannelAttributes[r], Settings.ChannelAttributes[r + 1]);
    std::swap(Settings.ChannelFilters[r], Settings.ChannelFilters[r + 1]);
  }
  for (int& r : rows) ++r;
  filling_ = true;
  FillChannelList();
  SelectChannelRows(rows);
  // The count controls are updated because the count may have grown, and filling_ keeps the edit's
  // change notice from being handled.
  Item(IDC_MS_COUNT_SPIN).SetPos(Settings.ChannelsPerAnimal);
  SetDlgItemInt(IDC_MS_COUNT, Settings.ChannelsPerAnimal);
  filling_ = false;
  EnableItem(IDC_MS_UP, true);
  EnableItem(IDC_MS_DOWN, rows.back() < kMaxRow);
  Item(IDC_MS_CHANNEL_LIST).EnsureVisible(rows.back());
  MarkChanged();
}

void LyrDlgMultiScreening::OnMoveUp() {
  std::vector<int> rows = SelectedChannelRows();
  if (rows.empty() || rows.front() == 0) return;
  // Rows are swapped from the top down, so rows 2 and 3 swap with 1 and then 2 and end up at 1 and
  // 2 as one block.
  for (int r : rows) {
    const auto u = static_cast<std::size_t>(r);
    std::swap(Settings.ChannelAttributes[u], Settings.ChannelAttributes[u - 1]);
    std::swap(Settings.ChannelFilters[u], Settings.ChannelFilters[u - 1]);
  }
  for (int& r : rows) --r;
  filling_ = true;
  FillChannelList();
  SelectChannelRows(rows);
  filling_ = false;
  EnableItem(IDC_MS_UP, rows.front() != 0);
  // Down can be enabled because the rows moved up, which leaves room below them.
  EnableItem(IDC_MS_DOWN, true);
  Item(IDC_MS_CHANNEL_LIST).EnsureVisible(rows.back());
  MarkChanged();
}

// ---- sub-dialogs -----------------------------------------------------------------------


// The EEG channels the bands of the FFT condition are taken from, named, with their rates: the
// EEG rows of every animal of the open recording, and the listed recordings of the program's own
// format (one rate for all their channels); recordings of other formats tell their rates only
// as they are opened.
std::vector<std::pair<std::string, double>> LyrDlgMultiScreening::ListedEegChannels(
    const CQLM2_AnalyzerDoc* doc) const {
  std::vector<std::pair<std::string, double>> channels;
  // perAnimal is clamped to the attribute rows, so c % perAnimal is a valid index. Zero skips the
  // document, which also avoids taking a modulo by zero.
  const int perAnimal =
      std::clamp<int>(Settings.ChannelsPerAnimal, 0, static_cast<int>(Settings.ChannelAttributes.size()));
  if (doc != nullptr && perAnimal > 0) {
    // The channel count is clamped to ChInfo, so a larger count in RecordInfo is never used to
    // read past ChInfo.
    const int count = std::clamp(doc->RecordInfo.channelCount, 0, static_cast<int>(doc->ChInfo.size()));
    for (int c = 0; c < count; ++c) {
      const LyrChInfo& ch = doc->ChInfo[static_cast<std::size_t>(c)];
      // Channels are laid out animal after animal, so channel c takes the attribute of row c %
      // perAnimal. With 3 rows per animal and row 1 EEG, channels 1, 4, 7, … are listed.
      if (Settings.ChannelAttributes[static_cast<std::size_t>(c % perAnimal)].Attribute == kMsEeg)
        channels.emplace_back(ch.name, ch.rate);
    }
  }
  for (const std::string& path : Settings.FileList) {
    FynFileAccessRaw raw(path.c_str());
    _FynRawG1Param g1;
    // A file that fails InitParams or GetGroup1ParamRaw adds nothing. Any other file adds one
    // entry, named by its file name, with one rate.
    if (raw.InitParams() != 0 || raw.GetGroup1ParamRaw(&g1) != 0) continue;
    channels.emplace_back(sys::FileNameOf(path), WholeSamplingRate(g1.samplingHz));
  }
  return channels;
}

void LyrDlgMultiScreening::OnFft() {
  LyrDlgFftCondition dlg(this);
  dlg.Values = Settings;
  // FirstEegRow is the first EEG row, or ChannelsPerAnimal when no row is EEG.
  int eeg = Settings.ChannelsPerAnimal;
  for (int r = 0; r < Settings.ChannelsPerAnimal && r < static_cast<int>(Settings.ChannelAttributes.size()); ++r)
    if (Settings.ChannelAttributes[static_cast<std::size_t>(r)].Attribute == kMsEeg) {
      eeg = r;
      break;
    }
  dlg.FirstEegRow = eeg;
  CQLM2_AnalyzerDoc* doc = frame_ != nullptr ? frame_->GetDocument() : nullptr;
  // The document is passed only while a recording is loaded, and the EEG list is built from the
  // same pointer.
  dlg.Doc = doc != nullptr && DocumentLoaded != 0 ? doc : nullptr;
  dlg.EegChannels = ListedEegChannels(dlg.Doc);
  if (dlg.DoModal() != ui::IDOK) return;
  // The whole setting is passed in, but only the FFT and band fields are copied back after OK.
  Settings.FftPoints = dlg.Values.FftPoints;
  Settings.FftAverage = dlg.Values.FftAverage;
  Settings.FftWindow = dlg.Values.FftWindow;
  Settings.FftUnit = dlg.Values.FftUnit;
  Settings.FftRateMode = dlg.Values.FftRateMode;
  Settings.EffectiveBandFrom = dlg.Values.EffectiveBandFrom;
  Settings.EffectiveBandTo = dlg.Values.EffectiveBandTo;
  Settings.BandCount = dlg.Values.BandCount;
  Settings.Bands = dlg.Values.Bands;
  MarkChanged();
}

void LyrDlgMultiScreening::OnSetTime() {
  LyrDlgMultiScreeningRange dlg(this);
  // The range dialog works on copies, so Cancel leaves Settings unchanged.
  dlg.StartMode = Settings.RangeStartMode;
  dlg.StartTime = Settings.RangeStartTime;
  dlg.EndMode = Settings.RangeEndMode;
  dlg.EndDays = Settings.RangeEndDays;
  dlg.EndHours = Settings.RangeEndHours;
  if (dlg.DoModal() != ui::IDOK) return;
  Settings.RangeStartMode = dlg.StartMode;
  Settings.RangeStartTime = dlg.StartTime;
  Settings.RangeEndMode = dlg.EndMode;
  Settings.RangeEndDays = dlg.EndDays;
  Settings.RangeEndHours = dlg.EndHours;
  ShowRange();
  MarkChanged();
}

// ---- setting files ---------------------------------------------------------------------

void LyrDlgMultiScreening::ShowSettingMessage() {
  // A message text is preferred over a message id. When neither is set, nothing is shown.
  if (!Settings.LastMessageText.empty())
    ui::MessageBox(Settings.LastMessageText, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  else if (Settings.LastMessageId != 0)
    ui::MessageBox(res::LoadString(Settings.LastMessageId), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void LyrDlgMultiScreening::OnLoad() {
  // After a failed load the message is shown and the file dialog opens again, until a load
  // succeeds or the dialog is cancelled.
  for (;;) {
    ui::FileDialog dlg(true, "mss", "", ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST, res::LoadString(kIdsMssFilter),
                       this);
    if (!Settings.SettingFilePath.empty()) dlg.SetInitialFolder(sys::FolderOf(Settings.SettingFilePath));
    if (dlg.DoModal() != ui::IDOK) return;
    // The listed files and their plugin are copied before loading and put back afterwards.
    const std::vector<std::string> files = Settings.FileList;
    const std::string plugin = Settings.FileListPluginPath;
    if (Settings.LoadSettingFile(dlg.GetPathName()) == 0) {
      ShowSettingMessage();
      continue;
    }
    // The setting file holds no file list: the listed recordings stay.
    Settings.FileList = files;
    Settings.FileListPluginPath = plugin;
    ShowSettings();
    FillFileList();
    SetButtonStates();
    // Marked loaded before ShowTemplateName, which shows a name only for a loaded setting file.
    Settings.SettingFileLoaded = 1;
    ShowTemplateName(sys::FileTitleOf(dlg.GetPathName()));
    return;
  }
}

void LyrDlgMultiScreening::OnSave() {
  // Both checks run with messages shown. A failed logic check also opens the Logic window.
  if (CheckEmgAttribute(0) == 0 || CheckLogicChannels(0) == 0) return;
  std::string proposed = templateName_;
  // The star added by MarkChanged is removed from the proposed file name.
  if (!proposed.empty() && proposed.back() == '*') proposed.pop_back();
  for (;;) {
    ui::FileDialog dlg(false, "mss", proposed, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                       res::LoadString(kIdsMssFilter), this);
    if (!Settings.SettingFilePath.empty()) dlg.SetInitialFolder(sys::FolderOf(Settings.SettingFilePath));
    if (dlg.DoModal() != ui::IDOK) return;
    // A failed save shows its message and the save dialog opens again.
    if (Settings.SaveSettingFile(dlg.GetPathName()) == 0) {
      ShowSettingMessage();
      continue;
    }
    Settings.SettingFileLoaded = 1;
    ShowTemplateName(sys::FileTitleOf(dlg.GetPathName()));
    return;
  }
}

// ---- checks ----------------------------------------------------------------------------

int LyrDlgMultiScreening::CheckEmgAttribute(int silent) {
  std::vector<int> emg;
  // On failure the rows that CheckSingleEmg filled in are selected, even in a silent check, as
  // long as the channel list exists.
  if (Settings.CheckSingleEmg(&emg)) return 1;
  if (silent == 0) ui::MessageBox(res::LoadString(kIdsOneEmg), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  // The EMG rows stay selected so the user sees which.
  if (HasControl(IDC_MS_CHANNEL_LIST)) {
    SelectChannelRows(emg);
    Item(IDC_MS_CHANNEL_LIST).SetFocus();
  }
  return 0;
}

int LyrDlgMultiScreening::CheckRawDataFiles(int silent) {
  // At least one recording must be listed. On failure, focus goes to Add.
  if (!Settings.FileList.empty()) return 1;
  if (silent == 0) ui::MessageBox(res::LoadString(kIdsSelectRawData), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  if (HasControl(IDC_MS_ADD)) Item(IDC_MS_ADD).SetFocus();
  return 0;
}

int LyrDlgMultiScreening::CheckLogicChannels(int silent) {
  // A term names the ChannelNumber-th channel of its attribute kind. With two EEG rows, EEG
  // numbers 0 and 1 exist and 2 fails.
  int counts[4] = {};
  for (int kind = 0; kind < 4; ++kind) counts[kind] = Settings.CountChannelsOfAttribute(kind);
  auto exists = [&](const MultiScreeningTerm& t) { return t.ChannelKind < 4 && t.ChannelNumber < counts[t.ChannelKind]; };
  bool ok = true;
  // The last condition holds the default stage only; its terms are not used.
  for (std::size_t i = 0; i + 1 < Settings.Conditions.size() && ok; ++i) {
    const MultiScreeningCondition& c = Settings.Conditions[i];
    // The second term is checked only when UseSecond is set, and the loop stops at the first
    // condition that fails.
    ok = exists(c.First) && (c.UseSecond == 0 || exists(c.Second));
  }
  if (ok) return 1;
  if (silent == 0) ui::MessageBox(res::LoadString(kIdsLogicChannel), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  // The Logic window opens even for a silent check.
  OpenLogic();
  return 0;
}

// ---- the Logic window ------------------------------------------------------------------

void LyrDlgMultiScreening::OpenLogic() {
  // Only one Logic window exists at a time; a second request is ignored.
  if (logic_) return;
  auto* logic = new LyrDlgScreeningLogic(this, Settings);
  CQLM2_AnalyzerDoc* doc = frame_ != nullptr ? frame_->GetDocument() : nullptr;
  logic->Doc = doc != nullptr && DocumentLoaded != 0 ? doc : nullptr;
  logic_ = logic;
  // If creation fails, the object is deleted and logic_ is cleared. On success this dialog stays
  // hidden until LogicClosed shows it again.
  if (!logic->CreateModeless(this)) {
    logic_ = nullptr;
    delete logic;
    return;
  }
  ShowWindow(ui::SW_HIDE);
}

void LyrDlgMultiScreening::TakeLogic(const LyrMultiScreeningSetting& logic) {
  // The conditions are copied and cut to kMsMaxConditions.
  Settings.Conditions = logic.Conditions;
  if (Settings.Conditions.size() > static_cast<std::size_t>(kMsMaxConditions))
    Settings.Conditions.resize(static_cast<std::size_t>(kMsMaxConditions));
  Settings.LastStageScreening = logic.LastStageScreening;
  Settings.LastStageFrom = logic.LastStageFrom;
  Settings.LastStageTarget = logic.LastStageTarget;
  Settings.LastStageResult = logic.LastStageResult;
  Settings.TargetOccupancy = logic.TargetOccupancy;
  Settings.LightPhaseStart = logic.LightPhaseStart;
  Settings.LightPhaseShare = logic.LightPhaseShare;
  MarkChanged();
}

void LyrDlgMultiScreening::LogicClosed() {
  LyrDlgScreeningLogic* logic = logic_;
  // logic_ is cleared before the window is ended. This dialog is shown again only when it has not
  // ended.
  logic_ = nullptr;
  if (logic)
    ui::EndWindow(logic);
  if (!IsEnded()) ShowWindow(ui::SW_SHOWNORMAL);
}

// ---- the run ---------------------------------------------------------------------------

int LyrDlgMultiScreening::RunScreening(int silent) {
  // The checks run in this order and the first failure ends the run, so the later checks are not
  // run.
  if (CheckEmgAttribute(silent) == 0 || CheckRawDataFiles(silent) == 0 || CheckLogicChannels(silent) == 0) return 0;
  // The batch replaces the open recording with the listed ones, opening anew the one open now
  // when it is listed: a window that holds the recording would refuse every one of them, so the
  // run does not start.
  if (frame_ != nullptr && frame_->WindowsHoldRecording()) {
    if (silent == 0) ui::MessageBox(res::LoadString(kIdsCloseHoldingWindows), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  }
  // Scoring not yet saved is saved or given up on purpose before the batch replaces it (a
  // remote request has asked before its run).
  if (silent == 0 && frame_ != nullptr && !frame_->KeepOrGiveUpUnsavedScoring(true)) return 0;
  // The settings are stored before the run and the window is hidden during it.
  Settings.SaveResume();
  ShowWindow(ui::SW_HIDE);
  // Silent opening is switched on only for interactive runs and is switched off right after Run,
  // before the progress ends.
  if (silent == 0) SetDsiSilentOpen(1);
  int result = 0;
  {
    // The engine lives only in this block, so it is destroyed before the dialog ends.
    LyrMultiScreening engine(Settings);
    result = engine.Run();
    if (silent == 0) SetDsiSilentOpen(0);
    engine.EndProgress();
    lastNotes_.clear();
    // Each note is added with a newline before it, so notes "a" and "b" give "\na\nb".
    for (const std::string& note : engine.Notes()) lastNotes_ += "\n" + note;
    ShowWindow(ui::SW_SHOWNORMAL);
    ReportResult(result, silent);
  }
  // A finished run closes the window; the menu opens a fresh one with the stored settings.
  EndDialog(ui::IDOK);
  // The dialog ends whatever the result, and the engine's result is returned.
  return result;
}

void LyrDlgMultiScreening::ReportResult(int result, int silent) {
  // Silent runs show no message box.
  if (silent != 0) return;
  std::string text = res::LoadString(kIdsComplete);
  // A nonzero result shows the complete text and any notes with an information icon. Zero adds the
  // part-failed text before the notes and uses an exclamation icon.
  if (result != 0) {
    // What the recordings' opening told on the way, when anything.
    ui::MessageBox(text + lastNotes_, ui::MB_OK | ui::MB_ICONINFORMATION);
    return;
  }
  // Each recording that was not screened is named with the reason.
  text += "\n" + res::LoadString(kIdsPartFailed) + lastNotes_;
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}
