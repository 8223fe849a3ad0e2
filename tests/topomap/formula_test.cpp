/*
 * Tests the formula checker, the fixed-number check, the standard electrode sets and the settings
 * file of `fyn_compl`. `FormulaTables` owns one array per electrode setting, and `FynComplFormula`
 * is built over pointers into those arrays. After each call the tests therefore read the results
 * straight from the arrays. The file tests write into a temporary path that each process names
 * after its own pid.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/fyn_message.h"
#include "common/topomap/fyn_compl_formula.h"
#include "common/topomap/fyn_topomap.h"
#include "tests/topomap/electrodes.h"

namespace {

using namespace fyn_compl;

// Parallel tables, each indexed by electrode 0..kE-1. A formula object made by `Formula` points
// into them, so the tables must outlive it.
struct FormulaTables {
  std::array<std::vector<float>, kE> constants;
  std::array<int, kE> types{};
  std::array<int, kE> channels{};
  std::array<float, kE> values{};
  std::array<std::string, kE> formulas;
  std::array<std::vector<std::uint8_t>, kE> compiled;
  // Each call builds a fresh object over the same arrays, so two objects made from one
  // `FormulaTables` share every setting.
  FynComplFormula Formula(int channelCount) {
    return FynComplFormula(constants.data(), types.data(), formulas.data(), channels.data(), channelCount,
                           values.data(), compiled.data());
  }
};

// Builds the long formulas that push the checker to its limits on numbers and depth.
std::string Repeat(const std::string& part, int times) {
  std::string s;
  for (int k = 0; k < times; ++k) s += part;
  return s;
}

// Each case gives the formula, the electrode it is written for, the channel count, the expected
// code and the index where the checker stopped.
TEST(ComplFormula, Checks) {
  struct Case {
    std::string formula;
    int electrode;  // index 0..18
    int channels;
    int code;
    // Accepted formulas expect 0 here.
    int position;
  };
  // For example, in "[1]+a" the 'a' sits at index 4. "[3]+1" on electrode 2 names that electrode
  // itself and is refused at the digit, index 1. "1" plus 109 "+1" holds 110 numbers, and the last
  // one starts at 1+2*109-1 = 218.
  const Case cases[] = {
      {"([1]+[5]+[11]+[17])/4", 2, 12, kAccepted, 0},
      {" -[1] * 2.5 + <12>", 4, 12, kAccepted, 0},
      {"(-[1])^2", 4, 12, kAccepted, 0},
      {"[1]+a", 4, 12, kBadChar, 4},
      {"[1]+<2>;", 4, 12, kBadChar, 7},
      {"*[1]", 4, 12, kBadStart, 0},
      {"  )", 4, 12, kBadStart, 0},
      {"[3]+1", 2, 12, kBadChar, 1},  // the electrode itself
      {"[20]", 2, 12, kBadChar, 1},
      {"[0]", 2, 12, kBadChar, 1},
      {"<13>", 2, 12, kBadChar, 1},
      {"<33>", 2, 40, kBadChar, 1},   // beyond the channel codes of the compiled form
      {"[123]", 2, 12, kBadChar, 1},
      {"[]", 2, 12, kBadChar, 1},
      {"[[1]", 2, 12, kNestedBracket, 1},
      {"[1+]", 2, 12, kOperatorInRef, 2},
      {"<(1>", 2, 12, kParenInRef, 1},
      {"[1>", 2, 12, kParenInRef, 2},
      {"[1.]", 2, 12, kPointInRef, 2},
      {"[1 ]", 2, 12, kBlankInRef, 2},
      {"[1", 2, 12, kUnclosedRef, 0},
      {"1]", 2, 12, kUnclosedRef, 1},
      {"[1]+", 2, 12, kBadOperator, 4},
      {"[1]*/2", 2, 12, kBadOperator, 4},
      {"[1](2)", 2, 12, kBadOperator, 3},
      {"()", 2, 12, kBadOperator, 1},
      {"", 2, 12, kBadOperator, 0},
      {"([1]", 2, 12, kUnbalanced, 4},
      {"[1])", 2, 12, kUnbalanced, 3},
      {"1.2.3", 2, 12, kPointInRef, 3},
      // The compiled form addresses 109 numbers and the evaluation holds 49 values.
      {"1" + Repeat("+1", 108), 2, 12, kAccepted, 0},
      {"1" + Repeat("+1", 109), 2, 12, kTooManyConstants, 218},
      {"1" + Repeat("^1", 48), 2, 12, kAccepted, 0},
      {"1" + Repeat("^1", 49), 2, 12, kTooDeep, 98},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a checker which never writes the position fails every case, accepted
    // ones included.
    int position = -1;
    EXPECT_EQ(CheckFormula_InvalidChar(c.formula, c.electrode, c.channels, &position), c.code) << c.formula;
    EXPECT_EQ(position, c.position) << c.formula;
  }
}

// "1e5" is refused, and position 1 points at the 'e'.
TEST(ComplFormula, FixedNumbers) {
  int position = -1;
  EXPECT_EQ(CheckValue("-12.5", &position), kAccepted);
  EXPECT_EQ(CheckValue("1e5", &position), -1);
  EXPECT_EQ(position, 1);
}

