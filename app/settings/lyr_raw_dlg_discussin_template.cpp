// The Logic window's template files: "Load..." and "Save..." of .ltf files.
#include <optional>

#include "app/document/mode_ini.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/settings/logic_dialog_strings.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {

// The path chosen in the file dialog of logic templates, or nothing when it was cancelled.
std::optional<std::string> AskTemplatePath(bool open, ui::Window* parent) {
  // One flag set serves both the load and the save dialog, with LTF as the default extension and
  // the loaded filter string as the file types.
  ui::FileDialog dlg(open, "LTF", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_FILEMUSTEXIST,
                     res::LoadString(kStrLogicTemplateFilter), parent);
  dlg.SetInitialFolder(LastFolderPath);
  // A cancelled dialog returns before the folder is stored, so LastFolderPath moves only when a
  // path was actually chosen.
  if (dlg.DoModal() != ui::IDOK) return std::nullopt;
  LastFolderPath = dlg.GetFolderPath();
  return dlg.GetPathName();
}

// Only the first "%s" of the string is replaced by the path; a string without one comes back
// unchanged.
std::string WithPath(std::uint32_t id, const std::string& path) {
  std::string text = res::LoadString(id);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

// "The template file is cut short: it holds N of M bytes." and the path.
std::string CutShortText(std::size_t held, std::size_t whole, const std::string& path) {
  // The placeholders are filled in order (bytes held, bytes expected, path), and filling stops
  // early when the string has fewer than three.
  std::string text = res::LoadString(kStrLogicFileCutShort);
  for (const std::string& value : {std::to_string(held), std::to_string(whole), path}) {
    const std::size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
  }
  return text;
}

void Warn(const std::string& text) {
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace

void LyrRawDlgDiscussin::OnBTemplateRead() {
  // With a stage type outside 0..3 there is no condition set, so both buttons do nothing.
  if (GetConditionSet() == nullptr) return;
  if (const std::optional<std::string> path = AskTemplatePath(true, this)) LoadTemplateFile(*path);
}

void LyrRawDlgDiscussin::OnBTemplateSave() {
  if (GetConditionSet() == nullptr) return;
  // The count field and every used condition are checked before the file dialog opens, so a faulty
  // set never reaches the path prompt.
  if (!CheckCountField() || !ValidateConditions()) return;
  if (const std::optional<std::string> path = AskTemplatePath(false, this)) SaveTemplateFile(*path);
}

void LyrRawDlgDiscussin::SaveTemplateFile(const std::string& path) {
  LogicConditionSet set;
  CopyConditionSet(set);
  const std::string bytes =
      BuildLogicTemplate(m_pDoc->Params.stageType.stageType, set, UsedCount(), m_pDoc->Params.logicOption);
  // Nothing that the loader would refuse is written.
  LogicTemplate check;
  // The built bytes are parsed back with the same stage type and channel count the loader uses;
  // any status but ok refuses the write, and the file is left untouched.
  if (ParseLogicTemplate(bytes, m_pDoc->Params.stageType.stageType, ChannelCount(), check) != LogicTemplateStatus::ok) {
    ReportWriteFault(path, "logic conditions out of range");
    Warn(WithPath(kStrLogicFileNotWritten, path));
    return;
  }
  if (!sys::WriteFileAtomic(path, bytes)) Warn(sys::WithWhatPathIs(WithPath(kStrLogicFileNotWritten, path), path, true));
}

void LyrRawDlgDiscussin::LoadTemplateFile(const std::string& path) {
  LogicCondition* target = GetConditionSet();
  if (target == nullptr) return;
  const std::optional<std::string> bytes = sys::ReadWholeFile(path);
  if (!bytes) {
    // What the path is when it is no file (a pipe, a device, a kernel file, a folder).
    Warn(sys::WithWhatPathIs(WithPath(kStrLogicFileNotOpened, path), path));
    return;
  }
  LogicTemplate t;
  // Each failing status warns and returns before anything in the document or window changes.
  switch (ParseLogicTemplate(*bytes, m_pDoc->Params.stageType.stageType, ChannelCount(), t)) {
    case LogicTemplateStatus::ok:
      break;
    case LogicTemplateStatus::wrongStageType:
      Warn(res::LoadString(kStrInvalidStageType));
      return;
    case LogicTemplateStatus::cutShort:
      // held is the size actually read; whole is the size LogicTemplateSize reads from the bytes,
      // e.g. 120 of 400.
      Warn(CutShortText(bytes->size(), LogicTemplateSize(*bytes), path));
      return;
    case LogicTemplateStatus::damaged:
      Warn(res::LoadString(kStrLogicVersionDifferent) + "\n" + path);
      return;
    case LogicTemplateStatus::notFinite:
      Warn(WithPath(kStrTemplateNotFinite, path));
      return;
  }

  bool modeSwitchedOff = false;
  // Declining leaves document and mode untouched; accepting turns the animal-only mode off and
  // writes the mode file before the set is taken.
  if (!CheckAnimalOnlyLogic(t.set, t.option)) {
    if (ui::MessageBox(res::LoadString(kStrAnimalOnlyOff), ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) return;
    AnimalOnlyMode = 0;
    WriteModeIni(ModeSwitches{AnimalOnlyMode, DsiOnlyMode});
    modeSwitchedOff = true;
  }

  for (int i = 0; i < kLogicTemplateRecords; ++i) target[i] = t.set[static_cast<std::size_t>(i)];
  // savedSet_ is replaced too, so a later Cancel keeps the loaded set instead of the one from the
  // opening.
  savedSet_ = t.set;
  m_pDoc->Params.logicOption = t.option;

  // After the mode switch the window ends with the reopen code instead of refreshing, so the frame
  // opens it again under the new mode.
  if (modeSwitchedOff) {
    EndDialog(kLogicReopenCode);
    return;
  }
  // Four used records give m_LastUsed 3 and UsedCount 4; none gives -1 and 0.
  m_LastUsed = static_cast<std::int16_t>(CountUsedConditions(t.set) - 1);
  filling_ = true;
  SetDlgItemInt(IDC_LOGIC_COUNT, UsedCount());
  // The spin never goes below 1, even when the field shows 0.
  Item(IDC_LOGIC_COUNT_SPIN).SetPos(std::max(1, UsedCount()));
  filling_ = false;
  // Channels are handed over first, then the combos, list and move buttons are rebuilt from the
  // new set.
  SyncRecognitionChannels();
  FillParameterCombos();
  FillConditionList();
  UpdateMoveButtons();
}
