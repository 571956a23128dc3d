#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One variant of a step as the sequence editor sends it. Without an id it is a new variant.
struct VariantIn {
  std::optional<QString> id = std::nullopt;
  QString label;
  QString subject;
  QString body;
  qint64 weight = 0;
  bool enabled = false;

  VTO_BODY(VariantIn);
};

// One step as sent. Without an id it is a new step; its variants are compared in order, so
// the store can tell an edited sequence from the saved one.
struct StepIn {
  std::optional<QString> id = std::nullopt;
  qint64 delayMinutes = 0;
  bool sameThread = false;
  QList<VariantIn> variants;

  VTO_BODY(StepIn);
};

// The complete sequence, unchanged steps included, replacing the saved one.
struct StepsBody {
  QList<StepIn> steps;

  VTO_BODY(StepsBody);
};

// What to preview: the lead whose data fills the variables, and a sequence to render in
// place of the saved one (only while the editor holds unsaved changes).
struct PreviewBody {
  std::optional<QString> leadId = std::nullopt;
  std::optional<QList<StepIn>> steps = std::nullopt;

  VTO_BODY(PreviewBody);
};

// One test e-mail of a step. The subject and body, when given, are sent in place of the
// stored ones (the editor's text, saved or not). Optional fields may be left out when
// building one: {.to = address, .stepPosition = 1}.
struct TestEmailBody {
  QString to;
  std::optional<QString> mailboxId = std::nullopt;
  std::optional<QString> leadId = std::nullopt;
  qint64 stepPosition = 0;
  std::optional<QString> variantId = std::nullopt;
  std::optional<QString> subject = std::nullopt;
  std::optional<QString> body = std::nullopt;

  VTO_BODY(TestEmailBody);
};

// A text for the service to add spintax to; `field` says which text: "subject" or "body".
struct SpintaxBody {
  QString text;
  QString field;

  VTO_BODY(SpintaxBody);
};

// The spun text.
struct SpintaxOut {
  QString text;

  VTO_RECORD(SpintaxOut);
};

size_t qHash(const VariantIn &variant, size_t seed = 0);
size_t qHash(const StepIn &step, size_t seed = 0);
size_t qHash(const SpintaxOut &out, size_t seed = 0);

} // namespace vto
