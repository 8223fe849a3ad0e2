#pragma once
// What every fuzz target of a stored file checks after a save: the file read and saved in a run
// of the other language, then read and saved again in a run of the first, is the first save
// byte for byte (a text nobody edited keeps its bytes, whatever the run's language).
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/locale.h"

// The language of the first save, chosen by the input so that both orders are met.
inline void StartInLanguageOf(const std::uint8_t* data, std::size_t size) {
  const bool japanese = size > 0 && (data[size - 1] & 1) != 0;
  sys::SetThreadLocale(japanese ? sys::kLcidJapanese : sys::kLcidEnglishUs);
}

// `readSave` reads a saved file in the run's language and saves it again (nullopt when its
// reader refuses it). Aborts (a finding) when the file moves.
template <class ReadSave>
inline void RequireSameSaveInEitherLanguage(const std::string& firstSave, ReadSave readSave) {
  const sys::Lcid first = sys::GetThreadLocale();
  const sys::Lcid other = sys::AnsiCodePageOf(first) == sys::CodePage::Cp932 ? sys::kLcidEnglishUs : sys::kLcidJapanese;
  sys::SetThreadLocale(other);
  const std::optional<std::string> second = readSave(firstSave);
  sys::SetThreadLocale(first);
  if (!second) std::abort();
  const std::optional<std::string> third = readSave(*second);
  if (!third || *third != firstSave) std::abort();
}
