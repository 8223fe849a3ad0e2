/*
 * Time-point panels hold one value, current_: an epoch number or seconds, depending on the
 * subclass's TimePointScale. They show it through a day list, a time picker, a slider and, on the
 * epoch panel, an epoch field. Each control's handler turns its reading into a value through
 * Scale() and stores it through Store. It then rewrites the other controls with SelectDay,
 * SetSlider, SetValueText and SetTime. writing_ is raised while the panel writes its own controls,
 * so the notifications those writes raise return at once instead of feeding back. A slider drag
 * records its starting state in dragFrom_, so a cancelled drag can put everything back. Free
 * helpers build the epoch field check, report a time typed out of range, and create and destroy
 * the start/end panel pair of a range dialog.
 */
#include "app/widgets/lyr_dlg_time_point.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/document/analysis_clock.h"
#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

namespace {

CalendarTime StartOf(const CQLM2_AnalyzerDoc& doc) {
  const auto& s = doc.RecordInfo.startDateTime;
  return {s[0], s[1], s[2], s[3], s[4], s[5]};
}

// Formats a second of the day as hh:mm:ss: 3725 gives "01:02:05".
std::string ClockText(int secondOfDay) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
  return text;
}

}  // namespace

ui::FieldCheck EpochNumberCheck(std::function<std::pair<std::int64_t, std::int64_t>()> range,
                                std::function<std::string()> label) {
  // Range and label are called when the text is checked, not when the check is built, so a later
  // SetRange or caption change applies.
  return [range = std::move(range), label = std::move(label)](const std::string& text) {
    const auto [low, high] = range();
    // An inverted range is raised to a single epoch: low 5 and high 3 check against 5..5.
    const StoredLimit epochs{"epoch number", static_cast<double>(low), static_cast<double>(std::max(low, high)), true};
    return RefuseTypedNumber(text, epochs, label(), false);
  };
}

void TellTimeOutsideRange(const ui::Dialog& dialog, int timeFieldId) {
  const ui::Control field = dialog.Item(timeFieldId);
  std::string text = res::LoadString(IDS_SD_TIME_OUTSIDE);
  // The first "%s" gets the low bound and the next the high, both as clock text. For example, 0
  // and 86399 give 00:00:00 and 23:59:59. A string with fewer placeholders leaves the rest out.
  for (const int bound : {field.GetRangeLow(), field.GetRangeHigh()})
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, ClockText(bound));
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

LyrTimePointPanel::LyrTimePointPanel(int templateId, ui::Window* parent) : ui::Dialog(templateId, parent) {
  MapNotify(IDC_TP_SLIDER, ui::TB_THUMBTRACK, [this] {
    // The start is taken only at the first track notification of a drag, and never while the panel
    // is writing the slider. It keeps the epoch text as typed, which the slider cannot give back.
    if (!dragFrom_ && !writing_)
      dragFrom_ = DragStart{current_, HasEpochField() ? GetDlgItemText(IDC_TP_EPOCH) : std::string()};
    OnSlider();
  });
  MapNotify(IDC_TP_SLIDER, ui::TB_ENDTRACK, [this] {
    // Cleared before OnSlider, so a cancel arriving after the release restores nothing.
    dragFrom_.reset();
    OnSlider();
  });
  MapNotify(IDC_TP_SLIDER, ui::TB_CANCELTRACK, [this] { OnSliderCancelled(); });
  // What is typed into the epoch field stays as typed (nothing rewrites it when it loses the
  // focus); a number of the range moves the other controls, anything else is refused by the
  // check of the dialog the panel lies in, naming the panel's field and the epochs it holds.
  MapNotify(IDC_TP_EPOCH, ui::EN_CHANGE, [this] { OnValueTextChange(); });
  MapNotify(IDC_TP_TIME, ui::DTN_DATETIMECHANGE, [this] { OnTimeChange(); });
  MapNotify(IDC_TP_TIME, ui::DTN_OUTOFRANGE, [this] { TellTimeOutsideRange(*this, IDC_TP_TIME); });
  MapNotify(IDC_TP_DAY, ui::CBN_SELCHANGE, [this] { OnDayChange(); });
}

