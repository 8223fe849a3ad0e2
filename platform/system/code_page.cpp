#include "platform/system/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cerrno>

namespace sys {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code page 1252 bytes 0x80..0x9F; the unused ones keep their own value.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at `pos`. Returns its length in bytes (at least 1) and
// sets `ok` false for a byte sequence that is not valid UTF-8 (then the length is 1).
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& c, bool& ok) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  ok = true;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ok = false;
    return 1;
  }
  if (pos + len > s.size()) {
    ok = false;
    return 1;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ok = false;
      return 1;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ok = false;
    return 1;
  }
  return len;
}

int EncodeCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

// Single bytes of code page 932 that the converter does not take: Windows maps them to
// these characters, and back.
constexpr std::array<std::pair<std::uint8_t, char32_t>, 5> kCp932Singles = {
    {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}}};

// One converter per thread and direction, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns the errno of the stop (0 when all was converted).
  int Run(const char*& in, std::size_t& inLeft, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return EINVAL;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[512];
    while (inLeft > 0) {
      char* o = buf;
      std::size_t oLeft = sizeof buf;
      char* i = const_cast<char*>(in);
      const std::size_t r = iconv(cd_, &i, &inLeft, &o, &oLeft);
      const int err = r == static_cast<std::size_t>(-1) ? errno : 0;
      in = i;
      out.append(buf, static_cast<std::size_t>(o - buf));
      if (err == E2BIG) continue;
      if (err != 0) return err;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

Converter& Cp932ToUtf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& Utf8ToCp932() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t c = 0;
    bool ok = true;
    const std::size_t n = DecodeUtf8(s, pos, c, ok);
    if (ok)
      out.append(s.substr(pos, n));
    else
      AppendUtf8(out, kReplacement);
    pos += n;
  }
  return out;
}

// Encoded form of one character (given as its UTF-8 bytes) in code page 932.
std::string EncodeCp932Char(std::string_view utf8Char) {
  std::string out;
  const char* in = utf8Char.data();
  std::size_t left = utf8Char.size();
  if (Utf8ToCp932().Run(in, left, out) != 0) return "?";
  return out;
}

}  // namespace

bool IsCp932LeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::string ToUtf8(std::string_view bytes, CodePage cp) {
  std::string out;
  switch (cp) {
    case CodePage::Utf8:
      return ValidUtf8(bytes);
    case CodePage::Cp1252:
      out.reserve(bytes.size() + bytes.size() / 4);
      for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
      }
      return out;
    case CodePage::Cp932: {
      out.reserve(bytes.size() * 3 / 2);
      const char* in = bytes.data();
      std::size_t left = bytes.size();
      while (left > 0) {
        const int err = Cp932ToUtf8().Run(in, left, out);
        if (err == 0) break;
        // An invalid or unfinished sequence: mark it and go on after its first byte
        // (after both bytes when a lead byte has an unusable trail byte).
        const auto first = static_cast<std::uint8_t>(*in);
        char32_t mark = kReplacement;
        for (const auto& [byte, ch] : kCp932Singles)
          if (byte == first) mark = ch;
        AppendUtf8(out, mark);
        std::size_t skip = 1;
        if (IsCp932LeadByte(static_cast<std::uint8_t>(*in)) && left >= 2 &&
            static_cast<unsigned char>(in[1]) >= 0x40)
          skip = 2;
        in += skip;
        left -= skip;
      }
      return out;
    }
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, CodePage cp) {
  // Plain ASCII is the same in every code page served here; long tables are mostly that.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(utf8);
  std::string out;
  switch (cp) {
    case CodePage::Utf8:
      return ValidUtf8(utf8);
    case CodePage::Cp1252:
      out.reserve(utf8.size());
      for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        bool ok = true;
        pos += DecodeUtf8(utf8, pos, c, ok);
        const int b = ok ? EncodeCp1252(c) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
      }
      return out;
    case CodePage::Cp932: {
      out.reserve(utf8.size());
      const char* in = utf8.data();
      std::size_t left = utf8.size();
      while (left > 0) {
        const int err = Utf8ToCp932().Run(in, left, out);
        if (err == 0) break;
        char32_t c = 0;
        bool ok = true;
        const std::size_t n = DecodeUtf8(std::string_view(in, left), 0, c, ok);
        char byte = '?';
        for (const auto& [b, ch] : kCp932Singles)
          if (ok && ch == c) byte = static_cast<char>(b);
        out += byte;
        in += n;
        left -= n;
      }
      return out;
    }
  }
  return out;
}

