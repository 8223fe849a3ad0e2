/*
 * Reads the subject of a recording, before it is opened, into a SubjectBlock and turns the block
 * into preview rows. ReadFileSubject chooses the route. The program's own raw and analysis files
 * go through ReadOwnFileSubject. Other files go through an import plug-in: ReadPluginSubject
 * checks its structure version, CallPluginSubject asks it, and FillSubjectItems places the items
 * it returns. SubjectPreviewRows then builds (label, value) rows, masking names while the shared
 * HideSubjectName setting is non-zero, and ShowSubjectPreview puts those rows into a list control.
 */
#include "app/document/subject_preview.h"

#include <cstdio>
#include <cstring>

#include "app/document/ch_info.h"
#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "common/fileaccess/fyn_file_access.h"
#include "platform/res/resource_store.h"
#include "platform/system/code_page.h"
#include "platform/system/file_system.h"
#include "platform/system/locale.h"
#include "platform/ui/dialog.h"

std::string CutField(const std::string& text, std::size_t bytes) {
  // Cuts to the byte capacity in the ANSI code page, with no room kept for a terminator.
  return sys::CutToCapacity(text, bytes, sys::AnsiCodePage(), sys::Terminator::None);
}

PluginSubject CallPluginSubject(sys::DynamicLibrary& module, const std::string& path) {
  PluginSubject s;
  // The labels the plug-in makes come in the user's language.
  if (auto setLanguage = module.Function<ImpSetUserLanguage>("SetUserLanguage"))
    setLanguage(static_cast<std::int32_t>(res::CurrentLanguage()));
  // GetSubjectInfo2 is preferred. When it is missing or returns 0, the older GetSubjectInfo is
  // tried next.
  if (auto info2 = module.Function<ImpGetSubjectInfo2>("GetSubjectInfo2")) {
    // The buffers start zeroed, so any slot the plug-in leaves unwritten reads as empty text.
    char name[IMP_NAME_CAPACITY] = {};
    char labels[10 * IMP_NAME_CAPACITY] = {};
    char texts[10 * IMP_NAME_CAPACITY] = {};
    std::int16_t gender = -1, years = 0, months = 0;
    if (info2(path.c_str(), name, IMP_NAME_CAPACITY, &gender, &years, &months, labels, texts, IMP_NAME_CAPACITY) != 0) {
      s.given = true;
      s.name = PluginText(name, IMP_NAME_CAPACITY);
      s.gender = gender;
      s.ageYears = years;
      s.ageMonths = months;
      // Ten label/text slots, each IMP_NAME_CAPACITY bytes wide; a pair is kept when either side
      // has text, and order is preserved.
      for (int i = 0; i < 10; ++i) {
        std::string label = PluginText(labels + i * IMP_NAME_CAPACITY, IMP_NAME_CAPACITY);
        std::string text = PluginText(texts + i * IMP_NAME_CAPACITY, IMP_NAME_CAPACITY);
        if (!label.empty() || !text.empty()) s.items.emplace_back(std::move(label), std::move(text));
      }
      return s;
    }
  }
  auto info1 = module.Function<ImpGetSubjectInfo>("GetSubjectInfo");
  if (info1 == nullptr) return s;
  ImpSubjectInfoV1 rec;
  std::memset(&rec, 0, sizeof rec);
  // -1 stays when the plug-in gives no gender. Cast to the block's 16-bit gender, it becomes
  // 65535, kGenderNotGiven.
  rec.gender = -1;
  if (info1(path.c_str(), &rec) == 0) return s;
  s.given = true;
  s.name = PluginText(rec.name, IMP_NAME_CAPACITY);
  s.gender = rec.gender;
  s.ageYears = rec.ageYears;
  s.ageMonths = rec.ageMonths;
  // A record field becomes an item only when its text is not empty.
  auto add = [&s](std::string label, const char* field) {
    std::string text = PluginText(field, IMP_NAME_CAPACITY);
    if (!text.empty()) s.items.emplace_back(std::move(label), std::move(text));
  };
  char number[32];
  // The first item's label comes from the string table; the rest use fixed English labels.
  add(res::LoadString(2306), rec.romanName);
  add("SubjectID", rec.subjectId);
  add("SubjectID-Sub", rec.subjectIdSub);
  add("Birth day", rec.birthDay);
  // Height is stored in tenths of a centimetre, so 1725 prints as "172.5". A zero height, like a
  // zero weight, adds no item.
  if (rec.heightTenthCm != 0) {
    std::snprintf(number, sizeof number, "%.1f", rec.heightTenthCm * 0.1);
    add("Height", number);
  }
  if (rec.weightGrams != 0) {
    // Weight is stored in grams, so 65400 prints as "65.4".
    std::snprintf(number, sizeof number, "%.1f", rec.weightGrams * 0.001);
    add("Weight", number);
  }
  add("Date", rec.date);
  add("Test No.", rec.testNo);
  add("Out or In", rec.outOrIn);
  add("Consul", rec.consul);
  add("Observer", rec.observer);
  return s;
}

