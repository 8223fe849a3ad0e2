/*
 * Runs the open and save dialogs for result files held in a UtilityResultFiles set, starting each
 * dialog in LastFolderPath. Opening reads the chosen file into the set and returns its slot.
 * Saving writes one slot's file under a name chosen in the dialog, along with the memo edited
 * there.
 */
#include "app/results/utility_result_file_dialogs.h"

#include <filesystem>

#include "app/stored_settings/program_settings.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/messages.h"

int OpenUtilityResultFile(UtilityResultFiles& files, int displayMinutes, ui::Window* parent, ResultFileUi& ui) {
  // A full set returns -1 before any dialog is shown, as do a cancelled dialog and a read that
  // does not return 1.
  if (files.IsFull()) return -1;
  LyrDlgResultFileOpenSave dlg(true, "RAF", "", ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST,
                               res::LoadString(kIdsResultFileFilter), parent);
  dlg.SetInitialFolder(LastFolderPath);
  if (dlg.DoModal() != ui::IDOK) return -1;
  ui::WaitCursor wait;
  if (files.ReadResultFile(dlg.GetPathName(), displayMinutes, ui) != 1) return -1;
  // A file that was read goes last in the set, so its slot is Count() - 1; for example, the third
  // file read returns 2.
  return files.Count() - 1;
}

bool SaveUtilityResultFile(UtilityResultFiles& files, int slot, ui::Window* parent, ResultFileUi& ui) {
  UtilityResultFileRec* f = files.File(slot);
  if (f == nullptr) return false;
  LyrDlgResultFileOpenSave dlg(false, "RAF", std::filesystem::path(f->path).filename().string(),
                               ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, res::LoadString(kIdsResultFileFilter),
                               parent);
  dlg.SetInitialFolder(LastFolderPath);
  // The dialog's memo field starts from the record's memos, so a save that leaves the memo
  // unedited writes the memos the record already holds.
  dlg.m_Memo = f->memos;
  if (dlg.DoModal() != ui::IDOK) return false;
  if (WriteUtilityResultFile(*f, dlg.GetPathName(), dlg.m_Memo, ui) != 1) return false;
  // The record takes the memo and the new path, and has its modified mark cleared, only after the
  // write returns 1; a failed save leaves the record as it was.
  f->memos = dlg.m_Memo;
  f->path = dlg.GetPathName();
  f->modified = 0;
  return true;
}
