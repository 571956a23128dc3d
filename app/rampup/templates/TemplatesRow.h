#pragma once

#include "models/rampup/RampupItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class RampupStore;
class TemplateCard;
class TileGrid;

// The ramp-up page's row of active roadmap templates: three placeholder cards while the first
// load runs, then a card per template in the service's order on a grid of up to three columns
// of at least 280, and nothing at all (no room taken) without templates or after a failed
// load, whose error the table and the toasts tell.
class TemplatesRow final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { placeholders, cards, nothing };

  static constexpr int maxColumns = 3;
  static constexpr double minColumnWidth = 280;
  static constexpr double spacing = 12;

  TemplatesRow(RampupStore *store, AppModel *model, QWidget *parent = nullptr);

  Shown shown() const { return shown_; }
  // The cards, in order; empty unless cards show.
  const QList<TemplateCard *> &cards() const { return cards_; }
  TileGrid *grid() const { return grid_; }

  // Reads the store again.
  void showAll();

private:
  void clear();
  void showRow(bool shown);

  // What the cards show: the templates, the accounts on each and whether menus show.
  struct Drawn {
    QList<RoadmapTemplate> templates;
    QList<qsizetype> accounts;
    bool member = false;

    friend bool operator==(const Drawn &, const Drawn &) = default;
  };

  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;
  QWidget *body_ = nullptr;
  TileGrid *grid_ = nullptr;
  QList<TemplateCard *> cards_;
  Shown shown_ = Shown::nothing;
  Drawn drawn_;
};

} // namespace vto
