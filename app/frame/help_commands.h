#pragma once
// The Help menu's manuals (the user manual and the video option's manual) and the dialogs'
// hints: PDF documents beside the program opened with the desktop's handler.
#include <string>

#include "app/video/video_player_library_name.h"
#include "app/widgets/document_opening.h"

// Message of the video option's help when the video player library is not installed.
inline constexpr unsigned kIdsVideoOptionMissing = 40960;

// The About window's title ("ABOUT").
inline constexpr unsigned kIdsAboutTitle = 61774;

// Opens "Vellisom.pdf" beside the program. When no program opens PDF files (no desktop
// opener, or the opener finds none), a message says so and where the manual is; so does a
// manual that is missing; for other known errors of the shell a message box shows its text
// followed directly by the document's path. Returns the shell's result.
int OpenHelpTopics();

// Opens "VIDEOPLAYER.pdf" beside the program when the video player library is installed
// there; otherwise says that the function needs the optional video software. Returns the
// shell's result, or -1 when the library is missing.
int OpenVideoOptionHelp();
