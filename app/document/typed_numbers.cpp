/*
 * Both readers rely on ui::ParseNumber's whole-text check, and the whole-number reader then
 * truncates toward zero.
 */
#include "app/document/typed_numbers.h"

#include <cmath>

#include "platform/ui/dialog.h"

double NumberOf(std::string_view text, double none) {
  double v = 0;
  return ui::ParseNumber(text, &v) ? v : none;
}

long long WholeNumberOf(std::string_view text, long long none) {
  double v = 0;
  if (!ui::ParseNumber(text, &v)) return none;
  v = std::trunc(v);
  // This range test also fails on NaN. It keeps the cast within long long.
  if (!(v >= -9.2e18 && v <= 9.2e18)) return none;
  return static_cast<long long>(v);
}