// `GoThrough` compiles every formula-typed electrode and returns 0 when all are accepted. The
// standard twelve-channel set gives seven such electrodes.
TEST(ComplFormula, StandardTwelveChannelSetCompilesSevenFormulas) {
  FormulaTables t;
  FynComplFormula f = t.Formula(12);
  f.SetStandard12Ch();
  EXPECT_EQ(f.GoThrough(), 0);
  int formulas = 0;
  for (int e = 0; e < kE; ++e) {
    if (t.types[e] != fyn_topo::kTypeFormula) continue;
    ++formulas;
    EXPECT_FALSE(t.compiled[e].empty()) << e;
  }
  EXPECT_EQ(formulas, 7);
  // F3: electrodes 1, 5, 11, 17 added up, then divided by the constant 4.
  const std::vector<std::uint8_t> f3 = {128, 132, '+', 138, '+', 144, '+', 147, '/'};
  EXPECT_EQ(t.compiled[2], f3);
  EXPECT_EQ(t.constants[2], std::vector<float>{4.0f});
  // Electrode 18 gets channel 11, the last of twelve when counted from 0.
  EXPECT_EQ(t.types[18], fyn_topo::kTypeChannel);
  EXPECT_EQ(t.channels[18], 11);

  // Applied over the same tables, the sixteen-channel set replaces the twelve-channel one. F3
  // becomes a plain channel, and electrode 12 gets its own formula.
  f.SetStandard16Ch();
  EXPECT_EQ(t.types[2], fyn_topo::kTypeChannel);
  EXPECT_EQ(t.channels[2], 2);
  EXPECT_EQ(t.channels[18], 15);
  EXPECT_EQ(t.formulas[12], "([11]+[15])/2");
}

// The file name carries the pid so that parallel test runs do not share a file. `ClearLastMessage`
// keeps a message from an earlier test out of this test's asserts.
class FormulaFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("qlm_formula_" + std::to_string(::getpid()) + ".FYH")).string();
    fyn::ClearLastMessage();
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_;
};

// Written with a channel count of 16 and read back into empty tables. Every setting array must
// then match, while the compiled forms are not compared.
TEST_F(FormulaFile, WrittenSettingsReadBackIntoEveryElectrode) {
  FormulaTables a;
  FynComplFormula fa = a.Formula(16);
  fa.SetStandard12Ch();
  a.types[5] = fyn_topo::kTypeNumber;
  a.values[5] = -3.25f;
  a.values[0] = 1.5f;
  ASSERT_TRUE(fa.WriteSettings(path_));
  {
    std::ifstream in(path_);
    std::string first;
    std::getline(in, first);
    // Fp1 is written first, with its value printed to six decimals.
    EXPECT_EQ(first, "Fp1 : 0,0,\"\",1.500000");
  }
  FormulaTables b;
  FynComplFormula fb = b.Formula(16);
  ASSERT_TRUE(fb.ReadSettings(path_));
  EXPECT_EQ(b.types, a.types);
  EXPECT_EQ(b.channels, a.channels);
  EXPECT_EQ(b.formulas, a.formulas);
  EXPECT_EQ(b.values, a.values);
  EXPECT_EQ(fyn::LastMessage(), "");
}

// The line that starts with ';' is skipped. Names match across case ("cz", "PZ"), and blanks
// around the colon and a CRLF ending are allowed.
TEST_F(FormulaFile, NamesAreMatchedWithoutCaseAndCommentsSkipped) {
  std::ofstream(path_) << "; comment : 1,2,\"x\",3\n  cz : -1,0,\"[5]+[6]\",0.000000\r\nPZ:-2,0,\"\",7.5\n";
  FormulaTables t;
  FynComplFormula f = t.Formula(16);
  ASSERT_TRUE(f.ReadSettings(path_));
  EXPECT_EQ(t.types[17], fyn_topo::kTypeFormula);
  EXPECT_EQ(t.formulas[17], "[5]+[6]");
  EXPECT_EQ(t.types[18], fyn_topo::kTypeNumber);
  EXPECT_FLOAT_EQ(t.values[18], 7.5f);
}

// The cases are a channel of 16 when only 0..15 exist, a channel that is not a number, and an
// unclosed quote.
TEST_F(FormulaFile, BadFilesChangeNothingAndSayFileError) {
  const char* bad[] = {
      "Fp1 : 0,1,\"\",0.0\nFp2 : 0,16,\"\",0.0\n",  // channel 17 of 16
      "Fp1 : 0,x,\"\",0.0\n",
      "Fp1 : 0,1,\"\n",
  };
  for (const char* text : bad) {
    std::ofstream(path_, std::ios::trunc) << text;
    FormulaTables t;
    // Filled with 3 to see whether anything was written. In the first text Fp1's line is valid,
    // yet it must not be applied.
    t.channels.fill(3);
    FynComplFormula f = t.Formula(16);
    fyn::ClearLastMessage();
    EXPECT_FALSE(f.ReadSettings(path_)) << text;
    EXPECT_EQ(fyn::LastMessage(), "ファイルエラー");
    EXPECT_EQ(t.channels[0], 3) << text;
  }
  FormulaTables t;
  FynComplFormula f = t.Formula(16);
  fyn::ClearLastMessage();
  // A missing file gives the same message as a malformed one.
  EXPECT_FALSE(f.ReadSettings(path_ + ".missing"));
  EXPECT_EQ(fyn::LastMessage(), "ファイルエラー");
  EXPECT_FALSE(f.WriteSettings("/nonexistent-folder/x.FYH"));
}

}  // namespace
