#pragma once

#include "design/foundation/VtoType.h"

#include <QLabel>

namespace vto {

// Plain text the user can select and copy, in one text style and a themed colour that follows
// the scheme shown; on one line, or wrapped onto as many lines as it needs. Never read as
// markup.
class SelectableText final : public QLabel {
  Q_OBJECT

public:
  SelectableText(const QString &text, const TypeSpec &type, ThemedColor color, bool wraps,
                 QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  ThemedColor color_;
  int applied_ = -1;
};

} // namespace vto
