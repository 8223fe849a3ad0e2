/*
 * Tests how the interface language is chosen. A first line of "Language.md" beside the program
 * that is exactly the word english, in any case, picks English; otherwise the LANG locale decides.
 * The first two tests check the line matcher and the first-line reader on their own. The fixture
 * saves LANG and clears LC_ALL so that LANG governs, then restores LANG and English resources
 * afterwards. Each case writes or removes the file, sets LANG, re-reads the locale, and checks
 * that the returned mode, the resource language and the thread locale agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "app/document/language_choice.h"
#include "platform/res/resource_store.h"
#include "program_folder_fixture.h"

TEST(LanguageLine, OnlyTheWordEnglishInAnyCaseAsksForEnglish) {
  EXPECT_TRUE(IsEnglishLanguageLine("english"));
  EXPECT_TRUE(IsEnglishLanguageLine("ENGLISH"));
  EXPECT_TRUE(IsEnglishLanguageLine("EnGlIsH"));
  // Spaces are not trimmed, so a padded word does not match and the locale decides instead.
  EXPECT_FALSE(IsEnglishLanguageLine("english "));
  EXPECT_FALSE(IsEnglishLanguageLine(" english"));
  EXPECT_FALSE(IsEnglishLanguageLine("japanese"));
  EXPECT_FALSE(IsEnglishLanguageLine(""));
}

TEST(LanguageLine, FirstLineIsReadWithoutItsLineEnd) {
  const std::string path = testing::TempDir() + "language_first_line.md";
  {
    std::ofstream out(path, std::ios::binary);
    // A CRLF line end checks that both the carriage return and the newline are dropped, and that
    // only the first line is returned.
    out << "ENGLISH\r\nsecond line\n";
  }
  EXPECT_EQ(ReadFirstTextLine(path).value_or("<none>"), "ENGLISH");
  std::remove(path.c_str());
  // A missing file gives an empty optional, not an empty string.
  EXPECT_FALSE(ReadFirstTextLine(path).has_value());
}


class LanguageChoice : public ProgramFolderTest {
 protected:
  void TearDown() override {
    // LC_ALL would override LANG, so it is cleared again.
    unsetenv("LC_ALL");
    if (savedLang_) setenv("LANG", savedLang_->c_str(), 1); else unsetenv("LANG");
    // ChooseUserInterfaceLanguage changes the process-wide resource language, so English is put
    // back for later tests.
    res::SetLanguage(res::Language::English);
    ProgramFolderTest::TearDown();
  }
  void SetUp() override {
    if (const char* lang = std::getenv("LANG")) savedLang_ = lang;
    unsetenv("LC_ALL");
    ProgramFolderTest::SetUp();
  }
  std::optional<std::string> savedLang_;
};

TEST_F(LanguageChoice, FileAsksForEnglishOtherwiseTheLocaleDecides) {
  struct Case {
    const char* fileText;  // nullptr: no language file
    const char* lang;
    int englishMode;
  };
  const Case cases[] = {
      {"ENGLISH\n", "ja_JP.UTF-8", 1},  {"english", "ja_JP.UTF-8", 1},
      {"english \n", "ja_JP.UTF-8", 0}, {nullptr, "ja_JP.UTF-8", 0},
      {"japanese\n", "ja_JP.UTF-8", 0}, {nullptr, "en_US.UTF-8", 1},
      {"english \n", "C", 1},
  };
  for (const Case& c : cases) {
    // The file is removed first so that a file from the previous case does not carry into a
    // no-file case.
    std::filesystem::remove(Beside("Language.md"));
    if (c.fileText) WriteBeside("Language.md", c.fileText);
    setenv("LANG", c.lang, 1);
    // The changed LANG takes effect only once the locale is re-read, and it must be re-read before
    // the choice is made.
    sys::FollowEnvironmentLocale();
    const int english = ChooseUserInterfaceLanguage();
    const std::string what = std::string(c.fileText ? c.fileText : "<no file>") + " LANG=" + c.lang;
    EXPECT_EQ(english, c.englishMode) << what;
    EXPECT_EQ(res::CurrentLanguage(), english ? res::Language::English : res::Language::Japanese) << what;
    // The thread locale is switched along with the resources, with one fixed value per language.
    EXPECT_EQ(sys::GetThreadLocale(), english ? 1033u : 1041u) << what;
  }
}
