#pragma once
// The kinds of value a number field of a dialog holds, each with the one range the user is told
// it takes, written from what the value means and apart from the declarations the program checks
// with; and the fields of every dialog template, each under the kind of value it holds. A row has
// no range of its own: a field whose declaration differs from its kind's range is a wrong
// declaration, and a default the program shows in a field must lie in its kind's range.
#include <map>
#include <utility>
#include <vector>

namespace valuekinds {

struct Kind {
  const char* name;
  double low;
  double high;
  bool whole;
  bool lowOpen;  // the low end itself is refused ("above 0")
};

constexpr double kBig = 1000000000;

// clang-format off
// A share of a whole: the time a stage takes, the light phase's part of the time other than Wake.
inline constexpr Kind kPercent{"percent", 0, 100, false, false};
// A saturation level a report counts the time below: a level of 0 counts nothing.
inline constexpr Kind kSaturationLevel{"saturation level (%), above 0", 0, 100, false, true};
// A quality of a film's compression, 1 the least.
inline constexpr Kind kQuality{"quality (1 to 100)", 1, 100, true, false};
// A length of time in seconds of one event or criterion, up to a day.
inline constexpr Kind kSeconds{"seconds, up to a day", 0, 86400, false, false};
// A length in whole seconds of at least one, up to a day.
inline constexpr Kind kWholeSecondsFromOne{"whole seconds, 1 to a day", 1, 86400, true, false};
// A wait before the next page is shown, up to an hour.
inline constexpr Kind kWaitingSeconds{"waiting seconds, up to an hour", 0, 3600, true, false};
// Milliseconds of an event, up to an hour.
inline constexpr Kind kMilliseconds{"milliseconds, up to an hour", 0, 3600000, false, false};
// Milliseconds within a second of a film's time.
inline constexpr Kind kMillisecondOfSecond{"millisecond of a second", 0, 999, true, false};
// Whole minutes from 1 up to a day.
inline constexpr Kind kWholeMinutesFromOne{"whole minutes, 1 to a day", 1, 86400, true, false};
// Whole minutes of a stage graph.
inline constexpr Kind kStageGraphMinutes{"stage graph minutes", 0, 5000, true, false};
// Whole hours a vigilance graph spans.
inline constexpr Kind kVigilanceHours{"vigilance hours", 0, 64, true, false};
// Hours of a hypnogram line: one to a day.
inline constexpr Kind kHoursOfLine{"hours a line, 1 to a day", 1, 24, true, false};
// Hours of a free page: half an hour to a day.
inline constexpr Kind kPageHours{"page hours, half an hour to a day", 0.5, 24, false, false};
// Whole days after the start of a recording.
inline constexpr Kind kElapsedDays{"elapsed days", 0, 10, true, false};
// Whole hours after the elapsed days (kept in 16 bits).
inline constexpr Kind kElapsedHours{"elapsed hours", 0, 65535, true, false};
// A frequency of a channel's wave in Hz (the channel's own rate narrows it where it is known).
inline constexpr Kind kFrequency{"frequency (Hz)", 0, 100000, false, false};
// A band of the per-epoch spectrum: above 0 Hz.
inline constexpr Kind kBandFrequency{"band of the per-epoch spectrum (Hz), above 0", 0, 10000, false, true};
// A level or amplitude a recogniser compares with, never below 0.
inline constexpr Kind kAmplitude{"amplitude or detection level", 0, 1000000, false, false};
// A level that must lie above 0.
inline constexpr Kind kLevelAboveZero{"level above 0", 0, 1000000, false, true};
// A signal value in the channel's units, either sign.
inline constexpr Kind kSignalValue{"signal value", -1000000, 1000000, false, false};
// A calibration value in the channel's units, either sign.
inline constexpr Kind kCalibrationValue{"calibration value", -1000000, 1000000, false, false};
// A display sensitivity: units a centimetre.
inline constexpr Kind kSensitivity{"sensitivity", 0.01, 1000000, false, false};
// A gain or a scale factor of a channel.
inline constexpr Kind kFactor{"gain or scale factor", 0.00001, 100000, false, false};
// A size of the screen in millimetres, above 1.
inline constexpr Kind kScreenMillimetres{"screen size (mm)", 1, 100000, false, true};
// An angle in degrees, either way round.
inline constexpr Kind kAngle{"angle (degrees)", -360, 360, false, false};
// A count of half waves.
inline constexpr Kind kHalfWaves{"count of half waves", 0, 1000, true, false};
// A count of leg movements.
inline constexpr Kind kMovementCount{"count of leg movements", 0, 1000, true, false};
// An arousal threshold of one byte.
inline constexpr Kind kByteLevel{"level of one byte", 0, 255, true, false};
// A count of spectra averaged or of divisions.
inline constexpr Kind kAveragingCount{"count of averaging or divisions", 0, 100, true, false};
// A count of short interruptions (kept in 16 bits).
inline constexpr Kind kInterruptions{"count of interruptions", 0, 65535, true, false};
// A count of staging conditions in use.
inline constexpr Kind kConditionCount{"count of conditions", 1, 20, true, false};
// A count of channels of one animal.
inline constexpr Kind kChannelCount{"count of channels of an animal", 1, 32, true, false};
// A count of learning files.
inline constexpr Kind kLearningCount{"count of learning files", 1, 100, true, false};
// A count of lines of a text output.
inline constexpr Kind kLineCount{"count of output lines", 1, 2147483647, true, false};
// An epoch number.
inline constexpr Kind kEpochNumber{"epoch number", 0, 2147483647, true, false};
// A whole number the dialog holds to its own span.
inline constexpr Kind kWholeHeld{"whole number held by its dialog", -kBig, kBig, true, false};
// A bound of a scale or of a staging condition, either sign.
inline constexpr Kind kBound{"bound of a scale or condition", -kBig, kBig, false, false};
// The top of a spectrum or content scale.
inline constexpr Kind kScaleTop{"top of a spectrum scale", 0, kBig, false, false};
// A person's age in years, height and weight.
inline constexpr Kind kAgeYears{"age (years)", 0, 1000, true, false};
inline constexpr Kind kHeight{"height", 0, 1000, false, false};
inline constexpr Kind kWeight{"weight", 0, 10000, false, false};

struct Row {
  const Kind* kind;
  bool emptyTaken;  // an empty field means "not in use" or "keep the value"
  std::vector<std::pair<int, std::vector<int>>> fields;  // template, field ids
};

inline const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {&kFactor, true, {{135, {1094}}, {136, {1098}}}},
      {&kSignalValue, true,
       {{138, {1118, 1121, 1128, 1130, 1143, 1145, 1149, 1151, 1155, 1157, 1161, 1163}},
        {143, {1231, 1234, 1236, 1238}},
        {217, {1337, 1336, 1340, 1339, 1343, 1342, 1346, 1345, 1349, 1348, 1350, 1351}},
        {300, {1970, 1971, 1972, 1973, 1974, 1975, 1976, 1977, 1978, 1979}},
        {304, {1434}},
        {306, {9071, 9072, 9073, 9074, 9075, 9076, 9077, 9078, 9079, 9080}}}},
      {&kSignalValue, false, {{166, {1231, 1234}}, {327, {3285}}}},
      {&kScreenMillimetres, false, {{140, {1033, 1039}}}},
      {&kWaitingSeconds, false, {{141, {1134}}}},
      {&kAmplitude, false,
       {{142, {1030, 1004, 1011, 1205, 1064, 1040, 1044, 1206, 1097, 1080, 1087, 1207, 1110, 1102, 1104, 1270,
               1132, 1120, 1123, 1272, 1148, 1139, 1142, 1273, 1162, 1154, 1156, 1274, 1173, 1169, 1170, 1190, 1198}},
        {216, {1297, 1295, 1310, 1308, 1311, 1309, 1821}},
        {217, {1319, 1323, 1329, 1356, 1814}},
        {261, {1993, 1995, 1997}}}},
      {&kFrequency, false,
       {{142, {1016, 1026, 1048, 1060, 1093, 1095, 1106, 1108, 1127, 1129, 1144, 1146, 1158, 1160}},
        {176, {1740, 1742}},
        {217, {1359, 1361, 1363, 1365}},
        {261, {1999, 9000}},
        {329, {3331, 3332, 3334, 3335, 3337, 3338, 3340, 3341, 3343, 3344, 3346, 3347, 3352, 3353}},
        {330, {3307, 3308}},
        {20290, {1713, 1723, 1743, 1761, 1762, 1766, 1767, 1771, 1772, 1776, 1777, 1781, 1782, 1786, 1787, 1798,
                 1799}}}},
      {&kBandFrequency, false,
       {{305, {1405, 1407, 1411, 1413, 1417, 1418, 1420, 1421, 1423, 1424, 1426, 1427, 1430, 1432}}}},
      {&kHalfWaves, false, {{142, {1112, 1176, 1177, 1179, 1180, 1182, 1184}}, {261, {9002}}}},
      {&kMilliseconds, false, {{142, {1171, 1172, 1193, 1195, 1200, 1201}}, {217, {1332}}}},
      {&kAngle, false, {{142, {1192, 1199}}}},
      // Stage occupancies, and the light and dark phases' shares of the time other than Wake.
      {&kPercent, false,
       {{216, {1291, 1293, 1303, 1305, 1304, 1307, 1903}},
        {332, {3361, 3363, 3365, 3367, 3369, 3371, 3373, 3375, 3377, 3379, 3380}}}},
      {&kSeconds, false,
       {{216, {1299, 1301, 1115, 1312, 1314, 1313, 1315, 1822, 1823}},
        {217, {1317, 1318, 1321, 1322, 1325, 1324, 1815, 1816}}}},
      // A mark's invalid time, empty while the mark does not detect.
      {&kSeconds, true, {{306, {9001, 9003, 9005, 9007, 9009, 9011, 9013, 9014, 9015, 9016}}}},
      {&kMovementCount, false, {{217, {1326}}}},
      {&kByteLevel, false, {{217, {1820}}}},
      {&kAveragingCount, false, {{176, {1550}}, {305, {1381}}, {329, {3321}}, {20290, {1710, 1720, 1731, 1740}}}},
      {&kEpochNumber, false, {{177, {1554}}, {259, {1958}}, {315, {9363, 9365}}}},
      {&kLineCount, false, {{178, {1566}}, {186, {1566}}, {190, {1566}}, {209, {1566}}, {477, {1566}}, {492, {1566}}}},
      {&kWholeHeld, false, {{181, {1617}}}},
      {&kWholeHeld, true, {{229, {1617}}, {487, {1920}}}},
      {&kWholeMinutesFromOne, false, {{187, {1519}}, {296, {1811}}, {494, {1647}}, {481, {2714}}}},
      {&kBound, false, {{189, {1658, 1659}}, {221, {1442, 1450, 1448, 1454}}, {328, {3411, 3416, 3421, 3426}}}},
      {&kLevelAboveZero, false, {{208, {1101}}}},
      {&kLevelAboveZero, true, {{304, {1435}}}},
      {&kCalibrationValue, true, {{220, {1834, 1835, 1832, 1833}}}},
      {&kSensitivity, true, {{220, {1836}}}},
      {&kConditionCount, false, {{221, {9137}}, {328, {3401}}}},
      {&kHoursOfLine, false, {{222, {1617}}}},
      {&kAgeYears, false, {{223, {1858}}}},
      {&kHeight, false, {{223, {1862}}}},
      {&kWeight, false, {{223, {1864}}}},
      {&kPageHours, false, {{257, {1934}}}},
      {&kMillisecondOfSecond, false, {{291, {1562}}}},
      {&kStageGraphMinutes, false, {{312, {9313}}}},
      {&kVigilanceHours, false, {{312, {9332}}}},
      {&kWholeSecondsFromOne, false, {{315, {9362, 9364}}, {481, {2715}}}},
      {&kInterruptions, false, {{315, {9366}}}},
      {&kChannelCount, false, {{327, {3279}}}},
      {&kElapsedDays, false, {{331, {3317}}}},
      {&kElapsedHours, false, {{331, {3319}}}},
      {&kSaturationLevel, false, {{481, {2716}}}},
      {&kLearningCount, false, {{491, {1036}}}},
      {&kScaleTop, false, {{20291, {1695}}}},
      {&kQuality, false, {{20298, {1003}}}},
  };
  return rows;
}
// clang-format on

// Whether a value lies in the kind's range.
inline bool Holds(const Kind& kind, double v) {
  if (!(v == v) || v > kind.high) return false;
  if (kind.lowOpen ? !(v > kind.low) : v < kind.low) return false;
  return !kind.whole || v == static_cast<double>(static_cast<long long>(v));
}

// The row of every field, by template and id.
inline std::map<std::pair<int, int>, const Row*> RowsByField() {
  std::map<std::pair<int, int>, const Row*> out;
  for (const Row& row : Rows())
    for (const auto& [templateId, ids] : row.fields)
      for (int id : ids) out.emplace(std::pair{templateId, id}, &row);
  return out;
}

}  // namespace valuekinds
