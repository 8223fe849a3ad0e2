/*
 * Implements the text and path field helpers. A stored field is taken up to its first zero byte
 * and converted with the code-page routines of sys. A converted text is written back zero-padded
 * to the field's full width.
 */
#include "app/document/byte_image.h"

#include <algorithm>

#include "platform/system/code_page.h"
#include "platform/system/locale.h"

namespace bytes {

namespace {
// A field with no zero byte is taken whole, all width bytes of it.
std::string_view Stored(CSpan field) {
  const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
  return {reinterpret_cast<const char*>(field.data()), static_cast<std::size_t>(zero - field.begin())};
}

void Fill(Span field, std::string_view stored) {
  // Bytes past the stored text are zeroed, and a stored text longer than the field is cut at its
  // width.
  for (std::size_t i = 0; i < field.size(); ++i)
    field[i] = i < stored.size() ? static_cast<std::uint8_t>(stored[i]) : std::uint8_t{0};
}
}  // namespace

void PutText(Span b, std::size_t off, std::size_t width, const sys::StoredString& text) {
  // The whole field is rewritten, so a shorter text clears what a longer one left behind.
  Fill(b.subspan(off, width), sys::StoreKeptFieldText(text, width, sys::AnsiCodePage()).bytes);
}

sys::StoredString GetText(CSpan b, std::size_t off, std::size_t width) {
  return sys::ReadKeptText(Stored(b.subspan(off, width)), sys::AnsiCodePage());
}

void PutPath(Span b, std::size_t off, std::size_t width, std::string_view path) {
  Fill(b.subspan(off, width), sys::StoreFieldText(path, width, sys::CodePage::Utf8).bytes);
}

std::string GetPath(CSpan b, std::size_t off, std::size_t width) {
  const std::string_view stored = Stored(b.subspan(off, width));
  // Valid UTF-8 is the file system's own name; anything else was written in the code page.
  if (sys::ToUtf8(stored, sys::CodePage::Utf8) == stored) return std::string(stored);
  return sys::ReadStoredText(stored, sys::AnsiCodePage());
}

}  // namespace bytes
