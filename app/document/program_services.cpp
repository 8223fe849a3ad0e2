/*
 * Answers the windows' language question through the running application object, or from the
 * loaded resources.
 */
#include "app/document/program_services.h"

#include "platform/res/resource_store.h"
#include "platform/ui/app.h"

ProgramServices* ProgramServices::Current() { return dynamic_cast<ProgramServices*>(ui::App::Current()); }

bool UserInterfaceIsEnglish() {
  // Only without such an object does the resource language decide.
  if (const ProgramServices* program = ProgramServices::Current()) return program->EnglishInterface();
  return res::CurrentLanguage() == res::Language::English;
}
