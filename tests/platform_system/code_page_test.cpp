#include "platform/system/code_page.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace {

using sys::CodePage;
using sys::Terminator;

TEST(CodePage, ConvertsBothWaysInBothFileCodePages) {
  struct Case {
    CodePage cp;
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {CodePage::Cp1252, "caf\u00e9 \u20ac5 \u2122", "caf\xE9 \x80" "5 \x99"},
      {CodePage::Cp1252, "\u0081\u008D", "\x81\x8D"},  // unused bytes survive a round trip
      {CodePage::Cp932, "睡眠段階", "\x90\x87\x96\xB0\x92\x69\x8A\x4B"},
      {CodePage::Cp932, "ｱ\\~", "\xB1\\~"},  // half-width kana, ASCII stays ASCII
      {CodePage::Cp932, "～", "\x81\x60"},    // full-width tilde as the Windows code page maps it
      {CodePage::Cp932, "ⅰ", "\xFA\x40"},    // duplicates are written in the IBM extension row
      {CodePage::Cp932, "\u0080\uF8F0\uF8F3", "\x80\xA0\xFF"},  // single bytes outside the table
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::FromUtf8(c.utf8, c.cp), c.bytes) << c.utf8;
    EXPECT_EQ(sys::ToUtf8(c.bytes, c.cp), c.utf8) << c.utf8;
  }
}

TEST(CodePage, MarksWhatCannotBeConverted) {
  EXPECT_EQ(sys::FromUtf8("a睡b", CodePage::Cp1252), "a?b");
  EXPECT_EQ(sys::FromUtf8("a\xFF" "b", CodePage::Cp1252), "a?b");  // invalid UTF-8
  EXPECT_EQ(sys::FromUtf8("a\U0001F600b", CodePage::Cp932), "a?b");
  EXPECT_EQ(sys::ToUtf8("a\x81", CodePage::Cp932), "a\uFFFD");       // lead byte at the end
  EXPECT_EQ(sys::ToUtf8("\xA0\xA0", CodePage::Cp1252), "\u00a0\u00a0");
  EXPECT_EQ(sys::ToUtf8("x\x85\x40y", CodePage::Cp932), "x\uFFFDy");  // unassigned row
}

TEST(CodePage, CutsAtCharacterBoundaries) {
  // "睡眠A" in CP932 is 4 + 1 bytes; a field of 4 keeping the terminator has room for 3.
  EXPECT_EQ(sys::CutToCapacity("睡眠A", 4, CodePage::Cp932), "睡");
  EXPECT_EQ(sys::CutToCapacity("睡眠A", 4, CodePage::Cp932, Terminator::None), "睡眠");
  EXPECT_EQ(sys::CutToCapacity("睡眠A", 6, CodePage::Cp932), "睡眠A");
  EXPECT_EQ(sys::CutToCapacity("ｱｲｳ", 3, CodePage::Cp932), "ｱｲ");  // half-width kana take one byte
  EXPECT_EQ(sys::CutToCapacity("café", 4, CodePage::Cp1252), "caf");
  EXPECT_EQ(sys::CutToCapacity("café", 5, CodePage::Cp1252), "café");
  EXPECT_EQ(sys::CutToCapacity("abc", 0, CodePage::Cp1252), "");

  // 0x83 0x5C: the trail byte is '\\'; the boundary is found from the start.
  EXPECT_EQ(sys::CharBoundaryAtOrBelow("\x83\x5C\x83\x5C", 3, CodePage::Cp932), 2u);
  EXPECT_EQ(sys::CharBoundaryAtOrBelow("a\x83\x5C", 2, CodePage::Cp932), 1u);
  EXPECT_EQ(sys::CharBoundaryAtOrBelow("a\xE7\x9D\xA1", 3, CodePage::Utf8), 1u);
}

