// The human report of the sample night as a user gets it with the settings made for the night:
// Sleep > Screening over the whole night, then the workspace's "Human report..." written to a
// text file (sample_report.txt), drawn as it reads in a text viewer, a hundred lines a picture
// (sample_report_1.png, sample_report_2.png, ...).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/lyr_dlg_report.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "sample_settings.h"
#include "shots.h"

namespace {

constexpr std::uint32_t kCmdHumanReport = 33044;
constexpr int kLinesPerPicture = 100;
constexpr std::size_t kLabelWidth = 22;  // characters of a line's first cell
constexpr std::size_t kCellWidth = 13;   // characters of every further cell

// A report line as a viewer with tab stops shows it: each cell padded to its column.
std::string Columns(const std::string& line, char delimiter) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t width = kLabelWidth;; width = kCellWidth) {
    const std::size_t next = line.find(delimiter, from);
    std::string cell = line.substr(from, next == std::string::npos ? std::string::npos : next - from);
    if (next == std::string::npos) return out + cell;
    out += cell;
    out.append(width > cell.size() ? width - cell.size() : 1, ' ');
    from = next + 1;
  }
}

bool DrawLines(const std::vector<std::string>& lines, const std::string& path) {
  const int lineHeight = 16, margin = 10;
  std::size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  draw::Image image(margin * 2 + static_cast<int>(widest) * 8, margin * 2 + lineHeight * static_cast<int>(lines.size()),
                    32);
  {
    draw::Dc dc(image);
    dc.FillRect(draw::Rect{0, 0, image.Width(), image.Height()}, draw::Brush::Solid(draw::Rgb(255, 255, 255)));
    draw::Font font;
    font.CreatePointFont(90, "DejaVu Sans Mono");
    dc.SelectFont(font);
    dc.SetTextColor(draw::Rgb(0, 0, 0));
    dc.SetBkMode(draw::TRANSPARENT);
    int y = margin;
    for (const std::string& l : lines) {
      dc.TextOut(margin, y, l);
      y += lineHeight;
    }
  }
  const bool ok = image.SavePng(path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  return ok;
}

bool SampleReportShots(ShotContext& c) {
  CQLM2_AnalyzerDoc& doc = c.doc;
  // The settings made for the night, as the Sleep-disturbance dialog puts them in force.
  samples::ApplySampleSettings(samples::Kind::Human, doc.Params, doc.ChInfo.data(), doc.RecordInfo.channelCount);
  const int epochs = doc.GetDivNum(EpochSeconds);
  doc.ResetNewRepresentSleepDstrb();
  doc.SetNewRcgnzSleepDstrb(epochs);
  if (c.frame.StartScreening(0) != 1) return false;
  c.frame.SetTimer(kTimerScreeningStep, 0);
  while (c.frame.IsTimerArmed(kTimerScreeningStep)) c.frame.OnTimer(kTimerScreeningStep);
  testhooks::ProcessMessages();

  LyrWorkspaceDummyView* ws = c.frame.WorkspaceView();
  LyrWorkspaceFrame* wf = ws != nullptr ? ws->Frame() : nullptr;
  if (wf == nullptr) return false;
  ui::ExecuteCommand(*wf, kCmdHumanReport);
  LyrDlgReport* report = wf->ReportDlg();
  if (report == nullptr) return false;
  for (int i = 0; i < 10; ++i) report->CheckDlgButton(LyrDlgReport::kFirstSection + i, 1);
  report->ClickButton(LyrDlgReport::kFile);
  // The path the "..." button's file dialog would give; the closing "Text output is complete."
  // is answered as a user would.
  const std::string text = c.out + "/sample_report.txt";
  std::remove(text.c_str());
  report->m_OutputPath = text;
  testhooks::AnswerMessageBox(ui::IDOK);
  testhooks::AcceptMessageBoxes(true);
  report->ClickButton(ui::IDOK);
  testhooks::AcceptMessageBoxes(false);
  report->ClickButton(ui::IDCANCEL);
  testhooks::ProcessMessages();

  // The file is in the language's code page.
  std::ifstream file(text, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream in(sys::ToUtf8(bytes, sys::AnsiCodePage()));
  std::vector<std::string> lines;
  const char delimiter = OutputDelimiterIsTab == 1 ? '\t' : ',';
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(Columns(l, delimiter));
  }
  if (lines.empty()) return false;
  bool ok = true;
  for (std::size_t from = 0, n = 1; from < lines.size(); from += kLinesPerPicture, ++n) {
    const std::vector<std::string> part(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                        lines.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(lines.size(), from + kLinesPerPicture)));
    ok = DrawLines(part, c.out + "/sample_report_" + std::to_string(n) + ".png") && ok;
  }
  return ok;
}

// Last in name order: the screening replaces the stages the other pictures show.
ShotRegistrar reg("zz_sample_report", SampleReportShots);

}  // namespace
