// The same sweep over every dialog the menus reach, two ways:
// - opened untouched, on the program's defaults, the human sample's settings file and the
//   animal preset: every number a field shows lies in the range of the kind of value it holds
//   (tests/support/value_kinds.h), and each button that acts, then OK, is pressed: none refuses;
// - with `abc` typed into every field the user can type into, each field left for the next as it
//   is typed (a field that stores as it loses the focus stores then), on the same three settings
//   files: Cancel, Escape (from the field) and the close box each leave every settings file byte
//   for byte as it was; `abc` in the fields that a mode chosen back greys again, over a value
//   they take, then OK: refused by name, or taken with every settings file as OK over that value
//   alone left it (a dialog's opener pressing its storing buttons after either, so that what it
//   keeps of the dialog is compared too); then leaving a field keeps its text as typed, and each
//   button that acts, and OK, refuses by the name of a field typed into, and the dialog stays.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/hostile_fields/dialog_sweep.h"
#include "tests/support/field_label.h"

namespace {

// A name as letters and digits only (a refusal may join a row's and a column's label with a
// comma, or put a panel's caption before its field's).
std::string Letters(const std::string& text) {
  std::string out;
  for (unsigned char c : text)
    if (c >= 0x80 || std::isalnum(c) != 0) out += static_cast<char>(c);
  return out;
}

// Whether a message is a refusal that names one of the typed fields: the words before its first
// ": " hold the field's label, as the template shows it beside the field.
bool NamesAFieldOf(const std::string& text, const std::vector<Field>& fields) {
  const std::size_t colon = text.find(": ");
  if (colon == std::string::npos || colon == 0) return false;
  const std::string named = Letters(text.substr(0, colon));
  for (const Field& f : fields)
    for (const std::string& label : {DeclaredFieldLabel(*f.host, f.id), f.host->FieldLabelOf(f.id)}) {
      const std::string own = Letters(testsupport::PlainLabel(label));
      if (!own.empty() && !named.empty() && (named.find(own) != std::string::npos || own.find(named) != std::string::npos))
        return true;
    }
  return false;
}

// The plain text of a button, as the steps name it.
std::string ButtonText(ui::Dialog& host, int id) {
  return testsupport::PlainLabel(host.Item(id).GetText()) + " (" + std::to_string(id) + ")";
}

// Every field of the dialog and its pages that the declarations name a number.
std::vector<Field> NumberFieldsOf(ui::Dialog& d) {
  std::vector<Field> fields;
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      const auto declared = FindDeclaredField(host->TemplateId(), id);
      const ui::Control c = host->Item(id);
      if (declared && declared->kind == DeclaredField::Kind::Number && c.IsVisible()) fields.push_back({host, id});
    }
  return fields;
}

class UntouchedDialogs : public HostileFields, public testing::WithParamInterface<SweepSettings> {
 protected:
  UntouchedDialogs() { settings_ = GetParam(); }