std::size_t CharBoundaryAtOrBelow(std::string_view encoded, std::size_t limitBytes, CodePage cp) {
  if (limitBytes >= encoded.size()) return encoded.size();
  switch (cp) {
    case CodePage::Cp1252:
      return limitBytes;
    case CodePage::Utf8: {
      std::size_t n = limitBytes;
      while (n > 0 && (static_cast<unsigned char>(encoded[n]) & 0xC0) == 0x80) --n;
      return n;
    }
    case CodePage::Cp932: {
      // Lead bytes can also be trail bytes, so the boundary is found from the start.
      std::size_t pos = 0;
      while (pos < limitBytes) {
        const std::size_t len = IsCp932LeadByte(static_cast<std::uint8_t>(encoded[pos])) ? 2 : 1;
        if (pos + len > limitBytes) break;
        pos += len;
      }
      return pos;
    }
  }
  return 0;
}

std::string CutToCapacity(std::string_view utf8, std::size_t capacityBytes, CodePage cp, Terminator term) {
  std::size_t room = capacityBytes;
  if (term == Terminator::Keep) {
    if (room == 0) return {};
    --room;
  }
  std::string out;
  std::size_t used = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c = 0;
    bool ok = true;
    const std::size_t n = DecodeUtf8(utf8, pos, c, ok);
    std::size_t need = 1;
    if (ok) {
      if (cp == CodePage::Utf8)
        need = n;
      else if (cp == CodePage::Cp932 && c >= 0x80)
        need = EncodeCp932Char(utf8.substr(pos, n)).size();
    } else if (cp == CodePage::Utf8) {
      need = 3;  // becomes U+FFFD
    }
    if (used + need > room) break;
    used += need;
    if (ok)
      out.append(utf8.substr(pos, n));
    else
      AppendUtf8(out, kReplacement);
    pos += n;
  }
  return out;
}

namespace {
template <typename Byte>
std::size_t WriteField(std::span<Byte> field, std::string_view utf8, CodePage cp, Terminator term) {
  const std::string encoded = FromUtf8(utf8, cp);
  std::size_t room = field.size();
  if (term == Terminator::Keep && room > 0) --room;
  const std::size_t n = CharBoundaryAtOrBelow(encoded, room, cp);
  for (std::size_t i = 0; i < field.size(); ++i)
    field[i] = i < n ? static_cast<Byte>(encoded[i]) : Byte{0};
  return n;
}

template <typename Byte>
std::string ReadField(std::span<const Byte> field, CodePage cp) {
  std::size_t n = 0;
  while (n < field.size() && field[n] != Byte{0}) ++n;
  return ToUtf8(std::string_view(reinterpret_cast<const char*>(field.data()), n), cp);
}
}  // namespace

std::size_t WriteFixedField(std::span<char> field, std::string_view utf8, CodePage cp, Terminator term) {
  return WriteField(field, utf8, cp, term);
}
std::size_t WriteFixedField(std::span<std::uint8_t> field, std::string_view utf8, CodePage cp, Terminator term) {
  return WriteField(field, utf8, cp, term);
}
std::string ReadFixedField(std::span<const char> field, CodePage cp) { return ReadField(field, cp); }
std::string ReadFixedField(std::span<const std::uint8_t> field, CodePage cp) { return ReadField(field, cp); }

}  // namespace sys

namespace sys {

std::size_t DecodeUtf8Char(std::string_view utf8, std::size_t pos, char32_t& c) {
  bool ok = true;
  const std::size_t n = DecodeUtf8(utf8, pos, c, ok);
  if (!ok) c = kReplacement;
  return n;
}

void AppendUtf8Char(std::string& out, char32_t c) { AppendUtf8(out, c); }

std::string FirstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
    char32_t c = 0;
    pos += DecodeUtf8Char(utf8, pos, c);
  }
  return std::string(utf8.substr(0, pos));
}

}  // namespace sys

