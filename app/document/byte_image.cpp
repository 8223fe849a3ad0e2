#include "app/document/byte_image.h"

#include <algorithm>

#include "platform/system/code_page.h"
#include "platform/system/locale.h"

namespace bytes {

bool SurelyJapanese(std::string_view stored);

void PutText(Span b, std::size_t off, std::size_t width, std::string_view text) {
  std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  sys::CodePage cp = sys::AnsiCodePage();
  // Japanese text that the Western code page cannot hold (a name read from a file of a Japanese
  // run) is stored in the Japanese code page, as it came, instead of as question marks: it then
  // reads back as it was written.
  if (cp == sys::CodePage::Cp1252 && sys::ToUtf8(sys::FromUtf8(text, cp), cp) != text) {
    const std::string japanese = sys::FromUtf8(text, sys::CodePage::Cp932);
    if (sys::ToUtf8(japanese, sys::CodePage::Cp932) == text && SurelyJapanese(japanese)) cp = sys::CodePage::Cp932;
  }
  sys::WriteFixedField(b.subspan(off, width), text, cp);
}

std::string GetText(CSpan b, std::size_t off, std::size_t width) {
  return sys::ReadFixedField(b.subspan(off, width), sys::AnsiCodePage());
}

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
}  // namespace

// Whether stored bytes are Japanese double-byte text beyond doubt: valid in the Japanese code
// page, with a double-byte character whose lead byte the Western code page shows as a
// control code, a symbol or nothing (its letters Š Œ Ž š œ ž Ÿ do not count).
bool SurelyJapanese(std::string_view stored) {
  bool evidence = false;
  for (std::size_t i = 0; i < stored.size();) {
    const auto c = static_cast<std::uint8_t>(stored[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
      continue;
    }
    if (!sys::IsCp932LeadByte(c) || i + 1 >= stored.size()) return false;
    const auto t = static_cast<std::uint8_t>(stored[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    if (c <= 0x9F && c != 0x8A && c != 0x8C && c != 0x8E && c != 0x9A && c != 0x9C && c != 0x9E && c != 0x9F)
      evidence = true;
    i += 2;
  }
  return evidence && sys::ToUtf8(stored, sys::CodePage::Cp932).find(kReplacement) == std::string::npos;
}

std::string GetName(CSpan b, std::size_t off, std::size_t width) {
  const CSpan field = b.subspan(off, width);
  const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
  const std::string stored(field.begin(), zero);
  const sys::CodePage cp = sys::AnsiCodePage();
  if (cp == sys::CodePage::Cp932) {
    const std::string text = sys::ToUtf8(stored, sys::CodePage::Cp932);
    return text.find(kReplacement) == std::string::npos ? text : sys::ToUtf8(stored, sys::CodePage::Cp1252);
  }
  if (cp == sys::CodePage::Cp1252 && SurelyJapanese(stored)) return sys::ToUtf8(stored, sys::CodePage::Cp932);
  return sys::ReadFixedField(field, cp);
}

void PutPath(Span b, std::size_t off, std::size_t width, std::string_view path) {
  std::size_t end = path.find('\0');
  if (end != std::string_view::npos) path = path.substr(0, end);
  sys::WriteFixedField(b.subspan(off, width), path, sys::CodePage::Utf8);
}

std::string GetPath(CSpan b, std::size_t off, std::size_t width) {
  const std::string raw = sys::ReadFixedField(b.subspan(off, width), sys::CodePage::Utf8);
  const CSpan field = b.subspan(off, width);
  const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
  const std::string stored(field.begin(), zero);
  // Valid UTF-8 is the file system's own name; anything else was written in the code page.
  if (raw == stored) return stored;
  return sys::ReadFixedField(field, sys::AnsiCodePage());
}

}  // namespace bytes
