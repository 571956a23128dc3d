/*
 * Shows a past release as a two-column row, with version and date on the left and its title and
 * changes on the right. Rows are stacked by the history without spacing, so each one after the
 * first brings its own top gap and paints its own dividing line inside it.
 */
#include "notify/whatsnew/Earlier.h"

#include "notify/whatsnew/ChangeRow.h"
#include "notify/whatsnew/WhatsNewLook.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int whatsNewEarlierColumn = 96;
constexpr int whatsNewEarlierGap = 20;

} // namespace

Earlier::Earlier(const Changelog::Release &release, bool first, QWidget *parent)
    : QWidget(parent), release_(release), first_(first) {
  auto *row = new QHBoxLayout(this);
  // The top margin keeps the content clear of the line that paintEvent() draws at the very top.
  row->setContentsMargins(0, first ? 0 : whatsNewEarlierGap, 0, 0);
  row->setSpacing(16);

  auto *left = new QWidget(this);
  // A fixed width makes the right-hand columns of all rows start at the same place.
  left->setFixedWidth(whatsNewEarlierColumn);
  auto *leftColumn = WhatsNewLook::column(left, 2);
  leftColumn->addWidget(new TextBlock(release.version,
                                      vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                      false, Qt::AlignLeft | Qt::AlignTop, left));
  if (const auto date = release.dateLabel()) {
    leftColumn->addWidget(new TextBlock(*date,
                                        vtoText(Tokens::Typography::small, Palette::textMuted),
                                        false, Qt::AlignLeft | Qt::AlignTop, left));
  }
  leftColumn->addStretch();
  row->addWidget(left, 0, Qt::AlignTop);

  auto *right = new QWidget(this);
  auto *rightColumn = WhatsNewLook::column(right, 12);
  // A release of one change named like the release says it once.
  const bool titleRepeats =
      release.items.size() == 1 && release.items.first().title == release.title;
  // A release "Dark mode" whose one change is also "Dark mode" leaves the title to the ChangeRow.
  // With two changes, or a different name, the heading stays.
  if (!titleRepeats) {
    rightColumn->addWidget(new TextBlock(release.title,
                                         vtoText(Tokens::Typography::heading, Palette::textPrimary),
                                         true, Qt::AlignLeft | Qt::AlignTop, right));
  }
  for (const Changelog::Item &item : release.items) {
    // Smaller tiles than the 40 used for the featured release.
    rightColumn->addWidget(new ChangeRow(item, 32, right));
  }
  row->addWidget(right, 1);
}

void Earlier::paintEvent(QPaintEvent *) {
  // Nothing to divide from above the first row, which has no top gap either.
  if (first_) {
    return;
  }
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width(), 1), Palette::borderDefault.resolved(schemeFor(this)));
}

} // namespace vto
