#pragma once
// How the program's settings come to life at start-up and are shaped by the presets:
// the settings file when it can be read, else the defaults; the animal preset; and the
// page-spectrum adjustment after the analysis settings changed. The frame and the
// application call these; nothing here needs a window.
#include <cstdint>
#include <span>
#include <string>

#include "app/document/analysis_param_blocks.h"
#include "app/document/ch_info.h"

// Program-wide part. Reads the settings file unless Ctrl is held; when that gives nothing,
// the default fonts and colours and every default setting are set. Returns 1 when read.
int LoadGlobalSettings();

// Document part: the parameter blocks and the 32 channel records from the settings file, or,
// when it cannot be read (or Ctrl is held), their defaults. Afterwards an 8-second epoch turns
// the Rechtschaffen and Kales last-stage mode off. Returns 1 when read.
int LoadDocumentSettings(AnalysisParamBlocks& blocks, std::span<LyrChInfo> channels);

// The EEG and the EMG channel the animal preset stages by.
struct AnimalPresetChannels {
  std::uint16_t eeg = 0;
  std::uint16_t emg = 2;
};

// The recording's first channel whose name holds "EEG" (any case) and the EMG of the same
// animal: the first channel whose name holds "EMG" and otherwise reads as the EEG's ("EEG01"
// and "EMG01"), else the first EMG at all. Without such a name, the channel of the usual
// rodent montage of two EEG leads and one EMG lead (EEG 0, EMG 2) stands in.
AnimalPresetChannels FindAnimalPresetChannels(std::span<const std::string> names);

// The animal preset: stage type 3, 10-s epochs on 40-s pages, the animal bands in both FFT band
// tables (Delta 0.75-4, Theta 6-10, Alpha 12-14 Hz, three in use) and the matching wave-form
// frequency ranges (Delta 0.65-4, Theta 6-10, Alpha 12-14 Hz). The band spectra run on the EEG
// that FindAnimalPresetChannels picks from the channel names (none: no recording open), and the
// logic of the W, S, R set stages by that EEG's delta and theta shares and by the integral of
// the EMG it picks: a high EMG is wake, a delta-led EEG non-REM, a low EMG under a theta-led
// EEG REM, the rest wake.
void ApplyAnimalSetting(AnalysisParamBlocks& blocks, std::span<const std::string> channelNames = {});

// On opening a recording: when the W, S, R set in use holds the preset's logic, its EEG and EMG
// terms are pointed at the recording's channels as FindAnimalPresetChannels finds them, on
// every opening, whatever the recording before left in them (a kind that no channel name
// tells keeps its channel); the FFT channel switch and the wave-form recognition channels
// that were on the old channel follow. `used` gets the
// channels the preset's logic then uses. Returns whether anything changed (false also when the
// logic is not the preset's).
bool FitAnimalPresetToChannels(AnalysisParamBlocks& blocks, std::span<const std::string> names,
                               AnimalPresetChannels* used = nullptr);

// Whether the settings stage by the animal preset: its W, S, R set in use with the preset's logic
// (on whichever channels).
bool AnimalPresetInUse(const AnalysisParamBlocks& blocks);

// With the animal-only mode on and no settings file yet, applies the animal preset and writes
// the settings file at once. Returns whether it did.
bool ApplyAnimalSettingIfFirstRun(bool animalOnlyMode, AnalysisParamBlocks& blocks,
                                  std::span<const LyrChInfo> channels);

// Brings the page spectrum's band table in line with the per-epoch band table: header words,
// band count and bands, and the display range (the optional band's range when the band table
// uses it, else the lowest and highest band edges). Does nothing while no FFT channel is on
// or the band table is empty.
void AdjustAnalysisSettings(AnalysisParamBlocks& blocks);
