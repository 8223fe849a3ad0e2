/*
 * Finds the user's desktop folder and writes application launchers as desktop entry files.
 * DesktopFolder takes the first existing candidate from XDG_DESKTOP_DIR, then user-dirs.dirs, then
 * ~/Desktop, then the home folder itself. CreateShellLink turns a link path, a target and one
 * argument string into a launcher. SplitArguments breaks that string up, ExecArgument quotes each
 * piece for the Exec key, and EntryValue escapes every value before the file is written and marked
 * executable.
 */
#include "platform/system/shell.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/system/file_error.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/text_compare.h"

namespace sys {
namespace {

std::string Home() {
  const char* h = std::getenv("HOME");
  // An unset or empty HOME falls back to "/".
  return h != nullptr && *h != '\0' ? h : "/";
}

// Expands "$HOME/..." as user-dirs.dirs writes its folders.
std::string ExpandHome(std::string v) {
  // Only a leading $HOME is replaced, so "$HOME/Desktop" becomes "/home/u/Desktop"; any other
  // variable stays as written.
  if (v.rfind("$HOME", 0) == 0) v = Home() + v.substr(5);
  return v;
}

std::string DesktopFromUserDirs() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string config = (xdg != nullptr && *xdg == '/') ? xdg : Home() + "/.config";
  const std::optional<std::string> text = ReadWholeFile(config + "/user-dirs.dirs");
  if (!text) return {};
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t nl = text->find('\n', pos);
    if (nl == std::string::npos) nl = text->size();
    const std::string line = text->substr(pos, nl - pos);
    pos = nl + 1;
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    // The first XDG_DESKTOP_DIR line wins, with its surrounding double quotes removed.
    if (line.rfind(kKey, 0) != 0) continue;
    std::string v = line.substr(kKey.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return ExpandHome(v);
  }
  return {};
}

// Quotes one argument for the Exec key of a desktop entry.
std::string ExecArgument(const std::string& a) {
  std::string out;
  // Quoting is needed for an empty argument or one holding a space or a shell-special character.
  // Inside quotes, the double quote, backtick, dollar and backslash get a backslash. A percent
  // sign is always doubled, so "50%" becomes 50%% unquoted, and "a b" becomes a b wrapped in
  // double quotes.
  bool quote = a.empty();
  for (const char c : a) {
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) quote = true;
  }
  for (const char c : a) {
    if (c == '%') {
      out += "%%";
    } else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return quote ? "\"" + out + "\"" : out;
}

// Escapes a value of a desktop entry ("\\" for a backslash, no line breaks).
std::string EntryValue(const std::string& v) {
  std::string out;
  for (const char c : v) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string DesktopFolder() {
  std::string d;
  if (const char* env = std::getenv("XDG_DESKTOP_DIR"); env != nullptr && *env == '/') d = env;
  if (d.empty() || !FolderExists(d)) d = DesktopFromUserDirs();
  if (d.empty() || !FolderExists(d)) d = Home() + "/Desktop";
  if (!FolderExists(d)) d = Home();
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

// Splits on spaces and tabs outside double quotes. Quotes toggle and are dropped, and a backslash
// before a quote gives a literal quote. The any flag keeps an empty quoted argument, so a, two
// quotes, b yields three arguments.
std::vector<std::string> SplitArguments(const std::string& arguments) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, any = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const char c = arguments[i];
    if (c == '\\' && i + 1 < arguments.size() && arguments[i + 1] == '"') {
      current += '"';
      any = true;
      ++i;
    } else if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

std::string CreateShellLink(const std::string& linkPath, const std::string& targetPath, const std::string& arguments,
                            const std::string& description) {
  if (linkPath.empty() || targetPath.empty()) {
    SetLastFileError(FileError{FileErrorCause::badPath, 0, linkPath});
    return {};
  }
  std::string path = linkPath;
  // A .lnk name, in any case, gets the .desktop extension instead; other names are kept.
  if (EqualNoCase(ExtensionOf(path), "lnk")) path = ReplaceExtension(path, "desktop");
  std::string name = FileNameOf(path);
  // Drops the last extension; with no dot, rfind gives npos and the name stays whole.
  name = name.substr(0, name.rfind('.'));

  std::string exec = ExecArgument(targetPath);
  for (const std::string& a : SplitArguments(arguments)) {
    exec += ' ';
    exec += ExecArgument(a);
  }
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EntryValue(name) + "\n";
  if (!description.empty()) text += "Comment=" + EntryValue(description) + "\n";
  text += "Exec=" + EntryValue(exec) + "\n";
  text += "Path=" + EntryValue(FolderOf(targetPath)) + "\n";
  text += "Terminal=false\n";
  // On failure the error left by WriteFileAtomic stands and an empty path comes back.
  if (!WriteFileAtomic(path, text)) return {};
  // Desktops start only launchers that are marked executable.
  ::chmod(path.c_str(), 0755);
  return path;
}

}  // namespace sys
