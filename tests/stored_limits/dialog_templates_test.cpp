// Every edit field of every dialog template in the resources (both languages) is declared once,
// and every declared number field refuses the hostile texts through the platform's own check at
// OK and at the template's storing buttons, with a message naming the field as its label shows
// it; the dialog stays open with the focus in the field. Built from the resources, so that a new
// template or field is covered as soon as it exists.
#include <map>
#include <set>

#include "tests/support/field_label.h"
#include "app/document/dialog_fields.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/system/locale.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

namespace {

const char* const kHostile[] = {"99999999", "-5", "1e999", "nan", "abc", "5000abc", ""};

struct TemplateFile {
  res::Language lang;
  int id = 0;
  res::DialogTemplate tmpl;
};

void CollectEditNodes(const std::vector<res::DialogNode>& nodes, std::vector<const res::DialogNode*>& out) {
  for (const res::DialogNode& n : nodes) {
    // Every field the user can type into: edits and drop-downs that take typed text.
    if (n.kind == "edit" || (n.kind == "combo" && n.HasStyle("dropdown"))) out.push_back(&n);
    CollectEditNodes(n.children, out);
  }
}

std::vector<TemplateFile> AllTemplates() {
  std::vector<TemplateFile> out;
  for (res::Language lang : {res::Language::English, res::Language::Japanese}) {
    const std::string prefix = std::string(res::LanguageFolder(lang)) + "/dialogs/";
    for (std::string_view path : res::FilesUnder(prefix)) {
      const std::string name(path.substr(prefix.size()));
      if (name.size() < 5 || name.substr(name.size() - 4) != ".dlg") continue;
      std::string error;
      auto tmpl = res::ParseDialog(res::FileText(path), &error);
      EXPECT_TRUE(tmpl.has_value()) << path << ": " << error;
      if (!tmpl) continue;
      const int id = std::stoi(name.substr(0, name.size() - 4));
      tmpl->id = id;
      out.push_back({lang, id, std::move(*tmpl)});
    }
  }
  return out;
}

std::string Plain(std::string label) { return testsupport::PlainLabel(std::move(label)); }

// A text the field takes: inside its limit, above the low end of its range.
std::string Acceptable(const StoredLimit& limit, double above) {
  for (double v : {above + 1, above + 0.5, limit.high, 1.0, 0.0, limit.low}) {
    if (limit.Holds(v) && v > above) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.10g", v);
      return buf;
    }
  }
  return "1";
}

class DialogTemplates : public testing::Test {
 protected:
  void SetUp() override { testhooks::Reset(); }
  void TearDown() override {
    testhooks::Reset();
    res::SetLanguage(res::Language::English);
  }
};

TEST_F(DialogTemplates, EveryEditFieldOfEveryTemplateIsDeclaredOnce) {
  const std::vector<TemplateFile> templates = AllTemplates();
  std::map<res::Language, std::pair<int, int>> counts;  // templates with edits, edits
  std::set<std::pair<int, int>> inTemplates;
  for (const TemplateFile& t : templates) {
    std::vector<const res::DialogNode*> edits;
    CollectEditNodes(t.tmpl.nodes, edits);
    if (edits.empty()) continue;
    ++counts[t.lang].first;
    for (const res::DialogNode* e : edits) {
      ++counts[t.lang].second;
      inTemplates.insert({t.id, e->id});
      EXPECT_TRUE(FindDeclaredField(t.id, e->id).has_value())
          << "template " << t.id << " (" << res::LanguageFolder(t.lang) << "): edit " << e->id << " is not declared";
    }
  }
  // Both languages have the same fields, and the table names each once and only what exists.
  EXPECT_EQ(counts[res::Language::English], counts[res::Language::Japanese]);
  EXPECT_GE(counts[res::Language::English].first, 62);
  std::set<std::pair<int, int>> declared;
  for (const DeclaredField& f : DeclaredFields()) {
    EXPECT_TRUE(declared.insert({f.templateId, f.id}).second) << f.templateId << "/" << f.id << " declared twice";
    EXPECT_TRUE(inTemplates.count({f.templateId, f.id}) != 0) << f.templateId << "/" << f.id << " is no edit field";
    if (f.kind == DeclaredField::Kind::Number) {
      // A range the message can state in plain numbers.
      EXPECT_GT(f.limit.high, f.limit.low) << f.templateId << "/" << f.id;
      EXPECT_LE(f.limit.high, 1e10) << f.templateId << "/" << f.id;
      EXPECT_GE(f.limit.low, -1e10) << f.templateId << "/" << f.id;
    }
  }
  for (int templateId : {305, 329, 20290}) EXPECT_FALSE(DeclaredRanges(templateId).empty()) << templateId;
}

