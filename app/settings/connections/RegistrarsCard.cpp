/*
 * Shows the registrar catalogue as one card: a full-width row for each connected provider and a
 * tile for each of the others. Showing the card loads the catalogue and then the connected list
 * into two resources. A state change in either one runs sync(), which throws the drawn widgets
 * away and builds them again from what both hold, so no widget carries state of its own. A click
 * on a row or tile opens the modal, which is handed a callback that reloads the connected list
 * alone.
 */
#include "settings/connections/RegistrarsCard.h"

#include "settings/SettingsChanges.h"
#include "settings/connections/RegistrarLogo.h"
#include "settings/connections/RegistrarModal.h"
#include "settings/connections/RegistrarRow.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/integrations/RequestsIntegrations.h"
#include "overlays/widgets/TileGrid.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>

namespace vto {

namespace {

constexpr double registrarsCardPadding = 24;
constexpr int registrarsCardSpacing = 16;
constexpr double registrarsCardTileMin = 200;
constexpr double registrarsCardTileGap = 12;
constexpr int registrarsCardRowLogo = 56;
constexpr int registrarsCardTileLogo = 40;
constexpr int registrarsCardRowSpacing = 16;
constexpr int registrarsCardTileSpacing = 12;
constexpr int registrarsCardDotSpacing = 6;
constexpr double registrarsCardDot = 7;
// Matches a tile's height: the 40 logo plus 12 of frame padding above and below makes 64.
constexpr int registrarsCardPlaceholderHeight = 64;
constexpr double registrarsCardPlaceholderLine = 14;
constexpr double registrarsCardChevron = 14;
constexpr double registrarsCardStroke = 1.75;

// The green dot before a connected registrar's summary.
class RegistrarsCardDot final : public QWidget {
public:
  RegistrarsCardDot() { setFixedSize(int(registrarsCardDot), int(registrarsCardDot)); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is resolved on each paint rather than stored, so a repaint picks up the theme in
    // force for this widget.
    painter.setBrush(resolved(Palette::success, this));
    painter.drawEllipse(QRectF(0, 0, registrarsCardDot, registrarsCardDot));
  }
};

// The chevron after "Manage".
class RegistrarsCardChevron final : public QWidget {
public:
  RegistrarsCardChevron() { setFixedSize(int(registrarsCardChevron), int(registrarsCardChevron)); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::icon(painter, QRectF(rect()), QString(Icons::chevronRight),
                       resolved(Palette::textMuted, this), registrarsCardStroke);
  }
};

// The card is taken as a QPointer by value, so the coroutine keeps its own guarded copy and
// finishes at once when the card is already gone. With `catalogToo` both lists load; without it
// only the connected one does, as after a change made in the modal.
QCoro::Task<> registrarsCardReload(QPointer<RegistrarsCard> card, bool catalogToo) {
  if (card) {
    auto loading = catalogToo ? card->load() : card->loadConnected();
    co_await loading;
  }
}

// Empties a layout whose items are direct widgets; widgets inside a nested layout would be left
// behind. Deleting an item does not delete its widget, hence the two separate steps. deleteLater()
// holds the widget until control is back in the event loop, so a rebuild reached from one of its
// own signals does not destroy it in the middle of the call.
void registrarsCardClear(QLayout *layout) {
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      widget->deleteLater();
    }
    delete item;
  }
}

} // namespace

RegistrarsCard::RegistrarsCard(WorkspaceSession *session, bool canEdit, AppModel *model,
                               QWidget *parent)
    : QWidget(parent), session_(session), canEdit_(canEdit), model_(model),
      catalog_(
          new Resource<RegistrarCatalog>([](const RegistrarCatalog &) { return false; }, this)),
      connected_(new Resource<QList<ConnectedRegistrar>>(
          [](const QList<ConnectedRegistrar> &) { return false; }, this)) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(registrarsCardSpacing);
  rowsBox_ = new QWidget;
  auto *rows = new QVBoxLayout(rowsBox_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(registrarsCardSpacing);
  column->addWidget(rowsBox_);
  heading_ = new TextBlock(QStringLiteral("Add another"),
                           vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                           Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(heading_);
  gridBox_ = new QWidget;
  // The grid becomes the layout of gridBox_, its parent, and sync() reaches it again through
  // gridBox_->layout().
  new TileGrid(std::numeric_limits<int>::max(), registrarsCardTileMin, registrarsCardTileGap, false,
               gridBox_);
  column->addWidget(gridBox_);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new VtoCard(
      QStringLiteral("Domain registrars"),
      QStringLiteral("Connect where your domains are registered and DNS for new inboxes sets "
                     "itself up."),
      false, registrarsCardPadding, content));

  connect(catalog_, &ResourceBase::stateChanged, this, &RegistrarsCard::sync);
  connect(connected_, &ResourceBase::stateChanged, this, &RegistrarsCard::sync);
  // Draws the placeholders before any load has begun. It has to come after the boxes and the
  // heading are made, since sync() uses them all.
  sync();
}

