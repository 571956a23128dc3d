#pragma once

#include "api/TaskHandle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/PreviewResponse.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vto {

class AppModel;
class CampaignStore;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoIconButton;
class VtoSelect;

// The sequence as the service renders it for one of the campaign's leads (or a sample lead),
// one e-mail at a time: sender, recipient, subject, body and warnings. It pages with its arrow
// buttons and the Left and Right keys, tells the tab each e-mail it moves to, and opens the test
// e-mail modal in its place. Drafts not yet saved go along with each rendering.
class EmailPreviewModal final : public QWidget {
  Q_OBJECT

public:
  EmailPreviewModal(std::shared_ptr<CampaignStore> store, AppModel *model, Campaign campaign,
                    QList<CampaignLead> leadOptions, std::function<void(int)> onStep, int index,
                    QWidget *parent = nullptr);
  ~EmailPreviewModal() override;

  // Presents the modal, titled for the e-mail at `index`.
  static void present(std::shared_ptr<CampaignStore> store, AppModel *model, Campaign campaign,
                      QList<CampaignLead> leadOptions, std::function<void(int)> onStep, int index);
  static QString title(int index, qsizetype count);

  int index() const { return index_; }
  const std::optional<QString> &leadId() const { return leadId_; }
  void setLeadId(const QString &id);
  std::optional<CampaignLead> chosenLead() const;
  std::optional<PreviewResponse::Variant> shownVariant() const;
  const std::optional<PreviewResponse> &preview() const { return preview_; }
  const std::optional<QString> &error() const { return error_; }

  void go(int position);
  void openTest();
  void load();

  VtoIconButton *previousButton() const { return previous_; }
  VtoIconButton *nextButton() const { return next_; }
  VtoButton *testButton() const { return test_; }
  VtoButton *doneButton() const { return done_; }
  // Left and Right page while the modal shows; each press acts once.
  bool handleKey(const QKeyEvent *key);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void setupHeader();
  void setupCard();
  void setupFooter();
  void render();
  void renderCard();
  void fitBody();
  bool showsItself() const;

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  Campaign campaign_;
  QList<CampaignLead> leadOptions_;
  std::function<void(int)> onStep_;
  int index_;
  std::optional<QString> leadId_;
  std::optional<PreviewResponse> preview_;
  std::optional<QString> error_;
  TaskHandle loading_;
  QObject *keys_ = nullptr;

  VtoSelect *leadSelect_ = nullptr;
  VtoIconButton *previous_ = nullptr;
  VtoIconButton *next_ = nullptr;
  VtoBanner *banner_ = nullptr;
  QWidget *card_ = nullptr;
  QWidget *avatar_ = nullptr;
  TextBlock *senderName_ = nullptr;
  TextBlock *recipient_ = nullptr;
  QWidget *skeletons_ = nullptr;
  TextBlock *subject_ = nullptr;
  QScrollArea *bodyScroll_ = nullptr;
  QLabel *body_ = nullptr;
  QVBoxLayout *warnings_ = nullptr;
  VtoButton *test_ = nullptr;
  VtoButton *done_ = nullptr;
};

} // namespace vto
