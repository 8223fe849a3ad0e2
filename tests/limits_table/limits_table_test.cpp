// The limit of every number field of every dialog template, written apart from the declarations
// the program checks with (tests/support/value_kinds.h): each field is listed under the kind of
// value it holds, and the kind alone gives the range the user is told it takes. A declaration
// with another limit (wider, narrower, whole where it should not be) fails, because the texts
// typed here come from the kinds: the ends are taken, a step beyond either end is refused, and
// each hostile text is refused where the kind's range does not hold it, at OK and at each storing
// button, by a message that names the field and states the kind's range.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "tests/support/field_label.h"
#include "tests/support/value_kinds.h"
#include "app/document/dialog_fields.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

namespace limits_table {

using valuekinds::Kind;
using valuekinds::Row;
using valuekinds::Rows;

std::string Plain(std::string label) { return testsupport::PlainLabel(std::move(label)); }

std::string Text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The range as the user is told it, from the row.
std::string RangeText(const Row& row, res::Language lang) {
  const auto number = [&row](double v) {
    if (row.kind->whole) return Text(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  const std::string low = number(row.kind->low), high = number(row.kind->high);
  if (lang == res::Language::Japanese)
    return row.kind->lowOpen ? low + " より大きく " + high + " 以下" : low + " から " + high + " まで";
  if (row.kind->lowOpen) return "Enter a number above " + low + " and up to " + high + ".";
  return std::string(row.kind->whole ? "Enter a whole number from " : "Enter a number from ") + low + " to " + high +
         ".";
}

bool RowHolds(const Row& row, double v) {
  if (!std::isfinite(v) || v > row.kind->high) return false;
  if (row.kind->lowOpen ? !(v > row.kind->low) : v < row.kind->low) return false;
  return !row.kind->whole || v == std::trunc(v);
}

// What is typed into a field of the row, and whether the row's range takes it: the ends, a step
// beyond each, a half where the value is whole, and the hostile texts whose fate depends on the
// range (the texts refused whatever the range, "1e999", "nan", "5000abc", 300 digits, are swept
// over every field by dialog_templates_test; "abc" stays to see the range in that message). In
// the second language only the messages are looked at: one number beyond the range, one text.
std::vector<std::pair<std::string, bool>> Probes(const Row& row, res::Language lang) {
  std::vector<std::pair<std::string, bool>> out;
  const double step = row.kind->whole ? 1 : std::max(std::fabs(row.kind->high) * 1e-6, 0.001);
  out.emplace_back(Text(row.kind->high + step), false);
  out.emplace_back("abc", false);
  if (lang != res::Language::English) return out;
  out.emplace_back(Text(row.kind->high), true);
  out.emplace_back(Text(row.kind->low), !row.kind->lowOpen);
  out.emplace_back(Text(row.kind->low - std::max(step, std::fabs(row.kind->low) * 1e-6)), false);
  if (row.kind->whole && row.kind->low + 0.5 < row.kind->high) out.emplace_back(Text(row.kind->low + 0.5), false);
  for (const char* hostile : {"99999999", "-5"}) {
    double v = 0;
    out.emplace_back(hostile, ui::ParseNumber(hostile, &v) && RowHolds(row, v));
  }
  out.emplace_back("", row.emptyTaken);
  return out;
}

// A text the row takes (a field left with it refuses nothing).
std::string Taken(const Row& row) {
  const Kind& k = *row.kind;
  return Text(k.lowOpen || k.whole ? k.high : (k.low + k.high) / 2);
}

void CollectEditNodes(const std::vector<res::DialogNode>& nodes, std::map<int, const res::DialogNode*>& out) {
  for (const res::DialogNode& n : nodes) {
    // Edits, and drop-downs that take typed text.
    if (n.kind == "edit" || (n.kind == "combo" && n.HasStyle("dropdown"))) out[n.id] = &n;
    CollectEditNodes(n.children, out);
  }
}

res::DialogTemplate TemplateOf(res::Language lang, int id) {
  const std::string path = std::string(res::LanguageFolder(lang)) + "/dialogs/" + std::to_string(id) + ".dlg";
  std::string error;
  auto tmpl = res::ParseDialog(res::FileText(path), &error);
  EXPECT_TRUE(tmpl.has_value()) << path << ": " << error;
  return tmpl ? *tmpl : res::DialogTemplate{};
}

class LimitsTable : public testing::Test {
 protected:
  void SetUp() override { testhooks::Reset(); }
  void TearDown() override {
    testhooks::Reset();
    res::SetLanguage(res::Language::English);
  }
  // The row of every field, by template and id.
  static std::map<std::pair<int, int>, const Row*> ByField() {
    std::map<std::pair<int, int>, const Row*> out;
    for (const Row& row : Rows())
      for (const auto& [templateId, ids] : row.fields)
        for (int id : ids) EXPECT_TRUE(out.emplace(std::pair{templateId, id}, &row).second) << templateId << "/" << id;
    return out;
  }
};

// Every declared number field has its row, and every row names a declared number field.
TEST_F(LimitsTable, EveryNumberFieldHasItsRow) {
  const auto rows = ByField();
  for (const DeclaredField& f : DeclaredFields()) {
    if (f.kind != DeclaredField::Kind::Number) continue;
    EXPECT_TRUE(rows.count({f.templateId, f.id}) != 0) << "template " << f.templateId << " field " << f.id << " has no row";
  }
  for (const auto& [key, row] : rows) {
    const auto f = FindDeclaredField(key.first, key.second);
    EXPECT_TRUE(f && f->kind == DeclaredField::Kind::Number)
        << "template " << key.first << " field " << key.second << " (" << row->kind->name << ") is not declared a number";
  }
}

// Each field takes what its row takes and refuses the rest, at OK and at each storing button,
// naming the field and stating the row's range in the user's language.
TEST_F(LimitsTable, EveryNumberFieldTakesItsRowsRangeAndNoMore) {
  const auto rows = ByField();
  std::set<int> templates;
  for (const auto& [key, row] : rows) templates.insert(key.first);
  std::size_t probes = 0;
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    for (int templateId : templates) {
      const res::DialogTemplate tmpl = TemplateOf(lang, templateId);
      std::map<int, const res::DialogNode*> edits;
      CollectEditNodes(tmpl.nodes, edits);
      // The other fields of a range hold a text their row takes, the high end of a range its
      // row's high end, so that only the field under test can be refused.
      std::map<int, std::string> resting;
      for (const auto& [key, row] : rows)
        if (key.first == templateId) resting[key.second] = Taken(*row);
      for (const auto& [low, high] : DeclaredRanges(templateId)) {
        if (rows.count({templateId, high}) != 0) resting[high] = Text(rows.at({templateId, high})->kind->high);
        if (rows.count({templateId, low}) != 0) {
          const Row& lowRow = *rows.at({templateId, low});
          const Kind& k = *lowRow.kind;
          resting[low] = Text(k.lowOpen ? std::min(k.low + 0.001, k.high) : k.low);
        }
      }
      std::unique_ptr<ui::Dialog> dialog;
      const auto open = [&] {
        if (dialog && dialog->IsWindow() && !dialog->IsEnded()) return;
        if (dialog && dialog->IsWindow()) dialog->DestroyWindow();
        dialog = std::make_unique<ui::Dialog>(templateId);
        ASSERT_TRUE(dialog->CreateModeless()) << templateId;
        for (const auto& [id, text] : resting) dialog->SetDlgItemText(id, text);
      };
      open();
      std::vector<int> buttons;
      if (dialog->HasControl(ui::IDOK)) buttons.push_back(ui::IDOK);
      for (int b : DeclaredStoringButtons(templateId)) buttons.push_back(b);
      if (buttons.empty()) buttons.push_back(0);  // a page: the check its host runs
      for (const auto& [key, row] : rows) {
        if (key.first != templateId) continue;
        const int id = key.second;
        ASSERT_TRUE(edits.count(id) != 0) << templateId << "/" << id << " is no edit field";
        if (edits.at(id)->HasStyle("readonly")) continue;
        for (const auto& [text, takes] : Probes(*row, lang)) {
          for (int button : buttons) {
            SCOPED_TRACE(std::to_string(templateId) + " (" + std::string(res::LanguageFolder(lang)) + ") field " +
                         std::to_string(id) + " [" + row->kind->name + "] \"" + text.substr(0, 20) + "\" at " +
                         std::to_string(button));
            open();
            ui::Dialog& d = *dialog;
            d.Item(id).Enable(true);
            d.Item(id).Show(true);
            d.SetDlgItemText(id, text);
            const std::size_t before = testhooks::ShownMessageBoxes().size();
            if (button != 0)
              testhooks::ClickControl(d, button);
            else
              d.CheckFields();
            ++probes;
            const bool refused = testhooks::ShownMessageBoxes().size() > before;
            if (takes) {
              EXPECT_FALSE(refused) << testhooks::ShownMessageBoxes().back().text;
            } else {
              ASSERT_TRUE(refused) << "taken without a word";
              const std::string& box = testhooks::ShownMessageBoxes().back().text;
              const std::string name = Plain(DeclaredFieldLabel(d, id));
              EXPECT_FALSE(name.empty());
              EXPECT_EQ(box.rfind(name + ": ", 0), 0u) << box << "\ndoes not name " << name;
              EXPECT_NE(box.find(RangeText(*row, lang)), std::string::npos) << box << "\nstates no range of " << row->kind->name;
              EXPECT_FALSE(d.IsEnded()) << "the dialog closed";
            }
            if (!d.IsEnded()) d.SetDlgItemText(id, resting.count(id) != 0 ? resting[id] : Taken(*row));
            // What the refusal's box left behind goes, as the dialog's loop deletes it between
            // two presses: else every later probe walks the piled-up windows and events.
            testhooks::RunModalLoopTurn();
          }
        }
      }
      if (dialog && dialog->IsWindow()) dialog->DestroyWindow();
    }
  }
  EXPECT_GT(probes, 3000u);
}

}  // namespace limits_table

namespace limits_table {

// A refusal names the field by the label beside it, in the user's language: a field typed before
// its unit ("[ 3 ] days and [ 12 ] hours", "[ 4 ] channels / 1 animal") by the words after it,
// any other by its label before it.
TEST_F(LimitsTable, ARefusalNamesTheLabelBesideTheField) {
  struct Case {
    int templateId, id;
    const char* english;
    const char* japanese;
  };
  const Case cases[] = {
      {331, 3317, "days", "日"},
      {331, 3319, "hours", "時間"},
      {327, 3279, "channels / 1 animal", "チャンネル / 1 匹"},
      {330, 3308, "Cut 2", "カット 2"},
      {332, 3379, "Light phase", "明期"},
  };
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(lang);
    for (const Case& c : cases) {
      const std::string name = lang == res::Language::English ? c.english : c.japanese;
      SCOPED_TRACE(std::to_string(c.templateId) + "/" + std::to_string(c.id) + " " + name);
      ui::Dialog d(c.templateId);
      ASSERT_TRUE(d.CreateModeless());
      // The other number fields hold a number each takes, so that only this one is refused.
      for (const DeclaredField& f : DeclaredFields())
        if (f.templateId == c.templateId && f.kind == DeclaredField::Kind::Number) d.SetDlgItemText(f.id, "1");
      d.Item(c.id).Enable(true);
      d.Item(c.id).Show(true);
      d.SetDlgItemText(c.id, "abc");
      testhooks::Reset();
      d.CheckFields();
      ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
      const std::string& box = testhooks::ShownMessageBoxes().front().text;
      EXPECT_EQ(box.rfind(name + ": ", 0), 0u) << box;
      d.DestroyWindow();
    }
  }
}

}  // namespace limits_table
