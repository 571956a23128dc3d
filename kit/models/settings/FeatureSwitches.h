#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The workspace's feature switches, in the service's order. A switch that is off turns its
// feature off for everyone in the workspace: the page is hidden and its jobs pause; nothing
// is deleted. The pages carry the keys "leads", "warmup", "campaigns", "inbox" and
// "accounts"; a key no page carries hides nothing.
struct FeatureSwitches {
  // One switch; its identity is its key.
  struct Item {
    QString key;
    bool enabled = false;
    std::optional<QString> label;
    // One sentence on what the feature covers.
    std::optional<QString> description;
    std::optional<QString> updatedAt;
    // Who changed it last, as a name for display.
    std::optional<QString> updatedBy;

    const QString &id() const { return key; }

    VTO_RECORD(Item);
  };

  QList<Item> items;

  VTO_RECORD(FeatureSwitches);
};

// Turns one switch on or off.
struct FeatureEnabled {
  bool enabled = false;

  VTO_BODY(FeatureEnabled);
};

size_t qHash(const FeatureSwitches::Item &item, size_t seed = 0);
size_t qHash(const FeatureSwitches &switches, size_t seed = 0);

} // namespace vto
