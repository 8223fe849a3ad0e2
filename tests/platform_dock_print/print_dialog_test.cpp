// The framework's print command: the print dialog (scripted here) picks a PDF file or a
// printer, the view prints each page of the range into it, and a cancel prints nothing.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/print_dialog.h"

namespace {

namespace fs = std::filesystem;

// Prints a black block over the left half of each page and logs the calls.
struct PrintingView : ui::View {
  int pages = 1;
  std::vector<std::string> log;
  ui::Rect rect;
  bool OnPreparePrinting(PrintInfo& info) override {
    info.maxPage = pages;
    info.settings->page.landscape = true;
    log.push_back("prepare");
    return true;
  }
  void OnBeginPrinting(draw::Dc&, PrintInfo&) override { log.push_back("begin"); }
  void OnPrint(draw::Dc& dc, PrintInfo& info) override {
    rect = info.drawRect;
    log.push_back("page" + std::to_string(info.currentPage));
    dc.FillSolidRect(draw::Rect{rect.left, rect.top, rect.left + rect.Width() / 2, rect.bottom}, draw::Rgb(0, 0, 0));
  }
  void OnEndPrinting(draw::Dc&, PrintInfo&) override { log.push_back("end"); }
};

struct PrintFixture : ::testing::Test {
  ui::App app;
  ui::Document doc;
  ui::Frame frame;
  PrintingView* view = nullptr;
  testhooks::TempProgramFolder folder;

