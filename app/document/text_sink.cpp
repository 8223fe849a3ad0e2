/*
 * Buffers a text output in memory and writes it through the atomic file writer, or gathers it for
 * the clipboard. Open and OpenClipboard first ask DataMayLeave with reads_, so SetReads has to
 * come before opening if it is to narrow that check. Write rewrites line ends and flushes once 64
 * KiB are pending. Commit flushes the rest and puts the file in place, or aborts it when that last
 * flush fails.
 */
#include "app/document/text_sink.h"

#include "app/stored_settings/program_settings.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"

namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

std::string DelimitedField(std::string_view text, char delimiter) {
  // A comma-delimited "a,b" comes back wrapped in double quotes, and say "hi" comes back as "say
  // ""hi""" in quotes; text with none of the four characters is returned unchanged.
  if (text.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

char OutputDelimiter() { return OutputDelimiterIsTab == 1 ? '\t' : ','; }

bool TextSink::Open(const std::string& targetPath) {
  pending_.clear();
  clipboard_ = false;
  refused_ = !DataMayLeave(reads_);
  if (refused_) {
    if (file_.IsOpen()) file_.Abort();
    failed_ = true;
    return false;
  }
  failed_ = !file_.Open(targetPath);
  return !failed_;
}

bool TextSink::OpenClipboard() {
  if (file_.IsOpen()) file_.Abort();
  pending_.clear();
  refused_ = !DataMayLeave(reads_);
  clipboard_ = !refused_;
  failed_ = refused_;
  return !refused_;
}

bool TextSink::Write(std::string_view utf8) {
  if (clipboard_) {
    if (!failed_) pending_.append(utf8);
    return !failed_;
  }
  if (failed_ || !file_.IsOpen()) return false;
  std::size_t from = 0;
  for (std::size_t nl = utf8.find('\n'); nl != std::string_view::npos; nl = utf8.find('\n', from)) {
    pending_.append(utf8.substr(from, nl - from));
    pending_ += "\r\n";
    from = nl + 1;
  }
  pending_.append(utf8.substr(from));
  return pending_.size() < kFlushBytes || Flush();
}

bool TextSink::Flush() {
  if (pending_.empty()) return !failed_;
  const std::string bytes = sys::FromUtf8(pending_, sys::AnsiCodePage());
  pending_.clear();
  if (!file_.Write(bytes)) failed_ = true;
  return !failed_;
}

bool TextSink::Commit() {
  if (clipboard_) {
    clipboard_ = false;
    // Clipboard text keeps its LF line ends and skips the code page conversion. After a gate
    // refusal failed_ is set, so the result is false and the clipboard is not touched.
    const bool ok = !failed_ && DataToClipboard(pending_, reads_);
    pending_.clear();
    return ok;
  }
  if (!file_.IsOpen()) return false;
  if (!Flush()) {
    file_.Abort();
    return false;
  }
  return file_.Commit();
}

void TextSink::Abort() {
  pending_.clear();
  clipboard_ = false;
  file_.Abort();
}