TEST(CodePage, FixedFieldsHoldTheFileCodePage) {
  std::array<char, 6> field;
  field.fill('#');
  // "睡眠段" is 6 bytes; with the terminator kept only "睡眠" fits, the rest is zero.
  EXPECT_EQ(sys::WriteFixedField(field, "睡眠段", CodePage::Cp932), 4u);
  EXPECT_EQ(std::string(field.data(), 6), std::string("\x90\x87\x96\xB0\0\0", 6));
  EXPECT_EQ(sys::ReadFixedField(std::span<const char>(field), CodePage::Cp932), "睡眠");

  std::array<std::uint8_t, 3> full{};
  EXPECT_EQ(sys::WriteFixedField(full, "abcd", CodePage::Cp1252, Terminator::None), 3u);
  EXPECT_EQ(sys::ReadFixedField(std::span<const std::uint8_t>(full), CodePage::Cp1252), "abc");  // no zero in field
}

// The one rule of the program's file texts, over any bytes a file may bring: read and written
// again they are the same bytes, and what a write stores (cut to a smaller field too) is written
// again as the same bytes after a read. The one exception is a Western text that a Japanese run
// can also write in its own code page (every character of "“x”" exists in both); it is saved in
// the Japanese code page as the same text.
TEST(StoredTexts, ReadThenWrittenKeepsTheBytesAndASecondWriteMovesNothing) {
  const std::uint8_t alphabet[] = {0x41, 0x7D, 0x40, 0x81, 0x82, 0xA0, 0x83, 0x65, 0x96, 0xB5, 0xE9, 0xFC,
                                   0x8A, 0xE0, 0x9F, 0xFD, 0x85, 0x93, 0x94, 0x5C, 0xB1, 0x88, 0xEA, 0x80};
  std::mt19937 random(85);
  for (int n = 0; n < 20000; ++n) {
    std::string stored;
    const std::size_t length = random() % 9;
    for (std::size_t i = 0; i < length; ++i) stored += static_cast<char>(alphabet[random() % std::size(alphabet)]);
    for (const CodePage language : {CodePage::Cp1252, CodePage::Cp932}) {
      const std::string text = sys::ReadStoredText(stored, language);
      const sys::StoredText again = sys::StoreText(text, 8, language);
      const bool bothPages = language == CodePage::Cp932 &&
                             sys::StoredTextCodePage(stored, language) == CodePage::Cp1252 &&
                             sys::ToUtf8(sys::FromUtf8(text, CodePage::Cp932), CodePage::Cp932) == text;
      if (!bothPages) {
        EXPECT_EQ(again.bytes, stored) << int(language) << " " << text;
      }
      EXPECT_TRUE(again.whole);
      EXPECT_EQ(sys::ReadStoredText(again.bytes, language), text);
      for (const std::size_t capacity : {std::size_t{3}, std::size_t{4}, std::size_t{5}}) {
        const sys::StoredText cut = sys::StoreText(text, capacity, language);
        EXPECT_LE(cut.bytes.size(), capacity);
        EXPECT_EQ(sys::StoreText(sys::ReadStoredText(cut.bytes, language), capacity, language).bytes, cut.bytes)
            << int(language) << " " << text << " cut to " << capacity;
      }
    }
  }
}

// The first save of the wave-form template's EMG name that a fuzzer met: twelve bytes with no
// terminator and a lone lead byte at the end, kept as they are in both languages.
TEST(StoredTexts, AFullFieldEndingInALoneLeadByteKeepsItsBytes) {
  const std::string stored = "\x81\x7D" + std::string(9, 'A') + "\x81";
  for (const CodePage language : {CodePage::Cp1252, CodePage::Cp932}) {
    const sys::StoredText again = sys::StoreText(sys::ReadStoredText(stored, language), 12, language);
    EXPECT_EQ(again.bytes, stored);
    EXPECT_TRUE(again.whole);
    // Cut to eleven bytes, the rest is Japanese to a Japanese run and Western to an English one;
    // either way it is written again as it was cut.
    const sys::StoredText cut = sys::StoreText(sys::ReadStoredText(stored, language), 11, language);
    EXPECT_EQ(sys::StoreText(sys::ReadStoredText(cut.bytes, language), 11, language).bytes, cut.bytes);
  }
}

