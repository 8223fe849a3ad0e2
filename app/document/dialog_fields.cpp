#include "app/document/dialog_fields.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <utility>

#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"
#include "platform/ui/dialog.h"

namespace {

constexpr std::uint32_t kIdsNotNumber = 63575;
constexpr std::uint32_t kIdsNotNumberWhole = 63576;
constexpr std::uint32_t kIdsNotNumberAbove = 63577;
constexpr std::uint32_t kIdsRangeOrder = 63578;
constexpr std::uint32_t kIdsRangeHighEnd = 63579;
constexpr std::uint32_t kIdsAboveNyquist = 63635;
constexpr std::uint32_t kIdsTextTooLongChars = 63636;
constexpr std::uint32_t kIdsTextTooLongBytes = 63637;
constexpr std::uint32_t kIdsTextNotKept = 63638;
constexpr std::uint32_t kIdsDisplayRange = 65485;

// The longest path the program's files keep (a fixed field of 260 bytes with its terminator).
constexpr int kPathBytes = 259;

using Kind = DeclaredField::Kind;
using Unit = DeclaredField::Unit;

struct Table {
  std::vector<DeclaredField> fields;
  std::map<int, std::vector<std::pair<int, int>>> ranges;
  // Two fields of a range whose order the dialog mends itself: named alike, not refused.
  std::map<int, std::vector<std::pair<int, int>>> namedPairs;
  std::map<int, std::vector<int>> storingButtons;
  std::map<int, std::vector<int>> quietButtons;
  // Controls that only choose what a window of its own shows (its findings, a page of them).
  std::map<int, std::vector<int>> viewControls;
  // Fields whose label is not their name (a "0.0 Hz -" before a range's high end): the string
  // that names them.
  std::map<std::pair<int, int>, std::uint32_t> names;
};

// One template's part of the table.
class Declare {
 public:
  Declare(Table& table, int templateId) : table_(table), templateId_(templateId) {}
  Declare& Number(std::initializer_list<int> ids, const StoredLimit& limit) { return Add(ids, Kind::Number, limit, false, 0); }
  // A number whose field may stay empty (a row not in use, a value kept as it was).
  Declare& NumberOrEmpty(std::initializer_list<int> ids, const StoredLimit& limit) {
    return Add(ids, Kind::Number, limit, true, 0);
  }
  Declare& Text(std::initializer_list<int> ids, int maxChars, Unit unit = Unit::Chars) {
    Add(ids, Kind::Text, StoredLimit{"", 0, 0}, false, maxChars);
    for (std::size_t i = table_.fields.size() - ids.size(); i < table_.fields.size(); ++i) table_.fields[i].unit = unit;
    return *this;
  }
  // A name kept in a fixed field of a file: bytes of the language's code page.
  Declare& Name(std::initializer_list<int> ids, int maxBytes) { return Text(ids, maxBytes, Unit::CodePageBytes); }
  // A path: the file system's bytes.
  Declare& Path(std::initializer_list<int> ids) { return Text(ids, kPathBytes, Unit::Utf8Bytes); }
  Declare& Range(int low, int high) {
    table_.ranges[templateId_].emplace_back(low, high);
    return *this;
  }
  Declare& Pair(int low, int high) {
    table_.namedPairs[templateId_].emplace_back(low, high);
    return *this;
  }
  Declare& NamedBy(std::initializer_list<int> ids, std::uint32_t stringId) {
    for (int id : ids) table_.names[{templateId_, id}] = stringId;
    return *this;
  }
  Declare& Stores(int button) {
    table_.storingButtons[templateId_].push_back(button);
    return *this;
  }
  // Push buttons that take no typed value: the check does not run before them.
  Declare& StoresNothing(std::initializer_list<int> buttons) {
    for (int b : buttons) table_.quietButtons[templateId_].push_back(b);
    return *this;
  }
  // Controls whose use changes nothing the window holds: a list of what it found, a check box
  // that shows or hides it.
  Declare& OnlyShows(std::initializer_list<int> controls) {
    for (int c : controls) table_.viewControls[templateId_].push_back(c);
    return *this;
  }

