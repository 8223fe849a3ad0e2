#pragma once
// The one way text outputs reach a file. Texts are UTF-8 in memory; the file gets the
// language's code page and CR LF line ends. It is written beside its target and renamed into
// place by Commit, so a failed or abandoned output leaves any earlier file whole. In clipboard
// mode the text is gathered as it is (LF line ends) and Commit puts it on the clipboard.
// The document's data leave through it only past the gate (app/document/data_leaving.h): while
// an open window holds some of what the output reads, Open and OpenClipboard refuse with a
// word naming that window, and nothing is written.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/document/data_leaving.h"
#include "platform/system/file_io.h"

// One cell of a delimited text line. A text holding the delimiter, a double quote or a line
// end is put between double quotes with each quote inside doubled, so a reader of the line
// finds the cell whole; any other text is written as it is.
std::string DelimitedField(std::string_view text, char delimiter);
// The delimiter the user chose for text outputs: a tab, or else a comma.
char OutputDelimiter();

class TextSink {
 public:
  TextSink() = default;
  explicit TextSink(const std::string& targetPath) { Open(targetPath); }
  // `reads`: the kinds of the document's data the output is made from (every kind unless
  // the writer says less).
  void SetReads(std::uint32_t reads) { reads_ = reads; }
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  bool Open(const std::string& targetPath);
  // Starts a clipboard portion (any file in progress is dropped).
  bool OpenClipboard();
  bool IsClipboard() const { return clipboard_; }
  bool IsOpen() const { return clipboard_ || file_.IsOpen(); }
  // Appends UTF-8 text; each "\n" becomes CR LF. False once any write has failed.
  bool Write(std::string_view utf8);
  // Puts the file in place of the target (clipboard mode: the text on the clipboard). False
  // (target kept) after any failure.
  bool Commit();
  // Drops the new file; the target is kept as it was.
  void Abort();
  bool Failed() const { return failed_; }
  // The last Open or OpenClipboard was refused at the gate (the user has been told why).
  bool Refused() const { return refused_; }
  const std::string& TargetPath() const { return file_.TargetPath(); }
  // Why the file failed (the system's error), after a failed Open, Write or Commit.
  const sys::FileError& LastError() const { return file_.LastError(); }

 private:
  bool Flush();

  sys::AtomicFileWriter file_;
  std::string pending_;
  bool failed_ = false;
  bool clipboard_ = false;
  bool refused_ = false;
  std::uint32_t reads_ = kHeldAll;
};
