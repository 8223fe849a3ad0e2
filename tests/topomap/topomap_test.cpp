/*
 * Checks the 7 × 7 grid topographic map built by Fyn_Set7x7GridData from caller-owned electrode
 * tables. Tables holds per-electrode constants, kinds, channels, fixed values, formula texts and
 * compiled forms, plus one sample per channel. Run passes pointers to all of these through Init
 * and then calls Create, which computes the electrode values and the interpolated 48 × 48 image.
 * The tests read that image with ImageAt and check formula passes and cycles, evaluation result
 * codes, palette indexes, drawing clipped to the head ellipse, and the bitmap packing helpers.
 * Init comes before Create on every run, and one map can be run again after the tables change.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/fyn_message.h"
#include "common/topomap/fyn_compl_formula.h"
#include "common/topomap/fyn_topomap.h"
#include "tests/topomap/electrodes.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"

namespace {


// The caller's electrode tables, every electrode on its own channel.
struct Tables {
  // One constant list per electrode, filled by CreatePolish together with compiled[e] for formula
  // electrodes and left empty for the others.
  std::array<std::vector<float>, kE> constants;
  // Kinds are value-initialised to 0 unless SetFormula or a test sets kTypeFormula or kTypeNumber;
  // with 0 the tests expect an electrode to take its channel's sample.
  std::array<int, kE> types{};
  std::array<int, kE> channels{};
  // Read only for electrodes of kTypeNumber, as electrode 18 shows in the formula test.
  std::array<float, kE> values{};
  std::array<std::string, kE> formulas;
  std::array<std::vector<std::uint8_t>, kE> compiled;
  std::array<float, 32> channelData{};
  Tables() {
    // Identity mapping: electrode e reads channelData[e], and every expected value below relies on
    // it.
    for (int e = 0; e < kE; ++e) channels[e] = e;
  }
  int Run(Fyn_Set7x7GridData& map) {
    // The map gets pointers, not copies: EvaluationResults changes compiled[3] after Run and the
    // next CaluculatePolish sees the change, so a Tables must outlive any call on its map. A
    // return of 0 from Create is success.
    map.Init(constants.data(), types.data(), channels.data(), values.data(), compiled.data(), channelData.data());
    return map.Create();
  }
  FynComplFormula Formula(int channelCount = 16) {
    return FynComplFormula(constants.data(), types.data(), formulas.data(), channels.data(), channelCount,
                           values.data(), compiled.data());
  }
  void SetFormula(int e, const char* text) {
    types[e] = fyn_topo::kTypeFormula;
    formulas[e] = text;
    // A failing ASSERT here returns only from SetFormula; the failure is recorded and the calling
    // test goes on.
    ASSERT_EQ(fyn_compl::CreatePolish(text, &constants[e], &compiled[e]), 0) << text;
  }
};

TEST(TopoMap, EqualElectrodesGiveAFlatHeadWithHalvedOuterCorners) {
  Tables t;
  // Every channel is equal, so every electrode node is 1.
  t.channelData.fill(1.0f);
  Fyn_Set7x7GridData map;
  ASSERT_EQ(t.Run(map), 0);
  // Between nodes of equal value every point is that value: the weights of a point sum to 1.
  for (int row = 8; row < 40; ++row) {
    for (int col = 8; col < 40; ++col) EXPECT_NEAR(map.ImageAt(row, col), 1.0f, 1e-5f) << row << "," << col;
  }
  // A1/2 = (F7 + Fp1)/2/2 = 0.5 at the front corners, B1/2 at the back.
  for (int node = 8; node <= 40; node += 8) {
    EXPECT_FLOAT_EQ(map.ImageAt(40, node), 1.0f);
    EXPECT_FLOAT_EQ(map.ImageAt(node, 40), 1.0f);
  }
  EXPECT_FLOAT_EQ(map.ImageAt(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(map.ImageAt(0, 8), 0.5f);
  EXPECT_FLOAT_EQ(map.ImageAt(40, 0), 0.5f);
  EXPECT_FLOAT_EQ(map.GetMaxData(), 1.0f);
  // There are no formulas, so every electrode is computed.
  for (int e = 0; e < kE; ++e) EXPECT_TRUE(map.IsComputed(e));
}

TEST(TopoMap, CellPointOnAGridNodeTakesExactlyThatNodesValue) {
  Tables t;
  // Distinct values 0.37, 0.74, … mean each node's value shows which electrode it came from.
  for (int e = 0; e < kE; ++e) t.channelData[e] = 0.37f * static_cast<float>(e + 1);
  Fyn_Set7x7GridData map;
  ASSERT_EQ(t.Run(map), 0);
  // Node (2,2) is F3 (electrode 3), (3,3) Cz (18), (4,5) T6 (16), (1,2) Fp1, (2,1) F7 (11).
  EXPECT_EQ(map.ImageAt(16, 16), t.channelData[2]);
  EXPECT_EQ(map.ImageAt(24, 24), t.channelData[17]);
  EXPECT_EQ(map.ImageAt(32, 40), t.channelData[15]);
  EXPECT_EQ(map.ImageAt(8, 16), t.channelData[0]);
  EXPECT_EQ(map.ImageAt(16, 8), t.channelData[10]);
  // Node (2,0) is F7 beyond F3 = F7 - (F3 - F7)/2.
  EXPECT_FLOAT_EQ(map.ImageAt(16, 0), t.channelData[10] - (t.channelData[2] - t.channelData[10]) / 2);
  // The largest value given is channelData[18] = 0.37 × 19 = 7.03.
  EXPECT_FLOAT_EQ(map.GetMaxData(), t.channelData[18]);
  // The far corner of a point on a node weighs nothing.
  EXPECT_EQ(map.Weight(0, 0, 3), 0.0f);
  EXPECT_EQ(map.Weight(7, 7, 0), 0.0f);
}

TEST(TopoMap, FormulasAreEvaluatedInPassesAndCyclesStayUnmarked) {
  Tables t;
  t.channelData.fill(2.0f);
  t.SetFormula(2, "([1]+[5]+[11]+[17])/4");  // refers to later electrodes: a second pass
  t.channelData[16] = 6.0f;                  // Fz
  t.SetFormula(0, "[2]*2");                  // Fp1 and Fp2 refer to each other
  t.SetFormula(1, "[1]+1");
  // Electrode 18 takes values[18] as a fixed number and ignores its channel sample of 2.
  t.types[18] = fyn_topo::kTypeNumber;
  t.values[18] = -7.5f;
  Fyn_Set7x7GridData map;
  ASSERT_EQ(t.Run(map), 0);
  // Fp1 waits for Fp2 and Fp2 waits for Fp1, so neither is ever computed and both stay unmarked.
  EXPECT_FALSE(map.IsComputed(0));
  EXPECT_FALSE(map.IsComputed(1));
  EXPECT_FALSE(map.IsComputed(2));  // depends on Fp1
  EXPECT_FLOAT_EQ(map.ElectrodeValue(18), -7.5f);

  t.SetFormula(0, "<1>*3");  // breaks the cycle: Fp1 = 6, Fp2 = 7, F3 = (6 + 2 + 2 + 6)/4
  ASSERT_EQ(t.Run(map), 0);
  EXPECT_FLOAT_EQ(map.ElectrodeValue(0), 6.0f);
  EXPECT_FLOAT_EQ(map.ElectrodeValue(1), 7.0f);
  EXPECT_FLOAT_EQ(map.ElectrodeValue(2), 4.0f);

  // A second computation reads the new channel data, not the values of the first.
  t.channelData.fill(4.0f);
  t.channelData[16] = 8.0f;
  ASSERT_EQ(t.Run(map), 0);
  // Fp1 = <1> × 3 = 12 from the new channel 1 sample, so F3 = (12 + 4 + 4 + 8) / 4 = 7.
  EXPECT_FLOAT_EQ(map.ElectrodeValue(2), (12.0f + 4 + 4 + 8) / 4);
}

TEST(TopoMap, EvaluationResults) {
  struct Case {
    const char* formula;
    int result;
    float value;
  };
  // 2^3^2 = 2^9 = 512 groups to the right, while 8/4/2 = 1 and 10-4-3 = 3 group to the left.
  // <2>*[1] is channel 2 (5) times electrode 1 (2). Division by zero gives -1, a negative base to
  // the power 0.5 gives -2, and 10^100, beyond float range, gives -3.
  const Case cases[] = {
      {"2+3*4", 0, 14.0f},        {"(2+3)*4", 0, 20.0f},  {"-2+5", 0, 3.0f},          {"2*(-3+1)", 0, -4.0f},
      {"2^3^2", 0, 512.0f},       {"8/4/2", 0, 1.0f},     {"10-4-3", 0, 3.0f},        {"<2>*[1]", 0, 10.0f},
      {"1/(<1>-<1>)", -1, 0.0f},  {"(0-2)^0.5", -2, 0.0f}, {"10^100", -3, 0.0f},
  };
  for (const Case& c : cases) {
    Tables t;
    t.channelData[0] = 2.0f;
    t.channelData[1] = 5.0f;
    t.SetFormula(3, c.formula);
    Fyn_Set7x7GridData map;
    ASSERT_EQ(t.Run(map), 0);
    float v = 0;
    // Evaluates electrode 3's compiled form into v and returns the code; v is checked only when
    // the code is 0.
    EXPECT_EQ(map.CaluculatePolish(3, &v), c.result) << c.formula;
    if (c.result == 0) {
      EXPECT_FLOAT_EQ(v, c.value) << c.formula;
    }
  }
  // A compiled form handed in damaged is refused, never read past.
  Tables t;
  t.types[3] = fyn_topo::kTypeFormula;
  // A lone operator with no operands.
  t.compiled[3] = {'+'};
  Fyn_Set7x7GridData map;
  ASSERT_EQ(t.Run(map), 0);
  float v = 0;
  EXPECT_EQ(map.CaluculatePolish(3, &v), fyn_topo::kEvalBadFormula);
  t.compiled[3] = {150};  // constant 3 of an empty array
  EXPECT_EQ(map.CaluculatePolish(3, &v), fyn_topo::kEvalBadFormula);
  // A refused form leaves electrode 3 unmarked.
  EXPECT_FALSE(map.IsComputed(3));
}

TEST(TopoMap, PaletteIndexes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float min, max;
    unsigned colours;
    float value;
    short index;
  };
  // At pixel (9,9) these cases fit index = (value − min) / (max − min) × colours, truncated and
  // held to 0 .. colours − 1: 5.0 gives 5, 9.99 gives 9, 10 and 25 give 9, and −3 and NaN give 0.
  const Case cases[] = {
      {0, 10, 10, 9.99f, 9}, {0, 10, 10, 10.0f, 9}, {0, 10, 10, 25.0f, 9}, {0, 10, 10, 0.5f, 0},
      {0, 10, 10, -3.0f, 0}, {0, 10, 10, 5.0f, 5},  {0, 10, 10, nan, 0},   {0, 10, 10, 1e30f, 9},
      // A flat map: nothing to divide by.
      {5, 5, 10, 5.0f, 0},   {5, 5, 10, 4.0f, 0},   {5, 5, 10, 6.0f, 0},
      // No colours: every index 0, never colours - 1 wrapped round.
      {0, 10, 0, 5.0f, 0},   {0, 10, 0, 50.0f, 0},
  };
  for (const Case& c : cases) {
    Tables t;
    t.channelData.fill(c.value);
    Fyn_Set7x7GridData map;
    ASSERT_EQ(t.Run(map), 0);
    // Filled with −1 so that any entry SetPaletteNum leaves alone would show.
    std::vector<short> indexes(fyn_topo::kImageRoom, -1);
    map.SetPaletteNum(c.min, c.max, c.colours, indexes.data());
    EXPECT_EQ(indexes[9 * 48 + 9], c.index) << c.min << ".." << c.max << " /" << c.colours << " v " << c.value;
    EXPECT_EQ(indexes[fyn_topo::kImageRoom - 1], 0);  // beyond the 48 x 48 image the values are 0
  }
}

TEST(TopoMap, DrawnMapIsClippedToTheHeadEllipse) {
  Tables t;
  // Values 0 to 4 span the 0 .. 4 range given to the five-colour palette below.
  for (int e = 0; e < kE; ++e) t.channelData[e] = static_cast<float>(e % 5);
  Fyn_Set7x7GridData map;
  ASSERT_EQ(t.Run(map), 0);
  std::vector<short> indexes(fyn_topo::kImageRoom);
  map.SetPaletteNum(0.0f, 4.0f, 5, indexes.data());
  const std::vector<draw::ColorRef> palette = {draw::Rgb(0, 0, 255), draw::Rgb(0, 255, 255), draw::Rgb(0, 255, 0),
                                               draw::Rgb(255, 255, 0), draw::Rgb(255, 0, 0)};
  // The map goes into the 200 × 200 square at (20, 20), centred on (120, 120); the white fill
  // marks what the map leaves untouched.
  draw::Image surface(240, 240, 32);
  surface.Fill(draw::Rgb(255, 255, 255));
  {
    // The Dc's scope closes before any pixel is read back.
    draw::Dc dc(surface);
    map.ShowStretch(20, 20, 200, 200, &dc, &palette, indexes.data());
  }
  const auto inPalette = [&](draw::ColorRef c) {
    for (draw::ColorRef p : palette) {
      if (p == c) return true;
    }
    return false;
  };
  EXPECT_EQ(surface.GetPixel(22, 22), draw::Rgb(255, 255, 255));    // outside the ellipse
  EXPECT_EQ(surface.GetPixel(10, 120), draw::Rgb(255, 255, 255));   // outside the rectangle
  EXPECT_TRUE(inPalette(surface.GetPixel(120, 120))) << std::hex << surface.GetPixel(120, 120);
  EXPECT_TRUE(inPalette(surface.GetPixel(120, 25)));
  // Draw mode 1 fills the whole rectangle.
  map.SetDrawMode(1);
  {
    draw::Dc dc(surface);
    map.ShowStretch(20, 20, 200, 200, &dc, &palette, indexes.data());
  }
  // (22,22) lies outside the ellipse but inside the rectangle, and now takes a palette colour.
  EXPECT_TRUE(inPalette(surface.GetPixel(22, 22)));

  // The process id keeps runs that happen at the same time from sharing a file.
  const std::string png = (std::filesystem::temp_directory_path() / ("qlm_topomap_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(surface.SavePng(png));
  const draw::Image back = draw::Image::Load(png);
  // The file is removed before the checks, so a failed load leaves no file behind.
  std::filesystem::remove(png);
  ASSERT_FALSE(back.IsNull());
  EXPECT_EQ(back.GetPixel(120, 120), surface.GetPixel(120, 120));
}

TEST(TopoMap, PrintingBitmapHelpers) {
  draw::Image image(48, 48, 32);
  image.Fill(draw::Rgb(255, 0, 0));
  const std::vector<draw::ColorRef> palette = {draw::Rgb(0, 0, 0), draw::Rgb(255, 0, 0)};
  std::vector<std::uint8_t> packed;
  // Packs the 48 × 48 image with its two-colour table into bytes; 1 means success.
  ASSERT_EQ(Fyn_Set7x7GridData::DDBToDIB(image, &palette, &packed), 1);
  EXPECT_EQ(Fyn_Set7x7GridData::GetColorCount(packed.data()), 2);
  std::vector<draw::ColorRef> back;
  ASSERT_EQ(Fyn_Set7x7GridData::CreateDIBPalette(packed, &back), 1);
  EXPECT_EQ(back, palette);
  packed.resize(44);  // colour table cut off
  // With the colour table cut off, rebuilding the palette is refused with 0.
  EXPECT_EQ(Fyn_Set7x7GridData::CreateDIBPalette(packed, &back), 0);
}

}  // namespace