  void SetUp() override {
    testhooks::Reset();
    ui::CreateContext ctx;
    ctx.currentDocument = &doc;
    ASSERT_TRUE(frame.LoadFrame(0, &ctx));
    auto v = std::make_unique<PrintingView>();
    ASSERT_TRUE(v->CreateView(&frame, ui::AFX_IDW_PANE_FIRST, ctx));
    view = frame.Adopt(std::move(v));
  }
  std::string Pdf() const { return folder.Path() + "/out.pdf"; }
  // The pages of a PDF file as rendered by pdftoppm at 20 dpi.
  std::vector<std::string> Render(const std::string& pdf) const {
    const std::string prefix = folder.Path() + "/page";
    const std::string cmd = "pdftoppm -r 20 -png '" + pdf + "' '" + prefix + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> pages;
    for (const auto& e : fs::directory_iterator(folder.Path()))
      if (e.path().filename().string().rfind("page", 0) == 0) pages.push_back(e.path().string());
    std::sort(pages.begin(), pages.end());
    return pages;
  }
};

TEST_F(PrintFixture, PrintsEveryPageIntoThePdfFileChosen) {
  view->pages = 2;
  testhooks::AnswerPrintDialog(ui::IDOK, Pdf());
  EXPECT_EQ(view->OnFilePrint(), draw::PrintStatus::Ok);
  EXPECT_EQ(view->log, (std::vector<std::string>{"prepare", "begin", "page1", "page2", "end"}));
  EXPECT_GT(view->rect.Width(), view->rect.Height()) << "landscape asked by the view";
  const std::vector<std::string> pages = Render(Pdf());
  ASSERT_EQ(pages.size(), 2u);
  draw::Image img = draw::Image::Load(pages[0]);
  ASSERT_FALSE(img.IsNull());
  // Left half black, right half white paper.
  EXPECT_EQ(img.GetPixel(img.Width() / 4, img.Height() / 2) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.GetPixel(img.Width() * 3 / 4, img.Height() / 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(testhooks::UnansweredCount(), 0);
}

TEST_F(PrintFixture, CancelOrNoAnswerPrintsNothing) {
  testhooks::AnswerPrintDialog(ui::IDCANCEL);
  EXPECT_EQ(view->OnFilePrint(), draw::PrintStatus::NotStarted);
  EXPECT_EQ(view->OnFilePrint(), draw::PrintStatus::NotStarted);
  EXPECT_EQ(testhooks::UnansweredCount(), 1);
  EXPECT_EQ(view->log, (std::vector<std::string>{"prepare", "prepare"}));
  EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(PrintFixture, AnUnknownPrinterOrFolderIsAFailureNotAPrint) {
  testhooks::AnswerPrintDialog(ui::IDOK, {}, "no such printer here");
  EXPECT_EQ(view->OnFilePrint(), draw::PrintStatus::NoPrinter);
  testhooks::AnswerPrintDialog(ui::IDOK, folder.Path() + "/missing/folder/out.pdf");
  EXPECT_EQ(view->OnFilePrint(), draw::PrintStatus::CannotOpen);
  EXPECT_EQ(view->log, (std::vector<std::string>{"prepare", "prepare"}));
}

// The toolkit's own print dialog (not the tests' stand-in for it): a path typed into its Output
// file field that is no plain file is refused by name and kind when Print is pressed, before
// anything opens it (a pipe nobody reads would hold the window for good), and the dialog stays for
// another name; a new file is taken as typed, and nothing is made at it until the print writes it.
TEST_F(PrintFixture, ToolkitDialogRefusesAnOutputFileThatIsNoPlainFileByName) {
  const std::string pipe = folder.Path() + "/pipe.pdf", pipeLink = folder.Path() + "/pipe-link.pdf",
                    inside = folder.Path() + "/inside.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_symlink(pipe, pipeLink);
  fs::create_directories(inside);
  struct Refused {
    std::string path;
    std::uint32_t kindWords;  // the string that says what it is
  };
  const std::vector<Refused> refused = {
      {pipe, 63904}, {pipeLink, 63904}, {inside, 63908}, {"/proc/self/status", 63907}};
  for (const res::Language language : {res::Language::English, res::Language::Japanese}) {
    res::SetLanguage(language);
    for (const std::string& path : {refused[0].path, refused[1].path, refused[2].path, refused[3].path, Pdf()}) {
      SCOPED_TRACE(path + (language == res::Language::Japanese ? " in Japanese" : ""));
      testhooks::Reset();
      testhooks::ShowToolkitPrintDialogs(true);
      bool typed = false, stayed = false;
      testhooks::SetRepeatingTask(20, [&] {
        const std::uint64_t id = testhooks::ActiveModalNativeId();
        if (typed || id == 0 || !testhooks::IsToolkitPrintDialog(id)) return;
        typed = true;
        ASSERT_TRUE(testhooks::PrintToFileInPrintDialog(id, path));
        stayed = testhooks::ActiveModalNativeId() == id;
        if (stayed) testhooks::CloseTopLevel(id);
      });
      ui::PrintDialog dialog(view);
      const int answer = dialog.DoModal();
      testhooks::SetRepeatingTask(0, nullptr);
      ASSERT_TRUE(typed);
      const auto it = std::find_if(refused.begin(), refused.end(), [&](const Refused& r) { return r.path == path; });
      if (it == refused.end()) {
        EXPECT_EQ(answer, ui::IDOK);
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(dialog.Settings().toFile);
        EXPECT_EQ(dialog.Settings().pdfPath, path);
        EXPECT_FALSE(fs::exists(path)) << "the dialog made the file to try it";
        EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
        continue;
      }
      EXPECT_EQ(answer, ui::IDCANCEL);
      EXPECT_TRUE(stayed) << "the dialog ended on a refused path";
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
      const std::string text = testhooks::ShownMessageBoxes().front().text;
      EXPECT_NE(text.find(path), std::string::npos) << text;
      EXPECT_NE(text.find(res::LoadString(it->kindWords)), std::string::npos) << text;
    }
  }
  res::SetLanguage(res::Language::English);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(pipeLink));
}

// The files of a folder opened by anyone, as the kernel tells it (whatever the user: a listing
// that reads what it lists is seen without a kernel file that waits, which only root may read).
class OpensOfFilesIn {
 public:
  explicit OpensOfFilesIn(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_OPEN), 0);
  }
  ~OpensOfFilesIn() { ::close(fd_); }
  std::vector<std::string> Opened() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        if (e->len > 0 && (e->mask & IN_ISDIR) == 0) names.emplace_back(e->name);
        at += sizeof(inotify_event) + e->len;
      }
    return names;
  }

 private:
  int fd_;
};

