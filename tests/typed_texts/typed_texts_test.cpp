// What a user types into a text field comes back exactly, in an English and a Japanese run. Each
// window below is listed with its text fields (a window that holds a text field not on its list
// fails the test, and so does a dialog template of the program whose text field is neither on a
// window's list nor excluded with its reason). Each text of the table is typed into every text
// field of the window, then OK: a field whose text the run cannot keep is refused by a box naming
// the character (or, for a text longer than the field, its limit), with the focus in the field,
// and is then emptied for the next OK; the window opened again, and opened again after its store
// was written and read back (a restart), shows in each field exactly what was typed (or the
// window's own cut of it), or nothing where the text was refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/document/dialog_fields.h"
#include "app/document/resume_file.h"
#include "app/raw/lyr_raw_dlg_band_name.h"
#include "app/raw/lyr_raw_dlg_show_ch.h"
#include "app/raw/lyr_raw_dlg_stage.h"
#include "app/raw/lyr_raw_dlg_type_ch.h"
#include "app/raw/lyr_raw_dlg_user_program.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_analysis_file.h"
#include "app/results/utility_result_file.h"
#include "app/scoring/lyr_dlg_fft_condition.h"
#include "app/scoring/lyr_dlg_input_item.h"
#include "app/scoring/multi_screening_setting.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_other_mark_trigger.h"
#include "app/settings/lyr_raw_dlg_other_fft.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_move.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_dlg_video_auto_play.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "platform/system/file_io.h"
#include "platform/system/locale.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/user_stand_in.h"
#include "tests/shared_dialogs/dialog_fixture.h"
#include "tests/result_files/tiny_recording.h"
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

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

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
      // (Two bytes a character in a Japanese run: a field's characters may take twice its bytes.)
      {"a Japanese text longer than any field", Repeated("睡眠段階", 18), Refused("睡"),
       Kept(Repeated("\x90\x87\x96\xB0\x92\x69\x8A\x4B", 18))},
  };
  return texts;
}

// How a field holds a text longer than it: refused naming its limit (in bytes of the run's code
// page, or in characters), or cut by its window to the first whole characters (of a number, or
// that fit a number of bytes of the run's code page; refused above a length of its own, where the
// field has one).
struct FieldRule {
  enum class Kind { BytesRefused, CharsRefused, CharsCut, BytesCut } kind;
  std::size_t limit;
  // The characters the edit takes before it stops typing (0: `limit`, where typing stops at all).
  std::size_t typed = 0;
  // CharsCut: more characters than this are refused, naming it (0: none are).
  std::size_t refusedAbove = 0;

  // Whether a text of the table, typed as `text` (the edit's own stop applied), is refused for
  // its length; `bytes` the stored bytes of the whole text of the table.
  bool RefusesLength(const std::string& text, const std::string& whole, const std::string& bytes) const;
  // The limit the refusal of a text too long names.
  std::size_t NamedLimit() const { return kind == Kind::CharsCut ? refusedAbove : limit; }
  // What the window keeps of a text it takes.
  std::string Kept(const std::string& text, const std::string& whole, const std::string& bytes) const;
};

// A text field of a window: the template (the window's own, or one of its pages') and control.
struct TextField {
  int templateId;
  int id;
  FieldRule rule;
};

using Key = std::pair<int, int>;  // template, control
using Script = std::function<void(ui::Dialog&)>;

