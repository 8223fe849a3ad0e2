/*
 * Chooses the interface language at start-up. It switches the thread locale to US English when the
 * first line of Language.md beside the program reads "english" in any letter case. English is also
 * chosen when the thread locale already is US English; otherwise the string resources are set to
 * Japanese. The choice is returned as 1 or 0.
 */
#include "app/document/language_choice.h"

#include "platform/system/file_io.h"

#include "platform/res/resource_store.h"
#include "platform/system/locale.h"
#include "platform/system/program_folder.h"

namespace {
// Only ASCII capitals are lowered, independent of the locale; all other bytes pass unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool IsEnglishLanguageLine(std::string_view firstLine) {
  constexpr std::string_view kEnglish = "english";
  // The length must match exactly, so "English " with a trailing space is not accepted.
  if (firstLine.size() != kEnglish.size()) return false;
  for (std::size_t i = 0; i < kEnglish.size(); ++i) {
    if (AsciiLower(firstLine[i]) != kEnglish[i]) return false;
  }
  return true;
}

std::optional<std::string> ReadFirstTextLine(const std::string& path) {
  const std::optional<std::string> text = sys::ReadWholeFile(path);
  if (!text) return std::nullopt;
  // With no line feed, find gives npos and the whole text is the line.
  std::string line = text->substr(0, text->find('\n'));
  // Text-mode reading: a CR before the line feed belongs to the line end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string LanguageFilePath(const std::string& programFolder) {
  std::string path = programFolder;
  // Avoids a doubled slash; an empty folder gives the bare name "Language.md".
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "Language.md";
}

int ChooseUserInterfaceLanguage() {
  int englishMode = 0;
  const std::optional<std::string> line = ReadFirstTextLine(LanguageFilePath(sys::ProgramFolder()));
  if (line && IsEnglishLanguageLine(*line)) {
    sys::SetThreadLocale(sys::kLcidEnglishUs);
    englishMode = 1;
  }
  // Checked after the file, so a locale that is already US English also selects English.
  if (sys::GetThreadLocale() == sys::kLcidEnglishUs) englishMode = 1;
  res::SetLanguage(englishMode ? res::Language::English : res::Language::Japanese);
  return englishMode;
}
