#pragma once
// The dialog the tests of held presses use: every kind of control that acts again while the left
// button holds it, a slider's groove (10), a spin box's arrows beside its edit (11, 12), a list's
// scroll bar arrow (13) and a tab strip with more pages than it shows (14), and a Cancel button.
#include <optional>
#include <string>

#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/dialog.h"

namespace heldcontrols {

// The dialog's template, captioned `caption`, with the resource id `id`.
inline std::optional<res::DialogTemplate> Template(const std::string& caption, int id) {
  std::string text =
      "caption \"" + caption + "\"\n"
      "slider 10\n"
      "row\n"
      "  edit 11 chars=5\n"
      "  spin 12 range=1:100\n"
      "end\n"
      "listbox 13\n"
      "tabs 14\n";
  for (int i = 1; i <= 12; ++i)
    text += "  page \"A page of many, number " + std::to_string(i) + "\"\n    static -1 \"" + std::to_string(i) + "\"\n  end\n";
  text += "end\nbuttons\n  button 2 \"Cancel\"\nend\n";
  std::optional<res::DialogTemplate> tmpl = res::ParseDialog(text);
  if (tmpl.has_value()) tmpl->id = id;
  return tmpl;
}

// The dialog made (modeless) at 320 x 520 in the corner, its list longer than it shows.
inline void PlaceAndFill(ui::Dialog& d) {
  d.MoveWindow(ui::Rect{0, 0, 320, 520});
  for (int i = 0; i < 60; ++i) d.Item(13).AddString("row " + std::to_string(i));
  testhooks::ProcessMessages();
}

}  // namespace heldcontrols
