#pragma once
// Marks of two types in the open recording: the first two mark types detected by their trigger
// (named "AlphaOne" and "AlphaTwo"), the others not, and the marks' table made.
#include <gtest/gtest.h>

#include <cstddef>

#include "app/document/qlm2_analyzer_doc.h"

inline void MarksOfTwoTypes(CQLM2_AnalyzerDoc& doc) {
  auto& items = doc.Params.markType.items;
  for (int t = 0; t < 10; ++t) items[static_cast<std::size_t>(t)].triggerDetect = t < 2 ? 1 : 0;
  items[0].name = "AlphaOne";
  items[1].name = "AlphaTwo";
  ASSERT_EQ(doc.AllocateMark(), 1);
  doc.Marks.SetMarksPresent(1);
}
