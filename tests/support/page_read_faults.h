#pragma once
// Page reloads that fail, for tests of what the windows do then.
#include <memory>

#include "app/document/page_buffer.h"
#include "app/document/qlm2_analyzer_doc.h"

// The next `count` full page reloads of the document fail as a reload fails when memory for its
// page buffers runs out; the reloads after them read as before.
inline void FailNextReloads(CQLM2_AnalyzerDoc& doc, int count) {
  if (count <= 0) {
    doc.PageSlotRead = nullptr;
    return;
  }
  auto left = std::make_shared<int>(count);
  doc.PageSlotRead = [&doc, left](short kind) {
    if (*left > 0) {
      --*left;
      return static_cast<int>(kPageSlotNoMemory);
    }
    return doc.SetPageRawData(kind);
  };
}