// The windows, each with its text fields, how the test opens it on the document the way the
// program does (the script runs in it as the user), where it keeps what it takes and what
// shows it again.
struct Window {
  std::string name{};
  int templateId = 0;  // the template of the window the script runs in
  std::vector<TextField> fields{};
  // Opens the window on the document, the script in it.
  std::function<void(CQLM2_AnalyzerDoc&, const Script&)> run{};
  // The page whose fields this run types into (0: the window's own): a page is left only once
  // its fields are taken, so each page of a window with tabs is a run of its own.
  int typedPage = 0;
  // What the window keeps outside the document, put back to its defaults (before each text, and
  // before a restart reads the store back).
  std::function<void()> clear{};
  // The store of a window that keeps its texts elsewhere than the settings file: its bytes, and
  // the restart (written, cleared and read back). None for the settings file.
  std::function<std::string()> storedBytes{};
  std::function<void()> restart{};
  // A window whose texts live only while the window that opens it is open: no restart.
  bool keptForTheSession = false;
  // Where the texts show again when not in the window itself (a list of the window that opens
  // it): the text shown for each field.
  std::function<std::map<Key, std::string>(CQLM2_AnalyzerDoc&)> shownElsewhere{};
  // A panel the window shows inside a file dialog: the file dialog's OK takes the file once the
  // panel's fields pass their checks, and stays open with the focus in a field refused.
  bool panelOfFileDialog = false;
  // What a field emptied after its refusal shows again (the window's own default).
  std::string shownWhenEmpty{};
  // Whether OK took what the window holds (none: the window ended).
  std::function<bool(ui::Dialog&)> took{};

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

// A modal window of the class, made by `make` on the document.
template <typename Make>
std::function<void(CQLM2_AnalyzerDoc&, const Script&)> Modal(int templateId, Make make) {
  return [templateId, make](CQLM2_AnalyzerDoc& doc, const Script& script) {
    testhooks::ScriptDialog(templateId, script);
    auto dlg = make(doc);
    dlg->DoModal();
  };
}

// The answer of the user to a file dialog with a panel: the script runs in the panel as the file
// dialog shows it, then the file `path` is chosen, or the dialog cancelled when the script closed
// the panel.
ui::CommonDialogAnswer AnswerAfter(ui::Dialog& panel, const Script& script, const std::string& path) {
  script(panel);
  ui::CommonDialogAnswer answer;
  answer.result = panel.IsEnded() ? ui::IDCANCEL : ui::IDOK;
  if (!panel.IsEnded()) answer.paths = {path};
  return answer;
}

// The result file the main window's save writes, this run's own.
std::string ResultFilePath() { return testing::TempDir() + "typed_texts_" + std::to_string(::getpid()) + ".raf"; }

// Dialog templates of the program with a text field that the round trip leaves out, each with
// its reason.
struct Exclusion {
  int templateId;
  const char* reason;
};
const std::vector<Exclusion>& Exclusions() {
  static const std::vector<Exclusion> excluded = {
      {20101, "electrode formulas, not free text: OK refuses any character outside a formula's syntax, "
              "selected, with the focus in its edit (the topographic map's tests)"},
      {311, "the animal report's base path: a path, used as the file system's bytes, takes any text and is "
            "stored nowhere (the animal report's tests write its files)"},
  };
  return excluded;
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
    auto dlg = std::make_unique<LyrRawDlgOther>();
    dlg->m_pDoc = &doc;
    return dlg;
  };
  std::vector<TextField> rangeLabels;
  for (const auto& row : LyrRawDlgTypeCh::kRangeEdits)
    // (A label keeps its first 2 characters; the field takes at most 4.)
    rangeLabels.push_back({LyrRawDlgTypeCh::kTemplateId, row[0], {FieldRule::Kind::CharsCut, 2, 0, 4}});
  std::vector<TextField> positions;
  for (const SdPositionRowIds& row : kSdPositionRows)
    positions.push_back({IDD_SLEEP_DISTURBANCE_MOVE, row.name, {FieldRule::Kind::BytesRefused, 15}});
  std::vector<TextField> msBands;
  for (int r = 0; r < kMsMaxBands; ++r) msBands.push_back({IDD_MS_FFT_CONDITION, MsFftBandEdit(r, 0), {FieldRule::Kind::BytesRefused, 9}});
  std::vector<TextField> inputItems;
  for (int id : {LyrDlgInputItem::IDC_DAY, LyrDlgInputItem::IDC_NO, LyrDlgInputItem::IDC_SERVICE, LyrDlgInputItem::IDC_ENGINEER,
                 LyrDlgInputItem::IDC_DOCTOR, LyrDlgInputItem::IDC_NAME, LyrDlgInputItem::IDC_ID, LyrDlgInputItem::IDC_SEX})
    inputItems.push_back({LyrDlgInputItem::kTemplateId, id, {FieldRule::Kind::CharsRefused, 19}});

