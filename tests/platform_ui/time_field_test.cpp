// Date and time fields of dialogs typed into as the user types: keys through the window
// system after Ctrl+A or a click, over values of other hours and days, within the range.
#include <gtest/gtest.h>

#include <string>

#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kTimeField = 1553;
constexpr int kDateField = 3314;
constexpr int kDateTimeField = 3378;

res::DialogTemplate TimeFieldsTemplate() {
  auto t = res::ParseDialog(
      "caption \"Times\"\n"
      "datetime 1553 time chars=9\n"
      "datetime 3314 date chars=12\n"
      "datetime 3378 chars=20\n"
      "buttons\n"
      "  button 1 \"OK\" default\n"
      "  button 2 \"Cancel\"\n"
      "end\n");
  EXPECT_TRUE(t);
  t->id = 4711;
  return *t;
}

int SecondsOf(const ui::DateTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

TEST(TimeFields, TakeTheDateOrTimeTypedOverThem) {
  struct Case {
    const char* what;
    int field;
    ui::DateTime shown;
    int low, high;  // seconds of the day (time field only)
    const char* typed;
    bool selectAll;  // Ctrl+A after the click
    ui::DateTime taken;
  };
  const auto time = [](int h, int m, int s) { return ui::DateTime{2000, 1, 1, h, m, s}; };
  const Case cases[] = {
      {"another hour after Ctrl+A", kTimeField, time(23, 0, 0), 79200, 82800, "22:01:00", true, time(22, 1, 0)},
      {"another hour after a click", kTimeField, time(23, 0, 0), 79200, 82800, "22:01:00", false, time(22, 1, 0)},
      {"sections without separators", kTimeField, time(23, 0, 0), 79200, 82800, "220100", true, time(22, 1, 0)},
      {"short sections closed by separators", kTimeField, time(6, 0, 0), 0, 21600, "5:1:0", true, time(5, 1, 0)},
      {"held within the range", kTimeField, time(22, 10, 0), 79200, 82800, "23:30:00", true, time(23, 0, 0)},
      {"a day past the month's end", kDateField, {2026, 1, 31, 0, 0, 0}, 0, 0, "2026/02/30", true,
       {2026, 2, 28, 0, 0, 0}},
      {"date and time", kDateTimeField, {2026, 1, 31, 1, 2, 3}, 0, 0, "2025/12/24 22:01:00", true,
       {2025, 12, 24, 22, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Dialog d(TimeFieldsTemplate());
    ASSERT_TRUE(d.CreateModeless());
    ui::Control field = d.Item(c.field);
    field.SetDateTime(c.shown);
    if (c.field == kTimeField) field.SetRange(c.low, c.high);
    ASSERT_TRUE(testhooks::TypeIntoTimeField(d, c.field, c.typed, c.selectAll));
    const ui::DateTime got = field.GetDateTime();
    if (c.field == kTimeField) {
      EXPECT_EQ(SecondsOf(got), SecondsOf(c.taken)) << field.GetText();
    } else {
      EXPECT_EQ(got, c.taken) << field.GetText();
    }
    d.DestroyWindow();
  }
}

TEST(TimeFields, UpAndDownStepTheSectionClicked) {
  ui::Dialog d(TimeFieldsTemplate());
  ASSERT_TRUE(d.CreateModeless());
  ui::Control field = d.Item(kTimeField);
  field.SetDateTime({2000, 1, 1, 22, 30, 0});
  field.SetRange(79200, 86399);
  // A click at the left of the text selects the hours; Up steps them, Down back.
  ASSERT_TRUE(testhooks::TypeIntoTimeField(d, kTimeField, "", false));
  ASSERT_TRUE(testhooks::SendToolkitKeyToControl(d, kTimeField, ui::VK_UP));
  EXPECT_EQ(field.GetText(), "23:30:00");
  // Two digits fill the hours and select the minutes, which Down then steps.
  ASSERT_TRUE(testhooks::TypeIntoTimeField(d, kTimeField, "22", false));
  EXPECT_EQ(field.GetText(), "22:30:00");
  ASSERT_TRUE(testhooks::SendToolkitKeyToControl(d, kTimeField, ui::VK_DOWN));
  EXPECT_EQ(field.GetText(), "22:29:00");
  d.DestroyWindow();
}

}  // namespace
