/*
 * Converts screen-item fonts between draw::LogFont and the fixed 60-byte record of the settings
 * file. StoreFontRecord and LoadFontRecord use the same offsets: five 32-bit values at 0 to 16,
 * eight single bytes at 20 to 27, and the face name from 28. The slot wrappers copy records into
 * and out of the shared DisplayFonts table. InitScreenItemFonts fills that table with defaults,
 * along with the colour slots and the stage position offset.
 */
#include "app/document/display_fonts.h"

#include "app/document/byte_image.h"
#include "app/stored_settings/program_settings.h"

// Value-initialised; it holds real fonts only after InitScreenItemFonts or LoadDisplayFontRecord
// has filled a slot.
std::array<draw::LogFont, kDisplayFontCount> DisplayFonts{};

// The offsets must match LoadFontRecord exactly; a record stored and then loaded gives back the
// same fields.
void StoreFontRecord(std::span<std::uint8_t, kStoredFontSize> b, const draw::LogFont& f) {
  bytes::Put<std::int32_t>(b, 0, f.height);
  bytes::Put<std::int32_t>(b, 4, f.width);
  bytes::Put<std::int32_t>(b, 8, f.escapement);
  bytes::Put<std::int32_t>(b, 12, f.orientation);
  bytes::Put<std::int32_t>(b, 16, f.weight);
  bytes::Put<std::uint8_t>(b, 20, f.italic);
  bytes::Put<std::uint8_t>(b, 21, f.underline);
  bytes::Put<std::uint8_t>(b, 22, f.strikeOut);
  bytes::Put<std::uint8_t>(b, 23, f.charSet);
  bytes::Put<std::uint8_t>(b, 24, f.outPrecision);
  bytes::Put<std::uint8_t>(b, 25, f.clipPrecision);
  bytes::Put<std::uint8_t>(b, 26, f.quality);
  bytes::Put<std::uint8_t>(b, 27, f.pitchAndFamily);
  sys::StoredString face = f.storedFace.name;
  face = f.FaceName();  // the bytes read are kept while the name is the one read
  bytes::PutText(b, 28, draw::kLogFontFaceSize, face);
}

draw::LogFont LoadFontRecord(std::span<const std::uint8_t, kStoredFontSize> b) {
  draw::LogFont f;
  f.height = bytes::Get<std::int32_t>(b, 0);
  f.width = bytes::Get<std::int32_t>(b, 4);
  f.escapement = bytes::Get<std::int32_t>(b, 8);
  f.orientation = bytes::Get<std::int32_t>(b, 12);
  f.weight = bytes::Get<std::int32_t>(b, 16);
  f.italic = bytes::Get<std::uint8_t>(b, 20);
  f.underline = bytes::Get<std::uint8_t>(b, 21);
  f.strikeOut = bytes::Get<std::uint8_t>(b, 22);
  f.charSet = bytes::Get<std::uint8_t>(b, 23);
  f.outPrecision = bytes::Get<std::uint8_t>(b, 24);
  f.clipPrecision = bytes::Get<std::uint8_t>(b, 25);
  f.quality = bytes::Get<std::uint8_t>(b, 26);
  f.pitchAndFamily = bytes::Get<std::uint8_t>(b, 27);
  // The face bytes are kept in storedFace as read, so that StoreFontRecord can start from them,
  // and are also set as the font's face name.
  f.storedFace.name = bytes::GetText(b, 28, draw::kLogFontFaceSize);
  f.SetFaceName(f.storedFace.name);
  return f;
}

// slot is an index from 0 to kDisplayFontCount - 1, so slot 1 of the screen items is index 0.
void StoreDisplayFontRecord(std::span<std::uint8_t, kStoredFontSize> b, int slot) {
  StoreFontRecord(b, DisplayFonts[slot]);
}

void LoadDisplayFontRecord(std::span<const std::uint8_t, kStoredFontSize> b, int slot) {
  DisplayFonts[slot] = LoadFontRecord(b);
}

void InitScreenItemFonts() {
  // Heights in index order; index 4 gets 80 and index 0 gets 12.
  static constexpr std::int32_t kHeights[kDisplayFontCount] = {12, 10, 18, 12, 80, 36, 48, 20, 12, 24};
  const draw::LogFont menu = draw::GetSystemLogFont(draw::SystemFont::Menu);
  for (int slot = 0; slot < kDisplayFontCount; ++slot) {
    draw::LogFont f = menu;
    f.height = kHeights[slot];
    // Index 6 is screen-item slot 7, which the header gives as underlined; index 7 is slot 8,
    // which is bold.
    if (slot == 6) f.underline = 1;
    if (slot == 7) f.weight = draw::FW_BOLD;
    DisplayFonts[slot] = f;
  }
  // Six colour values copied in order to DisplayColors indexes 0 to 5.
  const std::uint32_t kColours[6] = {0x00FAFAFF, 0x000025F9, 0x0000FFFF, 0x00B200FF, 0x004C4C4C, 0x004913E9};
  for (int i = 0; i < 6; ++i) DisplayColors[i] = kColours[i];
  StagePositionOffset = 0;
}