// A folder typed into the toolkit print dialog's Output file a key at a time, and into the
// dialog its "..." opens, is listed without a file of it opened (its plain files' names tell no
// type: a listing that reads files to tell their type would open each), in both languages; the
// "..." dialog closes with Escape and the print dialog stays. The dialog had every part the
// program takes from it by name.
TEST_F(PrintFixture, ToolkitDialogListsATypedFolderByNamesOnly) {
  const std::string listed = folder.Path() + "/listed";
  fs::create_directories(listed);
  for (const char* name : {"alpha", "beta", "gamma"}) folder.WriteFile(std::string("listed/") + name, "some words\n");
  // (A folder in it shows in the "..." dialog under its PDF filter: it tells that the folder was listed.)
  fs::create_directories(listed + "/inner");
  for (const res::Language language : {res::Language::English, res::Language::Japanese}) {
    SCOPED_TRACE(language == res::Language::Japanese ? "in Japanese" : "in English");
    res::SetLanguage(language);
    const OpensOfFilesIn opens(listed);
    testhooks::Reset();
    testhooks::ShowToolkitPrintDialogs(true);
    testhooks::ShowToolkitFileDialogs(true);
    std::uint64_t print = 0, browse = 0;
    std::string typedIntoField = "not typed", typedIntoBrowse = "not typed";
    bool busy = false, browseClosed = false, browseIsFileDialog = false;
    std::vector<std::string> openedByField;
    testhooks::SetRepeatingTask(20, [&] {
      const std::uint64_t id = testhooks::ActiveModalNativeId();
      if (busy || id == 0) return;
      busy = true;
      if (print == 0 && testhooks::IsToolkitPrintDialog(id)) {
        print = id;
        typedIntoField = testhooks::FocusOutputFileInPrintDialog(id) ? testhooks::TypeWaitingForListings(id, listed + "/")
                                                                      : "the print dialog has no Output file field";
        openedByField = opens.Opened();
        if (!testhooks::PressBrowseInPrintDialog(id)) {
          typedIntoBrowse = "the print dialog has no \"...\" beside its Output file";
          testhooks::CloseTopLevel(id);
        }
      } else if (print != 0 && browse == 0 && id != print) {
        browse = id;
        browseIsFileDialog = testhooks::FileDialogListing(id, "/").has_value();
        typedIntoBrowse = testhooks::TypeWaitingForListings(id, listed + "/");
        // (The first Escape may close the completion list the typing opened.)
        for (int i = 0; i < 3 && testhooks::ActiveModalNativeId() == id; ++i) {
          testhooks::SendKeyToTopLevel(id, ui::VK_ESCAPE);
          testhooks::ProcessMessages();
        }
        browseClosed = testhooks::ActiveModalNativeId() != id;
      } else if (id == print && browse != 0) {
        testhooks::CloseTopLevel(id);
      }
      busy = false;
    });
    ui::PrintDialog dialog(view);
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    testhooks::SetRepeatingTask(0, nullptr);
    std::string missing;
    for (const std::string& part : ui::ToolkitPrintDialogPartsMissing()) missing += "\n  " + part;
    EXPECT_TRUE(missing.empty()) << "the toolkit's print dialog lacks what the program takes from it:" << missing;
    EXPECT_EQ(typedIntoField, "") << "the Output file";
    EXPECT_EQ(typedIntoBrowse, "") << "the dialog of the Output file's \"...\"";
    EXPECT_TRUE(browseIsFileDialog);
    EXPECT_TRUE(browseClosed) << "Escape did not close the dialog of the \"...\"";
    EXPECT_EQ(openedByField, std::vector<std::string>{}) << "the Output file's completion opened files it listed";
    EXPECT_EQ(opens.Opened(), std::vector<std::string>{}) << "the \"...\" dialog opened files it listed";
    EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  }
  res::SetLanguage(res::Language::English);
}

// A PDF file that became what is no file to write after the dialog took it (a link turned to a
// pipe while the dialog's question was up) is refused by the writer: the user is told its path and
// what it is, once, nothing is written, and the print is no success.
TEST_F(PrintFixture, PdfFileRefusedAtTheWriteIsToldByPathAndKind) {
  const std::string pipe = folder.Path() + "/pipe", link = folder.Path() + "/out-link.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_symlink(pipe, link);
  testhooks::AnswerPrintDialog(ui::IDOK, link);
  EXPECT_EQ(view->OnFilePrint(), draw::PrintStatus::Refused);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  const std::string text = testhooks::ShownMessageBoxes().front().text;
  EXPECT_NE(text.find(link), std::string::npos) << text;
  EXPECT_NE(text.find(res::LoadString(63904)), std::string::npos) << text;
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(view->log, (std::vector<std::string>{"prepare"}));
}

TEST(PrintDialog, RangeStaysWithinThePages) {
  ui::PrintDialog dialog;
  dialog.SetPageRange(0, -3);
  EXPECT_EQ(dialog.Settings().fromPage, 1);
  EXPECT_EQ(dialog.Settings().toPage, 1);
  dialog.SetPageRange(2, 5);
  EXPECT_EQ(dialog.Settings().fromPage, 2);
  EXPECT_EQ(dialog.Settings().toPage, 5);
}

}  // namespace
