// The limit of every number field of every dialog template, written here apart from the
// declarations the program checks with: each row is a kind of value with the range the user is
// told it takes, and the fields that hold it. A declaration with another limit (wider, narrower,
// whole where it should not be) fails, because the texts typed here come from these rows: the
// ends are taken, a step beyond either end is refused, and each hostile text is refused where
// the row's range does not hold it, at OK and at each storing button, by a message that names
// the field and states the row's range.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "tests/support/field_label.h"
#include "app/document/dialog_fields.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

namespace limits_table {

struct Row {
  const char* kind;
  double low;
  double high;
  bool whole;
  bool lowOpen;     // the low end itself is refused ("above 0")
  bool emptyTaken;  // an empty field means "not in use" or "keep the value"
  std::vector<std::pair<int, std::vector<int>>> fields;  // template, field ids
};

constexpr double kBig = 1000000000;

// clang-format off
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"gain", 0.00001, 100000, false, false, true, {{135, {1094}}}},
      {"scale value", 0.00001, 100000, false, false, true, {{136, {1098}}}},
      {"signal level, may stay empty", -1000000, 1000000, false, false, true,
       {{138, {1118, 1121, 1128, 1130, 1143, 1145, 1149, 1151, 1155, 1157, 1161, 1163}},
        {143, {1231, 1234, 1236, 1238}},
        {217, {1337, 1336, 1340, 1339, 1343, 1342, 1346, 1345, 1349, 1348, 1350, 1351}},
        {300, {1970, 1971, 1972, 1973, 1974, 1975, 1976, 1977, 1978, 1979}},
        {304, {1434}},
        {306, {9071, 9072, 9073, 9074, 9075, 9076, 9077, 9078, 9079, 9080}}}},
      {"signal level", -1000000, 1000000, false, false, false, {{166, {1231, 1234}}, {327, {3285}}}},
      {"screen size (mm)", 1, 100000, false, true, false, {{140, {1033, 1039}}}},
      {"waiting time (s)", 0, 3600, true, false, false, {{141, {1134}}}},
      {"detection level or amplitude", 0, 1000000, false, false, false,
       {{142, {1030, 1004, 1011, 1205, 1064, 1040, 1044, 1206, 1097, 1080, 1087, 1207, 1110, 1102, 1104, 1270,
               1132, 1120, 1123, 1272, 1148, 1139, 1142, 1273, 1162, 1154, 1156, 1274, 1173, 1169, 1170, 1190, 1198}},
        {216, {1297, 1295, 1310, 1308, 1311, 1309, 1821}},
        {217, {1319, 1323, 1329, 1356, 1814}},
        {261, {1993, 1995, 1997}}}},
      {"frequency (Hz)", 0, 100000, false, false, false,
       {{142, {1016, 1026, 1048, 1060, 1093, 1095, 1106, 1108, 1127, 1129, 1144, 1146, 1158, 1160}},
        {176, {1740, 1742}},
        {217, {1359, 1361, 1363, 1365}},
        {261, {1999, 9000}},
        {329, {3331, 3332, 3334, 3335, 3337, 3338, 3340, 3341, 3343, 3344, 3346, 3347, 3352, 3353}},
        {330, {3307, 3308}},
        {20290, {1713, 1723, 1743, 1761, 1762, 1766, 1767, 1771, 1772, 1776, 1777, 1781, 1782, 1786, 1787, 1798,
                 1799}}}},
      {"band of the per-epoch FFT (Hz)", 0, 10000, false, true, false,
       {{305, {1405, 1407, 1411, 1413, 1417, 1418, 1420, 1421, 1423, 1424, 1426, 1427, 1430, 1432}}}},
      {"half-wave count", 0, 1000, true, false, false,
       {{142, {1112, 1176, 1177, 1179, 1180, 1182, 1184}}, {261, {9002}}}},
      {"duration (ms)", 0, 3600000, false, false, false,
       {{142, {1171, 1172, 1193, 1195, 1200, 1201}}, {217, {1332}}}},
      {"angle (degrees)", -360, 360, false, false, false, {{142, {1192, 1199}}}},
      {"percent", 0, 100, false, false, false,
       {{216, {1291, 1293, 1303, 1305, 1304, 1307, 1903}},
        {332, {3361, 3362, 3363, 3364, 3365, 3366, 3367, 3368, 3369, 3370, 3371, 3372, 3373, 3374, 3375, 3376,
               3377}}}},
      {"duration (s)", 0, 86400, false, false, false,
       {{216, {1299, 1301, 1115, 1312, 1314, 1313, 1315, 1822, 1823}},
        {217, {1317, 1318, 1321, 1322, 1325, 1324, 1815, 1816}}}},
      {"least leg movements", 0, 1000, true, false, false, {{217, {1326}}}},
      {"arousal threshold", 0, 255, true, false, false, {{217, {1820}}}},
      {"averaging or divided count", 0, 100, true, false, false,
       {{176, {1550}}, {305, {1381}}, {329, {3321}}, {20290, {1710, 1720, 1731, 1740}}}},
      {"epoch number", 0, 2147483647, true, false, false, {{177, {1554}}, {259, {1958}}, {315, {9363, 9365}}}},
      {"output lines", 1, 2147483647, true, false, false,
       {{178, {1566}}, {186, {1566}}, {190, {1566}}, {209, {1566}}, {477, {1566}}, {492, {1566}}}},
      {"whole number held by its dialog", -kBig, kBig, true, false, false, {{181, {1617}}}},
      {"whole number held by its dialog, may stay empty", -kBig, kBig, true, false, true,
       {{229, {1617}}, {487, {1920}}}},
      {"time division (min)", 1, 86400, true, false, false, {{187, {1519}}, {296, {1811}}, {494, {1647}}}},
      {"scale bound", -kBig, kBig, false, false, false, {{189, {1658, 1659}}}},
      {"level above 0", 0, 1000000, false, true, false, {{208, {1101}}}},
      {"calibration value", -1000000, 1000000, false, false, true, {{220, {1834, 1835, 1832, 1833}}}},
      {"sensitivity", 0.01, 1000000, false, false, true, {{220, {1836}}}},
      {"conditions in use", 1, 20, true, false, false, {{221, {9137}}, {328, {3401}}}},
      {"logic bound", -kBig, kBig, false, false, false,
       {{221, {1442, 1450, 1448, 1454}}, {328, {3411, 3416, 3421, 3426}}}},
      {"hypnogram hours a line", 1, 24, true, false, false, {{222, {1617}}}},
      {"age (years)", 0, 1000, true, false, false, {{223, {1858}}}},
      {"height", 0, 1000, false, false, false, {{223, {1862}}}},
      {"weight", 0, 10000, false, false, false, {{223, {1864}}}},
      {"free page hours", 0.5, 24, false, false, false, {{257, {1934}}}},
      {"video milliseconds", 0, 999, true, false, false, {{291, {1562}}}},
      {"artifact or cross level", 0, 1000000, false, true, true, {{304, {1435}}}},
      {"mark invalid time (s)", 0, 86400, false, false, true,
       {{306, {9001, 9003, 9005, 9007, 9009, 9011, 9013, 9014, 9015, 9016}}}},
      {"stage graph duration (min)", 0, 5000, true, false, false, {{312, {9313}}}},
      {"vigilance duration (hours)", 0, 64, true, false, false, {{312, {9332}}}},
      {"episode length (s)", 1, 86400, true, false, false, {{315, {9362, 9364}}}},
      {"short interruptions", 0, 65535, true, false, false, {{315, {9366}}}},
      {"channels per animal", 1, 32, true, false, false, {{327, {3279}}}},
      {"elapsed days", 0, 10, true, false, false, {{331, {3317}}}},
      {"elapsed hours (kept in 16 bits)", 0, 65535, true, false, false, {{331, {3319}}}},
      {"hours of the day", 0, 24, false, false, false, {{332, {3379, 3380}}}},
      {"REM cycle duration (min)", 1, 86400, true, false, false, {{481, {2714}}}},
      {"wake duration (s)", 1, 86400, true, false, false, {{481, {2715}}}},
      {"SpO2 criteria level (%)", 0, 100, false, true, false, {{481, {2716}}}},
      {"learning count", 1, 100, true, false, false, {{491, {1036}}}},
      {"spectrum or content maximum", 0, kBig, false, false, false, {{20291, {1695}}}},
      {"video quality", 1, 100, true, false, false, {{20298, {1003}}}},
  };
  return rows;
}
// clang-format on