  // The multi-screening settings the FFT condition edits (the program's own beside it), and the
  // open recording's items of the learning-file choice.
  auto screening = std::make_shared<LyrMultiScreeningSetting>(LyrMultiScreeningSetting::NoFile{});
  const auto sixBands = [screening] {
    *screening = LyrMultiScreeningSetting{LyrMultiScreeningSetting::NoFile{}};
    screening->BandCount = kMsMaxBands;
    screening->Bands.clear();
    for (int r = 0; r < kMsMaxBands; ++r)
      screening->Bands.push_back({"B" + std::to_string(r), 1.0f + static_cast<float>(r), 2.0f + static_cast<float>(r)});
  };
  auto recording = std::make_shared<LearningCandidate>();
  // A result file the utility window holds (one epoch), and the bytes its save wrote.
  struct UtilityFile {
    UtilityResultFileRec rec;
    std::string written;
  };
  auto utility = std::make_shared<UtilityFile>();
  const auto oneEpoch = [utility] {
    *utility = UtilityFile{};
    utility->rec.epochTime = 30;
    utility->rec.epochs.assign(1, LyrEpochRec{});
    utility->rec.epochCount = 1;
    SetDefaultStageTypeParam(&utility->rec.stageType);
    utility->rec.storedStageType = utility->rec.stageType;
  };
  // The video set of the recording with its auto-play list, and the owner of its dialogs.
  struct VideoSet {
    CVPInfoExchange video;
    LyrVideoDialogs owner;
  };
  auto videoSet = std::make_shared<VideoSet>();
  const auto oneFile = [videoSet] {
    videoSet->owner.CloseAll();
    CVPInfoExchange& v = videoSet->video;
    v.AutoPlayEntries.clear();
    v.AnalysisStartSeconds = 0.0;
    v.AnalysisEndSeconds = 100.0;
    v.SetRangeFilePath("/data/night/night.hdr");
    VideoFileRecord file;
    file.endTime = 100.0;
    file.name = "night/a.mpg";
    file.ranges = {{0.0, 100.0}};
    v.SetRecords({file});
    videoSet->owner.Video = &v;
  };
  std::vector<TextField> memos, rangeMemos;
  for (int k = 0; k < 5; ++k) {
    memos.push_back({IDD_RESULT_FILE_SAVE, IDC_RF_MEMO1 + k, {FieldRule::Kind::BytesRefused, 60}});
    rangeMemos.push_back({IDD_RESULT_FILE_RANGE, IDC_RF_MEMO1 + k, {FieldRule::Kind::BytesRefused, 60}});
  }
  // The result file the main window's save writes, and the open dialog's preview of its memos.
  const std::string resultFile = ResultFilePath();
  const auto preview = [resultFile](CQLM2_AnalyzerDoc&) {
    std::map<Key, std::string> shown;
    LyrDlgResultFileOpenSave open(true, "RAF", "", ui::OFN_HIDEREADONLY | ui::OFN_FILEMUSTEXIST, "");
    testhooks::ChooseCommonDialogAnswers([&](const ui::CommonDialogStart&) {
      open.OnFileNameChange(resultFile);
      for (int k = 0; k < 5; ++k)
        shown[{IDD_RESULT_FILE_RANGE, IDC_RF_MEMO1 + k}] = open.Panel()->GetDlgItemText(IDC_RF_MEMO1 + k);
      ui::CommonDialogAnswer cancel;
      cancel.result = ui::IDCANCEL;
      return cancel;
    });
    open.DoModal();
    testhooks::ChooseCommonDialogAnswers(nullptr);
    return shown;
  };

