/*
 * Implements CIconButtonEx by taking over one dialog control: SubclassDlgItem sends the control's
 * clicks to OnClicked, its hover to OnMouseMove and OnMouseLeave, and its painting to DrawItem.
 * The setters only store state (icons, colours, alignment, menu, address, sounds) and ask for a
 * repaint through Repaint, which does nothing until SubclassDlgItem has set the dialog. DrawItem
 * picks a colour state from the press, tick, menu and hover flags, fills the background or copies
 * the parent's pixels, draws the edge, then places the icon and text with Place.
 */
#include "app/widgets/icon_button_ex.h"

#include <algorithm>

#include "app/widgets/oo_toolbar.h"
#include "platform/draw/dc.h"
#include "platform/system/process.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_image.h"

namespace {
constexpr std::size_t kMaxUrl = 260;
// DrawItem's state is the index into both bk_ and fg_, so this order must match theirs.
enum State { kActive = 0, kNormal = 1, kFocused = 2 };
}  // namespace

// Colours are set before any control is attached, so no repaint is asked for here.
CIconButtonEx::CIconButtonEx() { SetDefaultColors(false); }

void CIconButtonEx::SubclassDlgItem(int id, ui::Dialog& dlg) {
  dlg_ = &dlg;
  id_ = id;
  ui::Control c = dlg.Item(id);
  checkBox_ = c.Kind() == ui::ControlKind::Check;
  default_ = c.IsDefaultButton();
  dlg.MapCommand(static_cast<std::uint32_t>(id), [this] { OnClicked(); });
  c.SetHoverHandler([this](bool entered) {
    if (entered) OnMouseMove(false, true, true);
    else OnMouseLeave();
  });
  c.SetOverlayPainter([this, c](draw::Dc& dc, const ui::Rect& client) {
    // While CaptureParentBackground renders the dialog under the button, this painter may run for
    // the button itself; returning keeps the button out of its own background copy.
    if (capturing_) return;
    // The copy is taken on the first paint after DrawTransparent or OnSysColorChange dropped it.
    if (drawTransparent_ && parentBack_.IsNull()) CaptureParentBackground();
    DrawItem(dc, client, c.GetText(), c.IsPressed(), c.HasFocus(), !c.IsEnabled());
  });
}

void CIconButtonEx::DrawTransparent(bool repaint) {
  drawTransparent_ = true;
  parentBack_ = draw::Image();
  if (repaint) Repaint();
}

void CIconButtonEx::CaptureParentBackground() {
  if (!drawTransparent_ || dlg_ == nullptr || capturing_) return;
  capturing_ = true;
  // The copy has the button's size and starts at its top-left corner in the dialog, which DrawItem
  // relies on when it picks the source rectangle.
  parentBack_ = ui::RenderWindowBackground(*dlg_, dlg_->Item(id_).GetRectInOwner());
  capturing_ = false;
}

void CIconButtonEx::OnSysColorChange() {
  parentBack_ = draw::Image();
  SetDefaultColors(true);
}

void CIconButtonEx::Repaint() {
  if (dlg_ != nullptr) dlg_->Item(id_).Invalidate();
}

void CIconButtonEx::SetIcon(std::uint32_t inId, std::uint32_t outId) {
  SetIcon(inId != 0 ? ui::LoadIconImage(inId) : draw::Image(), outId != 0 ? ui::LoadIconImage(outId) : draw::Image());
}

void CIconButtonEx::SetIcon(const draw::Image& in, const draw::Image& out) {
  inIcon_ = in;
  outIcon_ = out;
  Repaint();
}

int CIconButtonEx::SetAlign(int align, bool repaint) {
  // A negative value is refused with 4 as well; the old alignment stays either way.
  if (align < 0 || align > 3) return 4;
  align_ = align;
  if (repaint) Repaint();
  return 0;
}

int CIconButtonEx::SetPressedStyle(int style, bool repaint) {
  if (style == 0) pressedOffset_ = ui::Point{1, 1};
  else if (style == 1) pressedOffset_ = ui::Point{0, 2};
  else return 6;
  if (repaint) Repaint();
  return 0;
}

void CIconButtonEx::SetCheck(int check, bool repaint) {
  if (!checkBox_) return;
  // Any other value, such as 0 or 3, unticks the box; a push button never gets ticked, so GetCheck
  // stays 0 for it.
  ticked_ = check == 1 || check == 2;
  if (repaint) Repaint();
}