  // Each number the dialog shows lies in its kind's range; then each acting button from the
  // cursor on, OK last: none refuses. A button that closes the dialog has the command run again
  // for the next.
  bool Visit(ui::Dialog& d, const std::string& where) override {
    Progress& p = progress_[where];
    reachedTemplates_.insert(d.TemplateId());
    if (d.IsEnded()) return false;
    if (p.value == 0) CheckShownDefaults(d, where);
    if (!d.HasControl(ui::IDOK)) {
      p.noOk = p.done = true;
      return false;
    }
    const bool shown = d.IsWindowVisible();
    const std::vector<Field> fields = NumberFieldsOf(d);
    std::vector<std::pair<ui::Dialog*, int>> buttons = ActingButtons(d);
    buttons.emplace_back(&d, ui::IDOK);
    for (; p.value < buttons.size(); ++p.value) {
      auto [host, button] = buttons[p.value];
      if (!host->HasControl(button) || !host->Item(button).IsEnabled() || !host->Item(button).IsVisible()) continue;
      const std::string name = ButtonText(*host, button);
      const std::size_t before = testhooks::ShownMessageBoxes().size();
      const std::vector<ui::Window*> windows = testhooks::VisibleWindows();
      testhooks::ClickControl(*host, button);
      ++pressed_;
      const auto& boxes = testhooks::ShownMessageBoxes();
      for (std::size_t b = before; b < boxes.size(); ++b)
        if (NamesAFieldOf(boxes[b].text, fields))
          ADD_FAILURE() << where << ", opened untouched: " << name << " refused:\n" << boxes[b].text;
      const std::vector<ui::Window*> after = testhooks::VisibleWindows();
      const bool openedOne = std::any_of(after.begin(), after.end(), [&windows](ui::Window* w) {
        return std::find(windows.begin(), windows.end(), w) == windows.end();
      });
      if (d.IsEnded() || (shown && !d.IsWindowVisible() && !openedOne)) {
        ++p.value;
        if (p.value >= buttons.size()) p.done = true;
        return true;
      }
      // A window of its own the button opened (the dialog may hide while it is open) is taken
      // untouched in its turn, then closed.
      {
        testhooks::ProcessMessages();
        for (ui::Window* w : testhooks::VisibleWindows()) {
          if (std::find(windows.begin(), windows.end(), w) != windows.end()) continue;
          // (A window an earlier one closed may be gone.)
          const std::vector<ui::Window*> now = testhooks::VisibleWindows();
          if (std::find(now.begin(), now.end(), w) == now.end()) continue;
          if (auto* opened = dynamic_cast<ui::Dialog*>(w); opened != nullptr && depth_ < 3) {
            const std::string key = where + " [" + std::to_string(opened->TemplateId()) + "]";
            ++depth_;
            if (!progress_[key].done) Visit(*opened, key);
            --depth_;
          }
        }
        for (ui::Window* w : testhooks::VisibleWindows())
          if (std::find(windows.begin(), windows.end(), w) == windows.end()) testhooks::CloseByTitleBar(*w);
        testhooks::ProcessMessages();
      }
      // (A window of its own may be gone with what it opened.)
      const std::vector<ui::Window*> still = testhooks::VisibleWindows();
      if (shown && std::find(still.begin(), still.end(), &d) == still.end()) {
        ++p.value;
        if (p.value >= buttons.size()) p.done = true;
        return true;
      }
      if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
        ++p.value;
        if (p.value >= buttons.size()) p.done = true;
        return true;
      }
    }
    p.done = true;
    return false;
  }

  void CheckShownDefaults(ui::Dialog& d, const std::string& where) {
    const auto rows = valuekinds::RowsByField();
    for (const Field& f : NumberFieldsOf(d)) {
      const auto row = rows.find({f.host->TemplateId(), f.id});
      if (row == rows.end()) continue;
      ++defaults_;
      const std::string text = f.host->GetDlgItemText(f.id);
      if (text.empty()) continue;
      // A drop-down's own entries ("Auto", a named bound) are choices, not numbers.
      const ui::Control c = f.host->Item(f.id);
      bool entry = false;
      for (int i = 0; c.Kind() == ui::ControlKind::Combo && i < c.GetCount(); ++i) entry = entry || c.GetString(i) == text;
      if (entry) continue;
      double v = 0;
      const valuekinds::Kind& kind = *row->second->kind;
      if (!ui::ParseNumber(text, &v) || !valuekinds::Holds(kind, v))
        ADD_FAILURE() << where << ": field " << f.id << " of " << f.host->TemplateId() << " shows \"" << text
                      << "\", outside the range of its kind (" << kind.name << ", " << kind.low << " to " << kind.high
                      << ")";
    }
  }

  std::size_t defaults_ = 0;
};

TEST_P(UntouchedDialogs, TakeEachActingButtonWithoutARefusal) {
  CMainFrame& f = Frame();
  int commands = SweepFrame(f, "main");
  if (LyrWorkspaceFrame* workspace = f.WorkspaceView()->Frame()) commands += SweepFrame(*workspace, "workspace");
  if (LyrTrendFrame* trend = f.TrendView()->Frame()) commands += SweepFrame(*trend, "trend");
  std::size_t dialogs = 0;
  for (const auto& [where, p] : progress_) {
    dialogs += p.noOk ? 0 : 1;
    std::cout << (p.noOk ? "left out (no OK button): " : "opened untouched: ") << where << "\n";
  }
  std::cout << commands << " commands, " << dialogs << " dialogs opened untouched, " << defaults_
            << " number fields' defaults looked at, " << pressed_ << " buttons pressed\n";
  EXPECT_GT(dialogs, 40u);
  // The dialogs whose defaults the issue was found on are among them.
  for (int id : {328, 330, 331, 332}) EXPECT_TRUE(reachedTemplates_.count(id) != 0) << "template " << id << " not reached";
}

