/*
 * Edits the user's program table held in UserProgramTable. The dialog's list shows each entry's
 * name and command line. "&Add" lets a program file be chosen, with an optional item name typed
 * into a panel shown inside the file dialog. "&Remove" deletes one entry. Each change writes the
 * table directly and then rebuilds the list through FillList. The name panel is made on the first
 * "&Add" and its window is destroyed with the dialog.
 */
#include "app/raw/lyr_raw_dlg_user_program.h"

#include <algorithm>

#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"
#include "platform/system/code_page.h"
#include "platform/system/file_system.h"
#include "platform/system/locale.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

namespace {
constexpr std::uint32_t kStrItemColumn = 62305;
constexpr std::uint32_t kStrPathColumn = 62306;
constexpr std::size_t kItemNameBytes = 32;
constexpr std::size_t kPathBytes = 260;
// Programs on this system carry no extension of their own: every file is offered.
constexpr const char* kProgramFilter = "Programs (*)|*||";
}  // namespace

sys::StoredString UserProgramItemName(const std::string& typed, const std::string& programPath) {
  // An empty typed name falls back to the file title, so an entry never depends on the user typing
  // a name.
  const std::string name = typed.empty() ? sys::FileTitleOf(programPath) : typed;
  // The limit is one byte below the 32-byte record size and is measured in the ANSI code page, so
  // multibyte names are cut by bytes, not by characters.
  return sys::HeldText(name, kItemNameBytes - 1, sys::AnsiCodePage());
}

// Mapping the buttons in the constructor routes their commands to the handlers before the dialog's
// window exists.
LyrRawDlgUserProgram::LyrRawDlgUserProgram(ui::Window* parent) : ui::Dialog(IDD_USER_PROGRAM, parent) {
  MapCommand(IDC_USER_PROGRAM_ADD, [this] { OnAdd(); });
  MapCommand(IDC_USER_PROGRAM_REMOVE, [this] { OnRemove(); });
}

LyrRawDlgUserProgram::~LyrRawDlgUserProgram() {
  // The panel may never have been made, or may have failed to create, so its window is destroyed
  // only if one exists.
  if (panel_ && panel_->IsWindow()) panel_->DestroyWindow();
}

bool LyrRawDlgUserProgram::OnInitDialog() {
  ui::Control list = Item(IDC_USER_PROGRAM_LIST);
  list.SetFullRowSelect(true);
  list.InsertColumn(0, res::LoadString(kStrItemColumn), 150);
  list.InsertColumn(1, res::LoadString(kStrPathColumn), 300);
  FillList();
  return true;
}

void LyrRawDlgUserProgram::FillList() {
  ui::Control list = Item(IDC_USER_PROGRAM_LIST);
  list.DeleteAllItems();
  // Clamping to kMaxUserPrograms keeps a stored count larger than the array from driving reads
  // past the entries.
  const int count = std::min<int>(UserProgramTable.count, kMaxUserPrograms);
  for (int i = 0; i < count; ++i) {
    const UserProgram& p = UserProgramTable.entries[static_cast<std::size_t>(i)];
    const int row = list.InsertItem(-1, p.name);
    list.SetItemText(row, 1, p.commandLine);
  }
}

void LyrRawDlgUserProgram::OnAdd() {
  // A full table ends the command silently, with no message.
  if (UserProgramTable.count >= kMaxUserPrograms) return;
  if (!panel_) {
    panel_ = std::make_unique<LyrRawDlgUserProgramFilePanel>(this);
    // Made hidden: it shows inside the file dialog, never as a window of its own.
    if (panel_->Create(this, IDD_USER_PROGRAM_FILE_PANEL, {}, false)) panel_->OnInitDialog();
    else panel_.reset();
  }
  // The name from a previous "&Add" is cleared so it is not reused for the next file.
  if (panel_) panel_->SetDlgItemText(IDC_USER_PROGRAM_ITEM_NAME, "");
  ui::FileDialog dlg(true, {}, {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_FILEMUSTEXIST,
                     kProgramFilter, this);
  if (panel_) dlg.SetPreview(panel_.get(), nullptr);
  const int answer = dlg.DoModal();
  // The typed name is read before the answer is checked. It is only used once the answer is IDOK.
  const std::string typed = panel_ ? panel_->GetDlgItemText(IDC_USER_PROGRAM_ITEM_NAME) : std::string{};
  // A cancelled dialog or an empty path leaves the table untouched.
  if (answer != ui::IDOK || dlg.GetPathName().empty()) return;
  // A pipe, device, kernel file or folder is no program: refused by name before it is listed.
  if (const std::string refusal = sys::ReadRefusal(dlg.GetPathName()); !refusal.empty()) {
    ui::MessageBox(this, refusal, {}, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  // The slot at count is the next free one, and the check at the top of OnAdd keeps it inside the
  // array.
  UserProgram& entry = UserProgramTable.entries[static_cast<std::size_t>(UserProgramTable.count)];
  entry.name = UserProgramItemName(typed, dlg.GetPathName());
  entry.commandLine = sys::CutToCapacity(dlg.GetPathName(), kPathBytes, sys::AnsiCodePage());
  // The count grows only after both fields are written, so the list never shows a half-filled
  // entry.
  ++UserProgramTable.count;
  FillList();
}

void LyrRawDlgUserProgram::OnRemove() {
  const std::vector<int> selected = Item(IDC_USER_PROGRAM_LIST).GetSelectedIndexes();
  if (selected.empty()) return;
  const int index = selected.front();
  // Example: with count 4 and index 1, entries 2 and 3 move to slots 1 and 2, slot 3 is reset to
  // an empty UserProgram, and the count becomes 3.
  const int count = std::min<int>(UserProgramTable.count, kMaxUserPrograms);
  if (index < 0 || index >= count) return;
  for (int i = index; i + 1 < count; ++i)
    UserProgramTable.entries[static_cast<std::size_t>(i)] = UserProgramTable.entries[static_cast<std::size_t>(i + 1)];
  UserProgramTable.entries[static_cast<std::size_t>(count - 1)] = UserProgram{};
  UserProgramTable.count = static_cast<std::uint16_t>(count - 1);
  FillList();
}
