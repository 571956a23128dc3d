/*
 * Builds the large block for the featured release: a header, then one row per change. Whether the
 * release has art decides the header, either the picture with a label line and optional summary or
 * the drawn banner.
 */
#include "notify/whatsnew/Feature.h"

#include "notify/whatsnew/ArtBanner.h"
#include "notify/whatsnew/Banner.h"
#include "notify/whatsnew/ChangeRow.h"
#include "notify/whatsnew/ReleaseLead.h"
#include "notify/whatsnew/WhatsNewLook.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QVBoxLayout>

namespace vto {

Feature::Feature(const Changelog::Release &release, bool upcoming, QWidget *parent)
    : QWidget(parent), release_(release), upcoming_(upcoming) {
  auto *column = WhatsNewLook::column(this, 16);
  // The two headers carry different texts: the banner shows the title but no summary, the art
  // branch the summary but no title.
  if (const auto art = release.artImage()) {
    column->addWidget(new ArtBanner(*art, this));
    column->addWidget(new ReleaseLead(release, upcoming, false, this));
    if (release.summary) {
      TypeSpec summary{17, 17 * 1.21 + 4, QFont::Normal, 0, false, false};
      column->addWidget(new TextBlock(*release.summary, vtoText(summary, Palette::textPrimary),
                                      true, Qt::AlignLeft | Qt::AlignTop, this));
    }
  } else {
    column->addWidget(new Banner(release, upcoming, this));
  }
  auto *items = new QVBoxLayout;
  items->setSpacing(14);
  for (const Changelog::Item &item : release.items) {
    items->addWidget(new ChangeRow(item, 40, this));
  }
  // Added even when the release has no changes; the layout is then empty.
  column->addLayout(items);
}

} // namespace vto
