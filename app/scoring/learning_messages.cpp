/*
 * Builds message texts as a resource string followed by " : " and a numeric code, and passes
 * learning failure and warning texts to LyrAutoStaging::Say.
 */
#include "app/scoring/learning_messages.h"

#include "app/document/learned_staging_strings.h"
#include "app/document/lyr_auto_staging.h"
#include "platform/res/resource_store.h"

std::string CodedText(std::uint32_t textId, int code) {
  return res::LoadString(textId) + " : " + std::to_string(code);
}

void SayLearningFailure(int code) { LyrAutoStaging::Say(CodedText(kIdsLearningFailure, code)); }

void SayLearningWarning(int code) { LyrAutoStaging::Say(CodedText(kIdsLearningWarning, code)); }
