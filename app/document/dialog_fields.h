#pragma once
// Every field of every dialog template that the user can type into (edits, drop-downs that take
// typed text), declared once: a number with its limit (from the
// table of stored_limits.h), a time, or free text with the longest text its store keeps. The
// platform gives the checks of the numbers to each dialog as it is created (ui::SetFieldRules),
// so OK and the template's storing buttons refuse a text before the dialog's own code reads it:
// a text that is not wholly a number ("not a number"), or a number outside its limit, with a
// message naming the field as its label shows it and the range in plain numbers. A range of two
// fields (a band's from and to) is refused while its low end lies above its high end.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document/stored_limits.h"

namespace ui {
class Dialog;
}

struct DeclaredField {
  enum class Kind { Number, Time, Text };
  // What the length of a text counts: characters, the bytes of the UTF-8 text (paths, kept as
  // the file system's bytes) or the bytes of the language's code page (names in fixed fields
  // of the program's files).
  enum class Unit { Chars, Utf8Bytes, CodePageBytes };
  int templateId = 0;
  int id = 0;
  Kind kind = Kind::Text;
  StoredLimit limit{"", 0, 0};
  // Numbers: an empty field is taken (it means "not in use" or "keep the value") and left to the
  // dialog.
  bool emptyTaken = false;
  int maxChars = 0;  // text: the longest text kept
  Unit unit = Unit::Chars;
};

// The declarations of every template, in the order of the table.
const std::vector<DeclaredField>& DeclaredFields();
// The declaration of one field, nullopt when none names it.
std::optional<DeclaredField> FindDeclaredField(int templateId, int id);
// The ranges of two fields of a template, low end first.
std::vector<std::pair<int, int>> DeclaredRanges(int templateId);
// The buttons of a template besides OK that take the typed values (Apply).
std::vector<int> DeclaredStoringButtons(int templateId);
// The push buttons of a template that take no typed value (the check does not run before them;
// it runs before every other push button but Cancel and Help).
std::vector<int> DeclaredQuietButtons(int templateId);

// The check of a declared number as the platform runs it: empty when the text is taken.
std::string RefuseTypedNumber(const std::string& text, const StoredLimit& limit, const std::string& label,
                              bool emptyTaken);
// The check of a declared text as the platform runs it: empty when the text fits its store.
std::string RefuseTypedText(const std::string& text, int maxLength, DeclaredField::Unit unit, const std::string& label);
// The name the refusals give a field of a dialog (its label; the high end of a range is named
// after the range's label).
std::string DeclaredFieldLabel(const ui::Dialog& dialog, int id);
// The refusal of a declared number field's present text, as the platform gives it (empty when
// taken or not a declared number): for a dialog that reads a field the platform's check passed
// by (one on a page not shown).
std::string RefuseDeclaredField(const ui::Dialog& dialog, int id);
// Binds a declared number field to its limit held to what the dialog knows now (the high end a
// recording allows): the platform's check, by the field's declared name, then refuses the
// range `narrowed` gives.
void NarrowDeclaredField(ui::Dialog& dialog, int id, const StoredLimit& narrowed);

// The highest frequency a band of the dialog may reach: half the sampling rate of the channel
// its spectra are taken from, with the channel's name; hz 0 or less while no channel is known.
struct NyquistLimit {
  double hz = 0;
  std::string channel;
};
// Refuses, at OK and the storing buttons, a declared range of the dialog's template whose high
// end lies above the limit `limit` gives at that moment, naming the field, the limit and the
// channel, with the focus in the field.
void CheckRangesBelowNyquist(ui::Dialog& dialog, std::function<NyquistLimit()> limit);
// The Nyquist limit of the slowest of the channels (names and rates) given; none without one.
NyquistLimit SlowestChannelLimit(const std::vector<std::pair<std::string, double>>& channels);

// Hands the declarations to the platform (done once at start-up, and as the program's library
// loads).
void InstallDialogFieldRules();
