/*
 * Attaches to a dialog's spin control, parked at 1 within 0..2. Each delta notification turns the
 * control's position into a step of pos - 1, hands it to the owning dialog and snaps back to 1.
 * Every click then reads as +1 or -1 whatever came before.
 */
#include "app/widgets/lyr_spin_button_ctrl.h"

#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

void LyrSpinButtonCtrl::Attach(ui::Dialog& parent, int controlId) {
  parent_ = &parent;
  id_ = controlId;
  ui::Control spin = parent.Item(controlId);
  spin.SetRange(0, 2);
  spin.SetPos(1);
  parent.MapNotify(static_cast<std::uint32_t>(controlId), ui::UDN_DELTAPOS, [this] {
    const int pos = parent_->Item(id_).GetPos();
    // Position 2 gives a step of +1 and position 0 a step of -1; iPos is always reported as 1.
    OnDeltaPos(NmUpDown{1, pos - 1});
    OnLButtonUp();
  });
}

long LyrSpinButtonCtrl::OnDeltaPos(const NmUpDown& nm) {
  long result = 0;
  // The owner is called only when parent_ is a LyrSpinOwner and OwnerKind is 0..4.
  if (OwnerKind <= 4) {
    if (auto* owner = dynamic_cast<LyrSpinOwner*>(parent_)) owner->OnSpinDelta(OwnerKind, nm, &result);
  }
  // The change is always allowed.
  result = 0;
  return result;
}

void LyrSpinButtonCtrl::OnLButtonUp() {
  if (parent_ != nullptr) parent_->Item(id_).SetPos(1);
}
