#pragma once
// The sweep over every dialog that the menus of every window open (and the dialogs their buttons,
// list rows and drop-down choices open in turn): the fixture runs each command again and again
// while a dialog it reaches takes something, and hands each dialog to Visit. By default Visit
// gives each typeable field hostile text in turn (far above and below any limit, 1e999, nan,
// abc, 5000abc, empty), then OK: a dialog that refuses stays open and takes the next text; one
// that takes a text is opened again for the next. After each taking the settings file is
// written and read back: it must not be damaged, the writer must have found nothing to keep
// out, and reading it changes nothing.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "app/document/dialog_fields.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/trend_dummy_view.h"
#include "tests/support/menu_commands.h"
#include "app/trend/trend_settings.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_io.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dock_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "tests/support/suite_night.h"
#include "platform/testing/system_stand_ins.h"
#include "tests/support/value_kinds.h"
#include "sample_settings.h"

namespace {

const char* const kHostileTexts[] = {"99999999", "-5", "1e999", "nan", "abc", "5000abc", ""};
constexpr std::size_t kHostileCount = std::size(kHostileTexts);

// Commands that leave the program, start another program, or close the recording.
bool LeftOutCommand(std::uint32_t id) {
  static const std::set<std::uint32_t> left = {ui::ID_APP_EXIT, ID_UTILITY_EXIT, ui::ID_FILE_NEW, 33153, 33126, 33123};
  if (left.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  return id >= 32992 && id <= 33000;
}

// A field of a dialog or of one of its pages, by the dialog's template and the control id.
struct Field {
  ui::Dialog* host = nullptr;
  int id = 0;
};

// A field the user can type a number into now: an edit, a drop-down that takes typed text, the
// epoch field of a time panel (free text, names and paths take any text).
bool Typeable(ui::Dialog& host, int id) {
  const ui::Control c = host.Item(id);
  if (!c.TakesTyping() || !c.IsEnabled() || !c.IsVisible() || c.IsReadOnly()) return false;
  const auto declared = FindDeclaredField(host.TemplateId(), id);
  return !declared || declared->kind == DeclaredField::Kind::Number;
}

// The kind of a typeable field, as the closing line counts them.
const char* KindOf(ui::Dialog& host, int id) {
  if (host.TemplateId() == 177) return "time panel field";
  return host.Item(id).Kind() == ui::ControlKind::Combo ? "typed drop-down" : "edit";
}

// Types a text into a field as the keyboard does, over what it held.
void TypeOver(ui::Dialog& host, int id, const std::string& text) {
  host.SetDlgItemText(id, "");
  if (!text.empty()) testhooks::TypeIntoControl(host, id, text);
}

// The push buttons of a dialog and of its pages by the kinds their templates declare, read apart
// from the platform's routine that runs the check: every push button but OK, Cancel and Help
// acts (the check runs before it) unless its template declares it to store nothing; with
// `quiet`, those declared to store nothing. With their hosts (OK left to the caller).
std::vector<std::pair<ui::Dialog*, int>> ActingButtons(ui::Dialog& d, bool quiet = false) {
  std::vector<std::pair<ui::Dialog*, int>> buttons;
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts) {
    const std::vector<int> declaredQuiet = DeclaredQuietButtons(host->TemplateId());
    for (int id : host->ControlIds()) {
      const ui::Control c = host->Item(id);
      if (id == ui::IDOK || id == ui::IDCANCEL || id == ui::IDHELP) continue;
      if (c.Kind() != ui::ControlKind::Button || !c.IsEnabled() || !c.IsVisible()) continue;
      const bool storesNothing = std::find(declaredQuiet.begin(), declaredQuiet.end(), id) != declaredQuiet.end();
      if (storesNothing == quiet) buttons.emplace_back(host, id);
    }
  }
  return buttons;
}

// Whether the field's declaration takes the text (an undeclared field takes nothing).
bool DeclarationTakes(ui::Dialog& host, int id, const std::string& text) {
  const auto declared = FindDeclaredField(host.TemplateId(), id);
  if (!declared) return false;
  double v = 0;
  if (text.find_first_not_of(" \t") == std::string::npos) return declared->emptyTaken;
  return ui::ParseNumber(text, &v) && declared->limit.Holds(v);
}

// The first row of every list that has rows and no row chosen, chosen as a click would (the
// per-channel dialogs store for the chosen channels only).
void SelectFirstRows(ui::Dialog& d) {
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      ui::Control c = host->Item(id);
      if (!c.IsEnabled() || !c.IsVisible() || c.GetCount() <= 0) continue;
      if (c.Kind() == ui::ControlKind::ReportList && c.GetSelectedIndexes().empty()) {
        c.SetSelected(0, true);
        for (int code : {ui::LVN_ITEMCHANGED, ui::NM_CLICK}) {
          ui::NotifyHeader h{id, code};
          host->SendMessage(ui::WM_NOTIFY, static_cast<std::uintptr_t>(id), reinterpret_cast<std::intptr_t>(&h));
        }
      } else if (c.Kind() == ui::ControlKind::ListBox && c.GetCurSel() < 0 && c.GetSelectedIndexes().empty()) {
        c.SetCurSel(0);
        host->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), ui::LBN_SELCHANGE), 0);
      }
    }
}

