#pragma once
// Scoring kept at a sudden end: when the program is asked from outside to end (logout,
// shutdown, a signal) while scoring is not saved, the scoring is written whole into a folder
// of the user's and a notice is left for the next start, which tells where it is. The user's
// data folder comes first, as the program's own folder may not be writable (an install for
// every user); the program's folder is the second choice.
#include <functional>
#include <string>
#include <vector>

// The folders tried in turn, for the kept files and their notices.
std::vector<std::string> KeptScoringFolders();

// Writes a result file at `path`; false with the reason in *failure when it could not.
using KeptScoringWriter = std::function<bool(const std::string& path, std::string* failure)>;

// Writes the scoring of `recording` through `write` (none: no scoring to keep) into the first
// folder that takes it, and leaves the notice of it (or of the failure, with the reason `write`
// left in *failure) for the next start. A calibration changed in the recording and written
// nowhere is named in the same notice. Every file is written beside and renamed into place.
void KeepScoring(const std::string& recording, const std::string& fileTitle, const KeptScoringWriter& write,
                 bool calibrationNotKept = false);

// The notices left by earlier runs, given to `tell` as the text of one message in the language
// in use (not called when there is none). They are removed once `tell` returns true (the user
// answered the box that showed them); false (the program ended while the box was up) leaves
// them for the next start.
void TellKeptScoringNotices(const std::function<bool(const std::string& message)>& tell);