bool LyrTimePointPanel::CreatePanel(ui::Window* owner, int holderId) {
  // Falls back to a separate modeless window when no holder is given or placing the panel inside
  // it fails.
  if (holderId != 0 && CreateInside(owner, holderId)) return true;
  return CreateModeless(owner);
}

void LyrTimePointPanel::OnCancel() {
  // Escape is sent to the owner dialog as an IDCANCEL click, so the whole dialog cancels rather
  // than only this child.
  if (auto* owner = dynamic_cast<ui::Dialog*>(GetParent()); owner != nullptr && owner->IsWindow()) {
    owner->SendMessage(ui::WM_COMMAND, ui::MakeLong(ui::IDCANCEL, ui::BN_CLICKED), 0);
    return;
  }
  ui::Dialog::OnCancel();
}

void LyrTimePointPanel::SetCaption(std::string_view text) { SetDlgItemText(IDC_TP_CAPTION, text); }

void LyrTimePointPanel::EnableControls(bool on) {
  EnableItem(IDC_TP_DAY, on);
  EnableItem(IDC_TP_SLIDER, on);
  EnableItem(IDC_TP_TIME, on);
  if (HasEpochField()) EnableItem(IDC_TP_EPOCH, on);
}

bool LyrTimePointPanel::ClockMode(std::int16_t mode) const {
  return mode != 0 && m_pDoc != nullptr && m_pDoc->RecordInfo.startTimeValid != 0;
}

void LyrTimePointPanel::ShowAll() {
  // The day list is rebuilt first, because SelectDay and SetTime read its rows and selection.
  // SetTime comes last, because its limits depend on the day just selected.
  const TimePointScale s = Scale();
  writing_ = true;
  ui::Control day = Item(IDC_TP_DAY);
  day.ResetContent();
  for (const std::string& d : s.DayEntries()) day.AddString(d);
  writing_ = false;
  SelectDay();
  SetSlider();
  SetValueText();
  SetTime();
}

void LyrTimePointPanel::SelectDay() {
  ui::Control day = Item(IDC_TP_DAY);
  const int count = day.GetCount();
  // Held to the existing rows; an empty list selects row 0.
  const int k = std::clamp(Scale().DayIndexOf(current_), 0, std::max(count - 1, 0));
  writing_ = true;
  day.SetCurSel(k);
  writing_ = false;
}

void LyrTimePointPanel::SetSlider() {
  writing_ = true;
  Item(IDC_TP_SLIDER).SetPos(Scale().SliderOf(current_));
  writing_ = false;
}

void LyrTimePointPanel::SetValueText() {
  if (!HasEpochField()) return;
  writing_ = true;
  SetDlgItemText(IDC_TP_EPOCH, std::to_string(current_));
  writing_ = false;
}

void LyrTimePointPanel::SetTime() {
  const TimePointScale s = Scale();
  ui::Control day = Item(IDC_TP_DAY);
  limits_ = s.LimitsFor(day.GetCurSel(), day.GetCount());
  const std::int64_t t = s.SecondOfDayOf(current_);
  writing_ = true;
  // The field holds the selected day's limits, so that a time typed outside them is refused
  // and told (opened wide first: the new time must not be held to the old day's limits).
  ui::Control field = Item(IDC_TP_TIME);
  // The field's current value is read first, so only hour, minute and second are replaced.
  ui::DateTime v = field.GetDateTime();
  v.hour = static_cast<int>(t / 3600);
  v.minute = static_cast<int>(t % 3600 / 60);
  v.second = static_cast<int>(t % 60);
  field.SetRange(0, 86399);
  field.SetDateTime(v);
  field.SetRange(static_cast<int>(limits_.from), static_cast<int>(limits_.to));
  writing_ = false;
}

// Every value a control produces is clamped to the scale. SetEpoch and SetSeconds write current_
// directly and are not clamped.
void LyrTimePointPanel::Store(std::int64_t v) { current_ = Scale().Clamp(v); }

void LyrTimePointPanel::OnSlider() {
  if (writing_) return;
  Store(Scale().FromSlider(Item(IDC_TP_SLIDER).GetPos()));
  SelectDay();
  SetValueText();
  SetTime();
}

