#pragma once
// What the windows ask of the running application object. The application object implements
// it; the windows sit below it and reach it only through this.
#include <string>

class ProgramServices {
 public:
  virtual ~ProgramServices() = default;

  // The running application object, or null (a window run without it, as in tests).
  static ProgramServices* Current();

  // True when the user interface is English (chosen once at start-up).
  virtual bool EnglishInterface() const = 0;
  // Writes the mode switches (animal-only display, DSI-only File > Open) into the mode ini file.
  virtual void WriteModeSettings() = 0;
  // File > Open as the menu runs it.
  virtual void ChooseAndOpenRecording() = 0;
  // Opens the recording as a document; false when it could not be opened.
  virtual bool OpenRecordingFile(const std::string& path) = 0;
};

// True when the user interface is English: the application object's choice, or the language of
// the loaded resources when no application object runs.
bool UserInterfaceIsEnglish();
