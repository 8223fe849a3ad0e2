/*
 * Maps a whole plain file read-write with MAP_SHARED, so stores into Data() reach the file. Open
 * and Create both close any earlier mapping first and share MapOpenFile, and any failure leaves
 * the object closed.
 */
#include "platform/system/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/path_kind.h"

namespace sys {

MappedFile::~MappedFile() { Close(); }

bool MappedFile::MapOpenFile() {
  struct stat st {};
  // The size is taken from the open descriptor, and an empty file is refused, which is why Create
  // grows the file with ftruncate before mapping.
  if (::fstat(fd_, &st) != 0 || st.st_size <= 0) return false;
  void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) return false;
  data_ = static_cast<std::uint8_t*>(view);
  size_ = static_cast<std::size_t>(st.st_size);
  return true;
}

bool MappedFile::Open(const std::string& path) {
  Close();
  // Mapped to be written: only a plain file (a device, pipe or kernel file is never opened).
  fd_ = OpenPlainFile(path.c_str(), O_RDWR);
  if (fd_ < 0 || !MapOpenFile()) {
    Close();
    return false;
  }
  return true;
}

bool MappedFile::Create(const std::string& path, std::size_t size) {
  Close();
  if (size == 0) return false;
  fd_ = OpenPlainFile(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, nullptr, 0644);
  if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0 || !MapOpenFile()) {
    Close();
    return false;
  }
  return true;
}

void MappedFile::Close() {
  // Resetting all three fields lets Close run again harmlessly, as the destructor does after an
  // explicit call.
  if (data_ != nullptr) ::munmap(data_, size_);
  if (fd_ >= 0) ::close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

}  // namespace sys
