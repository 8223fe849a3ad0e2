// The .wtf template: its bytes, saving beside and renaming, and what a load takes, refuses
// and asks in the animal-only mode.
#include <filesystem>
#include <fstream>

#include <cmath>
#include <cstring>

#include "app/document/mode_ini.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"
#include "wfr_fixture.h"

namespace {

// Binary mode keeps the bytes exactly as stored; a file that will not open gives an empty string
// rather than an error.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The default output mode truncates, so any earlier contents are replaced; a path in a folder that
// does not exist writes nothing and reports nothing.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// Little-endian field of a byte image.
template <class T>
T At(const std::string& b, std::size_t offset) {
  // memcpy reads the field without any alignment requirement on the offset; there is no bounds
  // check, so offset plus sizeof(T) must lie inside the image.
  T v{};
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

}  // namespace

TEST(WaveTemplateBytes, FreshBlockHasTheStoredLayout) {
  // The expected record names are the English ones, so the language is fixed before the defaults
  // are filled in.
  res::SetLanguage(res::Language::English);
  WaveFormRecognitionParam block;
  SetDefaultWaveFormRecognitionParam(0, &block, 0);
  const std::string b = WaveFormTemplateBytes(block);
  // 784 bytes is an 8-byte head, seven band records of 80 bytes (8 to 568), K-complex 72 (568 to
  // 640), two EOG records of 64 (640 to 768) and EMG 16: 8 + 560 + 72 + 128 + 16.
  ASSERT_EQ(b.size(), 784u);
  // The explicit length of 20 is needed because the literal holds NUL bytes, which a plain
  // C-string constructor would stop at; it covers the head and Delta's name padded with NULs.
  const std::string head("\x01\x00\x01\x00\x00\x00\x00\x00" "Delta\0\0\0\0\0\0\0", 20);
  EXPECT_EQ(b.substr(0, 20), head);
  // Records in the stored order: Delta, Alpha, Theta, Spindle, Band1..3, K-complex, EOG(R), EOG(L), EMG.
  const struct {
    std::size_t offset;
    const char* name;
  } records[] = {{8, "Delta"},    {88, "Alpha"},      {168, "Theta"},  {248, "Spindle"}, {328, "Band1"}, {408, "Band2"},
                 {488, "Band3"},  {568, "K-COMPLEX"}, {640, "EOG(R)"}, {704, "EOG(L)"},  {768, "EMG"}};
  for (const auto& r : records) {
    // Each name starts its record and ends at the first NUL of its padding, so c_str() plus the
    // offset reads exactly the name.
    EXPECT_STREQ(b.c_str() + r.offset, r.name) << "record at " << r.offset;
    // A fresh block has no channel anywhere: the int32 twelve bytes into each record is -1.
    EXPECT_EQ(At<std::int32_t>(b, r.offset + 12), -1) << "channel of " << r.name;
  }
  // Spot checks of default values at fixed offsets inside individual records.
  EXPECT_EQ(At<double>(b, 88 + 40), 8.0) << "Alpha frequency minimum";
  EXPECT_EQ(At<std::uint16_t>(b, 8 + 70), 1) << "Delta EMG cancel";
  EXPECT_EQ(At<double>(b, 640 + 32), 40.0) << "EOG(R) detect angle";
}

// The image with one value written over it.
template <class T>
std::string Put(std::string image, std::size_t at, T value) {
  // The image is taken by value, so the caller's copy stays unchanged; nothing checks that the
  // write fits.
  std::memcpy(image.data() + at, &value, sizeof value);
  return image;
}

TEST(WaveTemplateBytes, ParseRefusesOtherVersionsAndShortFilesLeavingTheBlock) {
  res::SetLanguage(res::Language::English);
  WaveFormRecognitionParam good;
  SetDefaultWaveFormRecognitionParam(0, &good, 0);
  // With this change the good image differs from a default block, so a read that really copies
  // shows up in the byte comparison below.
  good.bands[WaveFormRecognitionParam::kTheta].amplitudeMin = 7.25;
  const std::string image = WaveFormTemplateBytes(good);
  struct Case {
    const char* what;
    std::string bytes;
    WaveTemplateRead expected;
  };
  // The first byte is the version: 0 and 2 lie on either side of the accepted 1.
  std::string v0 = image, v2 = image;
  v0[0] = 0;
  v2[0] = 2;
  // Short input is reported as cut short before anything else is checked, a non-finite double
  // anywhere is out of range, and bytes past the 784th are ignored.
  for (const Case& c : {Case{"version 1", image, WaveTemplateRead::kRead}, Case{"version 0", v0, WaveTemplateRead::kRefused},
                        Case{"version 2", v2, WaveTemplateRead::kRefused},
                        Case{"783 bytes", image.substr(0, 783), WaveTemplateRead::kCutShort},
                        Case{"two bytes", image.substr(0, 2), WaveTemplateRead::kCutShort},
                        Case{"empty", std::string{}, WaveTemplateRead::kCutShort},
                        Case{"NaN in the Delta record", Put(image, 8 + 24, std::nan("")), WaveTemplateRead::kOutOfRange},
                        Case{"infinity in K-Complex", Put(image, 568 + 48, -HUGE_VAL), WaveTemplateRead::kOutOfRange},
                        Case{"longer than a block", image + "tail", WaveTemplateRead::kRead}}) {
    SCOPED_TRACE(c.what);
    // Each case starts from a default block so that a refusal can be checked against that same
    // block's unchanged image.
    WaveFormRecognitionParam block;
    SetDefaultWaveFormRecognitionParam(0, &block, 0);
    const std::string before = WaveFormTemplateBytes(block);
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(ParseWaveFormTemplate(std::span<const std::uint8_t>(data, c.bytes.size()), &block), c.expected);
    // A successful read leaves the block byte for byte equal to the file, and every refusal leaves
    // it exactly as it was, with no partial copy.
    EXPECT_EQ(WaveFormTemplateBytes(block), c.expected == WaveTemplateRead::kRead ? image : before);
  }
}

TEST(WaveTemplateBytes, AnimalCompatibilityLooksAtTheHumanOnlyChannels) {
  WaveFormRecognitionParam block;
  // The second argument is the animal-only flag; a default-constructed block passes.
  EXPECT_EQ(IsTemplateAnimalCompatible(block, 1), 1);
  block.bands[WaveFormRecognitionParam::kBand2].channel = 3;
  block.emgChannel = 2;
  EXPECT_EQ(IsTemplateAnimalCompatible(block, 1), 1) << "free bands and EMG are allowed";
  // Channel 0 is a real channel, so setting EOG(L) to it is enough to fail.
  block.eogLeft.channel = 0;
  EXPECT_EQ(IsTemplateAnimalCompatible(block, 1), 0);
  EXPECT_EQ(IsTemplateAnimalCompatible(block, 0), 1) << "outside the animal-only mode everything goes";
}

TEST_F(WaveFormSetupTest, SaveWritesTheBlockAndLoadGivesItBackByteForByte) {
  LyrRawDlgWaveFormRecognition& dlg = Open();
  // Combo entry 0 is "None", so entry 2 is channel 1, which is the int32 read back at 8 + 12.
  Select(dlg, 1020, 2);  // Delta on channel 1
  dlg.SetDlgItemText(1004, "33.5");
  const std::string path = OutPath("night.wtf");
  // The old contents are shorter than a block; the size check of 784 shows that the save replaced
  // them rather than writing over them.
  WriteAll(path, "old contents");
  // The dialog's answer is queued before the click, because the click opens the file dialog and
  // takes the queued answer.
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(dlg.ClickButton(LyrRawDlgWaveFormRecognition::kSave));
  const std::string saved = ReadAll(path);
  ASSERT_EQ(saved.size(), 784u);
  EXPECT_EQ(saved, Bytes()) << "the rows are stored before the write";
  EXPECT_EQ(At<std::int32_t>(saved, 8 + 12), 1);
  EXPECT_EQ(At<double>(saved, 8 + 24), 33.5);
  // The save writes beside the target and then renames, so no entry in the folder may keep a name
  // containing ".tmp".
  for (const auto& e : std::filesystem::directory_iterator(folder_->Path()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "no staging file is left: " << e.path();

  // A file that cannot be written is named, and the old file stays.
  const std::string nowhere = OutPath("missing-folder/night.wtf");
  // Reset clears the recorded message boxes, so the count of one belongs to this save alone.
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {nowhere});
  // The click is still handled when the save fails; the failure shows only as the message.
  ASSERT_TRUE(dlg.ClickButton(LyrRawDlgWaveFormRecognition::kSave));
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, "The template file could not be written:\n" + nowhere);

  // Another set-up, then the template back.
  Select(dlg, 1020, 0);
  // Both controls are changed, so the load must restore them.
  dlg.SetDlgItemText(1004, "1");
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(dlg.ClickButton(LyrRawDlgWaveFormRecognition::kLoad));
  EXPECT_EQ(Bytes(), saved);
  // The loaded value of 33.5 is shown with three decimals.
  EXPECT_EQ(dlg.GetDlgItemText(1004), "33.500");
  // Entry 2 again, for channel 1.
  EXPECT_EQ(dlg.Item(1020).GetCurSel(), 2);
  Close(dlg, ui::IDCANCEL);
}

TEST_F(WaveFormSetupTest, LoadRefusesWrongVersionsShortAndMissingFilesChangingNothing) {
  // Alpha's maximum of 99 makes this image differ from the open block, so a load that was wrongly
  // accepted would change Bytes().
  WaveFormRecognitionParam other = Block();
  other.bands[WaveFormRecognitionParam::kAlpha].amplitudeMax = 99.0;
  std::string image = WaveFormTemplateBytes(other);
  std::string v0 = image, v2 = image;
  v0[0] = 0;
  v2[0] = 2;
  LyrRawDlgWaveFormRecognition& dlg = Open();
  const std::string before = Bytes();
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    std::string text;
    bool named;         // the text is followed by the file's path
    bool beep;
  };
  // A version refusal shows this resource text alone, without the path.
  const std::string refused = res::LoadString(2278);
  std::string nan = image;
  const double notANumber = std::nan("");
  // A NaN in Delta's lowest frequency field, at offset 40 of its record.
  std::memcpy(nan.data() + 8 + 40, &notANumber, sizeof notANumber);  // Delta's lowest frequency
  for (const Case& c : {Case{"version 0", v0, refused, false, true}, Case{"version 2", v2, refused, false, true},
                        Case{"783 bytes", image.substr(0, 783),
                             "The template file is cut short: it holds 783 of 784 bytes.\n", true, true},
                        Case{"NaN", nan, "The template file holds a number that is not finite (NaN or an infinity):\n",
                             true, true},
                        Case{"missing", std::string{}, "The template file could not be opened:\n", true, false}}) {
    SCOPED_TRACE(c.what);
    // Each case starts with no recorded messages or beeps, so index 0 is this case's own.
    testhooks::Reset();
    // The file name comes from the case name; the "missing" file is never written because its
    // bytes are empty.
    const std::string path = OutPath(std::string(c.what) + ".wtf");
    if (!c.bytes.empty()) WriteAll(path, c.bytes);
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    ASSERT_TRUE(dlg.ClickButton(LyrRawDlgWaveFormRecognition::kLoad));
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
    const std::string shown = testhooks::ShownMessageBoxes()[0].text;
    // Each named text ends in a newline, and the path follows directly after it.
    EXPECT_EQ(shown, c.named ? c.text + path : c.text);
    // Every refusal of file contents beeps with the exclamation sound; a file that cannot be
    // opened gives its message without a beep.
    EXPECT_EQ(!testhooks::Beeps().empty() && testhooks::Beeps()[0] == ui::MB_ICONEXCLAMATION, c.beep);
    // No failure touches the block.
    EXPECT_EQ(Bytes(), before);
  }
  Close(dlg, ui::IDCANCEL);
}

