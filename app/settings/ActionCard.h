#pragma once

#include <QWidget>

#include <optional>

namespace vto {

class TextBlock;
class VtoCard;

// A settings card with its actions in the top-right corner: a titled card over `content`, and
// the actions in a row drawn over the card's corner, 20 in from its edges. Without actions it
// is the card alone.
class ActionCard final : public QWidget {
  Q_OBJECT

public:
  // The card takes `actions` (may be null) and `content` over.
  ActionCard(const QString &title, std::optional<QString> description, QWidget *actions,
             QWidget *content, QWidget *parent = nullptr);

  VtoCard *card() const { return card_; }
  QWidget *actions() const { return actions_; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void placeActions();

  VtoCard *card_;
  QWidget *actions_;
};

// A note under a settings card, taken verbatim: small type in the muted colour, wrapped.
TextBlock *mutedSmallText(const QString &text);

// A name in typographic double quotes, as titles, questions and toasts show it.
QString quoted(const QString &name);

} // namespace vto
