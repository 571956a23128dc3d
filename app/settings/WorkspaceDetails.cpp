/*
 * Shows a workspace's record as a card of labelled tiles, some holding a plain figure and some a
 * value to copy. The constructor builds the tiles once and files them by label; after that, show()
 * only changes their contents, so it can be called again whenever the record changes. The
 * accessors by label report what a tile displays at the moment, not what the record holds. Because
 * labels double as keys, the text used to build a tile and the text used to find it must stay
 * identical.
 */
#include "settings/WorkspaceDetails.h"

#include "settings/WorkspaceTab.h"

#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/WorkspaceDetail.h"
#include "overlays/widgets/CopyText.h"
#include "overlays/widgets/TileGrid.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double workspaceDetailsPadding = 24;
constexpr int workspaceDetailsTilePadding = 16;
constexpr int workspaceDetailsTileSpacing = 4;
constexpr int workspaceDetailsValueHeight = 26;
constexpr double workspaceDetailsTileRadius = 10;

} // namespace

// One tile: its label, then the figure or the value to copy, then what it means.
class WorkspaceDetails::Tile final : public QWidget {
public:
  Tile(const QString &label, const QString &sub, bool copies, QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(workspaceDetailsTilePadding, workspaceDetailsTilePadding,
                               workspaceDetailsTilePadding, workspaceDetailsTilePadding);
    column->setSpacing(workspaceDetailsTileSpacing);
    column->addWidget(new TextBlock(label, vtoText(Tokens::Typography::caption, Palette::textMuted),
                                    false, Qt::AlignLeft | Qt::AlignVCenter));
    value_ =
        new TextBlock({},
                      {TypeSpec{20, workspaceDetailsValueHeight, QFont::DemiBold, 0, false, false},
                       Palette::textPrimary},
                      false, Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(value_);
    // copy_ stays null in a tile without a value to copy, and the methods below use that null to
    // tell the two kinds of tile apart.
    if (copies) {
      copy_ = new CopyText(QString(), Clock::system(), this);
      column->addWidget(copy_);
    }
    sub_ = new TextBlock(sub, vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                         Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(sub_);
    column->addStretch(1);
  }

  // A figure, or none to show the value to copy in its place.
  void show(const std::optional<QString> &value, const QString &copy) {
    // In a tile with a copy line exactly one of the two is visible: the figure when there is one,
    // the copy line when there is none. A tile without a copy line keeps its figure visible even
    // when empty and ignores `copy`. Declaring this show() also hides QWidget::show() for calls
    // made through a Tile.
    value_->setText(value.value_or(QString()));
    value_->setVisible(value.has_value() || copy_ == nullptr);
    if (copy_ != nullptr) {
      copy_->setText(copy);
      copy_->setVisible(!value.has_value());
    }
  }
  void setSub(const QString &sub) { sub_->setText(sub); }

  // isVisibleTo(this) asks whether the child itself was hidden within the tile. isVisible() would
  // also be false while the window is not on screen, and the tile would then report nothing.
  QString value() const { return value_->isVisibleTo(this) ? value_->text() : QString(); }
  QString copyText() const {
    return copy_ != nullptr && copy_->isVisibleTo(this) ? copy_->text() : QString();
  }
  QString sub() const { return sub_->text(); }
  QWidget *copyTarget() const {
    return copy_ != nullptr && copy_->isVisibleTo(this) ? copy_ : nullptr;
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the border sharp and
    // inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke fills the
    // first and last pixel.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, workspaceDetailsTileRadius, workspaceDetailsTileRadius);
    // Colours are resolved at each paint, so a repaint is enough to pick up a changed palette.
    painter.fillPath(shape, resolved(Palette::surfaceCard, this));
    painter.setPen(QPen(resolved(Palette::borderDefault, this), 1));
    painter.drawPath(shape);
  }

private:
  TextBlock *value_ = nullptr;
  CopyText *copy_ = nullptr;
  TextBlock *sub_ = nullptr;
};

WorkspaceDetails::WorkspaceDetails(QWidget *parent) : QWidget(parent) {
  auto *content = new QWidget;
  auto *grid = new TileGrid(2, 150, 16, true, content);
  const auto add = [&](const QString &label, const QString &sub, bool copies) {
    auto *tile = new Tile(label, sub, copies, content);
    tiles_.insert(label, tile);
    grid->addWidget(tile);
  };
  add(QStringLiteral("Workspace ID"), QStringLiteral("Quote it when you ask for help."), true);
  add(QStringLiteral("Address"), QStringLiteral("The web app\u2019s link to this workspace."),
      true);
  add(QStringLiteral("Plan"), QStringLiteral("Change it on the web app\u2019s billing page."),
      false);
  add(QStringLiteral("Time zone"), QStringLiteral("Sending hours and daily figures use it."),
      false);
  // Built without a subtitle because show() sets one that depends on the role.
  add(QStringLiteral("Your role"), QString(), false);
  add(QStringLiteral("Opportunity value"),
      QStringLiteral("What one opportunity is worth in the analytics."), false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new VtoCard(QStringLiteral("Details"), std::nullopt, false,
                                workspaceDetailsPadding, content));
  // Fills the tiles with their placeholders, so the card is complete before a record arrives.
  show(nullptr, nullptr);
}

WorkspaceDetails::~WorkspaceDetails() = default;

void WorkspaceDetails::show(const WorkspaceDetail *held, const WorkspaceSession *session) {
  const QString dash = QStringLiteral("-");
  const QString base = session != nullptr ? session->webBaseURL() : QString();
  // No figure means the copy line shows, so the ID can be copied only when the record has one.
  // With no record, or a record without an ID, the tile shows a dash and nothing to copy.
  tiles_.value(QStringLiteral("Workspace ID"))
      ->show(held != nullptr && held->publicId ? std::nullopt : std::optional(dash),
             held != nullptr ? held->publicId.value_or(QString()) : QString());
  tiles_.value(QStringLiteral("Address"))
      ->show(std::nullopt, address(base, held != nullptr ? held->slug : QString()));
  // A missing plan counts as "free", so the tile reads "Free" both without a record and for a
  // record that names no plan.
  tiles_.value(QStringLiteral("Plan"))
      ->show(capitalized(held != nullptr ? held->plan.value_or(QStringLiteral("free"))
                                         : QStringLiteral("free")),
             {});
  tiles_.value(QStringLiteral("Time zone"))->show(held != nullptr ? held->timeZone : dash, {});
  Tile *role = tiles_.value(QStringLiteral("Your role"));
  role->show(held != nullptr ? held->role.title() : dash, {});
  role->setSub(
      WorkspaceTab::roleSummary(held != nullptr ? std::optional(held->role) : std::nullopt));
  // A record without a value shows as zero money, while no record at all leaves the figure blank.
  tiles_.value(QStringLiteral("Opportunity value"))
      ->show(held != nullptr
                 ? std::optional(Format::money(double(held->opportunityValue.value_or(0))))
                 : std::optional(QString()),
             {});
}

QString WorkspaceDetails::value(const QString &label) const {
  // An unknown label finds a null tile, and the answer is then empty. The other accessors do the
  // same.
  const Tile *tile = tiles_.value(label);
  return tile != nullptr ? tile->value() : QString();
}

QString WorkspaceDetails::copyText(const QString &label) const {
  const Tile *tile = tiles_.value(label);
  return tile != nullptr ? tile->copyText() : QString();
}

QString WorkspaceDetails::sub(const QString &label) const {
  const Tile *tile = tiles_.value(label);
  return tile != nullptr ? tile->sub() : QString();
}

QWidget *WorkspaceDetails::copyTarget(const QString &label) const {
  const Tile *tile = tiles_.value(label);
  return tile != nullptr ? tile->copyTarget() : nullptr;
}

QString WorkspaceDetails::address(const QString &webBase, const QString &slug) {
  // The slug is one path segment, whatever it holds.
  return webBase + QStringLiteral("/w/") + QString::fromLatin1(QUrl::toPercentEncoding(slug));
}

// Lower-cases everything first, then raises the first character after each run of white space:
// "PRO plan" becomes "Pro Plan". Only white space starts a word, so "pay-as-you-go" becomes
// "Pay-as-you-go", and a leading digit uses up the start, so "2nd" stays as it is.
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
