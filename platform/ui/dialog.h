#pragma once
// Dialogs built from templates (resources/<lang>/dialogs/<id>.dlg, see
// platform/res/ui_resource.h), with their controls addressed by numeric id.
//
// Modal: DoModal builds the window, runs OnInitDialog and returns the code given to
// EndDialog (IDOK, IDCANCEL...), -1 when the template is missing. Under the offscreen platform
// the dialog is driven by the testing script instead of a modal loop.
// Modeless: CreateModeless builds and shows it and returns at once; EndDialog hides it and
// calls the close callback with the code; the owner destroys it.
// A dialog works on the document's contents open when it opened: were they let go of while it
// is open (another file opened in their place, the document closed), its next button,
// notification or close runs none of its own code (OK, Apply, Cancel), tells the user once
// that nothing was written and ends the dialog with IDCANCEL. A modeless dialog opened while a
// file is open is ended before, as its own Cancel ends it, by EndWindowsOfContents (see
// platform/ui/document.h), which the program runs before it lets go of the contents; one opened
// with no file open, or one that spans contents (SpanContents), is held to neither.
//
// Control notifications arrive as WM_COMMAND (clicks BN_CLICKED; edits EN_CHANGE and, when
// they lose the focus, EN_KILLFOCUS; combos
// CBN_SELCHANGE, CBN_DROPDOWN, CBN_CLOSEUP; list boxes LBN_SELCHANGE, LBN_DBLCLK) and as
// notify codes (report lists LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK, LVN_COLUMNCLICK, LVN_ENDSCROLL,
// HDN_ITEMCHANGED; tabs
// TCN_SELCHANGE; trees TVN_SELCHANGED; date-time DTN_DATETIMECHANGE (and DTN_OUTOFRANGE); spins UDN_DELTAPOS;
// sliders TB_THUMBTRACK). Handlers are mapped with MapCommand (clicks) and MapNotify (the
// rest). IDOK and IDCANCEL clicks, Enter and Esc end in OnOK and OnCancel unless mapped; in a
// page or panel built inside a dialog they are the OK and Cancel of that dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace res {
struct DialogTemplate;
}

namespace ui {

class Dialog;

// A check of a typed field: given the field's text, the message that refuses it, empty when taken.
using FieldCheck = std::function<std::string(const std::string& text)>;

// Every edit field of every dialog template is declared once, by the program (SetFieldRules):
// a number with the check of its limit, a time, or free text (a name, a path, a memo) with the
// longest text its store keeps. The checks of declared numbers and texts are given to every
// dialog built from a template as it is created, so that OK and the template's storing buttons
// (Apply) refuse a text that is not wholly a number or not within its limit, or a text longer
// than its store keeps, before the dialog's own code runs.
// Every text field (a declared text, and a field nobody declared) is held to one rule before any
// check of its own: what is typed is kept so that the same run shows exactly it again (a text is
// kept in the language's code page), else it is refused naming the field and the first character
// that cannot be kept, the focus in the field. Paths, kept as the file system's bytes, take any
// text.
struct FieldDeclaration {
  enum class Kind { Number, Time, Text };
  Kind kind = Kind::Text;
  FieldCheck check;   // the refusal of a text (a number out of its limit, a text too long)
  int maxChars = 0;   // text: the longest text kept (0: as long as the store takes)
  bool fileSystemBytes = false;  // text: a path, kept as the file system's bytes
};
// A check over several fields of a template (a low end below its high end): the message that
// refuses the dialog's present values and the field that takes the focus, or an empty message.
struct CrossCheckResult {
  std::string message;
  int focusId = 0;
};
using CrossCheck = std::function<CrossCheckResult(const Dialog& dialog)>;
struct TemplateFields {
  std::vector<std::pair<int, FieldDeclaration>> fields;
  // Buttons besides OK that take the typed values (Apply, a page's Set). Every push button is
  // checked before unless it is among `quietButtons`; the list stays for buttons named so.
  std::vector<int> storingButtons;
  // Push buttons that take no typed value (a browse or pick button, a key of a key pad): the
  // check does not run before them. Cancel and Help never run it.
  std::vector<int> quietButtons;
  std::vector<CrossCheck> crossChecks;
  // Controls that only choose what the window shows (a list of what a search found or a page
  // holds, a check box that shows or hides it): the user's use of them, and a change of their
  // entries, is no change the window holds (see Dialog::ChangedByUser).
  std::vector<int> viewControls;
};
struct FieldRules {
  // The declarations of a template's fields (the dialog asks as it is created); nullopt for a
  // template the program does not know.
  std::function<std::optional<TemplateFields>(const Dialog& dialog)> declarations;
  // Called with a field of a template that the user can type into (an edit, a drop-down that
  // takes typed text) and that no declaration names. Without a handler the field goes
  // unchecked, or is told to the platform's fallback (the testing hooks stop the run there, so
  // that every test that opens such a dialog fails).
  std::function<void(int templateId, int controlId)> undeclared;
  // The refusal of a text field holding `character`, which the run cannot keep, naming the field
  // (without it the platform names the field by its label).
  std::function<std::string(const Dialog& dialog, int id, const std::string& character)> notKept;
};
void SetFieldRules(FieldRules rules);
const FieldRules& CurrentFieldRules();

// A typed number: the whole text (blanks around it allowed) is one decimal number, finite in a
// double. False for an empty text, "abc", "5000abc", "nan", "inf", "1e999" and hexadecimal.
bool ParseNumber(std::string_view text, double* value);

enum class ControlKind {
  None, Button, Check, Radio, Edit, Static, Group, ReportList, ListBox, Combo, Slider, Spin, Tab, Tree,
  DateTime, RichEdit, Progress,
  LatchButton  // a push button that stays down when clicked and comes up at the next click
};

struct DateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A control of a dialog or dialog bar by id. Operations that do not fit the control's kind do
// nothing and return the empty answer (0, -1 for indexes, "").
class Control {
 public:
  Control(const Window* owner, int id) : owner_(owner), id_(id) {}
  bool Exists() const;
  int Id() const { return id_; }
  ControlKind Kind() const;

