#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace vto {

struct Campaign;
struct CampaignStep;
struct StepIn;
struct VariantIn;

// One variant of a step as the sequence editor holds it. `key` tells drafts apart on the
// client and is never sent; `id` is the service's, absent until the service stored it.
struct DraftVariant {
  QUuid key;
  std::optional<QString> id;
  QString label;
  QString subject;
  QString body;
  qint64 weight = 1;
  bool enabled = true;

  // What the service gets for it: everything but the key.
  VariantIn input() const;

  friend bool operator==(const DraftVariant &, const DraftVariant &) = default;
};

// One e-mail step as the sequence editor holds it. `shown` is the variant the editor shows
// (editor state only, never sent); it is 0 for a step without variants, which then has no
// variant to read through it.
struct DraftStep {
  QUuid key;
  std::optional<QString> id;
  qint64 delayMinutes = 0;
  bool sameThread = false;
  QList<DraftVariant> variants;
  int shown = 0;

  // What the service gets for it: everything but the key and `shown`.
  StepIn input() const;

  // Fresh drafts of a campaign's steps, in sequence order; one blank step (delay 0, same
  // thread, variant "A" of weight 1, enabled) when the campaign has none.
  static QList<DraftStep> fromCampaign(const Campaign &campaign);
  // A step with nothing written yet.
  static DraftStep blank();

  friend bool operator==(const DraftStep &, const DraftStep &) = default;
};

// The sequence as the service gets it: the drafts' inputs in order.
QList<StepIn> inputsOf(const QList<DraftStep> &steps);

// Orders steps by position; steps with equal positions keep the service's order.
void sortCampaignSteps(QList<CampaignStep> &steps);

size_t qHash(const DraftVariant &variant, size_t seed = 0);
size_t qHash(const DraftStep &step, size_t seed = 0);

} // namespace vto
