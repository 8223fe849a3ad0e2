#pragma once
// A text file's whole content with its carriage returns left out ("" when it can't be read).
#include <fstream>
#include <sstream>
#include <string>

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string out;
  for (char c : ss.str())
    if (c != '\r') out += c;
  return out;
}