 private:
  Declare& Add(std::initializer_list<int> ids, Kind kind, const StoredLimit& limit, bool empty, int chars) {
    for (int id : ids) table_.fields.push_back(DeclaredField{templateId_, id, kind, limit, empty, chars});
    return *this;
  }
  Table& table_;
  int templateId_;
};

Table BuildTable() {
  Table t;
  using namespace limits;
  const auto d = [&t](int templateId) { return Declare(t, templateId); };

  // Channels: gain, scale, the ranges drawn as characters (Apply stores them for the chosen rows).
  // (An empty gain or scale is left to the dialog: with no row chosen there is nothing to take.)
  d(135).NumberOrEmpty({1094}, kGainTyped).Stores(1091);
  d(136).NumberOrEmpty({1098}, kScaleTyped).Stores(1091);
  d(138)
      .Text({1116, 1125, 1140, 1147, 1153, 1159}, 4)
      // (A range typed high end first is stored the right way round.)
      .NumberOrEmpty({1118, 1121, 1128, 1130, 1143, 1145, 1149, 1151, 1155, 1157, 1161, 1163}, kSignalLevel)
      .Pair(1118, 1121).Pair(1128, 1130).Pair(1143, 1145).Pair(1149, 1151).Pair(1155, 1157).Pair(1161, 1163)
      .Stores(1091);
  d(140).Number({1033, 1039}, kScreenMmTyped);
  d(141).Number({1134}, kWaitingSeconds);

  // Wave-form recognition: per wave peak level, amplitudes, frequencies, half waves, EMG cancel
  // (a maximum of 0 stands for none, so a minimum and its maximum are not ordered here).
  {
    Declare w = d(142);
    const int bands[][7] = {{1030, 1004, 1011, 1016, 1026, 1112, 1205}, {1064, 1040, 1044, 1048, 1060, 1176, 1206},
                            {1097, 1080, 1087, 1093, 1095, 1177, 1207}, {1110, 1102, 1104, 1106, 1108, 1179, 1270},
                            {1132, 1120, 1123, 1127, 1129, 1180, 1272}, {1148, 1139, 1142, 1144, 1146, 1182, 1273},
                            {1162, 1154, 1156, 1158, 1160, 1184, 1274}};
    for (const auto& b : bands) {
      w.Number({b[0], b[1], b[2]}, kDetectLevel).Number({b[3], b[4]}, kFrequencyTyped).Number({b[5]}, kHalfWaveCount);
      w.Number({b[6]}, kDetectLevel);
    }
    w.Stores(1174);
    w.Number({1173, 1169, 1170}, kDetectLevel).Number({1171, 1172}, kDurationMs);
    for (const auto& e : {std::array<int, 4>{1192, 1190, 1193, 1195}, std::array<int, 4>{1199, 1198, 1200, 1201}})
      w.Number({e[0]}, kAngleDegrees).Number({e[1]}, kDetectLevel).Number({e[2], e[3]}, kDurationMs);
  }
  // (A row without an EMG value leaves its field empty.)
  d(143).NumberOrEmpty({1231, 1234, 1236, 1238}, kSignalLevel).Stores(3);
  d(144).Name({1282}, 9);
  d(166).Number({1231, 1234}, kSignalLevel);
  d(167).Text({1245}, 4);
  d(176).Number({1550}, kSpinCount).Number({1740, 1742}, kFrequencyTyped).Stores(1514);
  d(177).Number({1554}, kEpochNumber);
  for (int text : {178, 186, 190, 209, 477, 492}) d(text).Number({1566}, kOutputLines);
  // Spans held to their dialog's own range (below it the least, above it the most).
  d(181).Number({1617}, kWholeHeld);
  d(187).Number({1519}, kTimeDivision);
  d(189).Number({1658, 1659}, kScaleBound);
  d(197).Text({1713}, 20);
  d(208).Number({1101}, kPositiveLevel);

  // Sleep disturbance: the host's Preview takes both pages' values.
  d(215).Stores(1174);
  // Page 1: respiration rows, snore, SpO2 show level.
  {
    Declare r = d(216);
    const int rows[][7] = {{1297, 1295, 1291, 1299, 1293, 1301, 1115}, {1310, 1308, 1303, 1312, 1305, 1314, 0},
                           {1311, 1309, 1304, 1313, 1307, 1315, 0}};
    for (const auto& row : rows) {
      r.Number({row[0], row[1]}, kDetectLevel).Number({row[2], row[4]}, kPercent).Number({row[3], row[5]}, kDurationSeconds);
      if (row[6] != 0) r.Number({row[6]}, kDurationSeconds);
    }
    r.Number({1821}, kDetectLevel).Number({1822, 1823}, kDurationSeconds);
    r.Number({1903}, kPercent);
  }
  // Page 2: leg movements, PLMs, ECG, LF/HF, arousal.
  d(217)
      .Number({1319, 1323}, kDetectLevel)
      .Number({1317, 1318, 1321, 1322}, kDurationSeconds)
      .Number({1325, 1324}, kDurationSeconds)
      .Number({1326}, kLmLeastCount)
      .Number({1329, 1356}, kDetectLevel)
      .Number({1332}, kDurationMs)
      .Number({1359, 1361, 1363, 1365}, kFrequencyTyped).Range(1359, 1361).Range(1363, 1365)
      .Number({1814}, kDetectLevel)
      .Number({1815, 1816}, kDurationSeconds)
      .Number({1820}, kArousalThreshold)
      // Body positions: name, then the signal's range (rows not in use stay empty; a range typed
      // high end first is stored the right way round).
      .Name({1338, 1341, 1344, 1347, 1352, 1353}, 15)
      .NumberOrEmpty({1337, 1336, 1340, 1339, 1343, 1342, 1346, 1345, 1349, 1348, 1350, 1351}, kSignalLevel)
      .Pair(1337, 1336).Pair(1340, 1339).Pair(1343, 1342).Pair(1346, 1345).Pair(1349, 1348).Pair(1350, 1351)
      .Pair(1325, 1324);
  // Calibration: an empty field keeps its value (the dialog also holds a measurement to the
  // channels' full scale).
  d(220).NumberOrEmpty({1834, 1835, 1832, 1833}, kCalibrationValue).NumberOrEmpty({1836}, kSensitivity).Stores(1514);
  d(221).Stores(1514).Stores(1276).Number({9137}, kLogicConditions).Number({1442, 1450, 1448, 1454}, kLogicBound).Pair(1442, 1448).Pair(1450, 1454);
  d(222).Number({1617}, kHypnogramHours);
  d(223)
      .Text({1838, 1839, 1843, 1850, 1852, 1854, 1856, 1857, 1860}, 19)
      .Number({1858}, kSubjectAge)
      .Number({1862}, kSubjectHeight)
      .Number({1864}, kSubjectWeight);
  d(229).NumberOrEmpty({1617}, kWholeHeld);
  d(257).Number({1934}, kFreePageHours);
  d(259).Number({1958}, kEpochNumber);
  d(261)
      .Stores(1174)
      .Number({1993, 1995, 1997}, kDetectLevel)
      .Number({1999, 9000}, kFrequencyTyped)
      .Number({9002}, kHalfWaveCount);
  // (A comment is kept in the 128 bytes of its entry, a memo in the 62 of its field: in the
  // language's code page, where a Japanese character takes two bytes.)
  d(287).Name({1072}, 126);
  d(289).Path({1008, 1013});
  d(291).Number({1562}, kVideoMilliseconds);
  d(296).Number({1811}, kTimeDivision);
  // Workspace marks: name, three read-only columns, the level (empty while the mark is off).
  for (int m = 0; m < 10; ++m)
    d(300)
        .Name({1900 + m}, 29)
        .Text({1940 + m}, 14)
        .Text({1950 + m, 1960 + m}, 14)
        .NumberOrEmpty({1970 + m}, kSignalLevel);
  // Artifact and cross levels: each of the page's Apply buttons takes its own field (an empty
  // field is a level not being typed; Apply refuses it).
  d(304).NumberOrEmpty({1435}, kArtifactLevel).NumberOrEmpty({1434}, kSignalLevel);
  d(305)
      .Number({1381}, kSpinCount)
      .Name({1404, 1409, 1415, 1419, 1422, 1425}, 8)
      .Number({1405, 1407, 1411, 1413, 1417, 1418, 1420, 1421, 1423, 1424, 1426, 1427, 1430, 1432}, kBandHz)
      .Range(1405, 1407).Range(1411, 1413).Range(1417, 1418).Range(1420, 1421).Range(1423, 1424).Range(1426, 1427)
      .Range(1430, 1432);
  // Mark triggers: name, level and invalid time (empty while the row does not detect).
  {
    const int rows[][3] = {{1925, 9071, 9001}, {1928, 9072, 9003}, {1933, 9073, 9005}, {1937, 9074, 9007},
                           {1940, 9075, 9009}, {1943, 9076, 9011}, {1946, 9077, 9013}, {1949, 9078, 9014},
                           {1952, 9079, 9015}, {1955, 9080, 9016}};
    for (const auto& row : rows)
      d(306)
          .Name({row[0]}, 29)
          .NumberOrEmpty({row[1]}, kSignalLevel)
          .NumberOrEmpty({row[2]}, kMarkInvalidSeconds);
  }
  d(311).Path({9308});
  d(312).Number({9313}, kDurationMinutes).Number({9332}, kDurationHours);
  d(315).Number({9362, 9364}, kEpisodeSecondsTyped).Number({9363, 9365}, kEpochNumber).Number({9366}, kEpisodeAllowance);
  // (The setting level and the bounds are drop-downs: their own entries, "Auto" or a named
  // bound, are choices; anything else typed must be a number within the limit.)
  d(327).Stores(3287).Path({3278}).Number({3279}, kAnimalChannels).Path({3293}).Number({3285}, kSignalLevel);
  d(328).Number({3401}, kLogicConditions).Text({3443}, 64).Stores(3432).Number({3411, 3416, 3421, 3426}, kLogicBound);
  d(329)
      .Number({3321}, kSpinCount)
      .Name({3330, 3333, 3336, 3339, 3342, 3345}, 9)
      .Number({3331, 3332, 3334, 3335, 3337, 3338, 3340, 3341, 3343, 3344, 3346, 3347, 3352, 3353}, kFrequencyTyped)
      .Range(3331, 3332).Range(3334, 3335).Range(3337, 3338).Range(3340, 3341).Range(3343, 3344).Range(3346, 3347)
      .Range(3352, 3353);
  d(330).Number({3307, 3308}, kFrequencyTyped);
  d(331).Number({3317}, kElapsedDays).Number({3319}, kAnalysisRangeHours);
  d(332)
      // Each row: the stage's name (shown only), then its occupancy; the last row the remainder.
      .Text({3360, 3362, 3364, 3366, 3368, 3370, 3372, 3374, 3376}, 64)
      .Number({3361, 3363, 3365, 3367, 3369, 3371, 3373, 3375, 3377}, kPercent)
      // The light phase's share of the time other than Wake, the dark phase's the rest.
      .Number({3379, 3380}, kPercent);
  d(343).Path({9343, 9346});
  d(471).Name({9185}, 31);
  for (int memo : {473, 475}) d(memo).Name({1701, 1702, 1703, 1704, 1705}, 60);
  d(481).Number({2714}, kReportRemCycleMinutes).Number({2715}, kReportWakeSeconds).Number({2716}, kReportSpO2Level);
  d(487).NumberOrEmpty({1920}, kWholeHeld);
  d(491).Path({1185}).Number({1036}, kLearningCount);
  d(494).Number({1647}, kTimeDivision);
  // Windows of their own whose lists show what was found: the peaks of the zoom pane (and
  // whether they are drawn), the runs the wave detect list found, one recognised wave's measures.
  d(494).OnlyShows({9006});
  d(219).OnlyShows({1826, 1680});
  d(145).OnlyShows({1284});
  d(20101).Text({1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038,
                 1039, 1040},
                28);
  d(20290)
      .Number({1710, 1720, 1731, 1740}, kSpinCount)
      .Number({1713, 1723, 1743}, kFrequencyTyped)
      .NamedBy({1713, 1723, 1743}, kIdsDisplayRange)
      // (A band's name is cut to its first 8 characters by the dialog.)
      .Text({1760, 1765, 1770, 1775, 1780, 1785}, 0)
      .Number({1761, 1762, 1766, 1767, 1771, 1772, 1776, 1777, 1781, 1782, 1786, 1787, 1798, 1799}, kFrequencyTyped)
      .Range(1761, 1762).Range(1766, 1767).Range(1771, 1772).Range(1776, 1777).Range(1781, 1782).Range(1786, 1787)
      .Range(1798, 1799);
  // (A maximum below 0.001 is raised to it.)
  d(20291).Number({1695}, kSpectrumMaxTyped).Stores(1696).Stores(1697);
  d(20298).Number({1003}, kVideoQuality);
  return t;
}

const Table& TheTable() {
  static const Table table = BuildTable();
  return table;
}

// The label as a message names it: as every refusal names a field, and no trailing dash.
std::string PlainLabel(std::string label) {
  std::string name = RefusalFieldName(std::move(label));
  while (!name.empty() && (name.back() == ' ' || name.back() == '-' || name.back() == ':')) name.pop_back();
  return name;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string PlainNumber(double v, bool whole) {
  char buf[64];
  if (whole) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool IsFieldNode(const res::DialogNode& n) { return n.kind == "edit" || n.kind == "combo" || n.kind == "datetime"; }

// The label of a field typed before its unit within a row ("[ 3 ] days and [ 12 ] hours",
// "[ 4 ] channels / 1 animal"): a field with no label of its own before it is named by the text
// after it; nullopt when the field has its label before it or lies in no row.
int CountFields(const std::vector<res::DialogNode>& nodes) {
  int count = 0;
  for (const res::DialogNode& n : nodes) count += (IsFieldNode(n) || n.kind == "list" ? 1 : 0) + CountFields(n.children);
  return count;
}

bool Holds(const std::vector<res::DialogNode>& nodes, int id) {
  return std::any_of(nodes.begin(), nodes.end(), [id](const res::DialogNode& n) { return n.id == id || Holds(n.children, id); });
}

std::optional<std::string> LabelAfterInRow(const std::vector<res::DialogNode>& nodes, int id) {
  for (const res::DialogNode& n : nodes) {
    const auto& cells = n.children;
    // A group of one field is that field's label ("Time division" over "[ 5 ] min.").
    if (n.kind == "group" && !n.text.empty() && CountFields(cells) == 1 && Holds(cells, id)) return std::nullopt;
    const bool holds = std::any_of(cells.begin(), cells.end(), [id](const res::DialogNode& c) { return c.id == id; });
    if (n.kind != "row" || !holds) {
      if (auto inner = LabelAfterInRow(cells, id)) return inner;
      continue;
    }
    const auto label = [&cells](std::size_t i) { return cells[i].kind == "static" && !cells[i].text.empty(); };
    std::vector<bool> taken(cells.size(), false);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!IsFieldNode(cells[i])) continue;
      std::size_t before = i;
      while (before > 0 && cells[before - 1].kind == "spin") --before;
      if (before > 0 && label(before - 1) && !taken[before - 1]) {
        taken[before - 1] = true;
        if (cells[i].id == id) return std::nullopt;
        continue;
      }
      // A field right after another shares that one's label (a band's name, then its low end).
      if (before > 0 && !(label(before - 1) && taken[before - 1])) {
        if (cells[i].id == id) return std::nullopt;
        continue;
      }
      std::size_t after = i + 1;
      while (after < cells.size() && cells[after].kind == "spin") ++after;
      if (after < cells.size() && label(after)) {
        // The words up to the next field go with it ("days" "and").
        for (std::size_t k = after; k < cells.size() && !IsFieldNode(cells[k]); ++k) taken[k] = true;
        if (cells[i].id == id) return cells[after].text;
      }
      if (cells[i].id == id) return std::nullopt;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<DeclaredField>& DeclaredFields() { return TheTable().fields; }

std::optional<DeclaredField> FindDeclaredField(int templateId, int id) {
  for (const DeclaredField& f : TheTable().fields)
    if (f.templateId == templateId && f.id == id) return f;
  return std::nullopt;
}

std::vector<std::pair<int, int>> DeclaredRanges(int templateId) {
  const auto& ranges = TheTable().ranges;
  const auto it = ranges.find(templateId);
  return it == ranges.end() ? std::vector<std::pair<int, int>>{} : it->second;
}

std::vector<int> DeclaredStoringButtons(int templateId) {
  const auto& buttons = TheTable().storingButtons;
  const auto it = buttons.find(templateId);
  return it == buttons.end() ? std::vector<int>{} : it->second;
}

std::vector<int> DeclaredQuietButtons(int templateId) {
  const auto& buttons = TheTable().quietButtons;
  const auto it = buttons.find(templateId);
  return it == buttons.end() ? std::vector<int>{} : it->second;
}

std::string RefuseTypedNumber(const std::string& text, const StoredLimit& limit, const std::string& label,
                              bool emptyTaken) {
  if (emptyTaken && Blank(text)) return {};
  double v = 0;
  if (ui::ParseNumber(text, &v)) return limit.Holds(v) ? std::string() : OutOfRangeMessage(label, limit);
  const std::uint32_t id = limit.lowOpen ? kIdsNotNumberAbove : limit.whole ? kIdsNotNumberWhole : kIdsNotNumber;
  return FillTextPlaces(res::LoadString(id), {PlainLabel(label), text, PlainNumber(limit.low, limit.whole),
                                    PlainNumber(limit.high, limit.whole)});
}

std::string RefuseTypedText(const std::string& text, int maxLength, Unit unit, const std::string& label) {
  if (maxLength <= 0) return {};
  std::size_t length = 0;
  switch (unit) {
    case Unit::Chars:
      // (A character the run cannot keep is refused by the platform before this check.)
      for (unsigned char c : text) length += (c & 0xC0u) != 0x80u ? 1 : 0;
      break;
    case Unit::Utf8Bytes:
      length = text.size();
      break;
    case Unit::CodePageBytes: {
      // Held as the file's field holds it: in the code page the writer chooses for the bytes
      // it stores, the whole text or refused.
      const sys::CodePage language = sys::AnsiCodePage();
      if (sys::StoreText(text, static_cast<std::size_t>(maxLength), language).whole) return {};
      if (!sys::StoreText(text, text.size() * 2, language).whole)
        return FillTextPlaces(res::LoadString(kIdsTextNotKept), {PlainLabel(label), sys::FirstCharacterNotKept(text, language)});
      length = static_cast<std::size_t>(maxLength) + 1;
      break;
    }
  }
  if (length <= static_cast<std::size_t>(maxLength)) return {};
  return FillTextPlaces(res::LoadString(unit == Unit::Chars ? kIdsTextTooLongChars : kIdsTextTooLongBytes),
              {PlainLabel(label), std::to_string(maxLength)});
}

std::string DeclaredFieldLabel(const ui::Dialog& dialog, int id) {
  if (const auto named = TheTable().names.find({dialog.TemplateId(), id}); named != TheTable().names.end())
    return res::LoadString(named->second);
  std::vector<std::pair<int, int>> pairs = DeclaredRanges(dialog.TemplateId());
  if (const auto named = TheTable().namedPairs.find(dialog.TemplateId()); named != TheTable().namedPairs.end())
    pairs.insert(pairs.end(), named->second.begin(), named->second.end());
  for (const auto& [low, high] : pairs)
    if (high == id) {
      const std::string own = PlainLabel(dialog.FieldLabelOf(id));
      // A high end labelled only by the dash (and unit) before it is named after its range.
      if (own.empty() || own == "Hz" || own == PlainLabel(DeclaredFieldLabel(dialog, low)) ||
          dialog.FieldLabelOf(id).find('-') != std::string::npos)
        return FillTextPlaces(res::LoadString(kIdsRangeHighEnd), {PlainLabel(DeclaredFieldLabel(dialog, low))});
      return own;
    }
  if (dialog.TemplateId() > 0) {
    // The dialog's own template; one not yet created reads its resource.
    std::optional<res::DialogTemplate> loaded;
    const res::DialogTemplate* tmpl = dialog.BuiltTemplate();
    if (tmpl == nullptr) {
      loaded = res::LoadDialogResource(static_cast<std::uint32_t>(dialog.TemplateId()),
                                       static_cast<std::uint16_t>(res::CurrentLanguage()));
      if (loaded) tmpl = &*loaded;
    }
    if (tmpl != nullptr)
      if (const auto after = LabelAfterInRow(tmpl->nodes, id); after && !PlainLabel(*after).empty()) return *after;
  }
  const std::string label = dialog.FieldLabelOf(id);
  if (!PlainLabel(label).empty()) return label;
  // Labelled by a dash of the row before only: named as the nearest field above with a label.
  const std::vector<int> edits = dialog.TemplateEditIds();
  const auto at = std::find(edits.begin(), edits.end(), id);
  for (auto it = at; it != edits.begin();) {
    --it;
    if (const std::string above = dialog.FieldLabelOf(*it); !PlainLabel(above).empty()) return above;
  }
  return dialog.GetWindowText();
}

std::string RefuseDeclaredField(const ui::Dialog& dialog, int id) {
  const std::optional<DeclaredField> f = FindDeclaredField(dialog.TemplateId(), id);
  if (!f || f->kind != Kind::Number) return {};
  return RefuseTypedNumber(dialog.Item(id).GetText(), f->limit, DeclaredFieldLabel(dialog, id), f->emptyTaken);
}

void NarrowDeclaredField(ui::Dialog& dialog, int id, const StoredLimit& narrowed) {
  const std::optional<DeclaredField> f = FindDeclaredField(dialog.TemplateId(), id);
  dialog.SetFieldCheck(id, [narrowed, label = DeclaredFieldLabel(dialog, id), empty = f && f->emptyTaken](
                               const std::string& text) { return RefuseTypedNumber(text, narrowed, label, empty); });
}

void CheckRangesBelowNyquist(ui::Dialog& dialog, std::function<NyquistLimit()> limit) {
  for (const auto& [low, high] : DeclaredRanges(dialog.TemplateId())) {
    dialog.AddCrossCheck([high = high, limit](const ui::Dialog& d) {
      ui::CrossCheckResult result;
      const ui::Control field = d.Item(high);
      if (!field.Exists() || !field.IsEnabled() || !field.IsVisible() || field.IsReadOnly()) return result;
      double v = 0;
      if (!ui::ParseNumber(field.GetText(), &v)) return result;
      const NyquistLimit nyquist = limit();
      if (nyquist.hz <= 0 || !BandAboveNyquist(v, nyquist.hz * 2.0)) return result;
      result.message = FillTextPlaces(res::LoadString(kIdsAboveNyquist),
                            {PlainLabel(DeclaredFieldLabel(d, high)), PlainNumber(nyquist.hz, false), nyquist.channel});
      result.focusId = high;
      return result;
    });
  }
}

NyquistLimit SlowestChannelLimit(const std::vector<std::pair<std::string, double>>& channels) {
  NyquistLimit slowest;
  for (const auto& [name, rate] : channels)
    if (rate > 0 && (slowest.hz <= 0 || rate / 2.0 < slowest.hz)) slowest = {rate / 2.0, name};
  return slowest;
}

void InstallDialogFieldRules() {
  ui::FieldRules rules;
  rules.declarations = [](const ui::Dialog& dialog) -> std::optional<ui::TemplateFields> {
    const int templateId = dialog.TemplateId();
    ui::TemplateFields out;
    for (const DeclaredField& f : TheTable().fields) {
      if (f.templateId != templateId) continue;
      ui::FieldDeclaration declaration;
      declaration.kind = f.kind == Kind::Number ? ui::FieldDeclaration::Kind::Number
                         : f.kind == Kind::Time ? ui::FieldDeclaration::Kind::Time
                                                : ui::FieldDeclaration::Kind::Text;
      declaration.maxChars = f.maxChars;
      declaration.fileSystemBytes = f.kind == Kind::Text && f.unit == Unit::Utf8Bytes;
      if (f.kind == Kind::Text && f.maxChars > 0) {
        // Longer than its store keeps: refused where typed, never cut on the way to the file.
        declaration.check = [max = f.maxChars, unit = f.unit, label = DeclaredFieldLabel(dialog, f.id)](
                                const std::string& text) { return RefuseTypedText(text, max, unit, label); };
      }
      if (f.kind == Kind::Number) {
        const std::string label = DeclaredFieldLabel(dialog, f.id);
        declaration.check = [limit = f.limit, label, empty = f.emptyTaken](const std::string& text) {
          return RefuseTypedNumber(text, limit, label, empty);
        };
      }
      out.fields.emplace_back(f.id, std::move(declaration));
    }
    out.storingButtons = DeclaredStoringButtons(templateId);
    out.quietButtons = DeclaredQuietButtons(templateId);
    if (const auto views = TheTable().viewControls.find(templateId); views != TheTable().viewControls.end())
      out.viewControls = views->second;
    for (const auto& [low, high] : DeclaredRanges(templateId)) {
      out.crossChecks.push_back([low = low, high = high](const ui::Dialog& d) {
        const ui::Control lowField = d.Item(low), highField = d.Item(high);
        ui::CrossCheckResult result;
        if (!lowField.Exists() || !highField.Exists()) return result;
        if (!lowField.IsEnabled() || !lowField.IsVisible() || lowField.IsReadOnly()) return result;
        double a = 0, b = 0;
        if (!ui::ParseNumber(lowField.GetText(), &a) || !ui::ParseNumber(highField.GetText(), &b)) return result;
        if (a <= b) return result;
        result.message = FillTextPlaces(res::LoadString(kIdsRangeOrder),
                              {PlainLabel(d.FieldLabelOf(low)), PlainLabel(DeclaredFieldLabel(d, high)),
                               highField.GetText()});
        result.focusId = low;
        return result;
      });
    }
    return out;
  };
  rules.notKept = [](const ui::Dialog& dialog, int id, const std::string& character) {
    return FillTextPlaces(res::LoadString(kIdsTextNotKept), {PlainLabel(DeclaredFieldLabel(dialog, id)), character});
  };
  ui::SetFieldRules(std::move(rules));
}

namespace {
// The program's library hands the rules over as it loads, so that every dialog a test opens is
// checked as the program's are.
[[maybe_unused]] const bool kInstalled = (InstallDialogFieldRules(), true);
}  // namespace
