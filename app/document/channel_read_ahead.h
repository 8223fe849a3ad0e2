#pragma once
// A run that reads one channel of the program's own raw file page after page (the beats of a
// result file judged from the ECG lead) reads it in long stretches while this object lives:
// the document's reads of that channel's recorded samples (a page of it, the samples around a
// page that its filters reach, its recorded page) are answered from the stretch held, which is
// read anew from the file where a read leaves it. The samples are those a read of the file gives;
// only the number of times the file is opened and parsed changes.
#include <cstdint>
#include <vector>

class CQLM2_AnalyzerDoc;

class ChannelReadAhead {
 public:
  ChannelReadAhead(CQLM2_AnalyzerDoc& doc, int channel);
  ~ChannelReadAhead();
  ChannelReadAhead(const ChannelReadAhead&) = delete;
  ChannelReadAhead& operator=(const ChannelReadAhead&) = delete;

  // The held read for this document's channel, or null (another channel, none held, or a
  // source that is not the own raw file).
  static ChannelReadAhead* For(const CQLM2_AnalyzerDoc& doc, int channel);
  // count samples from first into out from the stretch held, reading the stretch anew when it
  // does not hold them. false when the file cannot give them (the caller then reads as always).
  bool Read(std::uint32_t first, std::uint32_t count, float* out);
  // The file's channel count and sample count, read once; false when its header cannot be read.
  bool Shape(int& channels, long long& samples);

 private:
  CQLM2_AnalyzerDoc& doc_;
  int channel_;
  ChannelReadAhead* outer_;
  std::uint32_t first_ = 0;
  std::vector<float> held_;
  int shapeRead_ = 0;  // 0 not yet, 1 read, -1 failed
  int fileChannels_ = 0;
  long long fileSamples_ = 0;
};