  // All kinds.
  void SetText(std::string_view text);
  std::string GetText() const;
  void Enable(bool enable = true);
  bool IsEnabled() const;
  void Show(bool show = true);
  bool IsVisible() const;
  void SetFocus();
  // Client rectangle of the control (0, 0, width, height) and its place in the owner's client
  // area.
  Rect GetClientRect() const;
  Rect GetRectInOwner() const;
  // Drawing of the program's own over the control (colour swatches, underlines): the painter
  // runs after the control has drawn itself, on every repaint. An empty function removes it.
  void SetOverlayPainter(std::function<void(draw::Dc& dc, const Rect& client)> painter);
  // Repaints the control.
  void Invalidate();
  // Pointer shape while over the control.
  void SetCursorShape(Window::Cursor cursor);
  // Statics: a left click sends the click notification (BN_CLICKED) to the owner.
  void SetClickNotify(bool on);
  // Called with true when the pointer enters the control and false when it leaves.
  void SetHoverHandler(std::function<void(bool entered)> handler);
  void SetToolTip(std::string_view text);
  // Push buttons: the dialog's default button; held down by the mouse or the keyboard.
  bool IsDefaultButton() const;
  bool IsPressed() const;
  bool HasFocus() const;

  // Check boxes and radios: 0 off, 1 on.
  void SetCheck(int check);
  int GetCheck() const;
  // Moves the control within its owner's client area (controls placed by the program).
  void Move(const Rect& rectInOwner);
  // Whether the user can type a value into the control now or once enabled: an edit that is
  // not read-only, or a drop-down whose field takes typed text.
  bool TakesTyping() const;
  // Edits and rich edits.
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const;
  // Selects the whole text of an edit and scrolls the caret into view.
  void SelectAll();
  void ReplaceSel(std::string_view text);   // appends at the end for rich edits
  void SetLimitText(int chars);
  // Selects characters start..end of an edit (end -1: to the end of the text).
  void SetSel(int start, int end);

  // Combos, list boxes, tab controls (tabs as strings), report lists (rows).
  void ResetContent();
  int AddString(std::string_view text);                 // index of the new entry
  int InsertString(int index, std::string_view text);   // -1 appends
  bool DeleteString(int index);
  int GetCount() const;
  int GetCurSel() const;                                // -1 when none
  void SetCurSel(int index);                            // -1 clears
  std::string GetString(int index) const;
  int FindStringExact(std::string_view text) const;     // -1 when absent
  void SetItemData(int index, std::intptr_t data);
  std::intptr_t GetItemData(int index) const;
  // Multiple selection of list boxes and report lists.
  void SetSelected(int index, bool selected);
  bool IsSelected(int index) const;
  std::vector<int> GetSelectedIndexes() const;

