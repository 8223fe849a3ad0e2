#pragma once
// Takes the tables' allocation policy away whatever a test does.
#include "tests/support/table_allocation_faults.h"

struct AllocationHookGuard {
  ~AllocationHookGuard() { FailNthAllocation(0); }
};
