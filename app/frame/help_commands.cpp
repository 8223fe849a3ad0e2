/*
 * Opens the PDF manuals kept beside the program; the video option's manual opens only when the
 * video player library is there too.
 */
#include "app/frame/help_commands.h"

#include <filesystem>

#include "platform/res/resource_store.h"
#include "platform/system/program_folder.h"
#include "platform/ui/message_box.h"

int OpenHelpTopics() { return OpenDocumentOrTell(sys::PathBesideProgram("Vellisom.pdf")); }

int OpenVideoOptionHelp() {
  std::error_code ec;
  // The error-code form of exists reports a failed check as "missing" instead of throwing.
  if (!std::filesystem::exists(sys::PathBesideProgram(kVideoPlayerLibraryName), ec)) {
    ui::MessageBox(res::LoadString(kIdsVideoOptionMissing), ui::MB_OK | ui::MB_ICONINFORMATION);
    return -1;
  }
  return OpenDocumentOrTell(sys::PathBesideProgram("VIDEOPLAYER.pdf"));
}