RegistrarsCard::~RegistrarsCard() = default;

// Gives back a copy of the first record for `provider`, so the result stays valid when the
// resource later replaces its list. Nothing comes back both for a provider that is not connected
// and while no list is held; sync() draws a tile in either case.
std::optional<ConnectedRegistrar>
RegistrarsCard::connectedRegistrar(const QString &provider) const {
  if (const QList<ConnectedRegistrar> *held = connected_->value()) {
    for (const ConnectedRegistrar &record : *held) {
      if (record.provider == provider) {
        return record;
      }
    }
  }
  return std::nullopt;
}

// The record and the server address are looked up at the click, not when the row was built, so the
// modal starts from what the resources hold now. The callback is a plain lambda that hands its
// guarded pointer to registrarsCardReload(), so the modal may outlive the card and still call it.
void RegistrarsCard::openModal(const RegistrarCatalog::Provider &provider) {
  const RegistrarCatalog *catalog = catalog_->value();
  QPointer<RegistrarsCard> self(this);
  RegistrarModal::present(
      session_, provider, connectedRegistrar(provider.id),
      catalog != nullptr ? catalog->serverIp : std::nullopt, canEdit_,
      [self] { return registrarsCardReload(self, false); }, model_);
}

void RegistrarsCard::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as when a minimised window is
  // restored; only a show made by the application starts a load.
  if (!event->spontaneous()) {
    QPointer<RegistrarsCard> self(this);
    loading_ = TaskHandle::start([self](CancelToken) -> QCoro::Task<> {
      auto loading = registrarsCardReload(self, true);
      co_await loading;
    });
  }
}

QCoro::Task<> RegistrarsCard::load() {
  QPointer<RegistrarsCard> self(this);
  auto loadingCatalog = SettingsChanges::loadReported(catalog_, session_,
                                                      [] { return Requests::registrarCatalog(); });
  co_await loadingCatalog;
  // The card can be destroyed while the catalogue request is suspended, and loadConnected() would
  // then run on a dead object. Any further step added after an await here needs the same check.
  if (!self) {
    co_return;
  }
  auto loadingConnected = loadConnected();
  co_await loadingConnected;
}

// Needs no check after the await, because nothing of the card is touched from there on.
QCoro::Task<> RegistrarsCard::loadConnected() {
  auto loading =
      SettingsChanges::loadReported(connected_, session_, [] { return Requests::registrars(); });
  co_await loading;
}