  // Report lists.
  int InsertColumn(int col, std::string_view title, int widthPx = 100);
  int GetColumnCount() const;
  int InsertItem(int row, std::string_view text);       // -1 appends; returns the row
  bool SetItemText(int row, int col, std::string_view text);
  std::string GetItemText(int row, int col) const;
  void DeleteAllItems();
  void SetFullRowSelect(bool on);
  void SetGridLines(bool on);
  void SetMultiSelect(bool on);
  // Scrolls the row into view.
  void EnsureVisible(int row);
  // Draws the cell as a box of the colour (COLORREF) in place of its text; false removes it.
  void SetItemSwatch(int row, int col, bool on, std::uint32_t colorref);
  // Removes a column with its cells; false when there is none at col.
  bool DeleteColumn(int col);
  // Sizes every column to the widest of its title and cells.
  void AutoSizeColumns();
  // The same over the first `rows` rows only: quick for long lists of alike rows.
  void AutoSizeColumnsToRows(int rows);
  // Appends rows at once: cells row after row, `columns` texts a row (the last row may be
  // short). Far quicker than a row at a time for long lists.
  void AppendRows(const std::vector<std::string>& cells, int columns);
  // Redrawing off while a list is refilled, on again afterwards.
  void SetRedraw(bool on);
  // The column whose title was clicked last (-1: none yet); a click on a title as the user
  // would (LVN_COLUMNCLICK), false when there is no such column or the list is disabled.
  int ClickedColumn() const;
  bool ClickColumn(int col);
  // Horizontal scroll position in pixels (the user's scrolling sends LVN_ENDSCROLL; setting
  // it does not) and its largest value.
  int GetScrollX() const;
  void SetScrollX(int px);
  // Scrolls to px as the user would (LVN_ENDSCROLL when the position changes).
  void ScrollHorizontally(int px);
  int GetScrollXMax() const;
  std::string GetColumnTitle(int col) const;
  // Column widths in pixels (the user's resizing sends HDN_ITEMCHANGED; setting does not).
  int GetColumnWidth(int col) const;
  void SetColumnWidth(int col, int widthPx);

  // Sliders, spins, progress bars; time pickers (seconds of the day).
  void SetRange(int low, int high);
  int GetRangeLow() const;
  int GetRangeHigh() const;
  // Sliders: the move of a click beside the thumb.
  void SetPageSize(int size);
  int GetPageSize() const;
  void SetPos(int pos);
  int GetPos() const;
  void SetStep(int step);
  void StepIt();

  // Trees: items are handles > 0; parent 0 is the root.
  int InsertTreeItem(std::string_view text, int parent = 0);
  int GetSelectedTreeItem() const;
  void SelectTreeItem(int item);
  std::string GetTreeItemText(int item) const;
  void DeleteAllTreeItems();

  // Date-time pickers.
  void SetDateTime(const DateTime& t);
  DateTime GetDateTime() const;

 private:
  const Window* owner_;
  int id_;
};

// A control placed by the program in a window that is not a dialog (a view's buttons,
// edits, labels, report lists, drop-down lists and radios): kind Button, Edit, Static,
// ReportList, Combo or Radio, at rectInOwner (an empty rectangle leaves it unplaced). A radio
// joins the group of the radio placed before it in the same window. Its notifications arrive
// at the window as a dialog's do (WM_COMMAND; WM_NOTIFY with a NotifyHeader for lists); it is
// addressed with Control(&window, id). False for another kind or a window not created.
bool CreateControl(Window& owner, ControlKind kind, int id, std::string_view text, const Rect& rectInOwner,
                   bool visible = true);
// An edit placed by the program (CreateControl) is declared with the check of what it takes, as
// a template's fields are: the checks of a window's declared fields run before every push button
// of the window acts (a dialog's with its own), unless the button is declared to store nothing.
// A refused text is told in a message box owned by the window, naming what the check names,
// and its field takes the focus with its text selected. An edit made in code that no
// declaration names stops a test build as soon as it or a button of its window is used.
void DeclareTypedField(Window& owner, int id, FieldCheck check);
void DeclareButtonStoresNothing(Window& owner, int buttonId);
// Runs the checks of the window's declared code-made fields that the user can type into now;
// false (told, focus in the field) at the first refusal.
bool CheckTypedFields(Window& owner);

// Shared by dialogs and dialog bars: the controls built from a template.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  Control Item(int id) const { return Control(HostWindow(), id); }
  bool HasControl(int id) const { return Item(id).Exists(); }
  // Ids of all controls in reading order (statics with id -1 left out).
  std::vector<int> ControlIds() const;

