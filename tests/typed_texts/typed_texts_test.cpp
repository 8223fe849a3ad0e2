// What a user types into a text field comes back exactly, in an English and a Japanese run. Each
// window below is listed with its text fields (a window that holds a text field not on its list
// fails the test). Each text of the table is typed into every text field of the window, then OK:
// a field whose text the run cannot keep is refused by a box naming the character (or, for a
// text longer than the field, its limit), with the focus in the field, and is then emptied for
// the next OK; the window opened again, and opened again after the settings file was written
// and read back (a restart), shows in each field exactly what was typed (or the window's own cut
// of it), or nothing where the text was refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/document/dialog_fields.h"
#include "app/document/resume_file.h"
#include "app/raw/lyr_raw_dlg_band_name.h"
#include "app/raw/lyr_raw_dlg_stage.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_other_mark_trigger.h"
#include "app/settings/lyr_raw_dlg_other_fft.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "platform/system/locale.h"
#include "tests/shared_dialogs/dialog_fixture.h"
#include "tests/support/field_label.h"

namespace {

// A text of the table with what each run keeps of it: the bytes its field gets, or the character
// the run refuses. Bytes are written out here, apart from the program's converters.
struct Outcome {
  std::optional<std::string> bytes;  // kept: these bytes
  std::string refused;               // else: the character the box names
};
struct TypedText {
  std::string name;
  std::string text;
  Outcome english, japanese;
};

Outcome Kept(std::string bytes) { return {std::move(bytes), {}}; }
Outcome Refused(std::string character) { return {std::nullopt, std::move(character)}; }

const std::vector<TypedText>& Texts() {
  static const std::vector<TypedText> texts = {
      {"an apostrophe before letters", "O’Brien", Kept("O\x92" "Brien"), Kept("O\x81\x66" "Brien")},
      // (A Japanese run has no dash or bullet: the text goes in Western bytes, which it reads
      // back as Western.)
      {"Western punctuation", "‘“–—…•”’", Kept("\x91\x93\x96\x97\x85\x95\x94\x92"),
       Kept("\x91\x93\x96\x97\x85\x95\x94\x92")},
      // (In a Japanese run the Western bytes of "éü" are a kanji.)
      {"Western accents", "éüµÅ", Kept("\xE9\xFC\xB5\xC5"), Refused("ü")},
      {"Japanese", "デルタ波", Refused("デ"), Kept("\x83\x66\x83\x8B\x83\x5E\x94\x67")},
      {"half-width kana", "ｱｲｳｴｵ", Refused("ｱ"), Kept("\xB1\xB2\xB3\xB4\xB5")},
      {"an emoji", "Rest 😀", Refused("😀"), Refused("😀")},
      {"Western accents with Japanese", "Café 被験者", Refused("被"), Refused("被")},
      {"a text longer than any field", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", Kept("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
       Kept("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")},
  };
  return texts;
}

// How a field holds a text longer than it: refused naming its limit in bytes of the run's code
// page, or cut by its window to the first whole characters.
struct FieldRule {
  enum class Kind { BytesRefused, CharsCut } kind;
  std::size_t limit;
};

// A text field of a window: the template (the window's own, or one of its pages') and control.
struct TextField {
  int templateId;
  int id;
  FieldRule rule;
};

// The windows, each with its text fields, how the test opens it on the document, and what it
// must be given before its fields take typing (the rows switched on).
struct Window {
  std::string name;
  int templateId;
  std::vector<TextField> fields;
  std::function<int(CQLM2_AnalyzerDoc&)> open;  // runs the window modally (scripted), its end code
  // The page whose fields this run types into (0: the window's own): a page is left only once
  // its fields are taken, so each page of a window with tabs is a run of its own.
  int typedPage = 0;

