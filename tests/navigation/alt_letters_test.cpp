// Alt with a letter of the trend or the workspace window, typed with a recording open: the
// frame hands the letter to that window, and the posted letter, which passes the frame's
// pre-translation again on its way there, is not handed on a second time. Every letter, in
// both cases, typed in the main window and in the window it is meant for: the queue of posted
// messages runs empty.
#include <cctype>
#include <string>

#include "app/trend/trend_dummy_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/support/small_recordings.h"

namespace {

class AltLetters : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    const std::string path = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(smallrec::Write(path, samples::Kind::Human, 0.1, 5));
    ASSERT_TRUE(OpenInThirtySecondPages(path));
    Frame().KeyRepeatPauseMs = 0;
    testhooks::ProcessMessages();
  }
};

TEST_F(AltLetters, ALetterHandedToItsWindowIsHandedOnOnce) {
  ASSERT_EQ(DocumentLoaded, 1);
  ui::Window* trend = Frame().TrendView();
  ui::Window* workspace = Frame().WorkspaceView();
  ASSERT_NE(trend, nullptr);
  ASSERT_NE(workspace, nullptr);
  struct Letter {
    char c;
    ui::Window* target;  // the window it is handed to; null: the main window takes it
  };
  const std::vector<Letter> letters = {{'z', workspace}, {'t', workspace}, {'g', workspace}, {'a', workspace},
                                       {'m', workspace}, {'v', workspace}, {'n', workspace}, {'r', trend},
                                       {'e', trend},     {'i', trend},     {'x', nullptr}};
  for (const Letter& l : letters) {
    for (const bool upper : {false, true}) {
      // Typed with the focus in the main window's wave page, and in the window it is meant for.
      for (ui::Window* typedIn : {static_cast<ui::Window*>(&Frame()), l.target}) {
        if (typedIn == nullptr) continue;
        const char shown = upper ? static_cast<char>(std::toupper(l.c)) : l.c;
        SCOPED_TRACE(std::string("Alt+") + shown + " typed in " + (typedIn == &Frame() ? "the main window" : "its window"));
        ASSERT_EQ(ui::PendingMessageCount(), 0u);
        testhooks::SendToolkitKey(*typedIn, static_cast<std::uint32_t>(std::toupper(l.c)), false, true, upper);
        const int delivered = testhooks::DeliverPostedMessages(100);
        EXPECT_EQ(ui::PendingMessageCount(), 0u) << "still posted after " << delivered << " deliveries";
        // A letter that is also a menu's opens that menu: it is closed, and whatever is left goes,
        // so that the next letter starts afresh.
        for (int i = 0; i < 4 && testhooks::ShownPopupMenu(); ++i) testhooks::ChooseInShownPopupMenu(-1);
        while (ui::RemoveOnePendingMessage()) {
        }
      }
    }
  }
}

}  // namespace