// A dialog of the template with every declared number field holding a text it takes.
struct OpenTemplate {
  explicit OpenTemplate(int id) : dialog(id) {
    created = dialog.CreateModeless();
    if (!created) return;
    for (const DeclaredField& f : DeclaredFields())
      if (f.templateId == id && f.kind == DeclaredField::Kind::Number) dialog.SetDlgItemText(f.id, Acceptable(f.limit, -1e300));
    for (const auto& [low, high] : DeclaredRanges(id)) {
      const auto lowField = FindDeclaredField(id, low), highField = FindDeclaredField(id, high);
      dialog.SetDlgItemText(low, Acceptable(lowField->limit, -1e300));
      double v = 0;
      ui::ParseNumber(dialog.GetDlgItemText(low), &v);
      dialog.SetDlgItemText(high, Acceptable(highField->limit, v));
    }
  }
  ~OpenTemplate() {
    if (dialog.IsWindow()) dialog.DestroyWindow();
  }
  ui::Dialog dialog;
  bool created = false;
};

TEST_F(DialogTemplates, EveryNumberFieldRefusesHostileTextsAtOkAndApplyNamingTheField) {
  std::size_t refusals = 0, fields = 0;
  for (const TemplateFile& t : AllTemplates()) {
    res::SetLanguage(t.lang);
    // One dialog of the template while it stays open (a refusal keeps it so).
    std::unique_ptr<OpenTemplate> open = std::make_unique<OpenTemplate>(t.id);
    ASSERT_TRUE(open->created) << t.id;
    std::vector<int> buttons;
    if (open->dialog.HasControl(ui::IDOK)) buttons.push_back(ui::IDOK);
    for (int b : DeclaredStoringButtons(t.id)) buttons.push_back(b);
    // A page of a dialog (no OK of its own): the check its host runs.
    if (buttons.empty()) buttons.push_back(0);
    std::vector<const res::DialogNode*> edits;
    CollectEditNodes(t.tmpl.nodes, edits);
    for (const res::DialogNode* e : edits) {
      const auto f = FindDeclaredField(t.id, e->id);
      if (!f || f->kind != DeclaredField::Kind::Number || e->HasStyle("readonly")) continue;
      ++fields;
      for (const char* text : kHostile) {
        double v = 0;
        const bool blank = std::string(text).empty();
        const bool takes = (ui::ParseNumber(text, &v) && f->limit.Holds(v)) || (blank && f->emptyTaken);
        for (int button : buttons) {
          SCOPED_TRACE(std::to_string(t.id) + " (" + std::string(res::LanguageFolder(t.lang)) + ") field " +
                       std::to_string(e->id) + " \"" + text + "\" at " + std::to_string(button));
          if (open->dialog.IsEnded()) open = std::make_unique<OpenTemplate>(t.id);
          ui::Dialog& d = open->dialog;
          const std::string was = d.GetDlgItemText(e->id);
          d.Item(e->id).Enable(true);
          d.Item(e->id).Show(true);
          // A range's low end takes the hostile text with its high end out of the way.
          std::string highWas;
          int highId = 0;
          for (const auto& [low, high] : DeclaredRanges(t.id))
            if (low == e->id) {
              char top[64];
              std::snprintf(top, sizeof top, "%.10g", FindDeclaredField(t.id, high)->limit.high);
              highId = high;
              highWas = d.GetDlgItemText(high);
              d.SetDlgItemText(high, top);
            }
          d.SetDlgItemText(e->id, text);
          const std::size_t boxes = testhooks::ShownMessageBoxes().size();
          if (button != 0)
            testhooks::ClickControl(d, button);
          else
            d.CheckFields();
          const bool refused = testhooks::ShownMessageBoxes().size() > boxes;
          if (takes) {
            // A text within its limit may still be refused for a range's order; nothing else.
            if (refused) {
              EXPECT_FALSE(DeclaredRanges(t.id).empty()) << testhooks::ShownMessageBoxes().back().text;
            }
          } else {
            ASSERT_TRUE(refused) << "taken without a word";
            ++refusals;
            const std::string& box = testhooks::ShownMessageBoxes().back().text;
            const std::string name = Plain(DeclaredFieldLabel(d, e->id));
            EXPECT_FALSE(name.empty());
            EXPECT_NE(box.find(name), std::string::npos) << box << " does not name " << name;
            // In the user's language.
            if (t.lang == res::Language::Japanese) {
              EXPECT_NE(box.find("\xe6\x95\xb0"), std::string::npos) << box;  // "数" of 数値 / 整数
            }
            if (!ui::ParseNumber(text, &v) && t.lang == res::Language::English) {
              EXPECT_NE(box.find("\"" + std::string(text) + "\""), std::string::npos) << box;
            }
            EXPECT_FALSE(d.IsEnded()) << "the dialog closed";
            EXPECT_EQ(d.GetDlgItemText(e->id), text) << "the user's text is kept";
          }
          if (!d.IsEnded()) {
            d.SetDlgItemText(e->id, was);
            if (highId != 0) d.SetDlgItemText(highId, highWas);
          }
        }
      }
    }
  }
  EXPECT_GT(fields, 500u);
  EXPECT_GT(refusals, 2000u);
}