  // The familiar shorthands.
  void SetDlgItemText(int id, std::string_view text) { Item(id).SetText(text); }
  std::string GetDlgItemText(int id) const { return Item(id).GetText(); }
  void SetDlgItemInt(int id, long long value) { Item(id).SetText(std::to_string(value)); }
  // A whole number: blanks around it, a sign and digits, nothing else; ok false (and 0) for an
  // empty field, other text ("5000abc") or a number beyond 64 bits.
  long long GetDlgItemInt(int id, bool* ok = nullptr) const;
  // A number as ParseNumber reads it; false (value untouched) when the text is none.
  bool GetDlgItemNumber(int id, double* value) const;
  void CheckDlgButton(int id, int check) { Item(id).SetCheck(check); }
  int IsDlgButtonChecked(int id) const { return Item(id).GetCheck(); }
  // Checks `check` and clears the other radios with ids first..last.
  void CheckRadioButton(int first, int last, int check);
  // The checked radio among first..last, or 0.
  int GetCheckedRadioButton(int first, int last) const;
  void EnableItem(int id, bool enable) { Item(id).Enable(enable); }
  void ShowItem(int id, bool show) { Item(id).Show(show); }

 protected:
  virtual const Window* HostWindow() const = 0;
};

class Dialog : public Window, public ControlHost {
 public:
  explicit Dialog(int templateId, Window* parent = nullptr);
  // A dialog from a template given in place of a resource (generated dialogs, tests).
  Dialog(const res::DialogTemplate& tmpl, Window* parent = nullptr);
  ~Dialog() override;

  int TemplateId() const;
  virtual int DoModal();
  bool CreateModeless(Window* parent = nullptr);
  // Modeless page inside its parent's client area (a tab page): built hidden at rectInParent,
  // OnInitDialog runs, then it stays hidden until shown.
  bool CreatePage(Window* parent, const Rect& rectInParent);
  // Child panel laid out inside the parent's group box `holderId`: the group grows to hold
  // it, it moves and hides with the parent. Shown at once; false without such a group.
  bool CreateInside(Window* parent, int holderId);
  bool IsModal() const;
  void EndDialog(int result);
  bool IsEnded() const;
  int EndCode() const;
  // Called with the end code when a modeless dialog ends.
  void SetCloseCallback(std::function<void(int)> callback);
  // A modeless dialog that works across the document's contents (a batch over several files and
  // its settings, the progress of a work): it stays when they are let go of and acts afterwards.
  void SpanContents();
  bool SpansContents() const;
  // A modeless dialog that keeps the contents: the program refuses to let them go while it is
  // open, and a close the user forces (with Ctrl) leaves it as it stands; it is not ended with
  // them, but acts no more once they went.
  void KeepContents();
  // Whether the dialog was opened on the contents open now and ends with them: a modeless one,
  // opened while a file was open, neither spanning nor keeping contents, not ended, that is no
  // page of another.
  bool EndsWithContents() const;
  // Ends every modeless dialog that EndsWithContents, the last opened first, each as its own
  // Cancel ends it (the click of IDCANCEL), on the contents it was opened on; one its Cancel
  // leaves open is ended with IDCANCEL. Unless forced, nothing is ended while one of them holds
  // a change of its user (ChangedByUser): the user is told, the word naming those windows, which
  // come to the front, and false is returned.
  static bool EndWindowsOfContents(bool force = false);
  // Whether the user changed something in the dialog (or a page of it) since it opened as a
  // window of its own: typed into a field, clicked a check box or radio, chose in a drop-down,
  // a date, a time or a step of a spin, chose a colour or a font it asked for, or a button of a
  // window changed the entries of its lists. What the program puts into its controls is no
  // change, nor is a selection or a scroll. Only OK (or Cancel) ends what it holds.
  bool ChangedByUser() const;
  // The user changed something in the dialog (its controls tell it; see ChangedByUser).
  void NoteUserChange();
  // Whether the control only chooses what the dialog shows (TemplateFields::viewControls).
  bool OnlyShows(int controlId) const;

