/*
 * Stacks an icon disc, a title, a text and an optional action once, in the constructor, in the
 * order they stand from top to bottom. The title and text blocks are not kept, so other wording
 * needs a new widget.
 */
#include "design/controls/VtoEmptyState.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"

namespace vto {

namespace {
constexpr int actionGap = int(Tokens::Space::s2);
} // namespace

VtoEmptyState::VtoEmptyState(const QString &icon, const QString &title, const QString &text,
                             QWidget *action, QWidget *parent)
    : StatePanel(parent), action_(action) {
  addIconDisc(icon, Palette::brand, Palette::brandSoft);
  addFull(new TextBlock(title, vtoText(Tokens::Typography::heading, Palette::textPrimary), true,
                        Qt::AlignHCenter));
  addFull(new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted), true,
                        Qt::AlignHCenter));
  // Without an action no row is added, so no gap is left under the text.
  if (action_ != nullptr) {
    addCentred(action_, actionGap);
  }
}

} // namespace vto
