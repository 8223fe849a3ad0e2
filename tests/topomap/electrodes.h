#pragma once
#include "common/topomap/fyn_topomap.h"

// Electrodes of the map.
inline constexpr int kE = fyn_topo::kElectrodes;
