#pragma once
// The files a test keeps of a folder (the settings beside the program), read and put back.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace folderfiles {

using Files = std::map<std::string, std::string>;  // name: bytes

// Every regular file of the folder that `passOver` does not take, by name, with its bytes.
template <class PassOver>
Files Read(const std::string& dir, PassOver passOver) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file() || passOver(e.path())) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[e.path().filename().string()] = s.str();
  }
  return files;
}

// Makes the folder hold `files` again: the others it holds (but those `passOver` takes) are
// removed, each of `files` written whole.
template <class PassOver>
void Restore(const std::string& dir, const Files& files, PassOver passOver) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && !passOver(e.path()) && files.count(e.path().filename().string()) == 0)
      std::filesystem::remove(e.path());
  for (const auto& [name, bytes] : files) std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

}  // namespace folderfiles
