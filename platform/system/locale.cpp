/*
 * Keeps one locale for the whole process in an atomic, where 0 means none is set and each read
 * asks the environment again, so GetThreadLocale follows LC_ALL or LANG until SetThreadLocale
 * stores a value.
 */
#include "platform/system/locale.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace sys {
namespace {
std::atomic<Lcid> gLocale{0};
}

Lcid LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return std::strncmp(v, "ja", 2) == 0 ? kLcidJapanese : kLcidEnglishUs;
  }
  return kLcidEnglishUs;
}

Lcid GetThreadLocale() {
  const Lcid l = gLocale.load();
  return l != 0 ? l : LocaleFromEnvironment();
}

bool SetThreadLocale(Lcid lcid) {
  if (lcid == 0) return false;
  gLocale.store(lcid);
  return true;
}

void FollowEnvironmentLocale() { gLocale.store(0); }

// 1041 is 0x411, and 0x411 & 0x3FF = 0x11 gives Cp932; 1033 is 0x409, giving 0x09 and Cp1252.
CodePage AnsiCodePageOf(Lcid lcid) { return (lcid & 0x3FF) == 0x11 ? CodePage::Cp932 : CodePage::Cp1252; }

CodePage AnsiCodePage() { return AnsiCodePageOf(GetThreadLocale()); }

}  // namespace sys
