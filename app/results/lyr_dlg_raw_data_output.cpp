/*
 * Runs the dialog that chooses what to cut from the open recording into a new raw file: channels,
 * a start and end epoch, an optional video and an optional result file. OnInitDialog fills the
 * channel list from the document and sets the two epoch panels to span the whole recording. OnPath
 * asks for the target path and refuses the open recording. OnOK checks the path, the channel
 * selection and the result file, then copies the choices into the member fields the caller reads
 * after IDOK.
 */
#include "app/results/lyr_dlg_raw_data_output.h"

#include <algorithm>
#include <filesystem>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/recording_path_limit.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/results/raw_output_file.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {
// String resource ids, passed to MessageBoxId and res::LoadString below.
constexpr std::uint32_t kStrFileNotSelected = 2253;
constexpr std::uint32_t kStrChannelNotSelected = 63471;
constexpr std::uint32_t kStrReplaceResult = 63482;
constexpr std::uint32_t kStrRawFileFilter = 63483;
constexpr std::uint32_t kStrOpenRecording = 63481;

// The number of list rows, kept within 0..32 so that every row OnOK records fits its 32-slot test;
// a null document gives an empty list.
int ChannelCount(const CQLM2_AnalyzerDoc* doc) {
  return doc != nullptr ? std::clamp<int>(doc->RecordInfo.channelCount, 0, 32) : 0;
}
}  // namespace

// The result file sits beside the new recording with the same stem and the extension RAF, e.g.
// data/night1.fyd becomes data/night1.RAF; a path without an extension gains one.
std::string RawOutputResultPath(const std::string& path) {
  std::filesystem::path p(path);
  p.replace_extension("RAF");
  return p.string();
}

LyrDlgRawDataOutput::LyrDlgRawDataOutput(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), m_pDoc(doc) {
  MapCommand(kPath, [this] { OnPath(); });
}

LyrDlgRawDataOutput::~LyrDlgRawDataOutput() {
  // The two panels come from CreateEpochRangePanels in OnInitDialog and are released through its
  // matching function.
  DestroyEpochRangePanels(start_.get(), end_.get());
}

bool LyrDlgRawDataOutput::OnInitDialog() {
  // CreateEpochRangePanels fills start_ and end_ and returns the last epoch index, so the default
  // range covers the whole recording.
  const std::int32_t last = CreateEpochRangePanels(*this, m_pDoc, kStartFrame, kEndFrame, &start_, &end_);
  start_->SetEpoch(0);
  end_->SetEpoch(last);

  // The video box is disabled and hidden unless m_VideoAvailable was set before the dialog opened;
  // OnOK ignores the box in that case as well.
  EnableItem(kVideoCheck, m_VideoAvailable != 0);
  Item(kVideoCheck).Show(m_VideoAvailable != 0);
  m_ChannelSelected.fill(0);
  ui::Control list = Item(kChannelList);
  list.SetMultiSelect(true);
  list.ResetContent();
  for (int c = 0; c < ChannelCount(m_pDoc); ++c) list.AddString(m_pDoc->ChInfo[static_cast<std::size_t>(c)].name);
  // The path starts empty each time the dialog opens, so OnOK asks for a file unless OnPath has
  // been used first.
  m_Path.clear();
  SetDlgItemText(kPathText, m_Path);
  return true;
}

void LyrDlgRawDataOutput::OnPath() {
  ui::FileDialog dlg(false, "fyd", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, res::LoadString(kStrRawFileFilter),
                     this);
  if (!LastFolderPath.empty()) dlg.SetInitialFolder(LastFolderPath);
  // Cancel or an empty name leaves the earlier path as it was.
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return;
  // The open recording is never the target: it would be cut from itself.
  if (m_pDoc != nullptr && rawout::IsOpenRecording(*m_pDoc, dlg.GetPathName())) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrOpenRecording, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  m_Path = dlg.GetPathName();
  SetDlgItemText(kPathText, m_Path);
}

void LyrDlgRawDataOutput::OnOK() {
  if (m_Path.empty()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrFileNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    // The file dialog reopens at once, but OnOK still returns, so the user must press OK again
    // after choosing.
    OnPath();
    return;
  }
  const std::vector<int> rows = Item(kChannelList).GetSelectedIndexes();
  if (rows.empty()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrChannelNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  m_ResultOutput = IsDlgButtonChecked(kResultCheck) != 0 ? 1 : 0;
  // The result file beside the new recording keeps its path whole, or nothing is written.
  if (m_ResultOutput != 0 && !RecordingPathFitsResultFile(m_Path)) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(RecordingPathTooLongText(m_Path), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  std::error_code ec;
  // Asks before replacing an existing RAF, and declining reopens the file picker. When exists
  // fails it sets ec and returns false, so no question is asked.
  if (m_ResultOutput != 0 && std::filesystem::exists(RawOutputResultPath(m_Path), ec)) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    if (ui::MessageBoxId(kStrReplaceResult, ui::MB_YESNO | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) != ui::IDYES) {
      OnPath();
      return;
    }
  }
  m_VideoOutput = m_VideoAvailable != 0 && IsDlgButtonChecked(kVideoCheck) != 0 ? 1 : 0;
  m_ChannelSelected.fill(0);
  // Selected rows are channel indexes; rows outside 0..31 are dropped.
  for (int row : rows)
    if (row >= 0 && row < 32) m_ChannelSelected[static_cast<std::size_t>(row)] = 1;
  m_StartEpoch = start_ ? start_->GetEpoch() : 0;
  m_EndEpoch = end_ ? end_->GetEpoch() : 0;
  // The two panels are independent, so a start after the end is swapped: 900 and 120 become
  // 120..900.
  if (m_StartEpoch > m_EndEpoch) std::swap(m_StartEpoch, m_EndEpoch);
  EndDialog(ui::IDOK);
}
