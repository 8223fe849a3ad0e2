/*
 * Reads and writes ini-style settings files by loading the whole file into an IniFile, a list of
 * lines each kept as its raw bytes plus a parsed kind, name and value. Section and key names match
 * without case, and the first match is used. Writers take one mutex, reload the file, change only
 * the lines concerned and save the whole text, so untouched lines, a BOM and a missing final line
 * break come back as they were.
 */
#include "platform/system/profile.h"

#include <cstdint>
#include <mutex>

#include "platform/system/file_io.h"
#include "platform/system/locale.h"
#include "platform/system/text_compare.h"

namespace sys {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view v) {
  // Only a matching pair is removed: 'a' gives a, while a value opened with one kind of quote and
  // closed with the other stays as it is.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

struct Line {
  // Other covers blank lines and lines starting with ';'; they are kept only to be written back.
  enum Kind { Other, Section, Entry };
  std::string raw;  // bytes as stored, without the line break
  Kind kind = Other;
  std::string name;   // section or key name, UTF-8
  std::string value;  // entry value, UTF-8, trimmed and unquoted
};

// An ini file held as its lines, so that untouched lines are written back byte for byte.
class IniFile {
 public:
  IniFile(const std::string& path, std::optional<CodePage> cp) : path_(path) {
    // The code page asked for, else the locale's; a BOM found below overrides either with UTF-8,
    // and is written back by Save.
    cp_ = cp.value_or(AnsiCodePage());
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return;
    exists_ = true;
    std::string_view s = *bytes;
    if (s.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
      bom_ = true;
      cp_ = CodePage::Utf8;
      s.remove_prefix(kUtf8Bom.size());
    }
    // LF alone is kept only when the file has no CRLF at all; a file mixing both, or with no
    // break, is saved with CRLF throughout.
    if (s.find("\r\n") == std::string_view::npos && s.find('\n') != std::string_view::npos) eol_ = "\n";
    // A final break leaves s empty, so no empty last line is made; text after the last break
    // becomes a line and marks the file as having no final break.
    while (!s.empty()) {
      const std::size_t nl = s.find('\n');
      std::string_view raw = s.substr(0, nl);
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      lines_.push_back(Parse(std::string(raw)));
      if (nl == std::string_view::npos) {
        finalEol_ = false;
        break;
      }
      s.remove_prefix(nl + 1);
    }
  }

  bool Exists() const { return exists_; }
  std::vector<Line>& Lines() { return lines_; }

  // Index of the first header of the section, or npos.
  std::size_t FindSection(std::string_view section) const {
    // Later sections of the same name are never reached by lookups, though
    // GetPrivateProfileSectionNames lists each of them.
    for (std::size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].kind == Line::Section && EqualNoCase(lines_[i].name, section)) return i;
    return npos;
  }
  // End of the section whose header is at `header`: the index of the next header or the size.
  std::size_t SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return i;
  }
  std::size_t FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
      if (lines_[i].kind == Line::Entry && EqualNoCase(lines_[i].name, key)) return i;
    return npos;
  }

  // Encodes, then parses, so a new line holds the same name and value a later read of the file
  // would give.
  Line Make(const std::string& utf8) const { return Parse(Encode(utf8)); }

  bool Save() const {
    std::string out;
    if (bom_) out.append(kUtf8Bom);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      out += lines_[i].raw;
      // Every line but the last gets eol_; the last gets one unless the file read ended without a
      // break, and a new file gets one.
      if (i + 1 < lines_.size() || finalEol_) out += eol_;
    }
    return WriteFileAtomic(path_, out);
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  // A line of a code page follows the rule of the program's file texts (StoreText,
  // ReadStoredText): the language's code page; a Japanese run also reads and writes Western
  // bytes where its own code page does not serve.
  std::string Encode(const std::string& utf8) const {
    if (cp_ == CodePage::Utf8) return FromUtf8(utf8, cp_);
    return StoreText(utf8, utf8.size() * 2, cp_).bytes;
  }
  std::string Decode(std::string_view raw) const {
    return cp_ == CodePage::Utf8 ? ToUtf8(raw, cp_) : ReadStoredText(raw, cp_);
  }

  Line Parse(std::string raw) const {
    Line line;
    // The raw bytes are kept untouched for Save; only the decoded copy is parsed.
    const std::string text = Decode(raw);
    line.raw = std::move(raw);
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() == ';') return line;
    if (t.front() == '[') {
      std::string_view name = t.substr(1);
      const std::size_t close = name.find(']');
      // "[ Main ] x" gives the name Main; with no ']' the rest of the line is the name.
      if (close != std::string_view::npos) name = name.substr(0, close);
      line.kind = Line::Section;
      line.name = std::string(Trim(name));
      return line;
    }
    line.kind = Line::Entry;
    const std::size_t eq = t.find('=');
    // A line with no '=' is still an entry: its whole text is the name and the value is empty.
    if (eq == std::string_view::npos) {
      line.name = std::string(t);
    } else {
      line.name = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Unquote(Trim(t.substr(eq + 1))));
    }
    return line;
  }

  std::string path_;
  CodePage cp_ = CodePage::Cp1252;
  bool exists_ = false;
  bool bom_ = false;
  bool finalEol_ = true;
  std::string_view eol_ = "\r\n";
  std::vector<Line> lines_;
};