namespace sys {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool AllAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the bytes are Japanese text: ASCII, single-byte katakana and double-byte characters
// of code page 932 only (no lone lead byte, none of its five stand-in single bytes, no
// user-defined character), that come back as the same bytes when written again.
bool JapaneseText(std::string_view stored) {
  for (std::size_t i = 0; i < stored.size();) {
    const auto c = static_cast<std::uint8_t>(stored[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
      continue;
    }
    if (!IsCp932LeadByte(c) || i + 1 >= stored.size()) return false;
    const auto t = static_cast<std::uint8_t>(stored[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    i += 2;
  }
  const std::string text = ToUtf8(stored, CodePage::Cp932);
  if (text.find(kReplacementUtf8) != std::string::npos || FromUtf8(text, CodePage::Cp932) != stored) return false;
  // The user-defined characters (lead bytes 0xF0-0xF9) are no one's text: a Western "ö" or "ñ"
  // before a letter.
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    pos += DecodeUtf8Char(text, pos, c);
    if (c >= 0xE000 && c <= 0xF8FF) return false;
  }
  return true;
}

CodePage OtherLanguage(CodePage language) {
  return language == CodePage::Cp932 ? CodePage::Cp1252 : CodePage::Cp932;
}

// The text in code page `cp`, cut between characters to the capacity; false when a character
// kept is not in the code page. `kept` is the text the bytes stand for.
bool EncodeIn(std::string_view utf8, CodePage cp, std::size_t capacity, std::string* bytes, std::string* kept) {
  const std::string encoded = FromUtf8(utf8, cp);
  *bytes = encoded.substr(0, CharBoundaryAtOrBelow(encoded, capacity, cp));
  *kept = ToUtf8(*bytes, cp);
  return utf8.substr(0, kept->size()) == *kept;
}

// The bytes of the code page in which the text, cut to the capacity, reads back as what was
// kept of it, the most of it kept (the language's own code page where both keep as much). An
// English run writes only its own code page, as it reads only that; a Japanese run may write a
// Western text in Western bytes, which it reads back as Western.
bool FirstReadBack(std::string_view utf8, std::size_t capacity, CodePage language, CodePage* cp, std::string* bytes,
                   std::string* kept) {
  bool found = false;
  const std::size_t pages = language == CodePage::Cp932 ? 2 : 1;
  const CodePage candidates[] = {language, OtherLanguage(language)};
  for (std::size_t i = 0; i < pages; ++i) {
    const CodePage c = candidates[i];
    std::string b;
    std::string k;
    if (EncodeIn(utf8, c, capacity, &b, &k) && ReadStoredText(b, language) == k && (!found || k.size() > kept->size())) {
      *cp = c;
      *bytes = std::move(b);
      *kept = std::move(k);
      found = true;
    }
  }
  return found;
}

// Whether stored bytes are what the writer gives for the text they read as, so that a save
// after a read writes them again.
bool WrittenAgainAlike(const std::string& bytes, std::size_t capacity, CodePage language) {
  const std::string text = ReadStoredText(bytes, language);
  CodePage cp{};
  std::string again;
  std::string kept;
  return FirstReadBack(text, capacity, language, &cp, &again, &kept) && again == bytes;
}

}  // namespace

CodePage StoredTextCodePage(std::string_view stored, CodePage language) {
  if (AllAscii(stored)) return language;
  switch (language) {
    case CodePage::Cp932:
      return JapaneseText(stored) ? CodePage::Cp932 : CodePage::Cp1252;
    case CodePage::Cp1252:
      // An English run reads every text as Western: bytes a Japanese run wrote show as the
      // Western characters they are, never a Western name as Japanese.
      return CodePage::Cp1252;
    case CodePage::Utf8:
      break;
  }
  return language;
}

std::string ReadStoredText(std::string_view stored, CodePage language) {
  if (AllAscii(stored)) return std::string(stored);
  return ToUtf8(stored, StoredTextCodePage(stored, language));
}

StoredText StoreText(std::string_view utf8, std::size_t capacityBytes, CodePage language) {
  if (const std::size_t zero = utf8.find('\0'); zero != std::string_view::npos) utf8 = utf8.substr(0, zero);
  if (AllAscii(utf8))
    return {std::string(utf8.substr(0, std::min(utf8.size(), capacityBytes))), utf8.size() <= capacityBytes};
  if (language == CodePage::Utf8) {
    const std::string valid = ValidUtf8(utf8);
    const std::string bytes = valid.substr(0, CharBoundaryAtOrBelow(valid, capacityBytes, language));
    return {bytes, bytes == utf8};
  }
  CodePage cp{};
  std::string bytes;
  std::string kept;
  if (FirstReadBack(utf8, capacityBytes, language, &cp, &bytes, &kept)) {
    // Cut, the text may read back as one the other code page would be chosen for: the bytes
    // must be what a save of that text writes.
    if (kept.size() == utf8.size() || WrittenAgainAlike(bytes, capacityBytes, language))
      return {bytes, kept.size() == utf8.size()};
  }
  // The text cannot be held: each character the language's code page lacks becomes '?', and
  // where even that does not read back so, each character beyond ASCII.
  bytes = FromUtf8(utf8, language);
  bytes.resize(CharBoundaryAtOrBelow(bytes, capacityBytes, language));
  if (WrittenAgainAlike(bytes, capacityBytes, language)) return {bytes, false};
  bytes.clear();
  for (std::size_t pos = 0; pos < utf8.size() && bytes.size() < capacityBytes;) {
    char32_t c = 0;
    bool ok = true;
    pos += DecodeUtf8(utf8, pos, c, ok);
    bytes += ok && c < 0x80 ? static_cast<char>(c) : '?';
  }
  return {bytes, false};
}

StoredText StoreFieldText(std::string_view utf8, std::size_t widthBytes, CodePage language) {
  StoredText stored = StoreText(utf8, widthBytes, language);
  if (!stored.whole && widthBytes > 0 && stored.bytes.size() == widthBytes)
    stored = StoreText(utf8, widthBytes - 1, language);
  return stored;
}


}  // namespace sys

namespace sys {

StoredString::StoredString(const StoredString&) = default;
StoredString::StoredString(StoredString&&) noexcept = default;
StoredString::~StoredString() = default;

StoredString& StoredString::operator=(const StoredString& other) {
  if (this == &other) return *this;
  std::string::operator=(other);
  if (other.origin_) origin_ = other.origin_;
  return *this;
}

StoredString& StoredString::operator=(StoredString&& other) noexcept {
  if (this == &other) return *this;
  std::string::operator=(std::move(static_cast<std::string&>(other)));
  if (other.origin_) origin_ = std::move(other.origin_);
  return *this;
}

StoredString StoredString::FromBytes(std::string_view stored, std::string text) {
  StoredString s(std::move(text));
  // Plain ASCII is the same bytes in every run.
  if (!AllAscii(stored)) s.origin_ = std::make_shared<const Origin>(Origin{std::string(s), std::string(stored)});
  return s;
}

const std::string* StoredString::KeptBytes() const {
  return origin_ && static_cast<const std::string&>(*this) == origin_->text ? &origin_->bytes : nullptr;
}

StoredString ReadKeptText(std::string_view stored, CodePage language) {
  return StoredString::FromBytes(stored, ReadStoredText(stored, language));
}

StoredText StoreKeptText(const StoredString& text, std::size_t capacityBytes, CodePage language) {
  if (const std::string* kept = text.KeptBytes(); kept != nullptr && kept->size() <= capacityBytes) return {*kept, true};
  return StoreText(text, capacityBytes, language);
}

StoredText StoreKeptFieldText(const StoredString& text, std::size_t widthBytes, CodePage language) {
  if (const std::string* kept = text.KeptBytes(); kept != nullptr && kept->size() <= widthBytes) return {*kept, true};
  return StoreFieldText(text, widthBytes, language);
}

StoredString HeldText(std::string_view utf8, std::size_t capacityBytes, CodePage language) {
  const StoredText stored = StoreText(utf8, capacityBytes, language);
  // A text cut to the field keeps the bytes of its cut; a whole one is stored as typed.
  if (stored.whole) return StoredString(ReadStoredText(stored.bytes, language));
  return ReadKeptText(stored.bytes, language);
}

StoredString HeldKeptText(const StoredString& text, std::size_t capacityBytes, CodePage language) {
  if (const std::string* kept = text.KeptBytes()) {
    if (kept->size() <= capacityBytes) return text;
    // Cut between characters as a Japanese run reads the bytes: between Shift-JIS characters
    // where they are Shift-JIS text (which is between Western characters too), so that runs of
    // both languages read the cut as the text's beginning.
    const std::string cut =
        kept->substr(0, CharBoundaryAtOrBelow(*kept, capacityBytes, StoredTextCodePage(*kept, CodePage::Cp932)));
    bool alike = true;
    for (const CodePage run : {CodePage::Cp1252, CodePage::Cp932}) {
      const std::string whole = ReadStoredText(*kept, run);
      const std::string part = ReadStoredText(cut, run);
      alike = alike && whole.compare(0, part.size(), part) == 0;
    }
    if (alike) return ReadKeptText(cut, language);
  }
  return HeldText(text, capacityBytes, language);
}

std::string FirstCharacterNotKept(std::string_view utf8, CodePage language) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c = 0;
    const std::size_t next = pos + DecodeUtf8Char(utf8, pos, c);
    const std::string_view prefix = utf8.substr(0, next);
    if (!StoreText(prefix, prefix.size() * 2, language).whole) return std::string(utf8.substr(pos, next - pos));
    pos = next;
  }
  return {};
}

}  // namespace sys
