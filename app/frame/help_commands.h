#pragma once
// The Help menu's manuals (the user manual and the video option's manual) and the dialogs'
// hints: PDF documents beside the program opened with the desktop's handler.
#include <string>

#include "app/video/video_player_library_name.h"

// Message of the video option's help when the video player library is not installed.
inline constexpr unsigned kIdsVideoOptionMissing = 40960;

// "No program on this computer opens PDF files ... The manual is at: <path>".
inline constexpr unsigned kIdsNoPdfViewer = 61770;
std::string NoPdfViewerText(const std::string& path);

// "The document cannot be shown: its file was not found. It belongs at: <path>", for a manual
// or a linked document missing from its place.
inline constexpr unsigned kIdsManualMissing = 61773;
std::string ManualMissingText(const std::string& path);

// The About window's title ("ABOUT").
inline constexpr unsigned kIdsAboutTitle = 61774;

// The text shown for a shell result when opening a document failed; empty for the results
// that show nothing (success among them).
std::string ShellErrorText(int shellResult);

// Opens a document (a manual, a dialog's hint) with the desktop's PDF viewer. When no program
// opens PDF files (no desktop opener, or the opener finds none), a message says so and where
// the document is; so does a document that is missing; for other known errors of the shell a
// message box shows its text followed directly by the document's path. Returns the shell's
// result.
int OpenDocumentOrTell(const std::string& path);

// Opens "Vellisom.pdf" beside the program. When no program opens PDF files (no desktop
// opener, or the opener finds none), a message says so and where the manual is; so does a
// manual that is missing; for other known errors of the shell a message box shows its text
// followed directly by the document's path. Returns the shell's result.
int OpenHelpTopics();

// Opens "VIDEOPLAYER.pdf" beside the program when the video player library is installed
// there; otherwise says that the function needs the optional video software. Returns the
// shell's result, or -1 when the library is missing.
int OpenVideoOptionHelp();
