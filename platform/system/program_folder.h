#pragma once
// "Beside the program": the folder of the running executable, where the settings file, the
// language file, the mode ini file, the plug-ins, the video library and the tools live.
// Tests point it at a folder of their own.
#include <string>
#include <string_view>

namespace sys {

// Full path of the running executable.
std::string ProgramFilePath();
// Full path of the file whose code or data holds `address`: the running executable, or the
// shared library it lies in where the program is built in pieces.
std::string ModuleFilePathOf(const void* address);
// File name of the running executable without folder and extension ("QLM2_Analyzer").
std::string ProgramBaseName();
// Folder of the running executable (or the testing override), without a trailing '/'.
std::string ProgramFolder();
// ProgramFolder() + "/" + fileName.
std::string PathBesideProgram(std::string_view fileName);
// Makes ProgramFolder() answer `folder`; an empty folder restores the real one.
void SetProgramFolderForTesting(const std::string& folder);

// The user's own folder for what the program keeps between runs and may not be able to write
// beside itself (an install for every user): $XDG_DATA_HOME/QLM2_Analyzer, else
// ~/.local/share/QLM2_Analyzer. Not made here. While a test has pointed the program folder
// elsewhere and set no folder of its own, "<that folder>/user-data".
std::string UserDataFolder();
// Makes UserDataFolder() answer `folder`; an empty folder restores the rule above.
void SetUserDataFolderForTesting(const std::string& folder);

}  // namespace sys