std::string Plain(std::string label) { return testsupport::PlainLabel(std::move(label)); }

std::string Text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The range as the user is told it, from the row.
std::string RangeText(const Row& row, res::Language lang) {
  const auto number = [&row](double v) {
    if (row.whole) return Text(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  const std::string low = number(row.low), high = number(row.high);
  if (lang == res::Language::Japanese) return row.lowOpen ? low + " より大きく " + high + " 以下" : low + " から " + high + " まで";
  if (row.lowOpen) return "Enter a number above " + low + " and up to " + high + ".";
  return std::string(row.whole ? "Enter a whole number from " : "Enter a number from ") + low + " to " + high + ".";
}

bool RowHolds(const Row& row, double v) {
  if (!std::isfinite(v) || v > row.high) return false;
  if (row.lowOpen ? !(v > row.low) : v < row.low) return false;
  return !row.whole || v == std::trunc(v);
}

// What is typed into a field of the row, and whether the row's range takes it: the ends, a step
// beyond each, a half where the value is whole, and the hostile texts whose fate depends on the
// range (the texts refused whatever the range, "1e999", "nan", "5000abc", 300 digits, are swept
// over every field by dialog_templates_test; "abc" stays to see the range in that message). In
// the second language only the messages are looked at: one number beyond the range, one text.
std::vector<std::pair<std::string, bool>> Probes(const Row& row, res::Language lang) {
  std::vector<std::pair<std::string, bool>> out;
  const double step = row.whole ? 1 : std::max(std::fabs(row.high) * 1e-6, 0.001);
  out.emplace_back(Text(row.high + step), false);
  out.emplace_back("abc", false);
  if (lang != res::Language::English) return out;
  out.emplace_back(Text(row.high), true);
  out.emplace_back(Text(row.low), !row.lowOpen);
  out.emplace_back(Text(row.low - std::max(step, std::fabs(row.low) * 1e-6)), false);
  if (row.whole && row.low + 0.5 < row.high) out.emplace_back(Text(row.low + 0.5), false);
  for (const char* hostile : {"99999999", "-5"}) {
    double v = 0;
    out.emplace_back(hostile, ui::ParseNumber(hostile, &v) && RowHolds(row, v));
  }
  out.emplace_back("", row.emptyTaken);
  return out;
}

// A text the row takes (a field left with it refuses nothing).
std::string Taken(const Row& row) { return Text(row.lowOpen || row.whole ? row.high : (row.low + row.high) / 2); }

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
        << "template " << key.first << " field " << key.second << " (" << row->kind << ") is not declared a number";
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
        if (rows.count({templateId, high}) != 0) resting[high] = Text(rows.at({templateId, high})->high);
        if (rows.count({templateId, low}) != 0) {
          const Row& lowRow = *rows.at({templateId, low});
          resting[low] = Text(lowRow.lowOpen ? std::min(lowRow.low + 0.001, lowRow.high) : lowRow.low);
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
                         std::to_string(id) + " [" + row->kind + "] \"" + text.substr(0, 20) + "\" at " +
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
              EXPECT_NE(box.find(RangeText(*row, lang)), std::string::npos) << box << "\nstates no range of " << row->kind;
              EXPECT_FALSE(d.IsEnded()) << "the dialog closed";
            }
            if (!d.IsEnded()) d.SetDlgItemText(id, resting.count(id) != 0 ? resting[id] : Taken(*row));
          }
        }
      }
      if (dialog && dialog->IsWindow()) dialog->DestroyWindow();
    }
  }
  EXPECT_GT(probes, 3000u);
}

}  // namespace limits_table