// The lists of a dialog and of its pages that have rows: host and control id.
std::vector<Field> ListsOf(ui::Dialog& d) {
  std::vector<Field> lists;
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      const ui::Control c = host->Item(id);
      if ((c.Kind() == ui::ControlKind::ReportList || c.Kind() == ui::ControlKind::ListBox) && c.IsEnabled() &&
          c.IsVisible() && c.GetCount() > 0)
        lists.push_back({host, id});
    }
  return lists;
}

// One row of a list chosen and double-clicked as the user does (a row may open a dialog of its
// own when chosen, as "Free" of the page lengths, or when double-clicked).
void ChooseAndOpenRow(const Field& list, int row) {
  ui::Control c = list.host->Item(list.id);
  if (row >= c.GetCount()) return;
  if (c.Kind() == ui::ControlKind::ListBox) {
    c.SetCurSel(row);
    for (std::uint16_t code : {ui::LBN_SELCHANGE, ui::LBN_DBLCLK})
      list.host->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(list.id), code), 0);
    return;
  }
  for (int other : c.GetSelectedIndexes()) c.SetSelected(other, false);
  c.SetSelected(row, true);
  for (int code : {ui::LVN_ITEMCHANGED, ui::NM_CLICK, ui::NM_DBLCLK}) {
    ui::NotifyHeader h{list.id, code};
    list.host->SendMessage(ui::WM_NOTIFY, static_cast<std::uintptr_t>(list.id), reinterpret_cast<std::intptr_t>(&h));
  }
}

// The drop-down lists of a dialog and of its pages that offer a choice.
std::vector<Field> CombosOf(ui::Dialog& d) {
  std::vector<Field> combos;
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      const ui::Control c = host->Item(id);
      if (c.Kind() == ui::ControlKind::Combo && c.IsEnabled() && c.IsVisible() && c.GetCount() > 1)
        combos.push_back({host, id});
    }
  return combos;
}

void ChooseComboRow(const Field& combo, int row) {
  ui::Control c = combo.host->Item(combo.id);
  if (row >= c.GetCount() || c.GetCurSel() == row) return;
  c.SetCurSel(row);
  combo.host->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(combo.id), ui::CBN_SELCHANGE), 0);
}

// Buttons that open a dialog of their own ("...", and the named settings buttons of the batch
// screening), not those that pick a point on the wave page.
std::vector<int> OpeningButtons(ui::Dialog& d) {
  static const std::set<std::pair<int, int>> named = {{327, 3288}, {327, 3289}, {327, 3290}, {328, 3445}};
  std::vector<int> ids;
  for (int id : d.ControlIds()) {
    const ui::Control c = d.Item(id);

    if (c.Kind() != ui::ControlKind::Button || !c.IsEnabled() || !c.IsVisible()) continue;
    std::string text = c.GetText();
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    const bool dots = text.find("...") != std::string::npos && text.find("Cursor") == std::string::npos;
    if (dots || named.count({d.TemplateId(), id}) != 0) ids.push_back(id);
  }
  return ids;
}

std::vector<Field> FieldsOf(ui::Dialog& d) {
  std::vector<Field> fields;
  for (int id : d.ControlIds())
    if (Typeable(d, id)) fields.push_back({&d, id});
  for (ui::Dialog* page : d.Pages())
    for (int id : page->ControlIds())
      if (Typeable(*page, id)) fields.push_back({page, id});
  return fields;
}

std::vector<std::string> g_writeFaults;
void RecordWriteFault(const std::string& file, const std::string& what) {
  g_writeFaults.push_back(std::filesystem::path(file).filename().string() + ": " + what);
}

// Switches on what hides fields: every check box that is off, then every radio whose choice
// enables more fields (Free of the waiting time, a filter type), so that each field is reached.
void EnableFields(ui::Dialog& d) {
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      const ui::Control c = host->Item(id);
      if (c.Kind() == ui::ControlKind::Check && c.IsEnabled() && c.IsVisible() && c.GetCheck() == 0)
        host->ClickButton(id);
    }
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      const ui::Control c = host->Item(id);
      if (c.Kind() != ui::ControlKind::Radio || !c.IsEnabled() || !c.IsVisible() || c.GetCheck() != 0) continue;
      const std::size_t before = FieldsOf(d).size();
      std::vector<int> checked;
      for (int other : host->ControlIds())
        if (host->Item(other).Kind() == ui::ControlKind::Radio && host->Item(other).GetCheck() != 0)
          checked.push_back(other);
      host->ClickButton(id);
      if (FieldsOf(d).size() > before) continue;
      // No more fields: the radio that was chosen is chosen again.
      for (int other : checked)
        if (host->Item(other).GetCheck() == 0) host->ClickButton(other);
    }
}

