#pragma once
// Epoch spectra of any epoch, computed as the page window computes the current epoch's
// (CQLM2_AnalyzerDoc::CalcEpochFFTData: the page read and processed as shown, the page
// spectrum settings), without moving the shown page. Epochs of one page share one read, so
// a walk over a range of epochs reads each page once. The outputs that write the spectra of
// many epochs use it.
#include <vector>

#include "app/document/page_buffer.h"

class CQLM2_AnalyzerDoc;

class EpochSpectrumReader {
 public:
  explicit EpochSpectrumReader(CQLM2_AnalyzerDoc& doc);
  // The spectrum of `channel` at `epoch` (N/2 + 1 values of the page spectrum's FFT size).
  // False for an epoch or channel out of range or unusable spectrum settings (out empty),
  // and for a page that could not be read (out then holds zeros).
  bool Read(int epoch, int channel, EpochSpectrum& out);

 private:
  CQLM2_AnalyzerDoc& doc_;
  std::vector<float> buffer_;
  std::vector<float> work_;
  int page_ = -1;
  bool read_ = false;
};
