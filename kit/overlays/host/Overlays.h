#pragma once

#include "design/controls/ControlHooks.h"
#include "overlays/host/MenuPlacement.h"
#include "overlays/host/VtoMenuItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QWidget;

namespace vto {

enum class ButtonVariant;

// A replacement title and description for the modal on screen (multi-step panels). An absent
// description hides the modal's own.
struct ModalHeading {
  QString title;
  std::optional<QString> description;

  friend bool operator==(const ModalHeading &, const ModalHeading &) = default;
};

// One modal panel as presented: a fresh identity, its title and description, its preferred
// outer width (narrowed to fit the window), and the widgets of its body and button row, built
// once. Copies share the widgets; the panel that shows the modal takes them over, and the
// ones no panel took go with the last copy.
struct VtoModal {
  class Widgets;

  QUuid id;
  QString title;
  std::optional<QString> description;
  double width = 520;
  std::shared_ptr<Widgets> widgets;

  QWidget *content() const;
  QWidget *footer() const;
  // The button Return presses anywhere in the panel, when there is one.
  QAbstractButton *defaultButton() const;

  // An arriving panel hands the keyboard to its first field, unless its content was marked,
  // while it was built, as a form whose fields take no automatic focus: then the panel keeps
  // the keyboard itself.
  static void leaveFieldsUnfocused(QWidget *content);
  static bool leavesFieldsUnfocused(const QWidget *content);
};

class VtoModal::Widgets {
public:
  Widgets(QWidget *content, QWidget *footer, QAbstractButton *defaultButton);
  ~Widgets();
  Widgets(const Widgets &) = delete;
  Widgets &operator=(const Widgets &) = delete;

  QPointer<QWidget> content;
  QPointer<QWidget> footer;
  QPointer<QAbstractButton> defaultButton;
};

// The one app-wide model of what floats above the window's content: at most one tooltip, one
// open menu and one modal panel, a replacement heading for that modal, and the size of the
// area the overlay host covers. Screens call its operations; the host draws what it holds.
// It decides the rules between its slots and runs awaited confirmations; it decides nothing
// about placement, looks or motion. Main thread only.
//
// Confirmations resume their caller exactly once, from the event loop: true from the confirm
// button or Return, false from every other ending (cancel, backdrop, Escape, close button,
// `dismiss()`, a `present` or another `confirm` over it, `closeAll()`, the model's end).
// There is one modal slot, but a confirmation asked over a form does not lose the form: the
// form is kept, its widgets alive, and comes back as it was when the confirmation ends,
// unless `dismiss()` or `present` meanwhile said it is done.
class Overlays final : public QObject {
  Q_OBJECT

public:
  struct Tooltip {
    QUuid id;
    QString text;
    // The explained element's frame in the overlay host's coordinates.
    QRectF anchor;
    TooltipPlacement placement = TooltipPlacement::top;
  };

  struct Menu {
    QUuid id;
    QList<VtoMenuItem> items;
    // The opener's frame in the overlay host's coordinates.
    QRectF anchor;
    MenuPlacement placement = MenuPlacement::bottom;
    double minWidth = 0;
    // Present: the panel carries a search field holding this text.
    std::optional<QString> search;
    // Told when the menu is closed through closeMenu(), after the slot is empty.
    std::function<void()> onClose;
    // Rebuilds the rows after an item that keeps the menu open has run.
    std::function<QList<VtoMenuItem>()> source;
    // The control that opened the menu, when one did: the menu closes when it is destroyed,
    // so no pick acts for a page that has gone. It then closes without telling onClose, which
    // belongs to the control that is going.
    QPointer<QObject> opener;
  };

  using WidgetBuilder = std::function<QWidget *()>;

  explicit Overlays(QObject *parent = nullptr);
  // A pending confirmation answers false.
  ~Overlays() override;