void LyrTimePointPanel::OnSliderCancelled() {
  if (!dragFrom_) return;  // the thumb never moved: nothing followed it
  const DragStart from = std::move(*dragFrom_);
  dragFrom_.reset();
  // The exact pre-drag value comes back, not one rounded through slider steps.
  current_ = from.value;
  SelectDay();
  SetSlider();
  SetTime();
  if (HasEpochField()) {
    writing_ = true;
    // Restores the epoch text exactly as it was, even text that was never a valid number.
    SetDlgItemText(IDC_TP_EPOCH, from.epochText);
    writing_ = false;
  }
}

void LyrTimePointPanel::OnValueTextChange() {
  if (writing_) return;
  bool whole = false;
  const long long typed = GetDlgItemInt(IDC_TP_EPOCH, &whole);
  const TimePointScale s = Scale();
  // Text that is not a whole number or lies outside the scale changes nothing and stays in the
  // field for the dialog's check. For example, with range 0..959, "1200" clamps to 959, which is
  // not 1200, so the text is ignored.
  if (!whole || s.Clamp(typed) != typed) return;
  Store(typed);
  SelectDay();
  SetSlider();
  SetTime();
}

void LyrTimePointPanel::OnTimeChange() {
  if (writing_) return;
  const ui::DateTime t = Item(IDC_TP_TIME).GetDateTime();
  // The picker keeps to the selected day's limits.
  std::int64_t sec = std::clamp<std::int64_t>(t.hour * 3600LL + t.minute * 60LL + t.second, limits_.from, limits_.to);
  // Without a selected day, day 0 is used.
  const int k = std::max(Item(IDC_TP_DAY).GetCurSel(), 0);
  Store(Scale().FromTime(static_cast<int>(sec / 3600), static_cast<int>(sec % 3600 / 60), static_cast<int>(sec % 60), k));
  SelectDay();
  SetSlider();
  SetValueText();
  // The picker is rewritten with the stored value, so a clamped or adjusted time shows what was
  // actually kept.
  SetTime();
}

void LyrTimePointPanel::OnDayChange() {
  if (writing_) return;
  ui::Control day = Item(IDC_TP_DAY);
  const int k = std::max(day.GetCurSel(), 0);
  // The new day's limits are taken, and the value jumps to what FromDay gives for that day. The
  // day list is not rewritten, since the user just set it.
  limits_ = Scale().LimitsFor(k, day.GetCount());
  Store(Scale().FromDay(k));
  SetSlider();
  SetValueText();
  SetTime();
}

// ---- Epoch panel ----------------------------------------------------------------------------

LyrDlgTimePoint::LyrDlgTimePoint(ui::Window* parent) : LyrTimePointPanel(IDD_TIME_POINT, parent) {
  // Reads m_LowEpoch and m_HighEpoch when the check runs, so SetRange after construction applies
  // to it.
  SetFieldCheck(IDC_TP_EPOCH, EpochNumberCheck([this] { return std::pair<std::int64_t, std::int64_t>(m_LowEpoch, m_HighEpoch); },
                                               [this] {
                                                 // "Start(<=) Epoch": the panel's caption and the field's label.
                                                 const std::string caption = GetDlgItemText(IDC_TP_CAPTION);
                                                 const std::string label = FieldLabelOf(IDC_TP_EPOCH);
                                                 // Without a caption, only the field's label names
                                                 // the field.
                                                 return caption.empty() ? label : caption + " " + label;
                                               }));
}

void LyrDlgTimePoint::SetTimeMode(std::int16_t mode) {
  m_TimeMode = mode;
  // Epoch 0 is the analysed range's first epoch: the base is its moment.
  const std::int64_t offset = m_pDoc != nullptr ? analysisclock::RangeStartSeconds(*m_pDoc) : 0;
  // ClockMode is true only with a document, so StartOf never reads a null document.
  const CalendarTime from = ClockMode(mode) ? StartOf(*m_pDoc) : kElapsedBaseDate;
  // The analysed range's start offset moves the base. For example, a 10:00:00 start and an offset
  // of 30 s give 10:00:30.
  const CalendarTime b = AddSeconds(from, offset);
  m_Base = {static_cast<std::int16_t>(b.year), static_cast<std::int16_t>(b.month), static_cast<std::int16_t>(b.day),
            static_cast<std::int16_t>(b.hour), static_cast<std::int16_t>(b.minute), static_cast<std::int16_t>(b.second)};
}