// Texts typed in one language's run, read in either. An English run keeps only what the Western
// code page holds (a Japanese name is not whole there) and reads every stored text as Western; a
// Japanese run keeps Japanese in its own code page and a Western name its code page lacks in
// Western bytes, which both runs read alike. µ has no place in a Japanese run (its byte there is
// a katakana); a text neither holds is not whole.
TEST(StoredTexts, AnEnglishRunKeepsWesternTextsOnlyAndAJapaneseRunFallsBackToWestern) {
  struct Case {
    std::string text;
    bool wholeInEnglish, wholeInJapanese;
    bool readAlike;  // the other run reads the bytes as the same text
  };
  const Case cases[] = {{"Müller", true, true, true},         {"été", true, true, true},
                        {"テスト名", false, true, false},     {"標準", false, true, false},
                        {"10µV", true, false, false},         {"±5", true, true, false},
                        {"O’Brien", true, true, false},       {"Müller テスト", false, false, false},
                        {"🙂", false, false, false}};
  for (const Case& c : cases) {
    for (const CodePage writer : {CodePage::Cp1252, CodePage::Cp932}) {
      const bool whole = writer == CodePage::Cp1252 ? c.wholeInEnglish : c.wholeInJapanese;
      const sys::StoredText stored = sys::StoreText(c.text, 31, writer);
      EXPECT_EQ(stored.whole, whole) << c.text << " " << int(writer);
      if (!whole) {
        // What is stored instead is written again as it is.
        EXPECT_EQ(sys::StoreText(sys::ReadStoredText(stored.bytes, writer), 31, writer).bytes, stored.bytes);
        continue;
      }
      EXPECT_EQ(sys::ReadStoredText(stored.bytes, writer), c.text);
      const CodePage reader = writer == CodePage::Cp1252 ? CodePage::Cp932 : CodePage::Cp1252;
      if (c.readAlike) {
        EXPECT_EQ(sys::ReadStoredText(stored.bytes, reader), c.text) << c.text << " " << int(writer);
      }
    }
  }
}

// An English run reads stored bytes as the Western characters they are, whichever run wrote
// them: a Western name whose bytes also form Shift-JIS is never read as Japanese, and Japanese
// bytes show as Western characters. A Japanese run reads Shift-JIS, and bytes that are not
// Shift-JIS as Western.
TEST(StoredTexts, AnEnglishRunReadsEveryStoredTextAsWestern) {
  struct Case {
    std::string bytes;
    std::string english, japanese;
  };
  const Case cases[] = {
      {"O\x92" "Brien", "O’Brien", "O達rien"},
      {"C3\x92" "A2", "C3’A2", "C3但2"},
      {"EOG\x96L", "EOG–L", "EOG豊"},
      {"\x83\x65\x83\x58\x83\x67", "ƒeƒXƒg", "テスト"},
      {"Caf\xE9", "Café", "Café"},
      {"M\xFCller", "Müller", "Müller"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::ReadStoredText(c.bytes, CodePage::Cp1252), c.english);
    EXPECT_EQ(sys::StoredTextCodePage(c.bytes, CodePage::Cp1252), CodePage::Cp1252);
    EXPECT_EQ(sys::ReadStoredText(c.bytes, CodePage::Cp932), c.japanese);
    // Read and written again in either run: the same bytes.
    for (const CodePage run : {CodePage::Cp1252, CodePage::Cp932})
      EXPECT_EQ(sys::StoreText(sys::ReadStoredText(c.bytes, run), 31, run).bytes, c.bytes) << c.english;
  }
}

}  // namespace