// A text longer than its store keeps is refused at OK (or Apply) naming the field and the
// length, the user's text kept; at the length it is taken. Names kept in a code page count its
// bytes (a Japanese character takes two), memos count characters, paths the file system's bytes.
TEST_F(DialogTemplates, EveryTextFieldRefusesATextLongerThanItsStore) {
  std::size_t fields = 0;
  const auto repeat = [](const std::string& unit, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += unit;
    return text;
  };
  const std::string wide = "\xe3\x81\x82";  // one character, two bytes in the Japanese code page
  for (const TemplateFile& t : AllTemplates()) {
    res::SetLanguage(t.lang);
    // The program's files keep names in the code page of the user's language.
    sys::SetThreadLocale(t.lang == res::Language::Japanese ? 1041 : 1033);
    std::unique_ptr<OpenTemplate> open = std::make_unique<OpenTemplate>(t.id);
    ASSERT_TRUE(open->created) << t.id;
    std::vector<int> buttons;
    if (open->dialog.HasControl(ui::IDOK)) buttons.push_back(ui::IDOK);
    for (int b : DeclaredStoringButtons(t.id)) buttons.push_back(b);
    if (buttons.empty()) buttons.push_back(0);
    std::vector<const res::DialogNode*> edits;
    CollectEditNodes(t.tmpl.nodes, edits);
    for (const res::DialogNode* e : edits) {
      const auto f = FindDeclaredField(t.id, e->id);
      if (!f || f->kind != DeclaredField::Kind::Text || e->HasStyle("readonly")) continue;
      // The spectrum's band names are cut by their dialog to their first whole characters, not
      // refused: they alone have no limit to refuse by.
      const bool cutByItsDialog = t.id == 20290 && e->id >= 1760 && e->id <= 1785 && (e->id - 1760) % 5 == 0;
      if (cutByItsDialog) {
        EXPECT_EQ(f->maxChars, 0) << t.id << "/" << e->id;
        continue;
      }
      ASSERT_GT(f->maxChars, 0) << t.id << "/" << e->id;
      ++fields;
      struct Typed {
        std::string text;
        bool fits;
        bool tooLong = true;  // else: characters no code page of the files holds together
      };
      std::vector<Typed> typed = {{repeat("x", f->maxChars), true}, {repeat("x", f->maxChars + 1), false}};
      if (t.lang == res::Language::Japanese && f->unit != DeclaredField::Unit::Utf8Bytes)
        typed.push_back({repeat(wide, f->maxChars / 2 + 1), f->unit == DeclaredField::Unit::Chars});
      if (f->unit != DeclaredField::Unit::Utf8Bytes && f->maxChars >= 3)
        typed.push_back({"\xc3\xbc\xe3\x81\x82", false, false});  // "üあ"
      for (const Typed& ty : typed)
        for (int button : buttons) {
          SCOPED_TRACE(std::to_string(t.id) + " (" + std::string(res::LanguageFolder(t.lang)) + ") field " +
                       std::to_string(e->id) + ", " + std::to_string(ty.text.size()) + " bytes at " +
                       std::to_string(button));
          if (open->dialog.IsEnded()) open = std::make_unique<OpenTemplate>(t.id);
          ui::Dialog& d = open->dialog;
          d.Item(e->id).Enable(true);
          d.Item(e->id).Show(true);
          d.SetDlgItemText(e->id, ty.text);
          const std::size_t boxes = testhooks::ShownMessageBoxes().size();
          if (button != 0)
            testhooks::ClickControl(d, button);
          else
            d.CheckFields();
          const bool refused = testhooks::ShownMessageBoxes().size() > boxes;
          const std::string length = std::to_string(f->maxChars);
          if (ty.fits) {
            if (refused) {
              EXPECT_EQ(testhooks::ShownMessageBoxes().back().text.find(length), std::string::npos)
                  << testhooks::ShownMessageBoxes().back().text;
            }
          } else {
            ASSERT_TRUE(refused) << "taken without a word";
            const std::string& box = testhooks::ShownMessageBoxes().back().text;
            const std::string name = Plain(DeclaredFieldLabel(d, e->id));
            EXPECT_NE(box.find(name), std::string::npos) << box << " does not name " << name;
            if (ty.tooLong) {
              EXPECT_NE(box.find(length), std::string::npos) << box;
            }
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(d.GetDlgItemText(e->id), ty.text) << "the user's text is kept";
          }
          if (!d.IsEnded()) d.SetDlgItemText(e->id, "");
        }
    }
  }
  res::SetLanguage(res::Language::English);
  sys::FollowEnvironmentLocale();
  EXPECT_GT(fields, 100u);
}

}  // namespace