TEST_F(WaveFormSetupTest, ChannelsBeyondTheRecordingShowNoneAndBecomeMinusOne) {
  WaveFormRecognitionParam other = Block();
  // Channel 12 is one past the last of the night's 12 channels, and EMG's 40 is far past it.
  other.bands[WaveFormRecognitionParam::kTheta].channel = 12;  // of 12 channels: 0 .. 11
  other.emgChannel = 40;
  const std::string path = OutPath("wide.wtf");
  WriteAll(path, WaveFormTemplateBytes(other));
  LyrRawDlgWaveFormRecognition& dlg = Open();
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(dlg.ClickButton(LyrRawDlgWaveFormRecognition::kLoad));
  EXPECT_EQ(dlg.Item(1034).GetCurSel(), 0);
  EXPECT_EQ(dlg.Item(1034).GetString(0), "None");
  // The out-of-range channels become -1 in the block itself, not only in the combo.
  EXPECT_EQ(Block().bands[WaveFormRecognitionParam::kTheta].channel, -1);
  EXPECT_EQ(Block().emgChannel, -1);
  EXPECT_FALSE(dlg.Item(1040).IsEnabled()) << "a row without channel is disabled";
  Close(dlg, ui::IDCANCEL);
}

TEST_F(WaveFormSetupTest, AnimalOnlyLoadAsksForHumanChannelsAndRebuildsOnOk) {
  AnimalOnlyMode = 1;
  WaveFormRecognitionParam human = Block();
  // Delta is a human-only channel, so the template is not animal-compatible; Band1 on its own
  // would be allowed.
  human.bands[WaveFormRecognitionParam::kDelta].channel = 0;
  human.bands[WaveFormRecognitionParam::kBand1].channel = 1;
  const std::string path = OutPath("human.wtf");
  WriteAll(path, WaveFormTemplateBytes(human));

  // Cancel: the block stays.
  LyrRawDlgWaveFormRecognition* dlg = &Open();
  const std::string before = Bytes();
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  // The answer to the question is queued before the click that asks it.
  testhooks::AnswerMessageBox(ui::IDCANCEL);
  ASSERT_TRUE(dlg->ClickButton(LyrRawDlgWaveFormRecognition::kLoad));
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, res::LoadString(2535));
  EXPECT_TRUE(testhooks::Beeps().empty()) << "the question comes without a beep";
  EXPECT_EQ(Bytes(), before);
  // Cancelling leaves both the block and the mode unchanged.
  EXPECT_EQ(AnimalOnlyMode, 1);

  // OK: the mode goes off, the mode file says so, the window comes back in the full layout.
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(dlg->ClickButton(LyrRawDlgWaveFormRecognition::kLoad));
  EXPECT_EQ(AnimalOnlyMode, 0);
  // The change is also written to the mode file, not only to the global.
  EXPECT_EQ(ReadModeIni().animalOnly, 0);
  // The rebuild runs from posted messages, so the old window pointer is not used again afterwards.
  testhooks::ProcessMessages();
  dlg = Frame().WaveFormRecognitionDlg;
  ASSERT_NE(dlg, nullptr) << "the window is built anew";
  EXPECT_EQ(Bytes(), WaveFormTemplateBytes(human));
  EXPECT_TRUE(dlg->Item(1020).IsVisible()) << "the established bands show again";
  // Entry 1 is channel 0, Delta's channel in the loaded template.
  EXPECT_EQ(dlg->Item(1020).GetCurSel(), 1);
  Close(*dlg, ui::IDCANCEL);
}

