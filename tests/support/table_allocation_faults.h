#pragma once
// Table allocations that fail as when memory runs out, through the tables' allocation policy.
#include <memory>

#include "app/document/table_memory.h"

// The nth table allocation from now on (1 = the next one) is refused; the others are tried.
// 0 takes the policy away.
inline void FailNthAllocation(long nth) {
  if (nth <= 0) {
    tablemem::SetAllocationPolicy(nullptr);
    return;
  }
  auto left = std::make_shared<long>(nth);
  tablemem::SetAllocationPolicy([left] {
    if (*left <= 0) return true;
    return --*left != 0;
  });
}
