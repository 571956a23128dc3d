#pragma once

#include "design/foundation/Tokens.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class TextBlock;
class Underlay;

// The standard content card: an optional title and description over any content, on the card
// surface (radius 16, card fill, subtle border, small shadow). A card fills the width it is
// offered. A flush card lets its content run to the card's edges while the header keeps its
// inset. A redacted card draws its title and description as placeholder bars; its content
// redacts itself.
class VtoCard final : public QWidget {
  Q_OBJECT

public:
  VtoCard(std::optional<QString> title, std::optional<QString> description, bool flush,
          double padding, QWidget *content, QWidget *parent = nullptr);

  QWidget *content() const { return content_; }
  void setTitle(std::optional<QString> title);
  void setDescription(std::optional<QString> description);
  bool isRedacted() const { return redacted_; }
  void setRedacted(bool redacted);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void relayout();

  std::optional<QString> title_;
  std::optional<QString> description_;
  bool flush_;
  double padding_;
  QWidget *header_;
  TextBlock *titleText_;
  TextBlock *descriptionText_;
  QWidget *content_;
  QVBoxLayout *layout_;
  QPointer<Underlay> shadow_;
  bool redacted_ = false;
};

} // namespace vto