  std::vector<TextField> Typed() const {
    std::vector<TextField> out;
    for (const TextField& f : fields)
      if (typedPage == 0 || f.templateId == typedPage) out.push_back(f);
    return out;
  }
};

std::vector<TextField> Fields(int templateId, std::initializer_list<int> ids, FieldRule rule) {
  std::vector<TextField> out;
  for (int id : ids) out.push_back({templateId, id, rule});
  return out;
}

std::vector<Window> Windows() {
  std::vector<int> markNames;
  for (const auto& row : kMarkTriggerRows) markNames.push_back(row.name);
  std::vector<TextField> other;
  for (int id : markNames) other.push_back({306, id, {FieldRule::Kind::BytesRefused, 29}});
  for (const auto& band : kOfftBandEdits) other.push_back({305, band[0], {FieldRule::Kind::BytesRefused, 8}});
  std::vector<TextField> workspaceMarks;
  for (int m = 0; m < 10; ++m) workspaceMarks.push_back({300, LyrWorkspaceDlgMarkType::kName + m, {FieldRule::Kind::BytesRefused, 29}});
  const auto openOther = [](CQLM2_AnalyzerDoc& doc) {
    LyrRawDlgOther dlg;
    dlg.m_pDoc = &doc;
    return dlg.DoModal();
  };
  return {
      {"Other > Mark", IDD_OTHER_SETTINGS, other, openOther, 306},
      {"Other > FFT", IDD_OTHER_SETTINGS, other, openOther, 305},
      {"Band name", LyrRawDlgBandName::kTemplateId,
       Fields(LyrRawDlgBandName::kTemplateId, {LyrRawDlgBandName::kName}, {FieldRule::Kind::BytesRefused, 9}),
       [](CQLM2_AnalyzerDoc& doc) {
         LyrRawDlgBandName dlg(&doc, 0);
         return dlg.DoModal();
       }},
      {"Spectrum Parameter", IDD_FFT_PARAMETER,
       Fields(IDD_FFT_PARAMETER, {fftdlg::kBandFirst, fftdlg::kBandFirst + 5, fftdlg::kBandFirst + 10,
                                  fftdlg::kBandFirst + 15, fftdlg::kBandFirst + 20, fftdlg::kBandFirst + 25},
              {FieldRule::Kind::CharsCut, 8}),
       [](CQLM2_AnalyzerDoc& doc) {
         LyrWorkspaceDlgFFTParameter dlg(&doc);
         return dlg.DoModal();
       }},
      {"Mark types of the workspace", LyrWorkspaceDlgMarkType::kTemplateId, workspaceMarks,
       [](CQLM2_AnalyzerDoc& doc) {
         LyrWorkspaceDlgMarkType dlg(&doc);
         return dlg.DoModal();
       }},
      // (Its edit takes two characters.)
      {"Stage detail", LyrRawDlgStageDetail::kTemplateId,
       Fields(LyrRawDlgStageDetail::kTemplateId, {LyrRawDlgStageDetail::kName}, {FieldRule::Kind::CharsCut, 2}),
       [](CQLM2_AnalyzerDoc& doc) {
         LyrRawDlgStageDetail dlg("Wake", &doc.Params.stageType.records[0]);
         return dlg.DoModal();
       }},
  };
}

// What a run shows of stored bytes it kept: the text typed, for the test's table.
std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0u) != 0x80u ? 1 : 0;
  return n;
}
std::string FirstCharacters(const std::string& utf8, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; pos < utf8.size(); ++pos)
    if ((static_cast<unsigned char>(utf8[pos]) & 0xC0u) != 0x80u && n++ == count) break;
  return utf8.substr(0, pos);
}

// Every field of the dialog and its pages that the user can type a text into (not a number or
// a time), by template and control.
std::set<std::pair<int, int>> TextFieldsShown(ui::Dialog& d) {
  std::set<std::pair<int, int>> found;
  std::vector<ui::Dialog*> hosts = {&d};
  for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
  for (ui::Dialog* host : hosts)
    for (int id : host->ControlIds()) {
      if (!host->Item(id).TakesTyping()) continue;
      const auto declared = FindDeclaredField(host->TemplateId(), id);
      if (declared && declared->kind != DeclaredField::Kind::Text) continue;
      found.insert({host->TemplateId(), id});
    }
  return found;
}

// The dialog (or page) of `d` built from the template.
ui::Dialog* HostOf(ui::Dialog& d, int templateId) {
  if (d.TemplateId() == templateId) return &d;
  for (ui::Dialog* page : d.Pages())
    if (page->TemplateId() == templateId) return page;
  return nullptr;
}

// Brings the page that holds the field to the front, as a click on its tab does.
void ShowPageOf(ui::Dialog& d, ui::Dialog& host, int id) {
  if (&host == &d || host.Item(id).IsVisible()) return;
  for (int tab : d.ControlIds()) {
    ui::Control c = d.Item(tab);
    if (c.Kind() != ui::ControlKind::Tab) continue;
    for (int i = 0; i < c.GetCount() && !host.Item(id).IsVisible(); ++i) {
      c.SetCurSel(i);
      Notify(d, tab, ui::TCN_SELCHANGE);
    }
  }
}