  return {
      {"Other > Mark", IDD_OTHER_SETTINGS, other, Modal(IDD_OTHER_SETTINGS, openOther), 306},
      {"Other > FFT", IDD_OTHER_SETTINGS, other, Modal(IDD_OTHER_SETTINGS, openOther), 305},
      {"Band name", LyrRawDlgBandName::kTemplateId,
       Fields(LyrRawDlgBandName::kTemplateId, {LyrRawDlgBandName::kName}, {FieldRule::Kind::BytesRefused, 9}),
       Modal(LyrRawDlgBandName::kTemplateId,
             [](CQLM2_AnalyzerDoc& doc) { return std::make_unique<LyrRawDlgBandName>(&doc, 0); })},
      {"Spectrum Parameter", IDD_FFT_PARAMETER,
       Fields(IDD_FFT_PARAMETER, {fftdlg::kBandFirst, fftdlg::kBandFirst + 5, fftdlg::kBandFirst + 10,
                                  fftdlg::kBandFirst + 15, fftdlg::kBandFirst + 20, fftdlg::kBandFirst + 25},
              {FieldRule::Kind::CharsCut, 8}),
       Modal(IDD_FFT_PARAMETER, [](CQLM2_AnalyzerDoc& doc) { return std::make_unique<LyrWorkspaceDlgFFTParameter>(&doc); })},
      {"Mark types of the workspace", LyrWorkspaceDlgMarkType::kTemplateId, workspaceMarks,
       Modal(LyrWorkspaceDlgMarkType::kTemplateId,
             [](CQLM2_AnalyzerDoc& doc) { return std::make_unique<LyrWorkspaceDlgMarkType>(&doc); })},
      // (Its edit takes two characters.)
      {"Stage detail", LyrRawDlgStageDetail::kTemplateId,
       Fields(LyrRawDlgStageDetail::kTemplateId, {LyrRawDlgStageDetail::kName}, {FieldRule::Kind::CharsCut, 2}),
       Modal(LyrRawDlgStageDetail::kTemplateId, [](CQLM2_AnalyzerDoc& doc) {
         return std::make_unique<LyrRawDlgStageDetail>("Wake", &doc.Params.stageType.records[0]);
       })},
      // Channel type: the labels of the six named ranges of the first channel, chosen in its list.
      {"Channel type", LyrRawDlgTypeCh::kTemplateId, rangeLabels,
       Modal(LyrRawDlgTypeCh::kTemplateId,
             [](CQLM2_AnalyzerDoc& doc) {
               auto dlg = std::make_unique<LyrRawDlgTypeCh>(&doc);
               dlg->ChangeMarks = {1, 0};
               return dlg;
             })},
      // The name of a new channel set, typed in "Title" from Show channels' "Save...": the set
      // list of Show channels shows it again (the title opens empty). The edit takes 20
      // characters and the set keeps the first that fit 19 bytes.
      {"Title of a channel set", LyrRawDlgTitle::kTemplateId,
       Fields(LyrRawDlgTitle::kTemplateId, {LyrRawDlgTitle::kTitleEdit}, {FieldRule::Kind::BytesCut, 19, 20}),
       [](CQLM2_AnalyzerDoc& doc, const Script& script) {
         testhooks::ScriptDialog(LyrRawDlgTitle::kTemplateId, script);
         testhooks::ScriptDialog(LyrRawDlgShowCh::kTemplateId, [](ui::Dialog& d) {
           testhooks::ClickControl(d, LyrRawDlgShowCh::kSave);
           testhooks::ClickControl(d, ui::IDOK);
         });
         LyrRawDlgShowCh dlg(&doc);
         dlg.DoModal();
       },
       0, SetDefaultShowTypes, {}, {}, false,
       [](CQLM2_AnalyzerDoc& doc) {
         std::map<Key, std::string> shown;
         testhooks::ScriptDialog(LyrRawDlgShowCh::kTemplateId, [&](ui::Dialog& d) {
           ui::Control sets = d.Item(LyrRawDlgShowCh::kSetList);
           EXPECT_EQ(sets.GetCount(), 2);
           shown[{LyrRawDlgTitle::kTemplateId, LyrRawDlgTitle::kTitleEdit}] = sets.GetString(1);
           d.EndDialog(ui::IDCANCEL);
         });
         LyrRawDlgShowCh dlg(&doc);
         dlg.DoModal();
         return shown;
       }},
      // Sleep disturbance setup (opened from the menu), page (2): the names of the six body
      // positions of the position channel.
      {"Sleep disturbance > body positions", IDD_SLEEP_DISTURBANCE_SETUP, positions,
       [](CQLM2_AnalyzerDoc& doc, const Script& script) {
         LyrRawDlgSleepDisturbanceParent dlg(&doc, 0);
         ASSERT_TRUE(dlg.CreateModeless(nullptr));
         script(dlg);
         if (dlg.IsWindow()) dlg.DestroyWindow();
       },
       IDD_SLEEP_DISTURBANCE_MOVE},
      // Multi-screening > FFT condition: the names of its six bands, kept in the multi-screening
      // settings beside the program.
      {"Multi-screening FFT condition", IDD_MS_FFT_CONDITION, msBands,
       [screening](CQLM2_AnalyzerDoc& doc, const Script& script) {
         LyrDlgFftCondition dlg;
         dlg.Values = *screening;
         dlg.Doc = &doc;
         testhooks::ScriptDialog(IDD_MS_FFT_CONDITION, script);
         if (dlg.DoModal() != ui::IDOK) return;
         screening->BandCount = dlg.Values.BandCount;
         screening->Bands = dlg.Values.Bands;
       },
       0, sixBands, [screening] { return screening->BuildResume(); },
       [screening, sixBands] {
         const std::string stored = screening->BuildResume();
         sixBands();
         screening->Bands.clear();
         ASSERT_EQ(screening->ReadResume({reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()}), 1);
       }},
      // Learning-file choice > Input Item: the open recording's items, compared with the learning
      // files' while the choice is open (no file keeps them).
      {"Input Item", LyrDlgInputItem::kTemplateId, inputItems,
       [recording](CQLM2_AnalyzerDoc&, const Script& script) {
         LyrDlgInputItem dlg;
         dlg.record = *recording;
         testhooks::ScriptDialog(LyrDlgInputItem::kTemplateId, script);
         if (dlg.DoModal() == ui::IDOK) *recording = dlg.record;
       },
       0,
       [recording] {
         *recording = LearningCandidate{};
         recording->Age = 40;
         recording->Height = 170.0;
         recording->Weight = 60.0;
       },
       {}, {}, true},
      // User program > "&Add": the name the Tool menu shows for the program file chosen, typed in
      // the panel of the file dialog; the list of the user programs shows it again (a name left
      // empty is the file's).
      {.name = "User program item name",
       .templateId = IDD_USER_PROGRAM_FILE_PANEL,
       .fields = Fields(IDD_USER_PROGRAM_FILE_PANEL, {IDC_USER_PROGRAM_ITEM_NAME}, {FieldRule::Kind::BytesRefused, 31}),
       .run =
           [](CQLM2_AnalyzerDoc&, const Script& script) {
             testhooks::ScriptDialog(IDD_USER_PROGRAM, [&script](ui::Dialog& d) {
               auto& programs = dynamic_cast<LyrRawDlgUserProgram&>(d);
               testhooks::ChooseCommonDialogAnswers([&](const ui::CommonDialogStart&) {
                 return AnswerAfter(*programs.Panel(), script, "/opt/tools/viewer");
               });
               testhooks::ClickControl(d, IDC_USER_PROGRAM_ADD);
               testhooks::ChooseCommonDialogAnswers(nullptr);
               d.ClickButton(ui::IDOK);
             });
             LyrRawDlgUserProgram dlg;
             dlg.DoModal();
           },
       .clear = [] { UserProgramTable = UserProgramList{}; },
       .shownElsewhere =
           [](CQLM2_AnalyzerDoc&) {
             std::map<Key, std::string> shown;
             testhooks::ScriptDialog(IDD_USER_PROGRAM, [&](ui::Dialog& d) {
               ui::Control list = d.Item(IDC_USER_PROGRAM_LIST);
               EXPECT_EQ(list.GetCount(), 1);
               shown[{IDD_USER_PROGRAM_FILE_PANEL, IDC_USER_PROGRAM_ITEM_NAME}] = list.GetItemText(0, 0);
               d.ClickButton(ui::IDOK);
             });
             LyrRawDlgUserProgram dlg;
             dlg.DoModal();
             return shown;
           },
       .panelOfFileDialog = true,
       .shownWhenEmpty = "viewer"},
      // The utility window's result file save: the five memos, typed in the panel of the file
      // dialog (60 characters each), shown again by the next save and read back from the file.
      {.name = "Result file memos",
       .templateId = IDD_RESULT_FILE_SAVE,
       .fields = memos,
       .run =
           [utility](CQLM2_AnalyzerDoc&, const Script& script) {
             LyrDlgResultFileOpenSave dlg(false, "RAF", "night.raf", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, "");
             dlg.m_Memo = utility->rec.memos;
             testhooks::ChooseCommonDialogAnswers(
                 [&](const ui::CommonDialogStart&) { return AnswerAfter(*dlg.Panel(), script, "/tmp/night.raf"); });
             const int answer = dlg.DoModal();
             testhooks::ChooseCommonDialogAnswers(nullptr);
             if (answer != ui::IDOK) return;
             // (What the save writes: the file's bytes with the memos taken.)
             utility->written = BuildUtilityResultFileBytes(utility->rec, dlg.m_Memo);
             utility->rec.memos = dlg.m_Memo;
           },
       .clear = oneEpoch,
       .storedBytes = [utility] { return utility->written; },
       .restart =
           [utility, oneEpoch] {
             const std::string written = utility->written;
             oneEpoch();
             UtilityResultFiles files;
             ResultFileMessageBoxes boxes;
             ASSERT_EQ(files.ReadResultFileBytes("/tmp/night.raf", written, 60, boxes), 1);
             utility->rec.memos = files.File(0)->memos;
           },
       .panelOfFileDialog = true},
      // Auto play information > "&Add...": the comment of the stretch, kept in the auto-play
      // list; "Edit &range..." of its row shows it again.
      {.name = "Auto play stretch comment",
       .templateId = LyrWorkspaceDlgVideoAutoPlayRange::kTemplateId,
       .fields = Fields(LyrWorkspaceDlgVideoAutoPlayRange::kTemplateId, {LyrWorkspaceDlgVideoAutoPlayRange::kComment},
                        {FieldRule::Kind::BytesRefused, 126}),
       .run =
           [videoSet](CQLM2_AnalyzerDoc& doc, const Script& script) {
             LyrVideoDialogs& owner = videoSet->owner;
             owner.Doc = &doc;
             owner.OpenAutoPlay();
             ASSERT_NE(owner.AutoPlay(), nullptr);
             LyrWorkspaceDlgVideoAutoPlay& list = *owner.AutoPlay();
             if (videoSet->video.AutoPlayEntries.empty()) {
               ASSERT_TRUE(list.ClickButton(LyrWorkspaceDlgVideoAutoPlay::kAdd));
             } else {
               list.Item(LyrWorkspaceDlgVideoAutoPlay::kList).SetSelected(0, true);
               list.UpdateEntryButtons();
               ASSERT_TRUE(list.ClickButton(LyrWorkspaceDlgVideoAutoPlay::kEditRange));
             }
             ASSERT_NE(owner.AutoPlayRange(), nullptr);
             script(*owner.AutoPlayRange());
             ui::PumpPendingMessages();
             // (The list kept as it stands, its file not written.)
             owner.CloseAll();
           },
       .clear = oneFile,
       .storedBytes = [videoSet] { return EncodeAutoPlayList(videoSet->video.AutoPlayEntries); },
       .restart =
           [videoSet, oneFile] {
             const std::string stored = EncodeAutoPlayList(videoSet->video.AutoPlayEntries);
             oneFile();
             ASSERT_TRUE(DecodeAutoPlayList(stored, videoSet->video.AutoPlayEntries));
           },
       .took = [videoSet](ui::Dialog&) { return videoSet->owner.AutoPlayRange() == nullptr; }},
      // The main window's result file save with its range: the five memos typed in its panel,
      // written into the result file; the open dialog previews them from the file.
      {.name = "Result file memos of the save with range",
       .templateId = IDD_RESULT_FILE_RANGE,
       .fields = rangeMemos,
       .run =
           [resultFile](CQLM2_AnalyzerDoc& doc, const Script& script) {
             LyrDlgResultFileOpenSaveWithRange dlg("RAF", "night", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, "");
             dlg.m_pDoc = &doc;
             testhooks::ChooseCommonDialogAnswers(
                 [&](const ui::CommonDialogStart&) { return AnswerAfter(*dlg.Panel(), script, resultFile); });
             const int answer = dlg.DoModal();
             testhooks::ChooseCommonDialogAnswers(nullptr);
             if (answer != ui::IDOK) return;
             // (The file written for a recording of one epoch: the memos are the dialog's.)
             TinyDoc night(1, 30, 30);
             ResultWriteRequest req{"/data/night1.fyd", resultFile, 0, 0, dlg.m_Memo};
             std::string bytes;
             ASSERT_TRUE(BuildResultFileBytes(night.doc, req, &bytes));
             ASSERT_TRUE(sys::WriteFileAtomic(resultFile, bytes));
             EpochSeconds = 30;
           },
       .clear = [resultFile] { std::remove(resultFile.c_str()); },
       .storedBytes = [resultFile] { return sys::ReadWholeFile(resultFile).value_or(std::string()); },
       .restart = [] {},
       .shownElsewhere = preview,
       .panelOfFileDialog = true},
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

bool FieldRule::RefusesLength(const std::string& text, const std::string& whole, const std::string& bytes) const {
  const std::size_t chars = Characters(text);
  switch (kind) {
    case Kind::BytesRefused:
      // (Typing stops at an edit's own length; the table's texts that an edit stops are of
      // characters of one width.)
      return (text == whole ? bytes.size() : chars * bytes.size() / Characters(whole)) > limit;
    case Kind::CharsRefused:
      return chars > limit;
    case Kind::CharsCut:
      return refusedAbove != 0 && chars > refusedAbove;
    case Kind::BytesCut:
      return false;
  }
  return false;
}

std::string FieldRule::Kept(const std::string& text, const std::string& whole, const std::string& bytes) const {
  const std::size_t chars = Characters(text);
  if (kind == Kind::CharsCut) return chars > limit ? FirstCharacters(text, limit) : text;
  if (kind != Kind::BytesCut || bytes.empty()) return text;
  // (A text of the table that is cut is of characters of one width.)
  const std::size_t width = bytes.size() / std::max<std::size_t>(Characters(whole), 1);
  return (text == whole ? bytes.size() : chars * width) > limit ? FirstCharacters(text, limit / width) : text;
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

// The fields of the dialog templates of the program (the resources) that take typed text: edits
// not made read-only and drop-downs that take typing, but for declared numbers and times.
void CollectTextFields(int templateId, const std::vector<res::DialogNode>& nodes, std::set<Key>& out) {
  for (const res::DialogNode& n : nodes) {
    const bool typing = (n.kind == "edit" && !n.HasStyle("readonly")) || (n.kind == "combo" && n.HasStyle("dropdown"));
    if (typing) {
      const auto declared = FindDeclaredField(templateId, n.id);
      if (!declared || declared->kind == DeclaredField::Kind::Text) out.insert({templateId, n.id});
    }
    CollectTextFields(templateId, n.children, out);
  }
}
std::set<Key> TemplateTextFields() {
  std::set<Key> fields;
  const std::string prefix = std::string(res::LanguageFolder(res::Language::English)) + "/dialogs/";
  for (std::string_view path : res::FilesUnder(prefix)) {
    const std::string name(path.substr(prefix.size()));
    if (name.size() < 5 || name.substr(name.size() - 4) != ".dlg") continue;
    std::string error;
    const auto tmpl = res::ParseDialog(res::FileText(path), &error);
    EXPECT_TRUE(tmpl.has_value()) << path << ": " << error;
    if (tmpl) CollectTextFields(std::stoi(name.substr(0, name.size() - 4)), tmpl->nodes, fields);
  }
  return fields;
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
    SetDefaultShowTypes();
    std::remove(ResultFilePath().c_str());
    DialogTest::TearDown();
  }

  // Every row switched on, so that every text field takes typing: the ten marks detect on a
  // channel, the FFT of the first channel with six bands, the first channel drawn as labels of
  // six ranges, six body positions on the position channel.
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
    LyrChInfo& ch = d.ChInfo[0];
    ch.displayTypeWords = {1, 0, 0, 1, 0, 0, 6};
    for (int k = 0; k < LyrChInfo::kNamedRanges; ++k) ch.SetNamedRange(k, {"", 10.0 * k, 10.0 * k + 5.0});
    d.Params.sleepDstrb.positionChannel = 0;
    d.Params.sleepDstrb.positionsInUse = 6;
    for (std::size_t k = 0; k < d.Params.sleepDstrb.positions.size(); ++k) {
      d.Params.sleepDstrb.positions[k].from = static_cast<double>(k);
      d.Params.sleepDstrb.positions[k].to = static_cast<double>(k) + 0.5;
    }
  }

  // The text each field of the window shows, by template and control; every text field the
  // window holds must be on its list.
  std::map<Key, std::string> Shown(const Window& w, CQLM2_AnalyzerDoc& d, const std::string& when) {
    if (w.shownElsewhere) return w.shownElsewhere(d);
    std::map<Key, std::string> shown;
    w.run(d, [&](ui::Dialog& dlg) {
      CheckListed(w, dlg, when);
      for (const TextField& f : w.fields)
        if (ui::Dialog* host = HostOf(dlg, f.templateId)) shown[{f.templateId, f.id}] = host->GetDlgItemText(f.id);
      dlg.EndDialog(ui::IDCANCEL);
    });
    return shown;
  }

  static void CheckListed(const Window& w, ui::Dialog& dlg, const std::string& when) {
    std::set<Key> listed;
    for (const TextField& f : w.fields) listed.insert({f.templateId, f.id});
    for (const auto& key : TextFieldsShown(dlg))
      EXPECT_TRUE(listed.count(key) != 0) << w.name << " " << when << ": text field " << key.second << " of template "
                                          << key.first << " is not on the test's list";
  }

  bool japanese_ = false;
};

// Every dialog template of the program that holds a text field is on the round trip's list of
// windows, each of its text fields with it, or excluded with its reason.
TEST(TypedTextWindows, EveryTemplateWithATextFieldIsListedOrExcluded) {
  std::set<Key> listed;
  for (const Window& w : Windows())
    for (const TextField& f : w.fields) listed.insert({f.templateId, f.id});
  std::map<int, std::string> excluded;
  for (const Exclusion& e : Exclusions()) excluded[e.templateId] = e.reason;
  const std::set<Key> fields = TemplateTextFields();
  std::set<int> withText;
  for (const auto& [templateId, id] : fields) {
    withText.insert(templateId);
    EXPECT_TRUE(listed.count({templateId, id}) != 0 || excluded.count(templateId) != 0)
        << "template " << templateId << ": text field " << id << " is neither on a window's list nor excluded";
  }
  // (Nothing listed or excluded that is no text field of a template.)
  for (const Key& key : listed)
    EXPECT_TRUE(fields.count(key) != 0) << "template " << key.first << " has no text field " << key.second;
  for (const auto& [templateId, reason] : excluded) {
    EXPECT_TRUE(withText.count(templateId) != 0) << "excluded template " << templateId << " holds no text field";
    for (const Key& key : listed) EXPECT_NE(key.first, templateId) << "template " << templateId << " is listed and excluded";
  }
  EXPECT_GE(withText.size(), 17u);
}

TEST_P(TypedTexts, EveryTextFieldShowsWhatWasTypedOrRefusesByTheCharacter) {
  const std::string run = japanese_ ? "Japanese run" : "English run";
  for (const Window& w : Windows()) {
    for (const TypedText& t : Texts()) {
      const Outcome& outcome = japanese_ ? t.japanese : t.english;
      const std::string where = run + ", " + w.name + ", " + t.name + " \"" + t.text + "\"";
      const std::vector<TextField> typedFields = w.Typed();
      CQLM2_AnalyzerDoc& d = doc;
      Prepare(d);
      if (w.clear) w.clear();
      testhooks::Reset();
      // Typed into every field, then OK until the window takes it.
      std::map<Key, std::string> typed, expected;
      std::vector<Key> refused;
      int endCode = 0;
      bool opened = false;
      w.run(d, [&](ui::Dialog& dlg) {
        opened = true;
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
          const std::size_t stop = f.rule.typed != 0 ? f.rule.typed : f.rule.limit;
          ASSERT_TRUE(got == t.text || (t.text.rfind(got, 0) == 0 && Characters(got) == stop))
              << where << ": field " << f.id << " holds \"" << got << "\" after typing";
        }
        // OK: the window's own, or the file dialog's (which takes the file once the panel's
        // fields pass their checks).
        bool taken = false;
        const auto pressOk = [&] {
          if (w.panelOfFileDialog) return taken = dlg.CheckFields();
          testhooks::ClickControl(dlg, ui::IDOK);
          return taken = w.took ? w.took(dlg) : dlg.IsEnded();
        };
        for (int presses = 0; presses <= static_cast<int>(typedFields.size()) && !taken; ++presses) {
          // (The focus away from the fields, on OK, as a click on it leaves it.)
          if (dlg.HasControl(ui::IDOK))
            dlg.Item(ui::IDOK).SetFocus();
          else
            dlg.SetFocus();
          const std::size_t before = testhooks::ShownMessageBoxes().size();
          if (pressOk()) break;
          ASSERT_EQ(testhooks::ShownMessageBoxes().size(), before + 1) << where << ": OK neither took nor refused";
          const std::string box = testhooks::ShownMessageBoxes().back().text;
          // The field the box names by its label.
          const auto field = std::find_if(typedFields.begin(), typedFields.end(), [&](const TextField& f) {
            ui::Dialog* host = HostOf(dlg, f.templateId);
            if (host == nullptr || host->Item(f.id).GetText().empty()) return false;
            const std::string label = testsupport::PlainLabel(DeclaredFieldLabel(*host, f.id));
            return !label.empty() && box.rfind(label + ":", 0) == 0;
          });
          ASSERT_NE(field, typedFields.end()) << where << ": the refusal names no typed field:\n" << box;
          // The focus is in the field refused.
          ui::Dialog* host = HostOf(dlg, field->templateId);
          EXPECT_EQ(testhooks::FocusedControlId(*host), field->id) << where << ": the focus after the refusal of field "
                                                                   << field->id << ":\n" << box;
          refused.push_back({field->templateId, field->id});
          host->SetDlgItemText(field->id, "");
          if (!outcome.bytes && typed[{field->templateId, field->id}].find(outcome.refused) != std::string::npos) {
            // (Quoted as each language quotes.)
            EXPECT_TRUE(box.find("“" + outcome.refused + "”") != std::string::npos ||
                        box.find("「" + outcome.refused + "」") != std::string::npos)
                << where << ": the box does not name " << outcome.refused << ":\n" << box;
          } else {
            EXPECT_NE(box.find(std::to_string(field->rule.NamedLimit())), std::string::npos)
                << where << ": the box does not name the limit " << field->rule.NamedLimit() << ":\n" << box;
          }
        }
        endCode = w.panelOfFileDialog || w.took ? (taken ? ui::IDOK : ui::IDCANCEL) : dlg.EndCode();
      });
      ASSERT_TRUE(opened) << where << ": the window did not open";
      ASSERT_EQ(endCode, ui::IDOK) << where << ": the window did not take OK";
      // What each field must show again: the typed text, the window's cut, or nothing.
      for (const TextField& f : typedFields) {
        const std::string& text = typed[{f.templateId, f.id}];
        const bool wasRefused = std::count(refused.begin(), refused.end(), Key{f.templateId, f.id}) != 0;
        // (A character the edit's own length cut away is not refused.)
        const bool refuse = outcome.bytes ? f.rule.RefusesLength(text, t.text, *outcome.bytes)
                                          : text.find(outcome.refused) != std::string::npos;
        EXPECT_EQ(wasRefused, refuse) << where << ": field " << f.id << " holding \"" << text << "\" "
                                      << (wasRefused ? "was refused" : "was taken");
        const std::string want = refuse ? w.shownWhenEmpty : f.rule.Kept(text, t.text, outcome.bytes.value_or(""));
        expected[{f.templateId, f.id}] = want;
      }
      const auto again = Shown(w, d, "opened again");
      for (const auto& [key, want] : expected)
        EXPECT_EQ(again.count(key) != 0 ? again.at(key) : "(not shown)", want) << where << ": field " << key.second << " opened again";
      if (w.keptForTheSession) continue;
      // A restart: the store written and read back (the settings file read into a new document).
      std::string stored;
      if (w.restart) {
        stored = w.storedBytes();
        w.restart();
      } else {
        const std::vector<std::uint8_t> image = ResumeFile::BuildImage(d.Params, d.ChInfo);
        stored.assign(image.begin(), image.end());
        if (w.clear) w.clear();
        CQLM2_AnalyzerDoc restarted;
        restarted.RecordInfo = d.RecordInfo;
        restarted.RecordSeconds = d.RecordSeconds;
        for (std::size_t c = 0; c < 2; ++c) {
          restarted.ChInfo[c] = d.ChInfo[c];
          for (int k = 0; k < LyrChInfo::kNamedRanges; ++k) {
            LyrChInfo::NamedRange r = restarted.ChInfo[c].GetNamedRange(k);
            r.label = "";
            restarted.ChInfo[c].SetNamedRange(k, r);
          }
        }
        SetDefaultAllBlocks(&restarted.Params, 1);
        bool damaged = false;
        ASSERT_EQ(ResumeFile::ReadGlobalFrom(image, &damaged), 1) << where;
        EXPECT_FALSE(damaged) << where << ": the settings file's program part read back as damaged";
        ASSERT_EQ(ResumeFile::ReadDocumentFrom(image, restarted.Params, restarted.ChInfo, &damaged), 1) << where;
        EXPECT_FALSE(damaged) << where << ": the settings file read back as damaged";
        d.Params = restarted.Params;
        for (std::size_t c = 0; c < 2; ++c) d.ChInfo[c] = restarted.ChInfo[c];
      }
      const auto afterRestart = Shown(w, d, "after a restart");
      for (const auto& [key, want] : expected)
        EXPECT_EQ(afterRestart.count(key) != 0 ? afterRestart.at(key) : "(not shown)", want)
            << where << ": field " << key.second << " after a restart";
      // The bytes the store holds for a text kept whole are those of the table.
      if (outcome.bytes)
        for (const auto& [key, want] : expected)
          if (want == t.text) {
            EXPECT_NE(stored.find(*outcome.bytes), std::string::npos) << where << ": the store lacks the bytes";
            break;
          }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TypedTexts, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Japanese" : "English"; });

}  // namespace
