#pragma once

#include "api/Patchable.h"
#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The sign-off lines of the agent's replies; a line the user left empty is absent.
struct SetterSignature {
  std::optional<QString> name;
  std::optional<QString> title;
  std::optional<QString> company;
  std::optional<QString> phone;
  // A free extra line, such as an invitation to book a call.
  std::optional<QString> extra;
  std::optional<QString> website;

  VTO_RECORD(SetterSignature);
};

// The AI reply agent's ("setter's") settings.
struct SetterSettings {
  // The rep the agent writes as.
  QString repName;
  SetterSignature signature;
  // The only company facts the agent may state; empty means no company claims at all.
  QString knowledgeBase;
  // Behaviour and tone rules.
  QString instructions;
  // Examples of good and bad wording; never company fact.
  QString training;
  // Sent when a prospect asks for a time; absent, the agent asks for times instead.
  std::optional<QString> bookingUrl;
  // "default", "friendly" or "casual"; any other text passes through.
  QString tone;
  // The mode of every campaign without one of its own: "auto" (active) or "off".
  QString defaultMode;
  // Auto mode (the agent replies by itself) when true, Draft mode when false.
  bool autoSendEnabled = false;
  // When each follow-up falls due after the last e-mail.
  qint64 followupIntervalMinutes = 0;
  // Follow-ups per chat; 0 turns them off.
  qint64 followupMax = 0;
  // Read only: whether the service holds an OpenAI key. No patch sends it.
  bool hasOpenAiKey = false;
  // Sent with every update as If-Match.
  qint64 version = 0;

  VTO_RECORD(SetterSettings);
};

// A partial update of the settings: a present field is a change. `bookingUrl` null clears the
// link. The version travels beside the body, as If-Match.
struct SetterSettingsPatch {
  std::optional<QString> repName;
  // When present, the whole signature.
  std::optional<SetterSignature> signature;
  std::optional<QString> knowledgeBase;
  std::optional<QString> instructions;
  std::optional<QString> training;
  Patchable<QString> bookingUrl;
  std::optional<QString> tone;
  std::optional<QString> defaultMode;
  std::optional<bool> autoSendEnabled;
  std::optional<qint64> followupIntervalMinutes;
  std::optional<qint64> followupMax;

  VTO_BODY(SetterSettingsPatch);
};

size_t qHash(const SetterSignature &signature, size_t seed = 0);
size_t qHash(const SetterSettings &settings, size_t seed = 0);
size_t qHash(const SetterSettingsPatch &patch, size_t seed = 0);

} // namespace vto
