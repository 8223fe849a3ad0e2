#pragma once
// The direction of an ECG lead's complexes and the shape of its beats on a page (EcgPolarity
// and EcgBeatShape, declared with the R-peak pass in page_sleep_dstrb_values.h), and the
// direction told by the shape where the largest deflections do not tell it.
#include <span>

#include "app/raw/page_sleep_dstrb_values.h"

// The direction of a lead whose largest deflections do not tell it (a narrow band filter makes
// each complex swing both ways about alike): the way its complexes rise and fall more sharply,
// when one way clearly does; 0 otherwise.
int PolarityByShape(std::span<const float> x, int rate);
