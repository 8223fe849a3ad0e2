// A learning-sample file of one epoch written from the texts of a read header, as a run writes
// the file from the subject and experiment texts it holds (the file names are the file system's,
// given afresh at each write); nullopt when the header is refused.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/document/lyr_auto_staging.h"
#include "app/scoring/learning_sample_file.h"

inline std::optional<std::string> LearningFileFromHeader(const std::string& file) {
  LearningFileHeader h;
  if (ParseLearningFileHeader(file, true, &h) != LearningFileStatus::Ok) return std::nullopt;
  static LyrEpochParameter epochs;
  if (epochs.EpochCount() != 1 && epochs.SetNew(1, 0, 4, 0, 1, 1) != 1) return std::nullopt;
  static const WaveFormRecognitionParam waveForm;
  LyrAutoStaging staging;
  LyrLearningInfo& info = staging.LearningInfo();
  info.day = h.day;
  info.no = h.no;
  info.service = h.service;
  info.engineer = h.engineer;
  info.doctor = h.doctor;
  info.name = h.name;
  info.id = h.id;
  info.sex = h.sex;
  info.age = h.age;
  info.height = h.height;
  info.weight = h.weight;
  std::vector<LyrStagingModel> models(1);
  models[0].fileName = "night1.MSF";
  staging.SetModels(std::move(models));
  const std::string recording = "/data/night1.fyd";
  std::string out;
  if (!BuildLearningSampleFile(LearningSampleSource{recording, epochs, waveForm, h.stageType, staging, h.epochTime}, 0, 0,
                               &out))
    return std::nullopt;
  return out;
}