void CIconButtonEx::SetDefaultColors(bool repaint) {
  bk_.fill(draw::GetSysColor(draw::COLOR_BTNFACE));
  fg_.fill(draw::GetSysColor(draw::COLOR_BTNTEXT));
  if (repaint) Repaint();
}

void CIconButtonEx::SetURL(const char* url) {
  url_ = url != nullptr ? std::string(url).substr(0, kMaxUrl) : std::string();
}

void CIconButtonEx::SetTooltipText(const std::string& text, bool activate) {
  tooltip_ = text;
  // A false activate keeps an earlier activation; nothing here turns the tip off again.
  if (activate) tooltipActive_ = true;
  if (dlg_ != nullptr) dlg_->Item(id_).SetToolTip(tooltipActive_ ? text : std::string());
}

void CIconButtonEx::SetMenu(ui::Menu* menu, ui::Window* owner, std::function<void(ui::Menu*)> beforeOpen) {
  menu_ = menu;
  menuOwner_ = owner;
  beforeMenu_ = std::move(beforeOpen);
}

void CIconButtonEx::SetSounds(std::function<void()> hover, std::function<void()> click) {
  hoverSound_ = std::move(hover);
  clickSound_ = std::move(click);
}

void CIconButtonEx::OnMouseMove(bool leftDown, bool overButton, bool appActive) {
  // A drag that began elsewhere starts no hover; one that began over the button keeps its hover.
  if (leftDown && !mouseOver_) return;
  if (!flat_) return;
  // The early return while already hovering makes the hover sound play once per entry.
  // SubclassDlgItem always passes appActive as true.
  if (overButton && (trackInactive_ || appActive)) {
    if (mouseOver_) return;
    mouseOver_ = true;
    Repaint();
    if (hoverSound_) hoverSound_();
  } else if (!overButton) {
    OnMouseLeave();
  }
}

void CIconButtonEx::OnMouseLeave() {
  if (!mouseOver_) return;
  mouseOver_ = false;
  Repaint();
}

void CIconButtonEx::OnEnable(bool enable) {
  if (enable) return;
  OnMouseLeave();
  if (dlg_ == nullptr || !dlg_->Item(id_).HasFocus()) return;
  // The focus moves to the next control in the tab order, or to the dialog.
  const std::vector<int> ids = dlg_->ControlIds();
  const auto it = std::find(ids.begin(), ids.end(), id_);
  // ControlIds order stands for the tab order here; for the last control, or an id not listed, the
  // dialog itself takes the focus.
  if (it != ids.end() && it + 1 != ids.end()) dlg_->Item(*(it + 1)).SetFocus();
  else dlg_->SetFocus();
}

void CIconButtonEx::OnClicked() {
  if (dlg_ != nullptr) dlg_->Item(id_).SetFocus();
  if (clickSound_) clickSound_();
  // A check box only toggles, so its menu and address are never used.
  if (checkBox_) {
    ticked_ = !ticked_;
    Repaint();
    return;
  }
  if (menu_ != nullptr) {
    ui::Menu* popup = menu_->GetSubMenu(0);
    if (popup == nullptr) return;
    // menuOpen_ makes Pressed true, so the button stays drawn pressed while the popup is tracked.
    menuOpen_ = true;
    Repaint();
    if (beforeMenu_) beforeMenu_(popup);
    ui::PopupPosition at;
    if (dlg_ != nullptr) {
      const ui::Rect r = dlg_->Item(id_).GetRectInOwner();
      const ui::Point p = dlg_->ClientToScreen(ui::Point{r.left, r.bottom});
      at = ui::PopupPosition{p.x, p.y};
    }
    // TPM_RETURNCMD returns the chosen id instead of sending it (0 when dismissed); it is posted
    // only after the button is redrawn released.
    const std::uint32_t chosen = ui::TrackPopupMenu(*popup, at, menuOwner_, ui::TPM_RETURNCMD);
    menuOpen_ = false;
    Repaint();
    if (chosen != 0 && menuOwner_ != nullptr) menuOwner_->PostMessage(ui::WM_COMMAND, chosen, 0);
    return;
  }
  if (!url_.empty()) sys::OpenDocument(url_);
}

bool CIconButtonEx::Pressed(bool selected) const { return selected || (checkBox_ && ticked_) || menuOpen_; }

