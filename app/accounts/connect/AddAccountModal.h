#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/mailboxes/AccountWords.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AccountsStore;
class AppModel;
struct Mailbox;
class StepSwap;

// One choice of the add-account chooser: the provider's mark, its title with an optional
// badge, a line of text and a chevron, the whole card one button that lights up under the
// pointer.
class WayCard final : public QAbstractButton {
  Q_OBJECT

public:
  WayCard(const QString &title, const QString &text, std::optional<QString> tag,
          AccountWords::Brand mark, QWidget *parent = nullptr);

  bool isHovered() const { return hover_; }
  // How far the look has gone toward hovered, 0 to 1.
  double hoverAmount() const { return look_.value(); }

protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void setHover(bool hover);

  bool hover_ = false;
  AnimatedValue look_;
};

// The row over each add flow: Back, then the flow's line.
class FlowHead final : public QWidget {
  Q_OBJECT

public:
  FlowHead(const QString &text, std::function<void()> back, QWidget *parent = nullptr);
  QAbstractButton *backButton() const { return back_; }

private:
  QAbstractButton *back_;
};

// The add-account modal's content: the chooser of where the inbox lives, then the chosen way's
// flow in the same modal, stepping forward and back. Each time a flow shows it starts afresh.
class AddAccountModal final : public QWidget {
  Q_OBJECT

public:
  enum class Way { google, microsoft, smtp };
  static QString rawValue(Way way);
  static std::optional<Way> wayFrom(const QString &raw);
  static const QList<Way> &allWays();
  // The modal's title while the way's flow shows.
  static QString heading(Way way);

  // What "Manage in Rampup" does on the page of an account added here (see `AccountDetail`).
  using RampupHook = std::function<void(const Mailbox &)>;

  AddAccountModal(AccountsStore *store, AppModel *model, std::optional<Way> way,
                  RampupHook rampup = {}, QWidget *parent = nullptr);

  // Opens the modal for a member of the store's workspace, on the chooser unless `way` is
  // given; anyone else, or a store whose session has gone, gets "Only members can add
  // accounts.".
  static AddAccountModal *present(AccountsStore *store, AppModel *model,
                                  std::optional<Way> way = std::nullopt, RampupHook rampup = {});

  std::optional<Way> way() const { return way_; }
  void choose(Way way);
  void goBack();

  StepSwap *steps() const { return steps_; }
  // The chooser's card of `way`, while the chooser shows.
  WayCard *card(Way way) const;
  // The flow on screen, none on the chooser.
  QWidget *flow() const;

private:
  QWidget *chooser();
  QWidget *flowFor(Way way);

  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  std::optional<Way> way_;
  RampupHook rampup_;
  StepSwap *steps_;
  QList<std::pair<Way, WayCard *>> cards_;
};

} // namespace vto