  // Return true to let the first control take the focus.
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // A typed field of a page (CreatePage) not shown now was refused: the dialog shows that page
  // (selects its tab), so the user sees the field the message names. Default nothing.
  virtual void ShowRefusedPage(Dialog& page) { (void)page; }
  // Notify codes not mapped with MapNotify; default nothing.
  virtual void OnNotify(int controlId, int code) { (void)controlId; (void)code; }

  // Clicks a control as the user would (buttons, checks, radios): the state changes and the
  // notification is delivered. False when absent or disabled.
  bool ClickButton(int id);

  // Checks of typed fields, run before OnOK (and before the click handler of every button
  // named with CheckFieldsBefore, such as Apply), so that no value is taken before all are.
  // A check gets the field's text and returns the message that refuses it, empty when taken.
  using FieldCheck = ui::FieldCheck;
  void SetFieldCheck(int id, FieldCheck check);
  void CheckFieldsBefore(int buttonId);
  // A push button that takes no typed value (a browse or pick button): the checks do not run
  // before it. Every other push button of the dialog runs them first (OK, Apply, Preview, Save,
  // Start, Add...), Cancel and Help never do.
  void StoresNothing(int buttonId);
  // Whether a click of the control runs the checks first.
  bool ChecksBefore(int controlId) const;
  // A check over several fields that depends on what the dialog knows (a recording's sampling
  // rate), run with the declared checks of ranges, after every field holds its own.
  void AddCrossCheck(CrossCheck check);
  // The same checks run before a tab control of the dialog changes its page: while a field is
  // refused the tab stays on the page that holds it.
  // Runs the checks of the fields the user can type into now (not disabled, hidden or read-only),
  // this dialog's first, then those of its pages (CreatePage, CreateInside). The first refusal
  // is shown in a message box owned by the dialog, and its field takes the focus with its text
  // selected; the dialog stays as it is. False then.
  bool CheckFields();
  // The text of the label before a control in the template (a static, radio, check or group
  // title, in reading order), its accelerator marks kept; the caption when there is none.
  std::string LabelOf(int id) const;
  // The name a message gives a field: LabelOf, or for a cell of a table of fields (rows under a
  // row of column titles) the row's label and the column's title together ("Delta: Peak detect
  // level (x volt)").
  std::string FieldLabelOf(int id) const;
  // The fields of the dialog's template the user can type into (edits, drop-downs that take
  // typed text), in reading order.
  std::vector<int> TemplateEditIds() const;
  // The template the dialog was built from (null before it is created from its resource).
  const res::DialogTemplate* BuiltTemplate() const;
  // The kind a field was declared with (Text when undeclared).
  std::optional<FieldDeclaration::Kind> DeclaredKind(int id) const;
  // Ids of the fields given a check, in the order given.
  std::vector<int> CheckedFieldIds() const;
  // The pages and panels built inside this dialog that still exist.
  std::vector<Dialog*> Pages() const;

  bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  int OnCreate() override;

  struct State;  // platform internal

 protected:
  const Window* HostWindow() const override { return this; }

 private:
  // Takes the program's declarations of the template's fields (OnCreate).
  void TakeFieldRules();
  // The page each tab control shows, noted after OnInitDialog and after each change of page; a
  // change is refused (the tab goes back) while a typed field is refused.
  void NoteShownTabs();
  bool PageChangeChecked(int tabId);
  // True, once told and with the dialog ended, when the document's contents a dialog (or the
  // dialog this page lies in) was opened on were let go of since: it acts no more. A modeless
  // dialog that spans contents, or was opened with no file open, always acts.
  bool ContentsGone();
  std::unique_ptr<State> state_;
};

// Record of WM_NOTIFY's lParam.
struct NotifyHeader {
  int idFrom = 0;
  int code = 0;
};

// Builds the controls of a template into a window (dialogs and dialog bars). Platform internal.
bool BuildControls(Window& host, const res::DialogTemplate& tmpl);
// The control `controlId` of `host` took the user's input (0: a choice the window asked for, a
// colour or a font): the dialog it lies in (or the dialog a page of it lies in) notes the change,
// unless the control only chooses what the window shows. Nothing for a window that is no dialog.
// Platform internal.
void NoteUserChangeIn(Window* host, int controlId);


}  // namespace ui
