#pragma once
// The kinds of the document's data that a window may hold while it is open, and the one gate
// every output of those data passes where they leave the program.
//
// A window open beside the others that took copies of some of the document's data at its
// opening (to put them back at Cancel), or that edits them in place (a Preview's trial tables),
// holds them: while it is open no other command may change them, or its Cancel would put back,
// and its OK write, what the user never saw; and nothing of them may leave the program (a file,
// the clipboard, a printed text), or the output would hold what nobody confirmed. Each kind of
// data is one bit.
#include <cstdint>
#include <string_view>

namespace ui {
class Window;
}

inline constexpr std::uint32_t kHeldLogic = 1u << 0;       // the condition sets, the stage type that picks the
                                                           // set edited, the last-stage option block
inline constexpr std::uint32_t kHeldFftBands = 1u << 1;    // the FFT band block
inline constexpr std::uint32_t kHeldWaveForm = 1u << 2;    // the wave-form recognition block (its channels)
inline constexpr std::uint32_t kHeldSleepDstrb = 1u << 3;  // the sleep-disturbance block and recognition tables
inline constexpr std::uint32_t kHeldRange = 1u << 4;       // the analysed range and the epoch tables over it
inline constexpr std::uint32_t kHeldMarkTypes = 1u << 5;   // the mark types
inline constexpr std::uint32_t kHeldAll =
    kHeldLogic | kHeldFftBands | kHeldWaveForm | kHeldSleepDstrb | kHeldRange | kHeldMarkTypes;

// The gate. True when an output that takes `data` from the document as they stand may be
// written now. False when an open window holds some of them: the user has been told which
// window (a box owned by `from` when it shows, else by that window), and the caller writes
// nothing at all. Every writer of the document's data asks it before its first byte, whatever
// window, button, key or timer started it; the text sink and the clipboard below ask it again.
bool DataMayLeave(std::uint32_t data, ui::Window* from = nullptr);

// Text of the document's data put on the clipboard, through the gate (`data`: what the text
// was made from). False when refused or when the clipboard could not take it.
bool DataToClipboard(std::string_view text, std::uint32_t data = kHeldAll, ui::Window* from = nullptr);