void LyrDlgTimePoint::SetRange(std::int32_t lowest, std::int32_t highest) {
  // Stored unchecked; Scale passes them to TimePointScale as they are.
  m_LowEpoch = lowest;
  m_HighEpoch = highest;
}

void LyrDlgTimePoint::SetEpoch(std::int32_t epoch) {
  current_ = epoch;
  ShowAll();
}

void LyrDlgTimePoint::SetFileTime(const std::array<std::uint16_t, 6>& start, std::int32_t epochSeconds,
                                  std::int16_t mode) {
  m_TimeMode = mode;
  // At least 1, so after this call Scale always takes the file branch.
  m_FileEpochSeconds = std::max(epochSeconds, 1);
  const CalendarTime b = mode != 0 ? CalendarTime{start[0], start[1], start[2], start[3], start[4], start[5]}
                                   : kElapsedBaseDate;
  m_Base = {static_cast<std::int16_t>(b.year), static_cast<std::int16_t>(b.month), static_cast<std::int16_t>(b.day),
            static_cast<std::int16_t>(b.hour), static_cast<std::int16_t>(b.minute), static_cast<std::int16_t>(b.second)};
}

TimePointScale LyrDlgTimePoint::Scale() const {
  const CalendarTime base{m_Base[0], m_Base[1], m_Base[2], m_Base[3], m_Base[4], m_Base[5]};
  // In the file branch, a non-zero mode is enough for clock time, because the base came from the
  // file's start and not from the document.
  if (m_FileEpochSeconds > 0)
    return TimePointScale::ForEpochs(m_TimeMode != 0, base, m_FileEpochSeconds, m_LowEpoch, m_HighEpoch);
  return TimePointScale::ForEpochs(ClockMode(m_TimeMode), base, EpochSeconds, m_LowEpoch, m_HighEpoch);
}

// ---- Seconds panel --------------------------------------------------------------------------

LyrDlgTimePointCompact::LyrDlgTimePointCompact(ui::Window* parent) : LyrTimePointPanel(IDD_TIME_POINT_COMPACT, parent) {}

void LyrDlgTimePointCompact::SetSeconds(std::int32_t seconds) {
  current_ = seconds;
  ShowAll();
}

TimePointScale LyrDlgTimePointCompact::Scale() const {
  const bool clock = ClockMode(m_TimeMode);
  // No document, or a negative length, gives a range of 0..0.
  const std::int64_t length = m_pDoc ? std::max<std::int32_t>(m_pDoc->GetRecordSec(), 0) : 0;
  return TimePointScale::ForSeconds(clock, clock ? StartOf(*m_pDoc) : kElapsedBaseDate, length);
}

std::int32_t CreateEpochRangePanels(ui::Dialog& owner, CQLM2_AnalyzerDoc* doc, int startFrame, int endFrame,
                                    std::unique_ptr<LyrDlgTimePoint>* start, std::unique_ptr<LyrDlgTimePoint>* end) {
  *start = std::make_unique<LyrDlgTimePoint>(&owner);
  *end = std::make_unique<LyrDlgTimePoint>(&owner);
  // No document, or a program epoch length of 0 or less, counts as no epochs.
  const std::int32_t epochs = doc != nullptr && EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) : 0;
  // 960 epochs give 959; no epochs give 0, so both panels cover 0..0.
  const std::int32_t last = std::max(epochs - 1, 0);
  for (auto [panel, frame] : {std::pair{start->get(), startFrame}, std::pair{end->get(), endFrame}}) {
    // The document must be set before SetTimeMode, which reads it for the start time and the range
    // offset.
    panel->m_pDoc = doc;
    panel->CreatePanel(&owner, frame);
    panel->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
    panel->SetRange(0, last);
  }
  (*start)->SetCaption(res::LoadString(IDS_SD_START_CAPTION));
  (*end)->SetCaption(res::LoadString(IDS_SD_END_CAPTION));
  return last;
}

void DestroyEpochRangePanels(LyrDlgTimePoint* start, LyrDlgTimePoint* end) {
  // Null pointers and panels that are no longer windows are skipped, so a panel whose window is
  // already gone is not destroyed twice.
  for (LyrDlgTimePoint* p : {start, end})
    if (p != nullptr && p->IsWindow()) p->DestroyWindow();
}