  const std::optional<Tooltip> &tooltip() const { return tooltip_; }
  const std::optional<Menu> &menu() const { return menu_; }
  const std::optional<VtoModal> &modal() const { return modal_; }
  const std::optional<ModalHeading> &heading() const { return heading_; }
  // The form a confirmation stands over, kept until the confirmation ends.
  std::optional<VtoModal> suspendedModal() const;
  // A confirmation on screen waits for its answer.
  bool awaitsAnswer() const { return pending_ != nullptr; }

  // Written by the overlay host whenever its size changes; equal sizes tell nobody.
  QSizeF windowSize() const { return windowSize_; }
  void setWindowSize(QSizeF size);

  // Shows a tooltip unless a menu is open, replacing any tooltip on screen.
  void showTooltip(const QString &text, const QRectF &anchor, TooltipPlacement placement);
  void hideTooltip();

  // Removes the tooltip, then shows the menu; an open menu is replaced without its onClose.
  // The menu closes through closeMenu() when `opener` is destroyed while it is open.
  void showMenu(QList<VtoMenuItem> items, const QRectF &anchor, MenuPlacement placement,
                double minWidth, std::optional<QString> search, std::function<void()> onClose,
                std::function<QList<VtoMenuItem>()> source = {}, QObject *opener = nullptr);
  // Removes the menu, then tells its onClose.
  void closeMenu();

  // Clears the heading, builds the content and footer at once and shows them in a new panel,
  // replacing the modal on screen for good.
  void present(const QString &title, const std::optional<QString> &description, double width,
               const WidgetBuilder &content, const WidgetBuilder &footer = {});
  // Removes the modal on screen, and the form a confirmation stands over with it.
  void dismiss();
  // Sets the heading of the modal on screen; the panel glides to it.
  void retitle(const QString &title, const std::optional<QString> &description);

  // Asks and waits: a 520-wide panel with the body text, a secondary cancel button and a
  // confirm button in `tone` that Return presses. True only when confirmed.
  QCoro::Task<bool> confirm(QString title, QString body, QString confirmLabel, QString cancelLabel,
                            ButtonVariant tone);

  // The modal layer's close action (backdrop, Escape, the close button): removes the modal on
  // screen; a confirmation answers false and the form under it comes back.
  void close();
  // Closes the modal through the close path and whatever it stands over with it, and closes
  // the menu and the tooltip: nothing of a signed-out workspace stays on screen.
  void closeAll();

signals:
  void tooltipChanged();
  void menuChanged();
  // Told just before the open menu closes because its opener is being destroyed: while this
  // and the menuChanged() that follows run, nothing may touch that control or move the
  // keyboard, as widgets around it may be half destroyed.
  void menuOpenerGone();
  void modalChanged();
  void headingChanged();
  void windowSizeChanged();

private:
  struct Confirmation;
  struct Suspended;

  void setModal(std::optional<VtoModal> modal);
  void setHeading(std::optional<ModalHeading> heading);
  // Answers `confirmation` once; its caller resumes from the event loop.
  static void settle(const std::shared_ptr<Confirmation> &confirmation, bool result);
  // Answers the pending confirmation and forgets its hook.
  void answerPending(bool result);
  // The user answered the confirmation on screen: it goes, and the form under it comes back.
  void answer(const std::shared_ptr<Confirmation> &confirmation, bool result);
  void endShownModal();

  std::optional<Tooltip> tooltip_;
  std::optional<Menu> menu_;
  // Closes the open menu when its opener is destroyed.
  QMetaObject::Connection openerGone_;
  std::optional<VtoModal> modal_;
  std::optional<ModalHeading> heading_;
  QSizeF windowSize_;
  std::unique_ptr<Suspended> suspended_;
  std::shared_ptr<Confirmation> pending_;
  // The dismissal hook of the pending confirmation: answers false. It holds the shared
  // state of the confirmation, never its caller's frame.
  std::function<void()> onModalDismiss_;
};

} // namespace vto