// The settings the program starts with: none (its defaults), the human sample's settings file,
// or its animal preset (Tool > the animal setting only).
enum class SweepSettings { Default, HumanSample, AnimalPreset };

class HostileFields : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A path typed into a dialog lands in the test's own folder.
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) cwd_ = cwd;
    ASSERT_EQ(chdir(folder_->Path().c_str()), 0);
    if (settings_ == Settings::HumanSample) {
      std::string error;
      ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    }
    ASSERT_TRUE(Start());
    if (settings_ == Settings::Default) {
      EpochSeconds = 30;
      PageSeconds = 30;
    }
    if (settings_ == Settings::AnimalPreset) {
      testhooks::AnswerMessageBox(ui::IDOK);
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdAnimalSettingOnly));
      ASSERT_EQ(AnimalOnlyMode, 1);
    }
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    ASSERT_EQ(DocumentLoaded, 1);
    testhooks::Reset();
    g_writeFaults.clear();
    SetWriteFaultHandler(RecordWriteFault);
  }
  void TearDown() override {
    SetWriteFaultHandler(nullptr);
    if (app_ && DocumentLoaded != 0) {
      testhooks::HoldKey(sys::VirtualKey::Control, true);
      Doc().OnNewDocument();
      testhooks::ReleaseHeldKeys();
    }
    AnimalOnlyMode = 0;
    AppTest::TearDown();
    if (!cwd_.empty()) {
      EXPECT_EQ(chdir(cwd_.c_str()), 0);
    }
  }

  // What the sweep does with each dialog it reaches (`where` names the way to it); true when the
  // dialog took something and the command is to be run again.
  virtual bool Visit(ui::Dialog& d, const std::string& where) { return Hostile(d, where); }
  // Run before and after each run of a command (its dialogs closed).
  virtual void BeforeRun() {}
  virtual void AfterRun(const std::string& /*where*/) {}
  // Run on a dialog as one of its controls is clicked, and again when it stays after the dialogs
  // the click opened have closed.
  virtual void OpeningFrom(ui::Dialog& /*parent*/) {}
  virtual void BackFromOpened(ui::Dialog& /*parent*/) {}

  // Gives the dialog's fields their hostile texts from the cursor on; returns true when the
  // dialog took one (it has ended), false when every field refused every text (it is then
  // cancelled).
  bool Hostile(ui::Dialog& d, const std::string& where) {
    Progress& p = progress_[where];
    reachedTemplates_.insert(d.TemplateId());
    for (ui::Dialog* page : d.Pages()) reachedTemplates_.insert(page->TemplateId());
    SelectFirstRows(d);
    EnableFields(d);
    if (d.IsEnded()) return false;
    std::vector<Field> fields = FieldsOf(d);
    p.fields = std::max(p.fields, fields.size());
    if (!d.HasControl(ui::IDOK)) {
      p.noOk = true;
      return false;
    }
    // A modal dialog run by the script does not show; a window of its own is hidden as it ends.
    const bool shown = d.IsWindowVisible();
    if (p.field == 0 && p.value == 0 && !QuietButtonsStoreNothing(d, fields, where)) {
      p.done = true;
      return true;
    }
    for (; p.field < fields.size(); ++p.field, p.value = 0) {
      const Field f = fields[p.field];
      const std::string was = f.host->GetDlgItemText(f.id);
      kinds_[where + " " + std::to_string(f.host->TemplateId()) + ":" + std::to_string(f.id)] = KindOf(*f.host, f.id);
      for (; p.value < kHostileCount; ++p.value) {
        // A field of digits only keeps what its keys allow ("5" of "-5"): that is what is given.
        TypeOver(*f.host, f.id, kHostileTexts[p.value]);
        const std::string text = f.host->GetDlgItemText(f.id);
        const bool takes = DeclarationTakes(*f.host, f.id, text);
        // A text the declaration refuses is refused by every button that acts, before it acts,
        // and stays as typed.
        // (The controls of a dialog that has ended go with the deletions the loop runs.)
        if (!takes) testhooks::ProcessMessages();
        if (!takes)
          for (const auto& [host, button] : ActingButtons(d)) {
            const std::size_t before = testhooks::ShownMessageBoxes().size();
            testhooks::ClickControl(*host, button);
            ++pressed_;
            if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
              ADD_FAILURE() << where << " button " << button << " acted on \"" << text << "\" in field " << f.id;
              ++p.value;
              return true;
            }
            if (testhooks::ShownMessageBoxes().size() == before)
              ADD_FAILURE() << where << " button " << button << " of " << host->TemplateId() << " took \"" << text
                            << "\" in field " << f.id << " without a word";
            if (f.host->HasControl(f.id) && f.host->GetDlgItemText(f.id) != text)
              ADD_FAILURE() << where << " field " << f.id << " was rewritten from \"" << text << "\" to \""
                            << f.host->GetDlgItemText(f.id) << "\"";
            if (!f.host->HasControl(f.id)) break;
          }
        // A button its template declares to store nothing stores nothing, whatever the field holds.
        if (!takes)
          for (const auto& [host, button] : ActingButtons(d, true)) {
            const std::vector<std::uint8_t> image = SettingsImage();
            testhooks::ClickControl(*host, button);
            testhooks::ProcessMessages();
            ++pressed_;
            if (SettingsImage() != image || !g_writeFaults.empty())
              ADD_FAILURE() << where << " button " << button << " of " << host->TemplateId()
                            << ", declared to store nothing, stored \"" << text << "\" of field " << f.id;
            g_writeFaults.clear();
            if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
              ADD_FAILURE() << where << " button " << button << ", declared to store nothing, closed the dialog";
              ++p.value;
              return true;
            }
            if (!f.host->HasControl(f.id)) break;
          }
        const std::size_t boxes = testhooks::ShownMessageBoxes().size();
        testhooks::ClickControl(d, ui::IDOK);
        ++typed_;
        if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
          if (!takes) ADD_FAILURE() << where << " field " << f.id << " took \"" << text << "\"";
          ++p.value;
          return true;
        }
        if (testhooks::ShownMessageBoxes().size() == boxes)
          ADD_FAILURE() << where << " field " << f.id << " refused \"" << text << "\" without a word";
        // Fields may have been refilled by the refusal: look them up again.
        fields = FieldsOf(d);
        if (p.field >= fields.size() || fields[p.field].id != f.id) break;
      }
      if (p.field < fields.size() && fields[p.field].id == f.id) f.host->SetDlgItemText(f.id, was);
    }
    p.done = true;
    return false;
  }

  // Each button the dialog's templates declare to store nothing, pressed with every number field
  // holding a value its kind takes (from the kinds' table, not the declarations), leaves the
  // settings as they were. False when the button closed the dialog.
  bool QuietButtonsStoreNothing(ui::Dialog& d, const std::vector<Field>& fields, const std::string& where) {
    const auto rows = valuekinds::RowsByField();
    for (const auto& [host, button] : ActingButtons(d, true)) {
      std::vector<std::string> was;
      for (const Field& f : fields) {
        was.push_back(f.host->GetDlgItemText(f.id));
        const auto row = rows.find({f.host->TemplateId(), f.id});
        if (row == rows.end()) continue;
        const valuekinds::Kind& k = *row->second->kind;
        const double v = k.whole ? std::floor((k.low + k.high) / 2) : (k.low + k.high) / 2;
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", v);
        TypeOver(*f.host, f.id, text);
      }
      const std::vector<std::uint8_t> image = SettingsImage();
      testhooks::ClickControl(*host, button);
      ++pressed_;
      if (d.IsEnded()) {
        ADD_FAILURE() << where << " button " << button << ", declared to store nothing, closed the dialog";
        return false;
      }
      testhooks::ProcessMessages();
      if (SettingsImage() != image || !g_writeFaults.empty())
        ADD_FAILURE() << where << " button " << button << " of " << host->TemplateId()
                      << ", declared to store nothing, stored what the fields held";
      g_writeFaults.clear();
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].host->HasControl(fields[i].id)) fields[i].host->SetDlgItemText(fields[i].id, was[i]);
    }
    return true;
  }

  // The settings file as the program writes it now.
  std::vector<std::uint8_t> SettingsImage() {
    Frame().WriteResumeFile();
    const auto file = sys::ReadWholeFile(ResumeFile::Path());
    return file ? std::vector<std::uint8_t>(file->begin(), file->end()) : std::vector<std::uint8_t>{};
  }

  // The settings file written and read back: not damaged, nothing kept out by the writer, and
  // written again the same.
  void CheckSettings(const std::string& after) {
    SCOPED_TRACE(after);
    ASSERT_NE(Frame().WriteResumeFile(), 0);
    auto file = sys::ReadWholeFile(ResumeFile::Path());
    ASSERT_TRUE(file.has_value());
    const std::vector<std::uint8_t> first(file->begin(), file->end());
    bool globalDamaged = false, documentDamaged = false;
    ASSERT_EQ(ResumeFile::ReadGlobalFrom(first, &globalDamaged), 1);
    AnalysisParamBlocks blocks = Doc().Params;
    auto channels = Doc().ChInfo;
    ASSERT_EQ(ResumeFile::ReadDocumentFrom(first, blocks, channels, &documentDamaged), 1);
    EXPECT_FALSE(globalDamaged) << "the settings record reads back as damaged";
    EXPECT_FALSE(documentDamaged) << "the analysis settings read back as damaged";
    const std::vector<std::uint8_t> again = ResumeFile::BuildImage(blocks, channels);
    const auto diff = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
    EXPECT_TRUE(diff.first == first.end()) << "reading changed the byte at " << (diff.first - first.begin());
    for (const std::string& fault : g_writeFaults) ADD_FAILURE() << "the writer kept out " << fault;
    g_writeFaults.clear();
  }

  // Every command of the frame's menus; each dialog it opens (modal, or a window of its own
  // left open) is swept until all of its fields took every text.
  int SweepFrame(ui::Frame& frame, const std::string& name) {
    int chosen = 0;
    for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(frame)) {
      if (LeftOutCommand(c.id)) continue;
      if (SweepCommand(name + " > " + c.text, frame, [&] { return testhooks::ChooseMenuCommand(frame, c.path, c.id); }))
        ++chosen;
    }
    return chosen;
  }

  // Every command of a context menu, opened by `open` where the user opens it (`prepare` runs
  // before each opening), swept as the commands of a menu bar are.
  int SweepContextMenu(ui::Frame& frame, const std::string& name, const std::function<void()>& open,
                       const std::function<void()>& prepare = {}) {
    testhooks::ClickPopupMenus(true);
    if (prepare) prepare();
    const std::size_t shownBefore = testhooks::PopupMenuChoices().size();
    testhooks::AnswerPopupMenu(0);
    open();
    int chosen = 0;
    if (testhooks::PopupMenuChoices().size() == shownBefore) {
      ADD_FAILURE() << "the " << name << " menu did not open";
    } else {
      const std::vector<std::uint32_t> offered = testhooks::LastPopupMenuCommands();
      for (std::uint32_t id : offered) {
        if (LeftOutCommand(id)) continue;
        if (SweepCommand(name + " > " + std::to_string(id), frame, [&] {
              if (prepare) prepare();
              const std::size_t before = testhooks::PopupMenuChoices().size();
              testhooks::AnswerPopupMenu(id);
              open();
              return testhooks::PopupMenuChoices().size() > before && testhooks::PopupMenuChoices().back() == id;
            }))
          ++chosen;
      }
    }
    testhooks::ClickPopupMenus(false);
    return chosen;
  }

  // Runs a command (`start`) again and again while the dialogs it opens take one of the texts;
  // false when it could not be chosen.
  bool SweepCommand(const std::string& where, ui::Frame& frame, const std::function<bool()>& start) {
    bool started = false;
    for (int run = 0; run < 200; ++run) {
      bool took = false, opened = false;
      std::function<void(ui::Dialog&)> every = [&](ui::Dialog& d) {
        opened = true;
        testhooks::RunModalLoopTurn();
        const std::string key = where + " [" + std::to_string(d.TemplateId()) + "]";
        if (!progress_[key].done) took = Visit(d, key) || took;
        // The dialogs its buttons and the rows of its lists open, each swept in its turn (the
        // script serves them too).
        if (!d.IsEnded() && depth_ < 3) {
          ++depth_;
          took = SweepOpenedFrom(d, every, where) || took;
          --depth_;
        }
        if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
      };
      BeforeRun();
      testhooks::ScriptEveryDialog(every);
      const std::vector<ui::Window*> before = testhooks::VisibleWindows();
      if (!start()) break;
      started = true;
      testhooks::ProcessMessages();
      // Windows of their own that the command left open: their dialogs are swept as well. (What
      // one window's buttons did may have ended another: a batch opens its recording anew.)
      const auto stillShown = [](ui::Window* w) {
        const std::vector<ui::Window*> now = testhooks::VisibleWindows();
        return std::find(now.begin(), now.end(), w) != now.end();
      };
      for (ui::Window* w : testhooks::VisibleWindows()) {
        if (!stillShown(w)) continue;
        if (w == &frame || dynamic_cast<ui::DockFrame*>(w) != nullptr) continue;
        if (std::find(before.begin(), before.end(), w) != before.end()) continue;
        auto* d = dynamic_cast<ui::Dialog*>(w);
        if (d != nullptr) {
          opened = true;
          const std::string key = where + " [" + std::to_string(d->TemplateId()) + "]";
          if (!progress_[key].done) took = Visit(*d, key) || took;
          // (A window of its own may be gone with what its buttons did.)
          const std::vector<ui::Window*> still = testhooks::VisibleWindows();
          if (std::find(still.begin(), still.end(), w) == still.end()) continue;
          if (d->IsWindowVisible()) took = SweepOpenedFrom(*d, every, where) || took;
        }
      }
      for (ui::Window* w : testhooks::VisibleWindows())
        if (stillShown(w) && w != &frame && dynamic_cast<ui::DockFrame*>(w) == nullptr &&
            std::find(before.begin(), before.end(), w) == before.end())
          testhooks::CloseByTitleBar(*w);
      testhooks::ProcessMessages();
      testhooks::ScriptEveryDialog(nullptr);
      AfterRun(where);
      if (took) CheckSettings(where);
      if (!took || !opened) break;
    }
    return started;
  }

  // The dialogs a dialog's buttons open, then those the rows of its lists open (chosen, then
  // double-clicked), while the dialog stays.
  bool SweepOpenedFrom(ui::Dialog& d, std::function<void(ui::Dialog&)>& every, const std::string& where) {
    bool took = false;
    // A modal dialog lives while its script runs; a window of its own may be gone once closed.
    const bool modal = d.IsModal();
    const auto stays = [&d, modal] {
      if (modal) return !d.IsEnded();
      const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
      return std::find(shown.begin(), shown.end(), &d) != shown.end() && !d.IsEnded();
    };
    for (int button : OpeningButtons(d)) {
      if (!stays()) return took;
      testhooks::ScriptEveryDialog(every);
      took = ClickAndSweepOpenedFrom(d, [&] { testhooks::ClickControl(d, button); }, where, every) || took;
    }
    // (A window without OK runs what it shows, a screening: its choices are left as they are.)
    if (!d.HasControl(ui::IDOK)) return took;
    const std::size_t lists = ListsOf(d).size();
    for (std::size_t l = 0; l < lists && stays(); ++l)
      for (int row : RowsWalked(ListsOf(d), l)) {
        if (!stays()) break;
        const std::vector<Field> now = ListsOf(d);
        if (l >= now.size()) break;
        testhooks::ScriptEveryDialog(every);
        took = ClickAndSweepOpenedFrom(d, [&] { ChooseAndOpenRow(now[l], row); }, where, every) || took;
      }
    // What a choice of a drop-down list opens ("Free" of a length, a filter of one's own), the
    // choice put back after.
    const std::size_t combos = CombosOf(d).size();
    for (std::size_t k = 0; k < combos && stays(); ++k) {
      if (k >= CombosOf(d).size()) break;
      const Field first = CombosOf(d)[k];
      const int was = first.host->Item(first.id).GetCurSel();
      std::vector<int> rows = RowsWalked(CombosOf(d), k);
      if (was >= 0) rows.push_back(was);
      for (int row : rows) {
        if (!stays()) break;
        const std::vector<Field> now = CombosOf(d);
        if (k >= now.size() || now[k].id != first.id) break;
        testhooks::ScriptEveryDialog(every);
        took = ClickAndSweepOpenedFrom(d, [&] { ChooseComboRow(now[k], row); }, where, every) || took;
      }
    }
    // The buttons a mode enables (a radio's choice), the mode put back after.
    const auto hosts = [&d] {
      std::vector<ui::Dialog*> all = {&d};
      for (ui::Dialog* page : d.Pages()) all.push_back(page);
      return all;
    };
    std::vector<std::pair<std::size_t, int>> radios;
    for (std::size_t h = 0; h < hosts().size(); ++h)
      for (int id : hosts()[h]->ControlIds()) radios.emplace_back(h, id);
    for (const auto& [h, id] : radios) {
      if (!stays() || h >= hosts().size()) return took;
      ui::Dialog* host = hosts()[h];
      if (!host->HasControl(id)) continue;
      const ui::Control c = host->Item(id);
      if (c.Kind() != ui::ControlKind::Radio || !c.IsEnabled() || !c.IsVisible() || c.GetCheck() != 0) continue;
      const std::vector<int> before = OpeningButtons(*host);
      std::vector<int> checked;
      for (int other : host->ControlIds())
        if (host->Item(other).Kind() == ui::ControlKind::Radio && host->Item(other).GetCheck() != 0)
          checked.push_back(other);
      host->ClickButton(id);
      for (int button : OpeningButtons(*host)) {
        if (!stays() || h >= hosts().size() || hosts()[h] != host) return took;
        if (std::find(before.begin(), before.end(), button) != before.end()) continue;
        testhooks::ScriptEveryDialog(every);
        took = ClickAndSweepOpenedFrom(d, [&] { testhooks::ClickControl(*host, button); }, where, every) || took;
      }
      if (!stays() || h >= hosts().size() || hosts()[h] != host) return took;
      for (int other : checked)
        if (host->Item(other).GetCheck() == 0) host->ClickButton(other);
    }
    return took;
  }

  // The rows of the k-th list walked: the first ones and the last (where "Free" stands).
  static std::vector<int> RowsWalked(const std::vector<Field>& lists, std::size_t k) {
    std::vector<int> rows;
    if (k >= lists.size()) return rows;
    const int count = lists[k].host->Item(lists[k].id).GetCount();
    for (int r = 0; r < std::min(count, kRowsWalked); ++r) rows.push_back(r);
    if (count > kRowsWalked) rows.push_back(count - 1);
    return rows;
  }

  // The same from a dialog `parent`, which is handed to BackFromOpened when it stays.
  bool ClickAndSweepOpenedFrom(ui::Dialog& parent, const std::function<void()>& click, const std::string& where,
                               std::function<void(ui::Dialog&)>& every) {
    // (A window of its own may be gone with what the click did; a modal dialog lives while its
    // script runs.)
    const bool modal = parent.IsModal();
    OpeningFrom(parent);
    const bool took = ClickAndSweepOpened(click, where, every);
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    if (modal ? !parent.IsEnded() : std::find(shown.begin(), shown.end(), &parent) != shown.end() && !parent.IsEnded())
      BackFromOpened(parent);
    return took;
  }

  // Clicks a button of a dialog (or chooses a row); the windows of their own it leaves open are
  // swept and closed.
  bool ClickAndSweepOpened(const std::function<void()>& click, const std::string& where,
                           std::function<void(ui::Dialog&)>& every) {
    const std::vector<ui::Window*> before = testhooks::VisibleWindows();
    click();
    testhooks::ProcessMessages();
    bool took = false;
    for (ui::Window* w : testhooks::VisibleWindows()) {
      if (std::find(before.begin(), before.end(), w) != before.end()) continue;
      if (auto* opened = dynamic_cast<ui::Dialog*>(w)) {
        const std::string key = where + " [" + std::to_string(opened->TemplateId()) + "]";
        if (!progress_[key].done) took = Visit(*opened, key) || took;
        // And what it opens in turn.
        const std::vector<ui::Window*> now = testhooks::VisibleWindows();
        if (depth_ < 3 && std::find(now.begin(), now.end(), w) != now.end() && opened->IsWindowVisible()) {
          ++depth_;
          took = SweepOpenedFrom(*opened, every, where) || took;
          --depth_;
        }
      }
    }
    for (ui::Window* w : testhooks::VisibleWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) testhooks::CloseByTitleBar(*w);
    testhooks::ProcessMessages();
    return took;
  }

  // The context menus: a wave row's, the page spectrum's, a trend graph's and the hypnogram's,
  // each opened by a right click on the middle of its place.
  int SweepContextMenus() {
    CMainFrame& f = Frame();
    const auto rawRow = [&f]() -> LyrRawFrame* {
      for (int r = 0; r < LyrRawDummyView::kRows; ++r)
        if (LyrRawFrame* frame = f.RawView()->Row(r); frame != nullptr && frame->IsWindowVisible()) return frame;
      return nullptr;
    };
    const auto rightClick = [](ui::Window* w) {
      if (w == nullptr || !w->IsWindowVisible()) return;
      const ui::Rect c = w->GetClientRect();
      testhooks::RightClick(*w, ui::Point{c.Width() / 2, c.Height() / 2});
    };
    const auto row = [&] { rightClick(rawRow() != nullptr ? rawRow()->AreaView() : nullptr); };
    // A zoom armed by the trend window's menu takes the next right click instead of a menu.
    TrendZoomState = 0;
    int chosen = SweepContextMenu(f, "wave row", row);
    chosen += SweepContextMenu(
        f, "page spectrum", [&] { rightClick(rawRow() != nullptr ? rawRow()->FftView() : nullptr); },
        [&] {
          // Shown as the user shows it: "Show PageFFT" of the wave row's menu.
          if (DividedFftMode != 0) return;
          Doc().Params.fftPageChannels.channels[0] = 0;
          testhooks::ClickPopupMenus(true);
          testhooks::AnswerPopupMenu(kShowPageFft);
          row();
        });
    if (LyrTrendDummyView* trend = f.TrendView()) {
      TrendZoomState = 0;
      chosen += SweepContextMenu(f, "trend graph", [&] { rightClick(trend->TrendArea.GraphView(0)); });
      TrendZoomState = 0;
      chosen += SweepContextMenu(f, "hypnogram", [&] { rightClick(trend->StageArea.LineView(0)); });
    }
    return chosen;
  }

  void Report(int commands) {
    std::size_t dialogs = 0, fields = 0;
    for (const auto& [where, p] : progress_) {
      if (p.noOk) {
        std::cout << "left out (no OK button): " << where << "\n";
        continue;
      }
      ++dialogs;
      fields += p.fields;
      std::cout << "swept: " << where << ", " << p.fields << " fields\n";
    }
    std::map<std::string, int> byKind;
    for (const auto& [field, kind] : kinds_) ++byKind[kind];
    std::cout << commands << " commands, " << dialogs << " dialogs, " << fields << " fields reached (";
    for (const char* kind : {"edit", "typed drop-down", "time panel field"})
      std::cout << (std::string(kind) == "edit" ? "" : ", ") << byKind[kind] << " " << kind << "s";
    std::cout << "), " << typed_ << " texts given, " << pressed_ << " other buttons pressed\n";
    // Every kind of typeable control of the dialogs is reached.
    for (const char* kind : {"edit", "typed drop-down", "time panel field"})
      EXPECT_GT(byKind[kind], 0) << "no " << kind << " was typed into";
    // Every template with a number field is reached, from a menu or from a button of a dialog.
    std::set<int> withNumbers;
    for (const DeclaredField& f : DeclaredFields()) {
      if (f.kind != DeclaredField::Kind::Number) continue;
      // (Fields the template makes read-only are never typed into.)
      const auto tmpl = res::LoadDialogResource(static_cast<std::uint32_t>(f.templateId), 1033);
      bool typeable = tmpl.has_value();
      std::function<void(const std::vector<res::DialogNode>&)> find = [&](const std::vector<res::DialogNode>& nodes) {
        for (const res::DialogNode& n : nodes) {
          if (n.id == f.id && (n.kind == "edit" || n.kind == "combo") && n.HasStyle("readonly")) typeable = false;
          find(n.children);
        }
      };
      if (tmpl) find(tmpl->nodes);
      if (typeable) withNumbers.insert(f.templateId);
    }
    const std::set<int> otherEdition = OtherEditionTemplates();
    std::cout << "templates of the other edition only:";
    for (int id : otherEdition) std::cout << " " << id;
    std::cout << "\n";
    for (int id : withNumbers)
      if (reachedTemplates_.count(id) == 0 && otherEdition.count(id) == 0 && kNotReachedHere.count(id) == 0)
        ADD_FAILURE() << "dialog template " << id << " was not reached";
    for (int id : kNotReachedHere)
      if (reachedTemplates_.count(id) != 0)
        ADD_FAILURE() << "dialog template " << id << " is reached now: take it off the list";
  }

  // The templates only the other edition's commands open, from the resources: the main menus of
  // the resources other than this program's, their popups whose commands no menu of this
  // edition offers, and the templates captioned as such a popup or as one of its items.
  static std::set<int> OtherEditionTemplates() {
    const auto plain = [](std::string text) {
      std::string out;
      for (char c : text.substr(0, text.find('\t')))
        if (c != '&') out += c;
      return out;
    };
    std::map<std::uint32_t, std::vector<res::MenuNode>> menus;
    for (std::string_view file : res::FilesUnder("en/menus/")) {
      const std::string name(file.substr(file.rfind('/') + 1));
      const auto id = static_cast<std::uint32_t>(std::stoul(name.substr(0, name.find('.'))));
      if (auto nodes = res::LoadMenuResource(id, 1033)) menus[id] = std::move(*nodes);
    }
    const auto& ours = menus.at(kMainMenu);
    std::set<std::uint32_t> offered;
    std::function<void(const std::vector<res::MenuNode>&, std::set<std::uint32_t>&)> commands =
        [&](const std::vector<res::MenuNode>& nodes, std::set<std::uint32_t>& out) {
          for (const res::MenuNode& n : nodes) {
            if (n.kind == res::MenuNode::Kind::Item) out.insert(n.id);
            commands(n.children, out);
          }
        };
    const auto isMainMenu = [&](const std::vector<res::MenuNode>& nodes) {
      return !nodes.empty() && nodes.front().kind == res::MenuNode::Kind::Popup &&
             nodes.front().text == ours.front().text;
    };
    for (const auto& [id, nodes] : menus)
      if (id == kMainMenu || !isMainMenu(nodes)) commands(nodes, offered);
    std::set<std::string> captions;
    for (const auto& [id, nodes] : menus) {
      if (id == kMainMenu || !isMainMenu(nodes)) continue;
      for (const res::MenuNode& popup : nodes) {
        std::set<std::uint32_t> own;
        commands(popup.children, own);
        if (own.empty() || std::any_of(own.begin(), own.end(), [&](std::uint32_t c) { return offered.count(c) != 0; }))
          continue;
        captions.insert(plain(popup.text));
        for (const res::MenuNode& item : popup.children)
          if (item.kind == res::MenuNode::Kind::Item) captions.insert(plain(item.text));
      }
    }
    std::set<int> templates;
    for (std::string_view file : res::FilesUnder("en/dialogs/")) {
      const std::string name(file.substr(file.rfind('/') + 1));
      const int id = std::stoi(name.substr(0, name.find('.')));
      const auto tmpl = res::LoadDialogResource(static_cast<std::uint32_t>(id), 1033);
      if (tmpl && !tmpl->caption.empty() && captions.count(plain(tmpl->caption)) != 0) templates.insert(id);
    }
    return templates;
  }

  using Settings = SweepSettings;
  Settings settings_ = Settings::Default;
  static constexpr std::uint32_t kCmdAnimalSettingOnly = 33165;

  struct Progress {
    std::size_t field = 0, value = 0, fields = 0;
    bool done = false, noOk = false;
  };
  std::string night_, cwd_;
  std::map<std::string, Progress> progress_;
  std::set<int> reachedTemplates_;
  int depth_ = 0;
  // Rows of each list chosen and double-clicked (a list's first rows stand for the others).
  static constexpr int kRowsWalked = 6;
  // "Show PageFFT" of a wave row's menu.
  static constexpr std::uint32_t kShowPageFft = 33171;
  std::size_t typed_ = 0, pressed_ = 0;
  // The kind of every field typed into, by dialog and id.
  std::map<std::string, std::string> kinds_;
  // Templates this sweep does not open yet (a pick on the wave page, a view's or a bar's own
  // button, a mode of a window that runs a screening): their fields are checked by the sweep over
  // every template (tests/stored_limits) until the sweep reaches them. The list may only shrink.
  inline static const std::set<int> kNotReachedHere = {143, 186, 190, 223, 259, 291, 296, 300, 487, 491, 492, 20298};
  // This program's main menu.
  static constexpr std::uint32_t kMainMenu = 128;
};


}  // namespace
