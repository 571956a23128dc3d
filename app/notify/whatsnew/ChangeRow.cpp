/*
 * Lays out one change as a tinted icon tile beside a title, a kind word and wrapping text. The
 * item's kind picks a single tone that colours both the tile and the kind word, so the two agree.
 * The tile paints itself and looks up the colour scheme each time, while the texts are TextBlocks
 * placed by layouts.
 */
#include "notify/whatsnew/ChangeRow.h"

#include "notify/whatsnew/WhatsNewLook.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

// The switch has no default, so a compiler can warn when a new kind is not handled. The last
// return covers a value outside the enumeration.
ThemedColor whatsNewTone(Changelog::Item::Kind kind) {
  switch (kind) {
  case Changelog::Item::Kind::new_:
    return Palette::action;
  case Changelog::Item::Kind::improved:
    return Palette::success;
  case Changelog::Item::Kind::fixed:
    return Palette::textSecondary;
  }
  return Palette::textSecondary;
}

// The rounded tile of an item's kind with its icon.
class WhatsNewTile final : public QWidget {
public:
  WhatsNewTile(ThemedColor tone, QString icon, double size, QWidget *parent)
      : QWidget(parent), tone_(tone), icon_(std::move(icon)), size_(size) {
    setFixedSize(int(std::lround(size)), int(std::lround(size)));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = tone_.resolved(schemeFor(this));
    // One tone serves three strengths: 12 percent for the fill, 30 for the edge and full for the
    // icon.
    QColor fill = tone;
    fill.setAlphaF(0.12);
    QColor edge = tone;
    edge.setAlphaF(0.30);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // Corner and icon scale with the tile: a size of 40 gives a radius of 10 and an icon of 18, a
    // size of 32 gives 8 and 14.4.
    painter.drawRoundedRect(box, size_ * 0.25, size_ * 0.25);
    Icon(icon_, size_ * 0.45, 1.75).paint(painter, rect(), tone);
  }

private:
  ThemedColor tone_;
  QString icon_;
  double size_;
};

} // namespace

ChangeRow::ChangeRow(const Changelog::Item &item, double size, QWidget *parent)
    : QWidget(parent), item_(item), size_(size) {
  const ThemedColor tone = whatsNewTone(item.kind);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto *tile = new WhatsNewTile(tone, iconName(), size, this);
  // Held at the top so the tile stays beside the title when the text runs to several lines.
  row->addWidget(tile, 0, Qt::AlignTop);

  auto *words = new QWidget(this);
  auto *column = WhatsNewLook::column(words, 2);
  auto *line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(new TextBlock(item.title,
                                vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                false, Qt::AlignLeft | Qt::AlignVCenter, words));
  line->addWidget(new TextBlock(Changelog::Item::label(item.kind),
                                vtoText(Tokens::Typography::caption, tone), false,
                                Qt::AlignLeft | Qt::AlignVCenter, words));
  // Takes the spare width, so the kind word stays right after the title.
  line->addStretch();
  column->addLayout(line);
  column->addWidget(new TextBlock(item.text,
                                  vtoText(Tokens::Typography::body, Palette::textSecondary), true,
                                  Qt::AlignLeft | Qt::AlignTop, words));
  // The words take all the width the tile leaves, and the text wraps within it.
  row->addWidget(words, 1);
}

QString ChangeRow::iconName() const {
  return item_.icon.value_or(QString(Icons::sparkles));
}

} // namespace vto