std::string SettingsName(const testing::TestParamInfo<SweepSettings>& info) {
  switch (info.param) {
    case SweepSettings::HumanSample: return "HumanSample";
    case SweepSettings::AnimalPreset: return "AnimalPreset";
    default: return "Defaults";
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, UntouchedDialogs,
                         testing::Values(SweepSettings::Default, SweepSettings::HumanSample,
                                         SweepSettings::AnimalPreset),
                         SettingsName);

// Every file beside the program (the settings file as the program writes it now, the
// multi-screening settings, the learning list, ...) by name, with its bytes.
std::map<std::string, std::string> SettingsFiles(CMainFrame& frame) {
  frame.WriteResumeFile();
  std::map<std::string, std::string> files;
  const std::filesystem::path folder = std::filesystem::path(ResumeFile::Path()).parent_path();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class TypedAbc : public HostileFields, public testing::WithParamInterface<SweepSettings> {
 protected:
  TypedAbc() { settings_ = GetParam(); }

  static constexpr const char* kClosers[] = {"Cancel", "Escape", "the close box"};

  // The check boxes and radios of a dialog and its pages with their states.
  struct Switch {
    ui::Dialog* host;
    int id;
    bool radio;
    int checked;
  };
  static std::vector<Switch> Switches(ui::Dialog& d) {
    std::vector<Switch> switches;
    std::vector<ui::Dialog*> hosts = {&d};
    for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
    for (ui::Dialog* host : hosts)
      for (int id : host->ControlIds()) {
        const ui::Control c = host->Item(id);
        if (c.Kind() == ui::ControlKind::Check || c.Kind() == ui::ControlKind::Radio)
          switches.push_back({host, id, c.Kind() == ui::ControlKind::Radio, c.GetCheck()});
      }
    return switches;
  }
  // Clicks the radios, then the check boxes, back to the states `was` holds (what EnableFields
  // switched on is switched off again, greying the fields it had enabled). The check boxes go
  // back last one first, so that one a former one enabled ("Notch" under "Filter") is switched
  // off while it can be.
  static void SwitchBack(const std::vector<Switch>& was) {
    for (bool radios : {true, false})
      for (auto s = was.rbegin(); s != was.rend(); ++s) {
        if (s->radio != radios || !s->host->HasControl(s->id)) continue;
        const ui::Control c = s->host->Item(s->id);
        if (c.GetCheck() == s->checked || (radios && s->checked == 0) || !c.IsEnabled()) continue;
        s->host->ClickButton(s->id);
      }
  }
  // The typeable fields of the dialog by template and id.
  static std::set<std::pair<int, int>> FieldKeys(ui::Dialog& d) {
    std::set<std::pair<int, int>> keys;
    for (const Field& f : FieldsOf(d)) keys.insert({f.host->TemplateId(), f.id});
    return keys;
  }

  // Types `abc` into the field, then moves the focus on as the user does to the next control: a
  // field that stores as it loses the focus stores then. The text the field holds after typing,
  // and after leaving it (empty when the field is gone).
  static std::pair<std::string, std::string> TypeAbcAndLeave(const Field& f) {
    TypeOver(*f.host, f.id, "abc");
    const std::string typed = f.host->GetDlgItemText(f.id);
    f.host->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(f.id), ui::EN_KILLFOCUS), 0);
    return {typed, f.host->HasControl(f.id) ? f.host->GetDlgItemText(f.id) : std::string()};
  }

  // Types a value the field's kind takes (the middle of its range) and leaves the field; nothing
  // for a field no kind names.
  static void GiveTakenValueAndLeave(const Field& f) {
    static const auto rows = valuekinds::RowsByField();
    const auto row = rows.find({f.host->TemplateId(), f.id});
    if (row == rows.end()) return;
    const valuekinds::Kind& k = *row->second->kind;
    const double v = k.whole ? std::floor((k.low + k.high) / 2) : (k.low + k.high) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    TypeOver(*f.host, f.id, text);
    f.host->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(f.id), ui::EN_KILLFOCUS), 0);
  }

  // Three runs close the dialog with `abc` in every typeable field (Cancel, Escape, close box);
  // the fourth presses each acting button and OK over `abc`, puts the fields back and leaves the
  // dialog to the sweep of what it opens.
  bool Visit(ui::Dialog& d, const std::string& where) override {
    Progress& p = progress_[where];
    reachedTemplates_.insert(d.TemplateId());
    if (d.IsEnded()) return false;
    if (!d.HasControl(ui::IDOK)) {
      p.noOk = p.done = true;
      return false;
    }
    const bool shown = d.IsWindowVisible();
    if (p.value < std::size(kClosers)) {
      const std::vector<Field> fields = FieldsOf(d);
      for (const Field& f : fields)
        if (!d.IsEnded() && f.host->HasControl(f.id)) TypeAbcAndLeave(f);
      typed_ += fields.size();
      const std::size_t closer = p.value++;
      if (d.IsEnded()) {
        ADD_FAILURE() << where << ": leaving a field closed the dialog";
        return true;
      }
      if (closer == 0 && !d.HasControl(ui::IDCANCEL)) return true;
      closedThisRun_.push_back(where + ", `abc` in " + std::to_string(fields.size()) + " fields, closed by " +
                               kClosers[closer]);
      if (closer == 0) {
        testhooks::ClickControl(d, ui::IDCANCEL);
      } else if (closer == 1) {
        if (!fields.empty())
          testhooks::SendToolkitKeyToControl(*fields.back().host, fields.back().id, ui::VK_ESCAPE);
        else
          testhooks::SendToolkitKey(d, ui::VK_ESCAPE);
      } else {
        testhooks::CloseByTitleBar(d);
      }
      if (!d.IsEnded() && !(shown && !d.IsWindowVisible())) testhooks::ProcessMessages();
      if (!d.IsEnded() && !(shown && !d.IsWindowVisible())) {
        ADD_FAILURE() << closedThisRun_.back() << ": it stayed open";
        testhooks::ClickControl(d, ui::IDCANCEL);
      }
      return true;
    }
    // Fields greyed again after they were typed into (a mode chosen back): OK takes nothing of
    // their `abc`. One run gives the fields that the switch back greys a value their kind takes
    // and takes OK with the modes switched there and back; the next gives them the same value,
    // then `abc`, leaves them, switches back and presses OK: refused by the name of such a field,
    // or taken with every settings file as the run before left it.
    if (p.value == std::size(kClosers)) {
      const std::vector<Switch> was = Switches(d);
      EnableFields(d);
      const std::set<std::pair<int, int>> typeable = FieldKeys(d);
      SwitchBack(was);
      std::vector<std::pair<int, int>>& greyed = greyed_[where];
      greyed.clear();
      const std::set<std::pair<int, int>> left = d.IsEnded() ? std::set<std::pair<int, int>>{} : FieldKeys(d);
      for (const auto& key : typeable)
        if (left.count(key) == 0) greyed.push_back(key);
      ++p.value;
      if (!greyed.empty() && !d.IsEnded()) {
        // The fields to be greyed again are given a value their kind takes first, so that what a
        // field held before differs from what `abc` read as a number would make of it.
        EnableFields(d);
        for (const Field& f : FieldsOf(d))
          if (std::count(greyed.begin(), greyed.end(), std::pair{f.host->TemplateId(), f.id}) != 0 && !d.IsEnded())
            GiveTakenValueAndLeave(f);
        SwitchBack(was);
        if (d.IsEnded()) return true;
        const std::size_t before = testhooks::ShownMessageBoxes().size();
        testhooks::ClickControl(d, ui::IDOK);
        if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
          baselineStep_ = true;
          takenFor_ = "untouched";
          return true;
        }
        // (Refused untouched: the sweep of untouched dialogs names it; nothing to compare.)
        if (testhooks::ShownMessageBoxes().size() > before) ++p.value;
        testhooks::ClickControl(d, ui::IDCANCEL);
        return true;
      }
      ++p.value;
    }
    if (p.value == std::size(kClosers) + 1) {
      ++p.value;
      const std::vector<Switch> was = Switches(d);
      EnableFields(d);
      std::vector<Field> fields;
      for (const Field& f : FieldsOf(d))
        if (std::count(greyed_[where].begin(), greyed_[where].end(), std::pair{f.host->TemplateId(), f.id}) != 0)
          fields.push_back(f);
      for (const Field& f : fields) {
        if (!d.IsEnded() && f.host->HasControl(f.id)) GiveTakenValueAndLeave(f);
        if (!d.IsEnded() && f.host->HasControl(f.id)) TypeAbcAndLeave(f);
      }
      typed_ += fields.size();
      SwitchBack(was);
      if (d.IsEnded()) return true;
      std::string step = where + ", `abc` in " + std::to_string(fields.size()) + " fields greyed again by the modes put back, OK";
      const std::size_t before = testhooks::ShownMessageBoxes().size();
      testhooks::ClickControl(d, ui::IDOK);
      ++pressed_;
      if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
        greyedTaken_.push_back(step);
        takenFor_ = step;
        return true;
      }
      const auto& boxes = testhooks::ShownMessageBoxes();
      if (boxes.size() == before)
        ADD_FAILURE() << step << ": neither taken nor refused";
      else if (!NamesAFieldOf(boxes[before].text, fields))
        ADD_FAILURE() << step << ": the refusal names no field typed into:\n" << boxes[before].text;
      closedThisRun_.push_back(step + ", refused, then Cancel");
      testhooks::ClickControl(d, ui::IDCANCEL);
      if (!d.IsEnded() && !(shown && !d.IsWindowVisible())) testhooks::ProcessMessages();
      return true;
    }
    p.done = true;
    acted_ = true;
    EnableFields(d);
    if (d.IsEnded()) return false;
    const std::vector<Field> fields = FieldsOf(d);
    std::vector<std::string> was;
    for (const Field& f : fields) {
      was.push_back(f.host->GetDlgItemText(f.id));
      if (d.IsEnded() || !f.host->HasControl(f.id)) continue;
      // Leaving the field keeps the text as typed, for the buttons to refuse by name.
      const auto [typed, left] = TypeAbcAndLeave(f);
      if (left != typed)
        ADD_FAILURE() << where << ": field " << f.id << " of " << f.host->TemplateId() << " holding \"" << typed
                      << "\" became \"" << left << "\" as it lost the focus";
    }
    typed_ += fields.size();
    if (d.IsEnded()) {
      ADD_FAILURE() << where << ": leaving a field closed the dialog";
      return true;
    }
    if (fields.empty()) return false;
    std::vector<std::pair<ui::Dialog*, int>> buttons = ActingButtons(d);
    buttons.emplace_back(&d, ui::IDOK);
    for (const auto& [host, button] : buttons) {
      if (!host->HasControl(button) || !host->Item(button).IsEnabled() || !host->Item(button).IsVisible()) continue;
      const std::string step = where + ", `abc` in " + std::to_string(fields.size()) + " fields, " + ButtonText(*host, button);
      const std::size_t before = testhooks::ShownMessageBoxes().size();
      testhooks::ClickControl(*host, button);
      ++pressed_;
      if (d.IsEnded() || (shown && !d.IsWindowVisible())) {
        ADD_FAILURE() << step << ": the dialog took it and closed";
        return true;
      }
      const auto& boxes = testhooks::ShownMessageBoxes();
      if (boxes.size() == before)
        ADD_FAILURE() << step << ": taken without a word";
      else if (!NamesAFieldOf(boxes[before].text, fields))
        ADD_FAILURE() << step << ": the refusal names no field typed into:\n" << boxes[before].text;
      testhooks::ProcessMessages();
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].host->HasControl(fields[i].id)) fields[i].host->SetDlgItemText(fields[i].id, was[i]);
    return false;
  }

  // A dialog that took OK (untouched, or over `abc` in greyed fields) may have written into the
  // record of the dialog that opened it, which keeps it only through its own storing buttons
  // (Apply; the multi-screening window's record is saved as it closes): those buttons are pressed
  // the same way after either, so the files compared hold what the opener kept.
  void OpeningFrom(ui::Dialog& /*parent*/) override { takenFor_.clear(); }
  void BackFromOpened(ui::Dialog& parent) override {
    if (takenFor_.empty()) return;
    const std::string step = takenFor_;
    takenFor_.clear();
    std::vector<ui::Dialog*> hosts = {&parent};
    for (ui::Dialog* page : parent.Pages()) hosts.push_back(page);
    for (ui::Dialog* host : hosts)
      for (int button : DeclaredStoringButtons(host->TemplateId())) {
        if (parent.IsEnded() || !host->HasControl(button)) return;
        if (!host->Item(button).IsEnabled() || !host->Item(button).IsVisible()) continue;
        if (step != "untouched")
          greyedTaken_.push_back("then " + ButtonText(*host, button) + " of " + std::to_string(host->TemplateId()));
        testhooks::ClickControl(*host, button);
        testhooks::ProcessMessages();
        ++pressed_;
        ++storedByOpener_;
      }
  }

  void BeforeRun() override {
    closedThisRun_.clear();
    greyedTaken_.clear();
    takenFor_.clear();
    acted_ = baselineStep_ = false;
    before_ = SettingsFiles(Frame());
  }
  // A run whose dialogs were only closed leaves every settings file as it was; one that took
  // `abc` in greyed fields leaves them as the run before, which took the same untouched, left
  // them.
  void AfterRun(const std::string& where) override {
    const bool took = baselineStep_ || !greyedTaken_.empty();
    const bool againstBaseline = !greyedTaken_.empty() && !acted_ && baselineWhere_ == where;
    baselineWhere_.clear();
    if (baselineStep_ && !acted_) {
      baselineWhere_ = where;
      baseline_ = SettingsFiles(Frame());
    }
    if (againstBaseline) {
      ++comparedGreyed_;
      Compare(where, baseline_, greyedTaken_);
    }
    if (closedThisRun_.empty() || acted_ || took) return;
    ++compared_;
    Compare(where, before_, closedThisRun_);
  }

  // Every settings file as `before` holds it (a file written for the first time, as the
  // multi-screening settings at its Close, has no bytes to keep), else a failure naming the steps.
  void Compare(const std::string& where, const std::map<std::string, std::string>& before,
               const std::vector<std::string>& steps) {
    const auto after = SettingsFiles(Frame());
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      if (now != after.end() && now->second == bytes) continue;
      std::size_t at = 0;
      if (now != after.end())
        while (at < bytes.size() && at < now->second.size() && bytes[at] == now->second[at]) ++at;
      if (const char* dump = std::getenv("QLM_DUMP_DIFF")) {
        const std::string stem = std::string(dump) + "/" + std::to_string(compared_ + comparedGreyed_);
        std::ofstream(stem + ".before", std::ios::binary) << bytes;
        if (now != after.end()) std::ofstream(stem + ".after", std::ios::binary) << now->second;
      }
      std::string list;
      for (const std::string& s : steps) list += "\n  " + s;
      ADD_FAILURE() << where << ": " << name << (now == after.end() ? " is gone" : " changed (from byte " + std::to_string(at) + ")")
                    << " after" << list;
    }
  }

  std::vector<std::string> closedThisRun_;
  bool acted_ = false;
  std::size_t compared_ = 0;
  std::map<std::string, std::string> before_;
  // Per dialog, the fields that putting its modes back greys (template, id).
  std::map<std::string, std::vector<std::pair<int, int>>> greyed_;
  // This run took OK untouched (its files are the next run's baseline), or took `abc` in greyed
  // fields (the steps).
  bool baselineStep_ = false;
  std::vector<std::string> greyedTaken_;
  std::string baselineWhere_;
  std::map<std::string, std::string> baseline_;
  std::size_t comparedGreyed_ = 0;
  // The step a dialog just took OK by, for its opener to store after it; the opener's storing
  // buttons pressed so.
  std::string takenFor_;
  std::size_t storedByOpener_ = 0;
};

