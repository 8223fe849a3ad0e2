#pragma once
// Edition of the product family this build makes (set by the build).
#include <cstdint>

inline constexpr std::uint16_t ProductEdition = QLM_PRODUCT_EDITION;
