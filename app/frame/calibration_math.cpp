/*
 * Converts between 16-bit A/D samples and volts for a given full scale, applies the Calibration
 * dialog's typed fields to a channel, and finds contradictory calibrations. Samples use an offset
 * of 32768, and two's complement samples are mapped onto that form by flipping the top bit.
 */
#include "app/frame/calibration_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/document/ch_info.h"
#include "platform/ui/dialog.h"

// Flipping bit 15 maps two's complement onto offset binary. A sample of 0x0000 becomes 32768 and
// reads as 0 V, and 0xFFFF becomes 32767 and reads as -fullScale/32768.
double CalibrationSampleToVolts(std::uint16_t sample, double fullScale, bool unsignedSamples) {
  const std::uint32_t v = unsignedSamples ? sample : static_cast<std::uint16_t>(sample ^ 0x8000u);
  return (static_cast<double>(v) - 32768.0) * fullScale / 32768.0;
}

std::uint16_t CalibrationVoltsToSample(double volts, double fullScale, bool unsignedSamples) {
  std::uint32_t v;
  if (!std::isfinite(volts)) volts = 0.0;
  if (volts >= 0) {
    if (volts >= fullScale) {
      v = 65535;
    } else {
      // Rounds toward zero. For example, 2.5 V at a full scale of 5 gives 16384 + 32768 = 49152.
      v = static_cast<std::uint32_t>(static_cast<std::int64_t>(volts / (fullScale / 32768.0)) + 32768);
    }
  } else {
    const double mag = -volts;
    if (mag >= fullScale) {
      v = 0;
    } else {
      v = static_cast<std::uint32_t>(32768 - static_cast<std::int64_t>(mag / (fullScale / 32768.0)));
    }
  }
  if (v > 65535) v = 65535;
  auto s = static_cast<std::uint16_t>(v);
  return unsignedSamples ? s : static_cast<std::uint16_t>(s ^ 0x8000u);
}

double CalibrationFieldNumber(const std::string& text, bool* isNumber) {
  double v = 0;
  const bool ok = ui::ParseNumber(text, &v);
  if (isNumber) *isNumber = ok;
  return ok ? v : 0.0;
}

void ApplyCalibrationFields(LyrChInfo& ch, bool on, const CalibrationFieldTexts& f, bool unsignedSamples) {
  ChCalibrationEntry& c = ch.calibration;
  const double full = c.fullScale;
  // The switch is set even when no field holds a number.
  c.calibrated = on ? 1 : 0;
  // An empty field, or one that is no number (the dialog refuses it), leaves its value as it was.
  const auto number = [](const std::string& text, double* v) {
    bool ok = false;
    *v = CalibrationFieldNumber(text, &ok);
    return !text.empty() && ok;
  };
  double v = 0;
  // The upper voltage is capped at +full scale and the lower at -full scale before conversion, so
  // a typed value beyond the range saturates.
  if (number(f.upperVolts, &v)) c.topSample = CalibrationVoltsToSample(std::min(v, full), full, unsignedSamples);
  if (number(f.upperValue, &v)) c.topValue = v;
  if (number(f.lowerVolts, &v)) c.bottomSample = CalibrationVoltsToSample(std::max(v, -full), full, unsignedSamples);
  if (number(f.lowerValue, &v)) c.bottomValue = v;
  if (!f.sensitivity.empty()) {
    bool ok = false;
    const double s = CalibrationFieldNumber(f.sensitivity, &ok);
    // A sensitivity that is unreadable or below 0.01 becomes 0.01.
    ch.unitsPerCm = (!ok || s < 0.01) ? 0.01 : s;
  }
}

int FindCalibrationContradiction(const LyrChInfo* channels, int count) {
  for (int i = 0; i < count; ++i) {
    const ChCalibrationEntry& c = channels[i].calibration;
    // Only switched-on channels are checked, and the first offender's index is returned.
    if (c.calibrated != 1) continue;
    if (c.topSample == c.bottomSample || c.topValue == c.bottomValue) return i;
  }
  return -1;
}
