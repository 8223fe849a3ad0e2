#include "app/widgets/document_opening.h"

#include "platform/res/resource_store.h"
#include "platform/system/process.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

std::string ShellErrorText(int shellResult) {
  switch (shellResult) {
    case 0: return "no memory";
    case 2: return "ERROR_FILE_NOT_FOUND\n";
    case 3: return "ERROR_PATH_NOT_FOUND\n";
    case 5: return "SE_ERR_ACCESSDENIED\n";
    case 8: return "SE_ERR_OOM\n";
    case 11: return "ERROR_BAD_FORMAT\n";
    case 26: return "SE_ERR_SHARE\n";
    case 27: return "SE_ERR_ASSOCINCOMPLETE\n";
    case 28: return "SE_ERR_DDETIMEOUT\n";
    case 29: return "SE_ERR_DDEFAIL\n";
    case 30: return "SE_ERR_DDEBUSY\n";
    case 31: return "SE_ERR_NOASSOC\n";
    case 32: return "SE_ERR_DLLNOTFOUND\n";
    default: return {};
  }
}

std::string NoPdfViewerText(const std::string& path) {
  std::string text = res::LoadString(kIdsNoPdfViewer);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

std::string ManualMissingText(const std::string& path) {
  std::string text = res::LoadString(kIdsManualMissing);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

int OpenDocumentOrTell(const std::string& path) {
  // The desktop's opener may start and then find no program for PDF files: that is told
  // when it ends, as when there is no opener at all.
  const int result = sys::OpenDocument(path, [path](int) {
    ui::PostTask([path] { ui::MessageBox(NoPdfViewerText(path), ui::MB_OK | ui::MB_ICONINFORMATION); });
  });
  if (result == sys::kShellNoAssociation) {
    ui::MessageBox(NoPdfViewerText(path), ui::MB_OK | ui::MB_ICONINFORMATION);
    return result;
  }
  // A manual that is not there is told in the user's words, with where it was looked for.
  if (result == 2 || result == 3) {
    ui::MessageBox(ManualMissingText(path), ui::MB_OK | ui::MB_ICONINFORMATION);
    return result;
  }
  const std::string error = ShellErrorText(result);
  if (!error.empty()) ui::MessageBox(error + path);
  return result;
}