class TypedTexts : public DialogTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    japanese_ = GetParam();
    res::SetLanguage(japanese_ ? res::Language::Japanese : res::Language::English);
    sys::SetThreadLocale(japanese_ ? sys::kLcidJapanese : sys::kLcidEnglishUs);
    Prepare(doc);
  }
  void TearDown() override {
    res::SetLanguage(res::Language::English);
    sys::SetThreadLocale(sys::kLcidEnglishUs);
    DialogTest::TearDown();
  }

  // Every row switched on, so that every text field takes typing: the ten marks detect on a
  // channel, the FFT of the first channel with six bands.
  static void Prepare(CQLM2_AnalyzerDoc& d) {
    SetDefaultAllBlocks(&d.Params, 1);
    for (auto& item : d.Params.markType.items) {
      item.triggerDetect = 1;
      item.triggerChannel = 0;
    }
    d.Params.fftBand.channelSwitch[0] = 1;
    d.Params.fftBand.bandCount = 6;
    d.Params.fftPage.bandCount = 6;
    d.Params.fftPage.simpleUpperHz = d.Params.fftPage.epochUpperHz = d.Params.fftPage.dividedUpperHz = 30.0f;
    for (std::size_t b = 0; b < 6; ++b) {
      for (FrequencyBand* band : {&d.Params.fftBand.bands[b], &d.Params.fftPage.bands[b]}) {
        band->fromHz = 1.0 + static_cast<double>(b);
        band->toHz = 2.0 + static_cast<double>(b);
      }
    }
  }

  // The text each field of the window shows, by template and control; every text field the
  // window holds must be on its list.
  std::map<std::pair<int, int>, std::string> Shown(const Window& w, CQLM2_AnalyzerDoc& d, const std::string& when) {
    std::map<std::pair<int, int>, std::string> shown;
    testhooks::ScriptDialog(w.templateId, [&](ui::Dialog& dlg) {
      CheckListed(w, dlg, when);
      for (const TextField& f : w.fields)
        if (ui::Dialog* host = HostOf(dlg, f.templateId)) shown[{f.templateId, f.id}] = host->GetDlgItemText(f.id);
      dlg.EndDialog(ui::IDCANCEL);
    });
    w.open(d);
    return shown;
  }

  void CheckListed(const Window& w, ui::Dialog& dlg, const std::string& when) {
    std::set<std::pair<int, int>> listed;
    for (const TextField& f : w.fields) listed.insert({f.templateId, f.id});
    for (const auto& key : TextFieldsShown(dlg))
      EXPECT_TRUE(listed.count(key) != 0) << w.name << " " << when << ": text field " << key.second << " of template "
                                          << key.first << " is not on the test's list";
  }

  bool japanese_ = false;
};