namespace {

// A change of page waits for the typed fields as OK does: while one is refused the tab goes
// back to the page that holds it, with the message naming the field, and the dialog's own page
// code does not run.
TEST_F(DialogTemplates, APageChangeWaitsForTheFieldsOfThePageLeft) {
  auto tmpl = res::ParseDialog(
      "caption \"T\"\ntabs 100\n  page \"A\"\n    edit 10\n  end\n  page \"B\"\n    edit 20\n  end\nend\n"
      "buttons\n  button 1 \"OK\" default\nend\n");
  ASSERT_TRUE(tmpl.has_value());
  ui::Dialog d(*tmpl);
  int changes = 0;
  d.MapNotify(100, ui::TCN_SELCHANGE, [&changes] { ++changes; });
  ASSERT_TRUE(d.CreateModeless());
  const int built = changes;  // (building the tabs shows the first page)
  d.SetFieldCheck(10, [](const std::string& text) { return text == "5" ? std::string() : std::string("A: enter 5"); });
  const auto turnTo = [&d](int page) {
    d.Item(100).SetCurSel(page);  // as the tab shows it; the notification follows
    ui::NotifyHeader h{100, ui::TCN_SELCHANGE};
    d.SendMessage(ui::WM_NOTIFY, 100, reinterpret_cast<std::intptr_t>(&h));
  };
  d.SetDlgItemText(10, "abc");
  turnTo(1);
  EXPECT_EQ(d.Item(100).GetCurSel(), 0) << "the page holding the refused field stays";
  EXPECT_EQ(changes, built);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "A: enter 5");
  d.SetDlgItemText(10, "5");
  turnTo(1);
  EXPECT_EQ(d.Item(100).GetCurSel(), 1);
  EXPECT_EQ(changes, built + 1);
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  d.DestroyWindow();
}

}  // namespace
