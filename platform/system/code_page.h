#pragma once
// Code pages of the system's files. Texts in memory are UTF-8; texts stored in data,
// settings, result and template files are in the ANSI code page of the user-interface
// language (1252 for English, 932 for Japanese). Every conversion between the two
// happens here, at the file boundary.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace sys {

enum class CodePage : std::uint16_t { Cp932 = 932, Cp1252 = 1252, Utf8 = 65001 };

// Decodes bytes of the code page into UTF-8. Bytes that do not form a character of code
// page 932 (or invalid UTF-8) become U+FFFD; nothing is dropped silently. The five unused
// bytes of code page 1252 map to the control characters of the same number, as Windows
// does, so that they survive a round trip.
std::string ToUtf8(std::string_view bytes, CodePage cp);

// Encodes UTF-8 into the code page. Characters the code page lacks, and bytes that are
// not valid UTF-8, become '?' (the system's default character).
std::string FromUtf8(std::string_view utf8, CodePage cp);

// Length in bytes of the longest prefix of `encoded` (already in the code page) that is no
// longer than `limitBytes` and does not end inside a character.
std::size_t CharBoundaryAtOrBelow(std::string_view encoded, std::size_t limitBytes, CodePage cp);

// Whether the terminating zero byte must fit inside a fixed-capacity field.
enum class Terminator { Keep, None };

// The longest prefix of the UTF-8 text whose encoding in the code page fits into a field of
// `capacityBytes` (one byte less when the terminator is kept), cut between characters.
// The result is UTF-8.
std::string CutToCapacity(std::string_view utf8, std::size_t capacityBytes, CodePage cp,
                          Terminator term = Terminator::Keep);

// Stores UTF-8 text into a fixed char field of a file record: encoded in the code page, cut
// between characters to fit (keeping room for the terminator when asked), the rest of the
// field filled with zero bytes. Returns the number of text bytes stored.
std::size_t WriteFixedField(std::span<char> field, std::string_view utf8, CodePage cp,
                            Terminator term = Terminator::Keep);
std::size_t WriteFixedField(std::span<std::uint8_t> field, std::string_view utf8, CodePage cp,
                            Terminator term = Terminator::Keep);

// Reads a fixed char field (text up to its first zero byte, or the whole field when it has
// none) and returns it as UTF-8.
std::string ReadFixedField(std::span<const char> field, CodePage cp);
std::string ReadFixedField(std::span<const std::uint8_t> field, CodePage cp);

// Whether a byte starts a double-byte character of code page 932.
bool IsCp932LeadByte(std::uint8_t b);

// Texts of the program's files, as a run in `language` (1252 or 932) reads and writes them.
// One rule tells which code page stored bytes are in, and the writer follows the same rule on
// the bytes it is about to store (after the cut to the field), so that what is written reads
// back as written, a text read and saved keeps its bytes, and a second save writes what the
// first wrote. An English run reads every text as Western (code page 1252), never as Japanese;
// a Japanese run reads Shift-JIS (code page 932), and bytes that are not Shift-JIS text as
// Western.
CodePage StoredTextCodePage(std::string_view stored, CodePage language);
std::string ReadStoredText(std::string_view stored, CodePage language);

// A text as a field of `capacityBytes` holds it: its bytes (at most the capacity, no
// terminator) and whether they hold the whole text. The text is stored in the language's code
// page; a Japanese run stores a text its code page lacks in Western bytes where they read back
// so. A text too long is cut between characters; a character neither is held in becomes '?'
// (not whole: the dialogs refuse such a text before it gets here).
struct StoredText {
  std::string bytes;
  bool whole = true;
};
StoredText StoreText(std::string_view utf8, std::size_t capacityBytes, CodePage language);
// The same for a zero-padded field of `widthBytes`: a text that fits is stored whole (one of the
// field's whole width, as only a file brings it, without terminator); a text cut to fit keeps
// its terminator.
StoredText StoreFieldText(std::string_view utf8, std::size_t widthBytes, CodePage language);

}  // namespace sys

namespace sys {

// Decodes one UTF-8 character at `pos` into `c` and returns its length in bytes (at least
// 1); an invalid sequence gives U+FFFD and length 1.
std::size_t DecodeUtf8Char(std::string_view utf8, std::size_t pos, char32_t& c);
void AppendUtf8Char(std::string& out, char32_t c);
// The first `count` whole characters of a UTF-8 text.
std::string FirstCharacters(std::string_view utf8, std::size_t count);

}  // namespace sys

namespace sys {

// A text of the program's files as the program holds it: UTF-8, and, when it was read from a
// file or cut to its field, the bytes it came from. Until the text is changed a writer stores
// those bytes again, whatever the run's language (StoreKeptText), so a text nobody edited keeps
// its bytes, and a text cut once keeps the bytes of its cut.
class StoredString : public std::string {
 public:
  StoredString() = default;
  StoredString(const std::string& s) : std::string(s) {}
  StoredString(std::string&& s) noexcept : std::string(std::move(s)) {}
  StoredString(std::string_view s) : std::string(s) {}
  StoredString(const char* s) : std::string(s) {}
  StoredString(const StoredString&);
  StoredString(StoredString&&) noexcept;
  ~StoredString();
  // Taking another stored text takes the bytes it came from, where it has them; a text without
  // (typed, or plain ASCII) leaves the bytes this one came from for the writer to compare.
  StoredString& operator=(const StoredString& other);
  StoredString& operator=(StoredString&& other) noexcept;
  StoredString& operator=(const std::string& s) {
    std::string::operator=(s);
    return *this;
  }
  StoredString& operator=(std::string&& s) noexcept {
    std::string::operator=(std::move(s));
    return *this;
  }
  StoredString& operator=(std::string_view s) {
    std::string::operator=(s);
    return *this;
  }
  StoredString& operator=(const char* s) {
    std::string::operator=(s);
    return *this;
  }

  // The text `stored` bytes read as, remembering the bytes.
  static StoredString FromBytes(std::string_view stored, std::string text);
  // The bytes the text came from while it still reads as it did then; null once it changed.
  const std::string* KeptBytes() const;

 private:
  struct Origin {
    std::string text;
    std::string bytes;
  };
  std::shared_ptr<const Origin> origin_;
};

// ReadStoredText, remembering the stored bytes.
StoredString ReadKeptText(std::string_view stored, CodePage language);
// A text as a field of `capacityBytes` holds it: the bytes it came from while it is unchanged and
// they fit, else as StoreText stores it.
StoredText StoreKeptText(const StoredString& text, std::size_t capacityBytes, CodePage language);
// The same for a zero-padded field of `widthBytes`, as StoreFieldText.
StoredText StoreKeptFieldText(const StoredString& text, std::size_t widthBytes, CodePage language);

// What a field of `capacityBytes` gives back of the text once stored; a text cut to fit keeps the
// bytes of its cut.
StoredString HeldText(std::string_view utf8, std::size_t capacityBytes, CodePage language);

// The same for a text that may keep the bytes it came from: unchanged while they fit; cut between
// characters where they no longer do, the cut keeping those bytes where runs of both languages
// read it as the text's beginning.
StoredString HeldKeptText(const StoredString& text, std::size_t capacityBytes, CodePage language);

// The first character of a text that no field of the program's files can keep in a run of the
// language (StoreText), as UTF-8; empty when the whole text is kept.
std::string FirstCharacterNotKept(std::string_view utf8, CodePage language);

}  // namespace sys