TEST_P(TypedTexts, EveryTextFieldShowsWhatWasTypedOrRefusesByTheCharacter) {
  const std::string run = japanese_ ? "Japanese run" : "English run";
  for (const Window& w : Windows()) {
    for (const TypedText& t : Texts()) {
      const Outcome& outcome = japanese_ ? t.japanese : t.english;
      const std::string where = run + ", " + w.name + ", " + t.name + " \"" + t.text + "\"";
      const std::vector<TextField> typedFields = w.Typed();
      CQLM2_AnalyzerDoc& d = doc;
      Prepare(d);
      testhooks::Reset();
      // Typed into every field, then OK until the window takes it.
      std::map<std::pair<int, int>, std::string> typed, expected;
      std::vector<std::pair<int, int>> refused;
      int endCode = 0;
      testhooks::ScriptDialog(w.templateId, [&](ui::Dialog& dlg) {
        CheckListed(w, dlg, "as opened");
        for (const TextField& f : typedFields) {
          ui::Dialog* host = HostOf(dlg, f.templateId);
          ASSERT_NE(host, nullptr) << where;
          ShowPageOf(dlg, *host, f.id);
          ASSERT_TRUE(host->Item(f.id).IsEnabled() && host->Item(f.id).IsVisible()) << where << ": field " << f.id;
          host->SetDlgItemText(f.id, "");
          ASSERT_TRUE(testhooks::TypeIntoControl(*host, f.id, t.text)) << where;
          typed[{f.templateId, f.id}] = host->GetDlgItemText(f.id);
          // Typed whole, or up to the length the edit takes (in characters).
          const std::string& got = typed[{f.templateId, f.id}];
          ASSERT_TRUE(got == t.text || (t.text.rfind(got, 0) == 0 && Characters(got) == f.rule.limit))
              << where << ": field " << f.id << " holds \"" << got << "\" after typing";
        }
        for (int presses = 0; presses <= static_cast<int>(typedFields.size()) && !dlg.IsEnded(); ++presses) {
          const std::size_t before = testhooks::ShownMessageBoxes().size();
          testhooks::ClickControl(dlg, ui::IDOK);
          if (dlg.IsEnded()) break;
          ASSERT_EQ(testhooks::ShownMessageBoxes().size(), before + 1) << where << ": OK neither took nor refused";
          const std::string box = testhooks::ShownMessageBoxes().back().text;
          // The field the box names by its label (the platform puts the focus there; the offscreen
          // platform activates no window to show it).
          const auto field = std::find_if(typedFields.begin(), typedFields.end(), [&](const TextField& f) {
            ui::Dialog* host = HostOf(dlg, f.templateId);
            if (host == nullptr || host->Item(f.id).GetText().empty()) return false;
            const std::string label = testsupport::PlainLabel(DeclaredFieldLabel(*host, f.id));
            return !label.empty() && box.rfind(label + ":", 0) == 0;
          });
          ASSERT_NE(field, typedFields.end()) << where << ": the refusal names no typed field:\n" << box;
          refused.push_back({field->templateId, field->id});
          HostOf(dlg, field->templateId)->SetDlgItemText(field->id, "");
          if (!outcome.bytes && typed[{field->templateId, field->id}].find(outcome.refused) != std::string::npos) {
            // (Quoted as each language quotes.)
            EXPECT_TRUE(box.find("“" + outcome.refused + "”") != std::string::npos ||
                        box.find("「" + outcome.refused + "」") != std::string::npos)
                << where << ": the box does not name " << outcome.refused << ":\n" << box;
          } else {
            EXPECT_NE(box.find(std::to_string(field->rule.limit)), std::string::npos)
                << where << ": the box does not name the limit " << field->rule.limit << ":\n" << box;
          }
        }
        endCode = dlg.EndCode();
      });
      w.open(d);
      ASSERT_EQ(endCode, ui::IDOK) << where << ": the window did not take OK";
      // What each field must show again: the typed text, the window's cut, or nothing.
      for (const TextField& f : typedFields) {
        const std::string& text = typed[{f.templateId, f.id}];
        const bool wasRefused = std::count(refused.begin(), refused.end(), std::pair{f.templateId, f.id}) != 0;
        // (A character the edit's own length cut away is not refused.)
        bool refuse = !outcome.bytes && text.find(outcome.refused) != std::string::npos;
        if (outcome.bytes && f.rule.kind == FieldRule::Kind::BytesRefused) {
          // (Typing stops at an edit's own length: an ASCII text's bytes are its characters.)
          const std::size_t bytes = text == t.text ? outcome.bytes->size() : text.size();
          refuse = bytes > f.rule.limit;
        }
        EXPECT_EQ(wasRefused, refuse) << where << ": field " << f.id << " holding \"" << text << "\" "
                                      << (wasRefused ? "was refused" : "was taken");
        std::string want = refuse ? std::string() : text;
        if (!refuse && f.rule.kind == FieldRule::Kind::CharsCut && Characters(text) > f.rule.limit)
          want = FirstCharacters(text, f.rule.limit);
        expected[{f.templateId, f.id}] = want;
      }
      const auto again = Shown(w, d, "opened again");
      for (const auto& [key, want] : expected)
        EXPECT_EQ(again.at(key), want) << where << ": field " << key.second << " opened again";
      // A restart: the settings file written, read into a new document.
      const std::vector<std::uint8_t> image = ResumeFile::BuildImage(d.Params, d.ChInfo);
      CQLM2_AnalyzerDoc restarted;
      restarted.RecordInfo = d.RecordInfo;
      restarted.RecordSeconds = d.RecordSeconds;
      for (std::size_t c = 0; c < 2; ++c) restarted.ChInfo[c] = d.ChInfo[c];
      SetDefaultAllBlocks(&restarted.Params, 1);
      bool damaged = false;
      ASSERT_EQ(ResumeFile::ReadDocumentFrom(image, restarted.Params, restarted.ChInfo, &damaged), 1) << where;
      EXPECT_FALSE(damaged) << where << ": the settings file read back as damaged";
      const auto afterRestart = Shown(w, restarted, "after a restart");
      for (const auto& [key, want] : expected)
        EXPECT_EQ(afterRestart.at(key), want) << where << ": field " << key.second << " after a restart";
      // The bytes the settings file holds for a kept text are those of the table (the cut's
      // bytes where a window cuts).
      if (outcome.bytes && t.text == typed.begin()->second && Characters(t.text) <= 8) {
        const std::string stored(image.begin(), image.end());
        EXPECT_NE(stored.find(*outcome.bytes), std::string::npos) << where << ": the settings file lacks the bytes";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TypedTexts, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Japanese" : "English"; });

}  // namespace
