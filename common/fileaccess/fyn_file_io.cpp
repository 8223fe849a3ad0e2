/*
 * Wraps the platform's binary file and atomic file writer so that every operation returns true or
 * false, and a failure leaves a numbered cause for cause() to report. FynFile keeps that cause in
 * a member. Open, Read, Write, Seek, SeekToEnd and Length set it only when they fail, so a later
 * success leaves the old cause in place. FynRebuild keeps no cause of its own and asks its writer
 * each time. The two text functions convert between the bytes stored in a file and the in-memory
 * text.
 */
#include "common/fileaccess/fyn_file_io.h"

#include <algorithm>
#include <limits>

#include "platform/system/binary_file.h"
#include "platform/system/code_page.h"
#include "platform/system/file_io.h"
#include "platform/system/locale.h"

namespace fyn {

namespace {

// A failed call whose platform cause is kCauseNone is reported as kCauseGeneric, so a failure
// never reads as no error.
std::int16_t CauseOf(const sys::FileError& error) {
  const auto cause = static_cast<std::int16_t>(error.cause);
  return cause != kCauseNone ? cause : kCauseGeneric;
}

}  // namespace

FynFile::FynFile() : file_(std::make_unique<sys::BinaryFile>()) {}

FynFile::~FynFile() { Close(); }

bool FynFile::Open(const std::string& path, Mode mode) {
  // Any file already open is closed first, so one FynFile can be opened again for the next call.
  Close();
  unsigned flags = sys::BinaryFile::kRead;
  if (mode == Mode::Write) flags = sys::BinaryFile::kReadWrite;
  if (mode == Mode::Create) flags = sys::BinaryFile::kReadWrite | sys::BinaryFile::kCreate;
  if (file_->Open(path, flags)) return true;
  cause_ = CauseOf(file_->LastError());
  return false;
}

void FynFile::Close() {
  if (file_->IsOpen()) file_->Close();
}

bool FynFile::IsOpen() const { return file_->IsOpen(); }

bool FynFile::Read(void* buffer, std::size_t n) {
  if (file_->ReadExact(buffer, n)) return true;
  cause_ = CauseOf(file_->LastError());
  return false;
}

bool FynFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
  return Seek(offset) && Read(buffer, n);
}

bool FynFile::Write(const void* buffer, std::size_t n) {
  if (file_->Write(buffer, n)) return true;
  cause_ = CauseOf(file_->LastError());
  return false;
}

bool FynFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) {
  return Seek(offset) && Write(buffer, n);
}

bool FynFile::Seek(std::uint64_t offset) {
  // An offset above the signed 64-bit maximum would turn negative in the cast below, so it fails
  // with kCauseBadSeek before reaching the file.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    cause_ = kCauseBadSeek;
    return false;
  }
  if (file_->Seek(static_cast<std::int64_t>(offset))) return true;
  cause_ = CauseOf(file_->LastError());
  return false;
}

bool FynFile::SeekToEnd() {
  if (file_->SeekToEnd()) return true;
  cause_ = CauseOf(file_->LastError());
  return false;
}

std::uint64_t FynFile::Position() const { return file_->Position(); }

// On failure `*length` is left untouched.
bool FynFile::Length(std::uint64_t* length) {
  if (!file_->IsOpen()) {
    cause_ = kCauseGeneric;
    return false;
  }
  *length = file_->Length();
  return true;
}

std::int16_t FynFile::cause() const { return cause_; }

FynRebuild::FynRebuild(const std::string& target)
    : writer_(std::make_unique<sys::AtomicFileWriter>(target)) {}

FynRebuild::~FynRebuild() = default;

bool FynRebuild::IsOpen() const { return writer_->IsOpen(); }
bool FynRebuild::Write(const void* buffer, std::size_t n) { return writer_->Write(buffer, n); }
bool FynRebuild::Commit() { return writer_->Commit(); }
void FynRebuild::Abort() { writer_->Abort(); }
std::int16_t FynRebuild::cause() const { return CauseOf(writer_->LastError()); }

sys::StoredString DecodeFileText(std::string_view stored, std::size_t capacity) {
  // What a field of the capacity holds of the text, cut between characters of the code page
  // the bytes are in: Japanese text cut between its double-byte characters reads as Japanese.
  const sys::CodePage language = sys::AnsiCodePage();
  // The stored bytes are first cut at a Cp932 character boundary within `capacity`. If those bytes
  // count as Cp932, that cut is kept; otherwise the text is cut at `capacity` bytes, or at its
  // full size if that is shorter.
  const std::string_view japanese = stored.substr(0, sys::CharBoundaryAtOrBelow(stored, capacity, sys::CodePage::Cp932));
  if (sys::StoredTextCodePage(japanese, language) == sys::CodePage::Cp932) return sys::ReadKeptText(japanese, language);
  return sys::ReadKeptText(stored.substr(0, std::min(stored.size(), capacity)), language);
}

std::string EncodeFileText(const sys::StoredString& text) {
  const std::string* kept = text.KeptBytes();
  // The room given is twice the text's size, or the kept bytes' size if that is larger. For
  // example, 10 bytes of text with 25 kept bytes gives 25.
  return sys::StoreKeptText(text, std::max(text.size() * 2, kept ? kept->size() : 0), sys::AnsiCodePage()).bytes;
}

}  // namespace fyn
