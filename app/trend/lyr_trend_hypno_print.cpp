/*
 * Builds the header lines of a printed trend from the record info, wrapping long texts to a width
 * limit. FitText walks whole UTF-8 characters and measures each growing prefix with the caller's
 * width function. AddWrapped repeatedly cuts the longest fitting head off a text. The lines come
 * in this order: subject name, a sex/age line, the wrapped memo, then the wrapped free comments.
 */
#include "app/trend/lyr_trend_hypno_print.h"

#include <cstdio>

#include "app/document/ch_info.h"
#include "platform/res/resource_store.h"

namespace {

// Bytes of the UTF-8 character that starts with lead.
std::size_t CharBytes(unsigned char lead) {
  // A continuation or malformed lead byte counts as one byte, so the scan always advances.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

void AddWrapped(std::vector<std::string>& out, std::string text,
                const std::function<int(const std::string&)>& width, int limit) {
  // Ends because FitText returns at least one character for any non-empty text.
  while (!text.empty()) {
    std::string head = FitText(text, width, limit);
    out.push_back(head);
    text.erase(0, head.size());
  }
}

}  // namespace

std::string FitText(const std::string& text, const std::function<int(const std::string&)>& width, int limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    // min keeps a sequence cut off at the end of the text inside the string.
    const std::size_t next = std::min(text.size(), end + CharBytes(static_cast<unsigned char>(text[end])));
    // The first character is always kept, even when wider than the limit. With limit 10 and
    // width("ab") = 12, the head is "a".
    if (end > 0 && width(text.substr(0, next)) > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

std::vector<std::string> TrendPrintHeaderLines(const LyrRecordInfo& info,
                                               const std::function<int(const std::string&)>& width, int limit) {
  std::vector<std::string> lines;
  if (!info.subjectName.empty()) lines.push_back(info.subjectName);
  // A gender of 65535 (as 16 bits) leaves the sex empty; 0 shows male, and any other value shows
  // female.
  const bool sexShown = static_cast<std::uint16_t>(info.gender) != 65535;
  const std::string sex = sexShown ? res::LoadString(info.gender == 0 ? kStrMale : kStrFemale) : std::string();
  std::string age;
  // The age appears only when years or months are non-zero; 5 years 0 months prints both parts,
  // "5… 0…".
  if (info.ageYears != 0 || info.ageMonths != 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%ld%s %ld%s", static_cast<long>(info.ageYears), res::LoadString(kStrYear).c_str(),
                  static_cast<long>(info.ageMonths), res::LoadString(kStrMonth).c_str());
    age = text;
  }
  // Sex and age are joined by a tab, and the line is added when either one is present; neither
  // this line nor the name is wrapped.
  if (!sex.empty() || !age.empty()) lines.push_back(sex + "\t" + age);
  AddWrapped(lines, info.memo, width, limit);
  for (const auto& item : info.freeComments) {
    // A label is joined to its text by a space; an item with both empty adds nothing.
    std::string text = item.label.empty() ? std::string(item.text) : item.label + " " + item.text;
    if (!text.empty()) AddWrapped(lines, text, width, limit);
  }
  return lines;
}