TEST_F(WaveFormSetupTest, AnimalOnlyLoadOfFreeBandsIsSilent) {
  AnimalOnlyMode = 1;
  // Only Band3 and EMG are set, and both are allowed in the animal-only mode.
  WaveFormRecognitionParam animal = Block();
  animal.bands[WaveFormRecognitionParam::kBand3].channel = 2;
  animal.emgChannel = 4;
  const std::string path = OutPath("animal.wtf");
  WriteAll(path, WaveFormTemplateBytes(animal));
  LyrRawDlgWaveFormRecognition& dlg = Open();
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(dlg.ClickButton(LyrRawDlgWaveFormRecognition::kLoad));
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  EXPECT_EQ(Block().bands[WaveFormRecognitionParam::kBand3].channel, 2);
  EXPECT_EQ(Block().emgChannel, 4);
  // The human-only channels keep the -1 of the open block.
  for (const auto b : {WaveFormRecognitionParam::kDelta, WaveFormRecognitionParam::kTheta,
                       WaveFormRecognitionParam::kAlpha, WaveFormRecognitionParam::kSpindle})
    EXPECT_EQ(Block().bands[b].channel, -1);
  EXPECT_EQ(Block().kComplex.channel, -1);
  EXPECT_EQ(Block().eogRight.channel, -1);
  // A compatible load asks nothing and leaves the mode on.
  EXPECT_EQ(AnimalOnlyMode, 1);
  Close(dlg, ui::IDCANCEL);
}
