// "Parameter output": the destination, the delimiter and the output of the report of the
// analysis settings, and the hidden view that prints it.
#include "app/results/lyr_dlg_parameter_output.h"

#include <cstring>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/text_sink.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/results/human_report_strings.h"
#include "app/results/lyr_dlg_report.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

// A replaceable clock, read when the print lines are built; it defaults to the local time.
sys::LocalTime (*LyrDlgParameterOutput::Now)() = &sys::GetLocalTime;

// A replaceable factory for the print job, called once per print by OnPreparePrinting.
std::function<std::unique_ptr<draw::PrintJob>(const draw::PageSetup&, draw::PrintStatus*)>
    LyrParameterOutputDummyView::OpenJob = [](const draw::PageSetup& setup, draw::PrintStatus* status) {
      return draw::PrintJob::OpenPrinter({}, setup, status);
    };

// ---- The print view ---------------------------------------------------------------------------

std::unique_ptr<draw::PrintJob> LyrParameterOutputDummyView::OnPreparePrinting(draw::PrintStatus* status) {
  // Straight to the default printer, one page, no print dialog.
  draw::PageSetup setup;
  // Only the document name is set; every other page-setup field keeps its default.
  setup.documentName = "Parameter output";
  return OpenJob(setup, status);
}

void LyrParameterOutputDummyView::OnPrint(draw::Dc& dc, draw::Rect rect) {
  // Left and top margins are added before the first line is drawn.
  rect.left += 150;
  rect.top += 100;
  draw::LogFont lf;
  lf.height = 35;
  lf.weight = draw::FW_NORMAL;
  lf.pitchAndFamily = 0x31;  // fixed pitch, modern family
  // The face name is chosen by the current resource language.
  const std::string face = res::CurrentLanguage() == res::Language::Japanese ? "ＭＳ ゴシック" : "MS Gothic";
  std::strncpy(lf.faceName.data(), face.c_str(), lf.faceName.size() - 1);
  const draw::Font font(lf);
  // The previous font is kept and selected back after drawing, so the device context is left as it
  // was found.
  const draw::Font old = dc.SelectFont(font);
  // The line step is the font's height, at least 1, so each pass of the loop moves down.
  const int step = std::max(dc.GetTextMetrics().height, 1);
  int y = rect.top;
  for (const std::string& line : lines_) {
    // Lines that do not fit on the page are dropped.
    if (y + step > rect.bottom) break;  // one page
    dc.TextOut(rect.left, y, line);
    y += step;
  }
  dc.SelectFont(old);
}

bool LyrParameterOutputDummyView::OnFilePrint(draw::PrintStatus* status) {
  std::unique_ptr<draw::PrintJob> job = OnPreparePrinting(status);
  // A null job leaves status as OpenJob set it, which is how OutputParameter tells that no printer
  // was found.
  if (!job) return false;
  // Start page, end page and end document must each report Ok; any failure aborts the job and sets
  // status to Failed.
  bool ok = job->StartPage() == draw::PrintStatus::Ok;
  if (ok) {
    OnPrint(job->GetDc(), job->PageRect());
    ok = job->EndPage() == draw::PrintStatus::Ok && job->EndDoc() == draw::PrintStatus::Ok;
  }
  if (!ok) {
    job->Abort();
    if (status != nullptr) *status = draw::PrintStatus::Failed;
  }
  return ok;
}

// ---- The dialog -------------------------------------------------------------------------------

LyrDlgParameterOutput::LyrDlgParameterOutput(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_PARAMETER_OUTPUT, parent), m_pDoc(doc) {
  MapCommand(kPath, [this] { OnPath(); });
  // The delimiter is a program-wide setting, handled by LyrDlgReport's own handlers.
  MapCommand(kComma, [] { LyrDlgReport::OnDelimiterComma(); });
  MapCommand(kTab, [] { LyrDlgReport::OnDelimiterTab(); });
  // Destination codes: 0 file, 1 clipboard, 3 printer; only the file destination enables the path
  // button.
  MapCommand(kFile, [this] { SetDestination(0); });
  MapCommand(kClipboard, [this] { SetDestination(1); });
  MapCommand(kPrint, [this] { SetDestination(3); });
}

bool LyrDlgParameterOutput::OnInitDialog() {
  // Any other stored destination shows as File.
  CheckRadioButton(kFile, kPrint, m_Destination == 1 ? kClipboard : m_Destination == 3 ? kPrint : kFile);
  EnableItem(kPath, m_Destination == 0);
  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);
  // Only the file-name part of the path is shown.
  SetDlgItemText(kPathText, m_OutputPath.empty() ? std::string() : sys::FileNameOf(m_OutputPath));
  return true;
}

void LyrDlgParameterOutput::SetDestination(std::uint16_t destination) {
  m_Destination = destination;
  EnableItem(kPath, destination == 0);
}

void LyrDlgParameterOutput::OnPath() {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!LastFolderPath.empty()) dlg.SetInitialFolder(LastFolderPath);
  // Cancel or an empty name leaves the former path in place.
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return;
  m_OutputPath = dlg.GetPathName();
  SetDlgItemText(kPathText, sys::FileNameOf(m_OutputPath));
}

// Returns 0 on failure, 1 when done (including a missing printer, already reported), and 2 when
// refused and already reported.
int LyrDlgParameterOutput::OutputParameter() {
  if (m_pDoc == nullptr) return 0;
  // Every destination (a file, the clipboard, the printer) passes the gate first.
  if (!DataMayLeave(kHeldAll, this)) return 2;
  ui::WaitCursor wait;
  if (m_Destination == 3) {
    LyrParameterOutputDummyView view(paramout::PrintLines(*m_pDoc, Now()));
    draw::PrintStatus status = draw::PrintStatus::Ok;
    // A missing printer gets its own message and returns 1, so OnOK shows no failure message after
    // it.
    if (!view.OnFilePrint(&status) && status == draw::PrintStatus::NoPrinter) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBoxId(kIdsNoPrinter, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return 1;
    }
    // Any other print failure returns 0 and leads to the failure message.
    return status == draw::PrintStatus::Ok || status == draw::PrintStatus::NoPrinter ? 1 : 0;
  }
  const std::string text = paramout::DelimitedText(*m_pDoc);
  if (m_Destination == 1) return DataToClipboard(text, kHeldAll, this) ? 1 : 0;
  TextSink sink;
  // Open, write and commit must all succeed; on any failure the sink is aborted, and a refusal by
  // the sink returns 2 (already reported), anything else 0.
  if (!sink.Open(m_OutputPath) || !sink.Write(text) || !sink.Commit()) {
    sink.Abort();
    return sink.Refused() ? 2 : 0;
  }
  return 1;
}

void LyrDlgParameterOutput::OnOK() {
  // With no file chosen, the file picker opens instead of running, and Output must be pressed
  // again.
  if (m_Destination == 0 && m_OutputPath.empty()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kIdsFileNotSelected, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    OnPath();
    return;
  }
  const int output = OutputParameter();
  if (output == 0) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kIdsFailureInSetParam, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  // (2: refused at the gate, and told.)
  if (output == 2) return;
  // Printing ends without a completion message.
  if (m_Destination == 3) return;
  ui::MessageBeep(ui::MB_ICONINFORMATION);
  ui::MessageBoxId(kIdsTextOutputComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
}
