#pragma once

#include "notify/Changelog.h"

#include "design/controls/VtoButton.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QVBoxLayout;

namespace vto {

class AppModel;
class ModalScroll;

// The What's New window's content. After an update it shows the release the user now runs
// with "See all updates" and "Continue"; otherwise, and after "See all updates", the whole
// history: the featured release, then every earlier one under "Earlier updates".
class WhatsNewView final : public QWidget {
  Q_OBJECT

public:
  // The shipped notes in this build's flavour.
  WhatsNewView(bool afterUpdate, AppModel *model, QWidget *parent = nullptr);
  WhatsNewView(bool afterUpdate, AppModel *model, Changelog notes, bool testFlavour,
               QWidget *parent = nullptr);
  ~WhatsNewView() override;

  // Opens the window through the model's overlays, replacing any modal on screen: after an
  // update "You're on version …", else "What's new" with its description.
  static void present(AppModel *model, bool afterUpdate);
  static void present(AppModel *model, bool afterUpdate, Changelog notes, bool testFlavour,
                      const QString &version);

  bool isAfterUpdate() const { return afterUpdate_; }
  // The full history shows.
  bool showsAll() const { return all_; }
  // Switches to the full history, as "See all updates" does; nothing switches back.
  void showAll();

  // Present in the after-update card only.
  VtoButton *continueButton() const { return continue_; }
  VtoButton *seeAllButton() const { return seeAll_; }

private:
  void build();
  QWidget *buildCard();
  QWidget *buildHistory();

  bool afterUpdate_;
  QPointer<AppModel> model_;
  Changelog notes_;
  bool testFlavour_;
  bool all_ = false;
  QVBoxLayout *column_ = nullptr;
  ModalScroll *scroll_ = nullptr;
  QWidget *buttons_ = nullptr;
  QPointer<VtoButton> continue_;
  QPointer<VtoButton> seeAll_;
  QGraphicsOpacityEffect *fade_ = nullptr;
  QVariantAnimation *fadeIn_ = nullptr;
};

} // namespace vto
