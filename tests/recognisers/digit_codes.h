/*
 * Converts between digit strings and byte code tables, so tests can write point tables as text and
 * compare results as text.
 */
#pragma once
// Point tables written as digit strings: "0120" <-> {0, 1, 2, 0}.
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> Codes(const std::string& s) {
  std::vector<std::uint8_t> v;
  // Each character maps to its offset from '0', so "0120" becomes {0, 1, 2, 0}.
  for (char c : s) v.push_back(static_cast<std::uint8_t>(c - '0'));
  return v;
}

inline std::string Text(const std::vector<std::uint8_t>& v) {
  std::string s;
  for (auto c : v) s += static_cast<char>('0' + c);
  return s;
}
