#pragma once
// Numbers read from text: a control's text, a list's cell, a width from the string table. The
// whole text (blanks around it allowed) is one finite number, or it is none: "5000abc" is not
// 5000, "abc" is not 0. Dialog code reads numbers through these (or through the platform's
// declared field checks), never with the C library's lenient readers.
#include <string_view>

// The number, or `none` when the text is not wholly one.
double NumberOf(std::string_view text, double none = 0.0);
// The number cut to a whole one (within 64 bits), or `none` when the text is not wholly a number.
long long WholeNumberOf(std::string_view text, long long none = 0);
