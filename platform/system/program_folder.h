#pragma once
// "Beside the program": the folder of the running executable, where the settings file, the
// language file, the mode ini file, the plug-ins, the video library and the tools live.
// Where the program keeps its files can be placed elsewhere (ProgramPlaces).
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
// Where the program keeps its files. An empty entry follows the usual rule (see
// ProgramFolder, UserDataFolder and RegistryFilePath in registry_store.h); whoever starts the
// program may place them elsewhere before it reads anything (a copy of the program kept with
// its settings on a removable disk, a run in a folder of its own).
struct ProgramPlaces {
  std::string programFolder;   // "beside the program"
  std::string userDataFolder;  // the user's own folder
  std::string registryFile;    // the file of the registry store
};
// Takes the places (trailing '/' of the folders dropped); all empty restores the usual rules.
void SetProgramPlaces(const ProgramPlaces& places);
ProgramPlaces CurrentProgramPlaces();

// Folder of the running executable (or the placed program folder), without a trailing '/'.
std::string ProgramFolder();
// ProgramFolder() + "/" + fileName.
std::string PathBesideProgram(std::string_view fileName);

// The user's own folder for what the program keeps between runs and may not be able to write
// beside itself (an install for every user): the placed folder, else, while the program folder
// is placed, "<that folder>/user-data" (the placed copy keeps everything with it), else
// $XDG_DATA_HOME/QLM2_Analyzer, else ~/.local/share/QLM2_Analyzer. Not made here.
std::string UserDataFolder();

}  // namespace sys