CIconButtonEx::Placement CIconButtonEx::Place(const ui::Rect& client, bool hasText) const {
  // The normal icon gives the size, or the hover icon when there is no normal one; with neither,
  // the icon box is empty. Centred example: a 16-wide icon in a client from 0 to 100 gets cx 42.
  const draw::Image& icon = !outIcon_.IsNull() ? outIcon_ : inIcon_;
  const int w = icon.IsNull() ? 0 : icon.Width();
  const int h = icon.IsNull() ? 0 : icon.Height();
  const int cx = client.left + (client.Width() - w) / 2;
  const int cy = client.top + (client.Height() - h) / 2;
  Placement p{ui::Rect{cx, cy, cx + w, cy + h}, client};
  switch (align_) {
    case 0:
      // Without text, alignments 0 and 1 keep the centred icon; 2 and 3 always move it.
      if (!hasText) break;
      p.icon = ui::Rect{client.left + margin_.x, cy, client.left + margin_.x + w, cy + h};
      p.text.left = client.left + margin_.x + w;
      break;
    case 1:
      if (!hasText) break;
      p.icon = ui::Rect{cx, client.top + margin_.y, cx + w, client.top + margin_.y + h};
      p.text.top = client.top + margin_.y + h;
      break;
    case 2:
      // Example: client right 100, margin 3, icon width 16 puts the icon from 81 to 97 and ends
      // the text at 81.
      p.icon = ui::Rect{client.right - margin_.x - w, cy, client.right - margin_.x, cy + h};
      p.text.right = p.icon.left;
      break;
    default:
      p.icon = ui::Rect{client.left, client.top, client.left + w, client.top + h};
      break;
  }
  return p;
}

void CIconButtonEx::DrawItem(draw::Dc& dc, const ui::Rect& client, const std::string& text, bool selected,
                             bool focused, bool disabled) const {
  const bool pressed = Pressed(selected);
  ui::Rect r = client;
  // A raised button with the focus or the default flag gets a black one-pixel frame, and
  // everything else is drawn one pixel inside it.
  if (!flat_ && (focused || default_)) {
    dc.Draw3dRect(r, draw::Rgb(0, 0, 0), draw::Rgb(0, 0, 0));
    r = ui::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  // A press or hover outranks focus when choosing the colours.
  const State state = (pressed || mouseOver_) ? kActive : focused ? kFocused : kNormal;
  if (!drawTransparent_) dc.FillSolidRect(r, bk_[state]);
  else if (!parentBack_.IsNull())
    dc.DrawImage(r, parentBack_, ui::Rect{r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top});
  const draw::ColorRef light = draw::GetSysColor(draw::COLOR_BTNHIGHLIGHT);
  const draw::ColorRef shadow = draw::GetSysColor(draw::COLOR_BTNSHADOW);
  if (flat_) {
    if (pressed) dc.Draw3dRect(r, shadow, light);
    else if (mouseOver_) dc.Draw3dRect(r, light, shadow);
  } else if (pressed) {
    dc.Draw3dRect(r, shadow, shadow);
  } else {
    dc.Draw3dRect(r, light, shadow);
  }

  // The normal icon shows unless hovered or pressed, and an unticked check box shows it even when
  // hovered; a missing hover icon falls back to the normal one.
  const bool useOut = (!outIcon_.IsNull() && !mouseOver_ && !pressed) || (checkBox_ && !ticked_);
  const draw::Image& chosen = useOut || inIcon_.IsNull() ? outIcon_ : inIcon_;
  Placement p = Place(r, !text.empty());
  // A check box shows its state by edge and icon only, without shifting its contents.
  if (pressed && !checkBox_) {
    for (ui::Rect* box : {&p.icon, &p.text}) {
      box->left += pressedOffset_.x;
      box->right += pressedOffset_.x;
      box->top += pressedOffset_.y;
      box->bottom += pressedOffset_.y;
    }
  }
  if (!chosen.IsNull()) {
    const draw::Image shown = disabled ? COOIconToolBar::MakeGreyIcon(chosen) : chosen;
    dc.DrawImage(p.icon, shown, ui::Rect{0, 0, shown.Width(), shown.Height()});
  }
  if (!text.empty()) {
    // Background mode and text colour are put back so the caller's Dc is left as it was.
    const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
    const draw::ColorRef oldColour =
        dc.SetTextColor(disabled ? draw::GetSysColor(draw::COLOR_GRAYTEXT) : fg_[state]);
    dc.DrawText(text, &p.text, draw::DT_CENTER | draw::DT_VCENTER | draw::DT_SINGLELINE);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
  }
}
