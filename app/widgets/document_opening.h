#pragma once
// Opening a document (a manual, a dialog's hint, a linked file) with the desktop's handler, and
// what the user is told when that fails: the Help menu and the dialogs' links share it.
#include <string>

// "No program on this computer opens PDF files ... The manual is at: <path>".
inline constexpr unsigned kIdsNoPdfViewer = 61770;
std::string NoPdfViewerText(const std::string& path);

// "The document cannot be shown: its file was not found. It belongs at: <path>", for a manual
// or a linked document missing from its place.
inline constexpr unsigned kIdsManualMissing = 61773;
std::string ManualMissingText(const std::string& path);

// The text shown for a shell result when opening a document failed; empty for the results
// that show nothing (success among them).
std::string ShellErrorText(int shellResult);

// Opens a document (a manual, a dialog's hint) with the desktop's PDF viewer. When no program
// opens PDF files (no desktop opener, or the opener finds none), a message says so and where
// the document is; so does a document that is missing; for other known errors of the shell a
// message box shows its text followed directly by the document's path. Returns the shell's
// result.
int OpenDocumentOrTell(const std::string& path);