int ReadOwnFileSubject(FynFileAccess& reader, const std::string& path, SubjectBlock& block, bool browserRule) {
  bool sleepGroup = false;
  std::uint32_t offset = 0;
  // A SLEEP group whose comments are read fills all ten comment slots. The later free-comment read
  // overwrites them when it succeeds.
  if (reader.GetPropGroupAddress("SLEEP", &offset) == 0 && offset != 0) {
    LyrRecordInfo record;
    if (CQLM2_AnalyzerDoc::ReadSleepGroupComments(offset, path, record) != 0) {
      sleepGroup = true;
      for (std::size_t i = 0; i < block.comments.size(); ++i) {
        block.comments[i].label = record.freeComments[i].label;
        block.comments[i].text = record.freeComments[i].text;
      }
    }
  }
  offset = 0;
  // Without an ORVENTALIS group, the browser rule returns 1 only when the SLEEP comments were
  // read; every other caller always gets 1.
  if (reader.GetPropGroupAddress("ORVENTALIS", &offset) != 0 || offset == 0) return browserRule ? (sleepGroup ? 1 : 0) : 1;
  _FynOVPatientInfo patient;
  if (reader.GetOVPatientInfo(&patient) == 0) {
    block.name = patient.text1;
    block.gender = patient.patientWord;
    block.ageYears = patient.ageYears;
    block.ageMonths = patient.ageMonths;
    block.memo = patient.text2;
  }
  std::array<_FynOVFreeCommentInfo, 10> comments;
  if (reader.GetOVFreeCommentInfo(comments.data(), 10) == 0) {
    for (std::size_t k = 0; k < comments.size(); ++k) {
      // Labels are cut to 20 bytes and texts to 30, the widths of the block's comment fields.
      block.comments[k].label = CutField(comments[k].text1, 20);
      block.comments[k].text = CutField(comments[k].text2, 30);
    }
    return 1;
  }
  return browserRule ? (sleepGroup ? 1 : 0) : 1;
}

int ReadPluginSubject(sys::DynamicLibrary& module, const std::string& path, SubjectBlock& block) {
  // An unloaded module leaves the block untouched. From here on, the block is reset so that no
  // earlier file's data remains in it.
  if (!module.IsLoaded()) return 0;
  block = SubjectBlock{};
  auto version = module.Function<ImpGetStructVersion>("GetStructVersion");
  if (version == nullptr || version() != 1) return 0;
  const PluginSubject s = CallPluginSubject(module, path);
  // A plug-in that knows no subject still yields 1, with the block left empty.
  if (!s.given) return 1;
  block.name = CutField(s.name, 20);
  // The plug-in's -1 for no gender becomes 65535, kGenderNotGiven.
  block.gender = static_cast<std::uint16_t>(s.gender);
  block.ageYears = s.ageYears;
  block.ageMonths = s.ageMonths;
  FillSubjectItems(s, block.comments);
  return 1;
}

bool IsNameLabel(const std::string& title) {
  for (std::uint32_t id : {2304u, 2305u, 2306u}) {
    const std::string key = res::LoadString(id);
    // Empty string-table texts are skipped, because finding an empty key would match every title.
    if (!key.empty() && title.find(key) != std::string::npos) return true;
  }
  return title.find("Subject name") != std::string::npos;
}

std::string HiddenText(const std::string& text) {
  // One star per character, not per byte of a multi-byte character.
  std::size_t chars = 0;
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx). A name of two three-byte
  // characters, six bytes, gives "**".
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  return std::string(chars, '*');
}

std::vector<std::pair<std::string, std::string>> SubjectPreviewRows(const SubjectBlock& block) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (!block.name.empty())
    rows.emplace_back(res::LoadString(2351), HideSubjectName != 0 ? HiddenText(block.name) : std::string(block.name));
  // Gender adds a row only for 0 or 1; any other value, 65535 among them, shows nothing.
  if (block.gender == 0)
    rows.emplace_back(res::LoadString(2352), res::LoadString(2356));
  else if (block.gender == 1)
    rows.emplace_back(res::LoadString(2352), res::LoadString(2357));
  // The age row appears when either part is non-zero: 3 years and 0 months is shown, 0 and 0 is
  // not.
  if (block.ageYears != 0 || block.ageMonths != 0)
    rows.emplace_back(res::LoadString(2354), std::to_string(block.ageYears) + res::LoadString(2353) + " " +
                                                  std::to_string(block.ageMonths) + res::LoadString(2355));
  if (!block.memo.empty()) rows.emplace_back(res::LoadString(2358), block.memo);
  std::size_t n = 0;
  for (std::size_t i = 0; i < block.comments.size(); ++i)
    if (!block.comments[i].label.empty() || !block.comments[i].text.empty()) n = i + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& c = block.comments[i];
    // A comment whose title names the subject is masked together with the name.
    rows.emplace_back(c.label, HideSubjectName != 0 && IsNameLabel(c.label) ? HiddenText(c.text) : std::string(c.text));
  }
  return rows;
}

void ShowSubjectPreview(ui::Control& list, const SubjectBlock& block) {
  list.DeleteAllItems();
  for (const auto& [label, value] : SubjectPreviewRows(block)) {
    // The label goes into the first column of the row InsertItem returns, and the value into
    // column 1.
    const int row = list.InsertItem(-1, label);
    list.SetItemText(row, 1, value);
  }
}

int ReadFileSubject(const std::string& path, const std::string& pluginPath, SubjectBlock& block, bool browserRule) {
  // Read because the file was picked out in a list, on the window's thread: a device, a pipe or
  // a kernel file that waits for its reader is not opened (nor handed to the plug-in, which
  // would read it its own way).
  if (!sys::HasFileContents(path)) return 0;
  FynFileAccess reader(path.c_str());
  // A non-zero result from InitParams means the file could not be read as one of the program's
  // own, and nothing is read.
  if (reader.InitParams() != 0) return 0;
  const std::int16_t type = reader.GetFileType();
  if (type == kFynTypeRaw || type == kFynTypeAna) return ReadOwnFileSubject(reader, path, block, browserRule);
  sys::DynamicLibrary module;
  if (!module.Load(pluginPath)) return 0;
  auto check = module.Function<ImpCheckFileType>("CheckFileType");
  // The plug-in must export CheckFileType and accept the path; otherwise the result is 0 and the
  // block is left as it was.
  return check != nullptr && check(path.c_str()) != 0 ? ReadPluginSubject(module, path, block) : 0;
}
