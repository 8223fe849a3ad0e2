/*
 * Parses CSV bytes into a table of string cells, decides whether a cell is a number, escapes NUL
 * bytes for the workbook, builds unique sheet names from file names, and reads the converter's
 * request and book path. The helpers in the anonymous namespace count and cut UTF-8 text by
 * characters (each byte that is not a continuation byte starts one) and lower-case bytes for
 * case-blind comparisons. ParseRequest reuses ParseCsv to split a single argument into its three
 * fields. SheetName keeps no state of its own: uniqueness holds only while every call for one
 * workbook shares the same `taken` list.
 */
#include "tools/CSVBOOK/csv_book.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace csvbook {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as
// one character.
std::size_t Utf8Chars(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first `chars` characters of UTF-8 text.
std::string CutChars(const std::string& s, std::size_t chars) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops at the lead byte of character number `chars`, so a multi-byte character is never
      // split; a text with fewer characters is returned whole.
      if (n == chars) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127; each byte is mapped on
  // its own.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<Table> ParseCsv(std::string_view bytes, std::string* reason) {
  auto fail = [reason](std::string why) -> std::optional<Table> {
    if (reason != nullptr) *reason = std::move(why);
    return std::nullopt;
  };
  Table table;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;        // inside a quoted field
  bool fieldStarted = false;  // the field has a character or an opening quote
  std::size_t i = 0;
  // The byte test runs first because UTF-8 text never has more characters than bytes, so
  // characters are counted only for fields over 32,767 bytes. The column limit fails once a row
  // holds more than kMaxColumns fields.
  auto endField = [&]() -> bool {
    if (field.size() > kMaxCellChars && Utf8Chars(field) > kMaxCellChars) return false;
    row.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
    return row.size() <= kMaxColumns;
  };
  // Fails once the table holds more than kMaxRows rows.
  auto endRow = [&]() -> bool {
    table.push_back(std::move(row));
    row.clear();
    return table.size() <= kMaxRows;
  };
  const std::string tooBig = "beyond a worksheet's limits (1,048,576 rows, 16,384 columns, 32,767 characters a cell)";
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote is one literal quote; any other quote ends the quoting, and later bytes
        // up to the comma still join the same field, so "ab"c gives abc.
        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
          field += '"';
          i += 2;
          continue;
        }
        quoted = false;
        ++i;
        continue;
      }
      field += c;
      ++i;
      continue;
    }
    // Only a quote at the very start of a field opens quoting; in ab"c the quote is kept as text.
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
      ++i;
      continue;
    }
    if (c == ',') {
      if (!endField()) return fail(tooBig);
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (!endField() || !endRow()) return fail(tooBig);
      // CR LF is one line end, a lone CR or LF one each, so a\r\n\nb gives the rows [a], [""],
      // [b].
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    field += c;
    fieldStarted = true;
    ++i;
  }
  if (quoted) return fail("a quoted field is not closed");
  // Text without a final line end still gets its last row; after a final line end all three are
  // reset, so no empty row is added, and empty input gives an empty table.
  if (fieldStarted || !field.empty() || !row.empty()) {
    if (!endField() || !endRow()) return fail(tooBig);
  }
  return table;
}

std::optional<double> NumberOf(std::string_view cell) {
  const std::string_view s = cell;
  std::size_t i = 0;
  // `digits` counts the integer and fraction parts together, so "5." and ".5" pass but "." and "-"
  // do not.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  // An exponent needs a digit: "3e" and "3e+" stay text.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // strtod needs a NUL-terminated buffer, which a string_view does not guarantee.
  const std::string text(s);
  const double v = std::strtod(text.c_str(), nullptr);
  // A well-formed value that overflows, such as "1e999", comes back infinite and is refused, so
  // the cell stays text.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string BookText(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (const char c : cell) {
    if (c == '\0')
      out += "_x0000_";
    else
      out += c;
  }
  return out;
}

std::string SheetName(const std::string& fileName, std::vector<std::string>& taken) {
  std::string base = fileName;
  // dot > 0 keeps a name such as ".csv", whose only dot is its first byte, whole.
  if (const auto dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base)
    if (c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\') c = '_';
  // A sheet name may not begin or end with an apostrophe, nor be empty.
  if (!base.empty() && base.front() == '\'') base.front() = '_';
  if (!base.empty() && base.back() == '\'') base.back() = '_';
  if (base.empty()) base = "Sheet";
  // Cut by characters, so the 31-character limit never splits a UTF-8 character.
  std::string name = CutChars(base, kMaxSheetNameChars);
  auto isTaken = [&taken](const std::string& n) {
    const std::string l = Lower(n);
    for (const std::string& t : taken)
      if (Lower(t) == l) return true;
    return false;
  };
  // Tries " (2)", " (3)" ... until no entry of `taken` matches in lower case; the base is cut to
  // leave room, so a 40-character base gives its first 27 characters plus " (2)", 31 in all. The
  // suffix is ASCII, so its byte size is its character count.
  for (int k = 2; isTaken(name); ++k) {
    const std::string suffix = " (" + std::to_string(k) + ")";
    name = CutChars(base, kMaxSheetNameChars - suffix.size()) + suffix;
  }
  taken.push_back(name);
  return name;
}

std::optional<Request> ParseRequest(const std::vector<std::string>& args) {
  Request r;
  if (args.size() == 3) {
    r.folder = args[0];
    r.book = args[1];
    r.mode = std::atoi(args[2].c_str());
    return r;
  }
  if (args.size() != 1) return std::nullopt;
  std::string reason;
  // A single argument is split by the CSV rules, so "data","out.xls",1 gives folder data, book
  // out.xls and mode 1; anything but one row of exactly three fields is refused, and atoi gives
  // mode 0 for a non-number.
  const std::optional<Table> t = ParseCsv(args[0], &reason);
  if (!t || t->size() != 1 || (*t)[0].size() != 3) return std::nullopt;
  r.folder = (*t)[0][0];
  r.book = (*t)[0][1];
  r.mode = std::atoi((*t)[0][2].c_str());
  return r;
}

std::string BookPath(const std::string& path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // Only a dot after the last slash starts an extension, so "dir.v2/book" is returned unchanged.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  // Compared in lower case, so "Book.XLS" becomes "Book.xlsx"; ".xlsx" and other extensions are
  // kept.
  if (Lower(path.substr(dot)) == ".xls") return path.substr(0, dot) + ".xlsx";
  return path;
}

}  // namespace csvbook
