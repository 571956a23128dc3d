#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// How close the agent is to the user's standard: of the last `window` reviews, how many sent
// the agent's draft without real changes.
struct SetterTraining {
  // Lifetime counters.
  struct Record {
    // Drafts reviewed.
    qint64 total = 0;
    // Approved as written.
    qint64 asWritten = 0;
    // Edited by the user.
    qint64 edited = 0;
    // Another option picked.
    qint64 picked = 0;
    qint64 skipped = 0;
    // Rules learned.
    qint64 rules = 0;
    // Filled by the service and shown nowhere.
    qint64 fromYou = 0;
    // Drafts written with the user's rules.
    qint64 usedIn = 0;

    VTO_RECORD(Record);
  };

  // The latest switch between Draft and Auto mode.
  struct Flip {
    // To Auto mode when true, to Draft mode when false (the key "auto").
    bool toAuto = false;
    // Who switched.
    std::optional<QString> by;
    QString at;
    // The training's `reviewed` and `matched` at the moment of the switch.
    qint64 reviewed = 0;
    qint64 matched = 0;

    VTO_RECORD(Flip);
  };

  // Drafts reviewed within the measuring window, and of those the ones sent without real
  // changes.
  qint64 reviewed = 0;
  qint64 matched = 0;
  // How many recent reviews the measure covers, and how many matched drafts make the agent
  // ready for Auto mode.
  qint64 window = 0;
  qint64 target = 0;
  Record record;
  // Absent when the mode was never switched.
  std::optional<Flip> lastFlip;

  // Ready for Auto mode: the whole window is reviewed and enough drafts matched.
  bool isReady() const;
  // The drafts still to review before the window is full; 0 once it is.
  qint64 toReview() const;

  VTO_RECORD(SetterTraining);
};

size_t qHash(const SetterTraining::Record &record, size_t seed = 0);
size_t qHash(const SetterTraining::Flip &flip, size_t seed = 0);
size_t qHash(const SetterTraining &training, size_t seed = 0);

} // namespace vto