TEST_P(TypedAbc, ClosingKeepsEverySettingsFileAndEachActingButtonRefusesByName) {
  CMainFrame& f = Frame();
  int commands = SweepFrame(f, "main");
  if (LyrWorkspaceFrame* workspace = f.WorkspaceView()->Frame()) commands += SweepFrame(*workspace, "workspace");
  if (LyrTrendFrame* trend = f.TrendView()->Frame()) commands += SweepFrame(*trend, "trend");
  std::size_t dialogs = 0;
  for (const auto& [where, p] : progress_) dialogs += p.noOk ? 0 : 1;
  std::size_t withGreyed = 0;
  for (const auto& [where, greyed] : greyed_) {
    if (greyed.empty()) continue;
    ++withGreyed;
    std::cout << "fields greyed again: " << where << ", " << greyed.size() << "\n";
  }
  std::cout << commands << " commands, " << dialogs << " dialogs, " << typed_ << " fields given `abc`, " << compared_
            << " runs compared byte for byte, " << withGreyed << " dialogs with fields greyed again, " << comparedGreyed_
            << " runs taking them compared with the run before, " << storedByOpener_
            << " storing buttons pressed by a dialog's opener after it took OK, " << pressed_ << " buttons pressed\n";
  EXPECT_GT(dialogs, 40u);
  EXPECT_GT(compared_, 100u);
  EXPECT_GT(comparedGreyed_, 3u);
  EXPECT_GT(storedByOpener_, 0u);
  for (int id : {327, 328, 330, 331, 332}) EXPECT_TRUE(reachedTemplates_.count(id) != 0) << "template " << id << " not reached";
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, TypedAbc,
                         testing::Values(SweepSettings::Default, SweepSettings::HumanSample,
                                         SweepSettings::AnimalPreset),
                         SettingsName);

}  // namespace
