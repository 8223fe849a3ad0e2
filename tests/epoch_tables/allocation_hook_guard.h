#pragma once
// Resets the table allocation hook whatever a test does.
#include "app/document/table_memory.h"

struct AllocationHookGuard {
  ~AllocationHookGuard() { tablemem::FailNthAllocationForTesting(0); }
};
