/*
 * Builds a card of labelled tiles once and refills them in place whenever the workspace data is
 * shown again. The constructor makes the tiles, gives a copy widget to those whose content is
 * meant to be copied, and files both in a map under the tile's label. show then finds each tile by
 * that label and sets its value, copy text and placeholder state, and the readers below look in
 * the same map. A label is thus both caption and key, so changing one means changing it in the
 * constructor and in show together.
 */
#include "settings/workspace/WorkspaceDetails.h"

#include "settings/workspace/WorkspaceTab.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/VtoCard.h"
#include "models/workspace/WorkspaceDetail.h"
#include "overlays/widgets/CopyText.h"
#include "overlays/widgets/DetailTile.h"
#include "overlays/widgets/TileGrid.h"

#include <QUrl>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double workspaceDetailsPadding = 24;
constexpr int workspaceDetailsColumns = 2;
constexpr double workspaceDetailsTileWidth = 150;
constexpr double workspaceDetailsTileSpacing = 16;

} // namespace

WorkspaceDetails::WorkspaceDetails(QWidget *parent) : QWidget(parent) {
  auto *content = new QWidget;
  auto *grid = new TileGrid(workspaceDetailsColumns, workspaceDetailsTileWidth,
                            workspaceDetailsTileSpacing, true, content);
  // The copy widget starts empty and is filled by show. Tiles that copy nothing keep a null
  // pointer in the map, which show and the readers check before use.
  const auto add = [&](const QString &label, const QString &sub, bool copies) {
    CopyText *copy = copies ? new CopyText(QString()) : nullptr;
    auto *tile = new DetailTile(label, std::nullopt, sub, copy, content);
    tiles_.insert(label, {tile, copy});
    grid->addWidget(tile);
  };
  add(QStringLiteral("Workspace ID"), QStringLiteral("Quote it when you ask for help."), true);
  add(QStringLiteral("Address"), QStringLiteral("The web app\u2019s link to this workspace."),
      true);
  add(QStringLiteral("Plan"), QStringLiteral("Change it on the web app\u2019s billing page."),
      false);
  add(QStringLiteral("Time zone"), QStringLiteral("Sending hours and daily figures use it."),
      false);
  add(QStringLiteral("Your role"), QString(), false);
  add(QStringLiteral("Opportunity value"),
      QStringLiteral("What one opportunity is worth in the analytics."), false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  card_ =
      new VtoCard(QStringLiteral("Details"), std::nullopt, false, workspaceDetailsPadding, content);
  layout->addWidget(card_);
  // Comes last because show writes to the tiles and to card_, which must exist by then.
  show(nullptr, nullptr);
}

WorkspaceDetails::~WorkspaceDetails() = default;

// Either pointer may be null: without a session the address has no base, and without a workspace
// it has no slug. Declaring show here also hides QWidget::show() for calls made through this
// class.
void WorkspaceDetails::show(const WorkspaceDetail *held, const WorkspaceSession *session) {
  const QString dash = QStringLiteral("-");
  const QString base = session != nullptr ? session->webBaseURL() : QString();
  const auto set = [&](const QString &label, std::optional<QString> value, const QString &copy) {
    // The label must be one the constructor added: operator[] would insert a tile with null
    // pointers for any other, and the next line would dereference it.
    const Tile &tile = tiles_[label];
    tile.tile->setValue(std::move(value));
    tile.tile->setRedacted(held == nullptr);
    if (tile.copy != nullptr) {
      tile.copy->setText(copy);
    }
  };
  // With a public ID the tile gets no value, which leaves it to the copy widget; without one it
  // gets the dash and an empty copy text.
  const QString publicId = held != nullptr ? held->publicId.value_or(QString()) : QString();
  set(QStringLiteral("Workspace ID"),
      held != nullptr && held->publicId ? std::nullopt : std::optional(dash), publicId);
  set(QStringLiteral("Address"), std::nullopt,
      address(base, held != nullptr ? held->slug : QString()));
  set(QStringLiteral("Plan"),
      capitalized(held != nullptr ? held->plan.value_or(QStringLiteral("free"))
                                  : QStringLiteral("free")),
      {});
  set(QStringLiteral("Time zone"), held != nullptr ? held->timeZone : dash, {});
  set(QStringLiteral("Your role"), held != nullptr ? held->role.title() : dash, {});
  // The role is the one tile whose explanation depends on the data, so the constructor leaves it
  // empty and it is set here.
  tiles_[QStringLiteral("Your role")].tile->setSub(
      WorkspaceTab::roleSummary(held != nullptr ? std::optional(held->role) : std::nullopt));
  set(QStringLiteral("Opportunity value"),
      held != nullptr ? std::optional(Format::money(double(held->opportunityValue.value_or(0))))
                      : std::nullopt,
      {});
  card_->setRedacted(held == nullptr);
}

bool WorkspaceDetails::isRedacted() const {
  return card_->isRedacted();
}

// An unknown label gives a default Tile, so the result is null and the map is not changed.
DetailTile *WorkspaceDetails::tile(const QString &label) const {
  return tiles_.value(label).tile;
}

QString WorkspaceDetails::value(const QString &label) const {
  const DetailTile *shown = tile(label);
  return shown != nullptr ? shown->value().value_or(QString()) : QString();
}

// A tile showing a value has nothing to copy even if it owns a copy widget, as when the workspace
// has no public ID and a dash is shown.
QString WorkspaceDetails::copyText(const QString &label) const {
  const Tile found = tiles_.value(label);
  return found.copy != nullptr && !found.tile->value() ? found.copy->text() : QString();
}

QString WorkspaceDetails::sub(const QString &label) const {
  const DetailTile *shown = tile(label);
  return shown != nullptr ? shown->sub() : QString();
}

QWidget *WorkspaceDetails::copyTarget(const QString &label) const {
  const Tile found = tiles_.value(label);
  return found.copy != nullptr && found.tile->showsExtra() ? found.copy : nullptr;
}

// A slug of "a/b" ends the address in "/w/a%2Fb", so its slash can't split the path.
QString WorkspaceDetails::address(const QString &webBase, const QString &slug) {
  // The slug is one path segment, whatever it holds.
  return webBase + QStringLiteral("/w/") + QString::fromLatin1(QUrl::toPercentEncoding(slug));
}

// Lowers everything, then raises the first character after each space: "PRO plan" becomes "Pro
// Plan", but "pro-plus" becomes "Pro-plus", since only white space starts a new word.
QString WorkspaceDetails::capitalized(const QString &text) {
  QString out = text.toLower();
  bool start = true;
  for (QChar &c : out) {
    if (c.isSpace()) {
      start = true;
    } else if (start) {
      c = c.toUpper();
      start = false;
    }
  }
  return out;
}

} // namespace vto
