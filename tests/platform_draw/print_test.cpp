// Print jobs: PDF files with pages, preview page images, printer device capabilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/draw/print.h"

using namespace draw;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

}  // namespace

TEST(PrintJob, PdfFileHasTheDrawnPagesAndA4Capabilities) {
  const auto path = std::filesystem::temp_directory_path() / ("qlm_draw_print_test_" + std::to_string(::getpid()) + ".pdf");
  std::filesystem::remove(path);
  PageSetup setup;  // A4 portrait, 600 dpi
  PrintStatus status = PrintStatus::Failed;
  auto job = PrintJob::OpenPdf(path.string(), setup, &status);
  ASSERT_TRUE(job);
  EXPECT_EQ(status, PrintStatus::Ok);
  Dc& dc = job->GetDc();
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
  EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 210, 1);
  EXPECT_NEAR(dc.GetDeviceCaps(VERTSIZE), 297, 1);
  EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 4961, 5);  // 210 mm x 600 / 25.4, paper sizes go through points
  EXPECT_EQ(job->PageRect().right, dc.GetDeviceCaps(HORZRES));
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(job->StartPage(), PrintStatus::Ok);
    dc.Rectangle(100, 100, 2000, 1500);
    dc.TextOut(120, 120, "File name : night1");
    EXPECT_EQ(job->EndPage(), PrintStatus::Ok);
  }
  EXPECT_EQ(job->PageCount(), 2);
  EXPECT_EQ(job->EndDoc(), PrintStatus::Ok);
  job.reset();
  const std::string pdf = ReadAll(path);
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(CountOf(pdf, "/Type /Page\n") + CountOf(pdf, "/Type /Page\r") + CountOf(pdf, "/Type /Page "), 2)
      << "two pages";
  std::filesystem::remove(path);
}

TEST(PrintJob, UnwritablePdfPathIsReportedAndAbortRemovesTheFile) {
  PrintStatus status = PrintStatus::Ok;
  EXPECT_FALSE(PrintJob::OpenPdf("/nonexistent-folder/x/out.pdf", PageSetup{}, &status));
  EXPECT_EQ(status, PrintStatus::CannotOpen);

  const auto path = std::filesystem::temp_directory_path() / ("qlm_draw_abort_test_" + std::to_string(::getpid()) + ".pdf");
  auto job = PrintJob::OpenPdf(path.string(), PageSetup{}, &status);
  ASSERT_TRUE(job);
  job->StartPage();
  job->Abort();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(job->StartPage(), PrintStatus::NotStarted);
}

// The PDF file goes through the program's checked writer: a target that is no plain file is
// refused at once (a pipe nobody reads is never opened), a link to a plain file is written
// through, and an aborted print removes only the file it made, whatever stands at the path by
// then.
TEST(PrintJob, PdfTargetIsCheckedAndAnAbortLeavesWhatStandsAtThePath) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("qlm_draw_target_test_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  PrintStatus status = PrintStatus::Ok;
  const fs::path pipe = folder / "pipe.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_FALSE(PrintJob::OpenPdf(pipe.string(), PageSetup{}, &status));
  EXPECT_EQ(status, PrintStatus::CannotOpen);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_FALSE(PrintJob::OpenPdf(folder.string(), PageSetup{}, &status));

  // An existing file stays as it was when the print is aborted.
  const fs::path kept = folder / "kept.pdf";
  std::ofstream(kept) << "old contents";
  auto job = PrintJob::OpenPdf(kept.string(), PageSetup{}, &status);
  ASSERT_TRUE(job);
  job->StartPage();
  job->GetDc().TextOut(100, 100, "page");
  job->Abort();
  EXPECT_EQ(ReadAll(kept), "old contents");

  // A pipe put at the path while the print ran is not removed by its abort.
  const fs::path replaced = folder / "replaced.pdf";
  job = PrintJob::OpenPdf(replaced.string(), PageSetup{}, &status);
  ASSERT_TRUE(job);
  job->StartPage();
  ASSERT_EQ(::mkfifo(replaced.c_str(), 0644), 0);
  job->Abort();
  EXPECT_TRUE(fs::is_fifo(replaced));
  job.reset();

  // A link to a plain file: the file it names gets the document, the link stays.
  const fs::path target = folder / "target.pdf", link = folder / "link.pdf";
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  job = PrintJob::OpenPdf(link.string(), PageSetup{}, &status);
  ASSERT_TRUE(job);
  job->StartPage();
  job->EndPage();
  EXPECT_EQ(job->EndDoc(), PrintStatus::Ok);
  job.reset();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(target).substr(0, 5), "%PDF-");
  // Nothing was left beside them.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.pdf", "link.pdf", "pipe.pdf", "replaced.pdf", "target.pdf"}));
  fs::remove_all(folder);
}

TEST(PrintJob, PreviewRendersPrinterUnitsScaledIntoPageImages) {
  PageSetup setup;
  setup.landscape = true;
  setup.dpi = 600;
  auto job = PrintJob::OpenPreview(setup, 60);  // one preview pixel per 10 printer units
  ASSERT_TRUE(job);
  Dc& dc = job->GetDc();
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
  EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)) << "landscape";
  job->StartPage();
  dc.FillSolidRect(Rect{1000, 500, 2000, 1000}, Rgb(255, 0, 0));
  job->EndPage();
  job->StartPage();
  dc.FillSolidRect(Rect{0, 0, 100, 100}, Rgb(0, 0, 255));
  job->EndPage();
  job->EndDoc();
  ASSERT_EQ(job->PageCount(), 2);
  const Image* first = job->PreviewPage(0);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->Width(), 297 * 60 / 25.4, 2);
  EXPECT_EQ(first->GetPixel(150, 75), Rgb(255, 0, 0));
  EXPECT_EQ(first->GetPixel(99, 75), Rgb(255, 255, 255));
  EXPECT_EQ(first->GetPixel(5, 5), Rgb(255, 255, 255)) << "page 2 drawing stays on page 2";
  EXPECT_EQ(job->PreviewPage(1)->GetPixel(5, 5), Rgb(0, 0, 255));
  EXPECT_EQ(job->PreviewPage(2), nullptr);
}