// Writes are read-modify-write of the whole file; one at a time, so that two threads
// setting different keys of one file do not lose either change.
std::mutex gWriteMutex;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& file, std::optional<CodePage> cp) {
  IniFile ini(file, cp);
  const std::size_t header = ini.FindSection(section);
  if (header != IniFile::npos) {
    const std::size_t k = ini.FindKey(header, key);
    if (k != IniFile::npos) return ini.Lines()[k].value;
  }
  // Only the default is trimmed, at its right end: "abc  " gives "abc"; a stored value comes back
  // as parsed.
  return std::string(TrimRight(defaultValue));
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& file,
                         std::optional<CodePage> cp) {
  IniFile ini(file, cp);
  const std::size_t header = ini.FindSection(section);
  if (header == IniFile::npos) return defaultValue;
  const std::size_t k = ini.FindKey(header, key);
  if (k == IniFile::npos) return defaultValue;
  std::string_view v = ini.Lines()[k].value;
  if (v.empty()) return defaultValue;
  while (!v.empty() && IsBlank(v.front())) v.remove_prefix(1);
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  std::uint32_t n = 0;
  // Digits end at the first other character ("12px" gives 12) and add up modulo 2^32; a minus is
  // applied as 0u - n, so "-5" gives 4294967291, which the cast turns into -5.
  for (const char c : v) {
    if (c < '0' || c > '9') break;
    n = n * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) n = 0u - n;
  return static_cast<int>(n);
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file, std::optional<CodePage> cp) {
  IniFile ini(file, cp);
  std::vector<std::string> names;
  for (const Line& l : ini.Lines())
    if (l.kind == Line::Section) names.push_back(l.name);
  return names;
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file,
                                               std::optional<CodePage> cp) {
  IniFile ini(file, cp);
  std::vector<std::string> names;
  const std::size_t header = ini.FindSection(section);
  if (header == IniFile::npos) return names;
  const std::size_t end = ini.SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (ini.Lines()[i].kind == Line::Entry) names.push_back(ini.Lines()[i].name);
  return names;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file, std::optional<CodePage> cp) {
  const std::string_view sec = Trim(section);
  const std::string_view k = Trim(key);
  // Refused: a line break would split the line, and a key with '=' or starting with '[' or ';', or
  // a section with ']', would be read back as another kind of line; the key ";x" would come back
  // as a comment.
  if (sec.empty() || k.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      key.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';' ||
      section.find(']') != std::string_view::npos) {
    SetLastFileError(FileError{FileErrorCause::generic, 0, file});
    return false;
  }
  std::lock_guard lock(gWriteMutex);
  IniFile ini(file, cp);
  // A missing file starts empty and is created by Save; any other read failure, as LastFileError()
  // reports it, ends the call with false and nothing written.
  if (!ini.Exists() && LastFileError().cause != FileErrorCause::fileNotFound) return false;
  auto& lines = ini.Lines();
  const std::size_t header = ini.FindSection(sec);
  // A new section goes at the end of the file, its header followed by the entry.
  if (header == IniFile::npos) {
    // (Built piece by piece: g++ 12 takes "[" + std::string for an overlapping copy.)
    std::string line(1, '[');
    line += sec;
    line += ']';
    lines.push_back(ini.Make(line));
    lines.push_back(ini.Make(std::string(k) + "=" + std::string(value)));
    return ini.Save();
  }
  const std::size_t found = ini.FindKey(header, k);
  if (found != IniFile::npos) {
    // The stored spelling of the key is kept; a value written as it is held keeps the line's bytes.
    Line& line = lines[found];
    // Compared with the parsed value, so a stored value x written with quotes already equals x and
    // the file is left unwritten.
    if (line.value == value) return true;
    const std::string name = line.name;
    line = ini.Make(name + "=" + std::string(value));
    return ini.Save();
  }
  std::size_t at = ini.SectionEnd(header);
  while (at > header + 1 && Trim(lines[at - 1].raw).empty()) --at;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), ini.Make(std::string(k) + "=" + std::string(value)));
  return ini.Save();
}

bool DeletePrivateProfileKey(std::string_view section, std::string_view key, const std::string& file,
                             std::optional<CodePage> cp) {
  std::lock_guard lock(gWriteMutex);
  IniFile ini(file, cp);
  // With no file there is nothing to delete, which counts as success; other read failures return
  // false.
  if (!ini.Exists()) return LastFileError().cause == FileErrorCause::fileNotFound;
  const std::size_t header = ini.FindSection(Trim(section));
  // A missing section or key is success too, and nothing is written.
  if (header == IniFile::npos) return true;
  const std::size_t found = ini.FindKey(header, Trim(key));
  if (found == IniFile::npos) return true;
  ini.Lines().erase(ini.Lines().begin() + static_cast<std::ptrdiff_t>(found));
  return ini.Save();
}

bool DeletePrivateProfileSection(std::string_view section, const std::string& file, std::optional<CodePage> cp) {
  std::lock_guard lock(gWriteMutex);
  IniFile ini(file, cp);
  if (!ini.Exists()) return LastFileError().cause == FileErrorCause::fileNotFound;
  const std::size_t header = ini.FindSection(Trim(section));
  if (header == IniFile::npos) return true;
  const std::size_t end = ini.SectionEnd(header);
  // Removes the header and every line up to the next header, comments and blank lines included,
  // from the first section of that name only.
  ini.Lines().erase(ini.Lines().begin() + static_cast<std::ptrdiff_t>(header),
                    ini.Lines().begin() + static_cast<std::ptrdiff_t>(end));
  return ini.Save();
}

}  // namespace sys
