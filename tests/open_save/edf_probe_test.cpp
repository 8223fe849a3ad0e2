// The plug-in that accepts a foreign file stays loaded with the probe's answer, so the
// recording it opened to answer is the one the document then reads (the file is not opened and
// its header not read again); a file refused leaves nothing loaded.
#include "app/document/recording_probe.h"
#include "open_save_fixture.h"
#include "platform/system/dynamic_library.h"

namespace {

class EdfProbe : public OpenSaveTest {};

TEST_F(EdfProbe, AcceptingPluginIsKeptForTheOpen) {
  const std::string plugin = InstallDsiPlugin(folder_->Path());
  const std::string whole = folder_->Path() + "/whole.edf";
  ASSERT_TRUE(WriteEdfRecording(whole, EdfSpec{}));
  const RecordingProbe accepted = ProbeRecording(whole, "", folder_->Path());
  ASSERT_TRUE(accepted.ok) << accepted.message;
  ASSERT_NE(accepted.plugin, nullptr);
  EXPECT_TRUE(accepted.plugin->IsLoaded());
  EXPECT_EQ(accepted.plugin->Path(), plugin);

  // Too short to be a recording: refused, no plug-in held.
  EdfSpec shortSpec;
  shortSpec.seconds = 60;
  const std::string tooShort = folder_->Path() + "/short.edf";
  ASSERT_TRUE(WriteEdfRecording(tooShort, shortSpec));
  const RecordingProbe refused = ProbeRecording(tooShort, "", folder_->Path());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.plugin, nullptr);
}

}  // namespace