RegistrarRow *RegistrarsCard::makeRow(const RegistrarCatalog::Provider &provider,
                                      const ConnectedRegistrar &record) {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(registrarsCardRowSpacing);
  row->addWidget(new RegistrarLogo(provider.id, registrarsCardRowLogo));
  auto *texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(new TextBlock(provider.name,
                                 vtoText(Tokens::Typography::heading, Palette::textPrimary), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  auto *summary = new QHBoxLayout;
  summary->setSpacing(registrarsCardDotSpacing);
  summary->addWidget(new RegistrarsCardDot, 0, Qt::AlignVCenter);
  // A label of "Main · key 1" contributes just "Main", and the domain count follows the separator
  // in place of the rest. The stretch of 1 gives the text the width left beside the dot.
  summary->addWidget(
      new TextBlock(RegistrarModal::labelHead(record.label) + QStringLiteral(" \u00B7 ") +
                        Format::plural(record.domains.size(), QStringLiteral("domain"),
                                       QStringLiteral("domains")),
                    vtoText(Tokens::Typography::small, Palette::textMuted), false,
                    Qt::AlignLeft | Qt::AlignVCenter),
      1);
  texts->addLayout(summary);
  row->addLayout(texts, 1);
  auto *manage = new QHBoxLayout;
  manage->setSpacing(4);
  manage->addWidget(new TextBlock(QStringLiteral("Manage"),
                                  vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
  manage->addWidget(new RegistrarsCardChevron, 0, Qt::AlignVCenter);
  row->addLayout(manage);
  auto *frame = new RegistrarRow(content);
  frame->setAccessibleName(provider.name);
  // `provider` refers to an element of a list local to sync(), which is gone by the time of a
  // click, so the handler keeps its own copy.
  const RegistrarCatalog::Provider picked = provider;
  connect(frame, &RegistrarRow::clicked, this, [this, picked] { openModal(picked); });
  return frame;
}

RegistrarRow *RegistrarsCard::makeTile(const RegistrarCatalog::Provider &provider) {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(registrarsCardTileSpacing);
  row->addWidget(new RegistrarLogo(provider.id, registrarsCardTileLogo));
  auto *texts = new QVBoxLayout;
  texts->setSpacing(1);
  texts->addWidget(new TextBlock(provider.name,
                                 vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                 false, Qt::AlignLeft | Qt::AlignVCenter));
  texts->addWidget(new TextBlock(QStringLiteral("Connect"),
                                 vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  row->addLayout(texts, 1);
  auto *frame = new RegistrarRow(content);
  frame->setAccessibleName(QStringLiteral("Connect ") + provider.name);
  // Connecting needs edit rights, so a tile is disabled without them. A row from makeRow() stays
  // enabled for everyone, since its modal also serves for viewing and receives canEdit_ itself.
  frame->setEnabled(canEdit_);
  const RegistrarCatalog::Provider picked = provider;
  connect(frame, &RegistrarRow::clicked, this, [this, picked] { openModal(picked); });
  return frame;
}

// Rebuilds both boxes from scratch. rows_ and tiles_ hold pointers to the widgets just scheduled
// for deletion, so they are cleared in the same pass and filled again below. The catalogue decides
// the order and what appears: with providers A, B and C and only B connected, B becomes a row and
// A and C become tiles, while a connected record whose provider is not in the catalogue is not
// drawn.
void RegistrarsCard::sync() {
  registrarsCardClear(rowsBox_->layout());
  registrarsCardClear(gridBox_->layout());
  rows_.clear();
  tiles_.clear();
  placeholders_ = 0;
  const RegistrarCatalog *catalog = catalog_->value();
  const QList<RegistrarCatalog::Provider> providers =
      catalog != nullptr ? catalog->providers : QList<RegistrarCatalog::Provider>();
  for (const RegistrarCatalog::Provider &provider : providers) {
    if (const auto record = connectedRegistrar(provider.id)) {
      RegistrarRow *row = makeRow(provider, *record);
      rowsBox_->layout()->addWidget(row);
      rows_.append({provider.id, row});
    }
  }
  // An empty box would still take the column's spacing, so it is hidden. The heading goes with it,
  // as "Add another" makes sense only once something is connected.
  rowsBox_->setVisible(!rows_.isEmpty());
  heading_->setVisible(!rows_.isEmpty());
  if (providers.isEmpty()) {
    for (int i = 0; i < placeholderCount; ++i) {
      auto *frame = new QWidget;
      frame->setFixedHeight(registrarsCardPlaceholderHeight);
      auto *layout = new QVBoxLayout(frame);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(new SkeletonLine(1, registrarsCardPlaceholderLine), 0, Qt::AlignVCenter);
      gridBox_->layout()->addWidget(frame);
    }
    // Recorded apart from tiles_ because the placeholders are not clickable and have no provider
    // id; the count also keeps the grid visible below while there are no tiles.
    placeholders_ = placeholderCount;
  } else {
    for (const RegistrarCatalog::Provider &provider : providers) {
      if (!connectedRegistrar(provider.id)) {
        RegistrarRow *tile = makeTile(provider);
        gridBox_->layout()->addWidget(tile);
        tiles_.append({provider.id, tile});
      }
    }
  }
  gridBox_->setVisible(placeholders_ > 0 || !tiles_.isEmpty());
}

} // namespace vto
