#pragma once

#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"

#include <QString>

class QBoxLayout;
class QScrollArea;
class QWidget;

namespace vto {

// How the tabs of a roadmap detail are laid out: each is a scroll area over its content, built
// of lines of text and heading rows.
namespace DetailTabLayout {

// A vertical scroll area without a frame or background of its own holding `content`.
void scrollOver(QScrollArea *area, QWidget *content);
// A line of text in a style and colour.
QWidget *text(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps = false);
// A heading on the left and `trailing` on the right of one row.
QWidget *heading(const QString &title, QWidget *trailing);

} // namespace DetailTabLayout

} // namespace vto
