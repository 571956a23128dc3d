#pragma once

#include "api/APIError.h"
#include "api/BadgeTone.h"
#include "api/TaskHandle.h"
#include "models/mailboxes/MailboxConnectionIn.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;

namespace vto {

class AccountsStore;
class AppModel;
class CopyText;
class FlowHead;
class GoogleInboxList;
class GoogleResultList;
class LoadingRing;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoErrorState;
class VtoField;
class VtoTextField;

// The google way of the add-account modal: every inbox of a Google Workspace domain at once,
// through domain-wide delegation. The member types the domain admin's address; while the
// service is not yet authorised for the domain, the flow shows the client ID and scopes to
// paste into Google Admin and asks again every 4 s, 225 times at most; then the member picks
// inboxes, connects them, sees one result per inbox and retries the failed ones.
//
// Its state is the view's own and starts afresh each time it shows. The status load and the
// poll end with the view, with Back, Cancel and the store's session; the directory and
// connect requests run as the store's work, and once the view has gone they touch nothing of
// it (a connect still toasts and reloads the list through the store).
class GoogleWorkspaceFlow final : public QWidget {
  Q_OBJECT

public:
  // Which view shows under the head, in the order they are tested.
  enum class State { error, notSetUp, results, pick, admin };

  struct ResultLook {
    QString label;
    BadgeTone tone;
    // "connected" and "exists": the check icon in the success colour, else the alert in the
    // danger colour.
    bool ok;
  };

  // The host of the Google Admin console, named in the field's help and the "need_admin" text.
  static const QString adminConsoleHost;
  // The placeholder of the admin address.
  static const QString exampleAdmin;
  // One poll cycle and the most cycles of one poll.
  static constexpr int pollSeconds = 4;
  static constexpr int pollLimitSeconds = 900;

  GoogleWorkspaceFlow(AccountsStore *store, AppModel *model, std::function<void()> back,
                      QWidget *parent = nullptr);
  ~GoogleWorkspaceFlow() override;

  // The trimmed text has an "@" and its last non-empty "@" piece has a ".".
  static bool adminLooksValid(const QString &admin);
  // The directory's addresses that are not already connected, in answer order.
  static QList<QString> newAddresses(const GoogleDirectory &directory);
  // The results that are neither "connected" nor "exists", in answer order.
  static QList<GoogleConnectResult> failedResults(const GoogleConnectOutcome &outcome);
  static ResultLook resultLabel(const QString &status);

  State state() const;
  const std::optional<GoogleWorkspaceStatus> &status() const { return status_; }
  const std::optional<APIError> &statusError() const { return statusError_; }
  const QString &admin() const { return admin_; }
  bool looking() const { return looking_; }
  bool waiting() const { return waiting_; }
  int waitedSeconds() const { return waitedSeconds_; }
  const std::optional<QString> &problem() const { return problem_; }
  const std::optional<GoogleDirectory> &directory() const { return directory_; }
  // `directory`'s new addresses, kept with it.
  const QList<QString> &newOnes() const { return newOnes_; }
  const QSet<QString> &picked() const { return picked_; }
  bool connecting() const { return connecting_; }
  const std::optional<GoogleConnectOutcome> &outcome() const { return outcome_; }
  bool isPolling() const { return pollTask_.isRunning(); }

  void loadStatus();
  void findInboxes();
  void apply(const GoogleDirectory &answer);
  void showDirectory(const GoogleDirectory &answer);
  void startPolling();
  void stopPolling();
  void togglePickAll();
  void setPicked(const QString &address, bool on);
  void backToAdmin();
  void connectPicked();
  void retryFailed();
  void connect(const QList<QString> &addresses);

  FlowHead *head() const { return head_; }
  VtoErrorState *errorState() const { return errorState_; }
  VtoBanner *notSetUpBanner() const { return notSetUpBanner_; }
  VtoButton *closeButton() const { return close_; }
  VtoBanner *problemBanner() const { return banner_; }
  VtoTextField *adminField() const { return adminField_; }
  VtoField *adminBox() const { return adminBox_; }
  VtoButton *findButton() const { return find_; }
  VtoButton *cancelButton() const { return cancel_; }
  QWidget *waitingBox() const { return waitingBox_; }
  TextBlock *checkedLine() const { return checked_; }
  CopyText *clientIdText() const { return clientId_; }
  CopyText *scopeText() const { return scope_; }
  QWidget *adminUrlText() const { return adminUrl_; }
  TextBlock *summaryLine() const { return summary_; }
  VtoButton *pickAllButton() const { return pickAll_; }
  GoogleInboxList *inboxList() const { return inboxList_; }
  VtoButton *otherAdminButton() const { return otherAdmin_; }
  VtoButton *pickCancelButton() const { return pickCancel_; }
  VtoButton *connectButton() const { return connectButton_; }
  GoogleResultList *resultList() const { return resultList_; }
  VtoButton *retryButton() const { return retry_; }
  VtoButton *doneButton() const { return done_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupAdmin(QWidget *panel);
  void setupWaiting();
  void setupPick(QWidget *panel);
  void setupResults(QWidget *panel);
  QCoro::Task<> poll(CancelToken cancel);
  void setProblem(std::optional<QString> problem);
  void showState();
  void showStatusRows();
  // The modal's heading, while this flow is what the modal shows.
  void retitle(const QString &description);
  void claimDefault(QAbstractButton *button);
  bool onScreen() const;
  // The modal stands behind a confirmation and comes back after it.
  bool suspended() const;
  void dismiss();

  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  std::function<void()> back_;

  std::optional<GoogleWorkspaceStatus> status_;
  std::optional<APIError> statusError_;
  QString admin_;
  bool looking_ = false;
  bool waiting_ = false;
  int waitedSeconds_ = 0;
  std::optional<QString> problem_;
  std::optional<GoogleDirectory> directory_;
  QList<QString> newOnes_;
  QSet<QString> picked_;
  bool connecting_ = false;
  std::optional<GoogleConnectOutcome> outcome_;
  bool seenOnScreen_ = false;
  // The modal has closed: late answers leave this view alone.
  bool closed_ = false;
  TaskHandle statusTask_;
  TaskHandle pollTask_;

  FlowHead *head_;
  QWidget *errorPanel_;
  VtoErrorState *errorState_ = nullptr;
  QWidget *notSetUpPanel_;
  VtoBanner *notSetUpBanner_;
  VtoButton *close_;
  VtoBanner *banner_;
  QWidget *adminPanel_;
  VtoField *adminBox_;
  VtoTextField *adminField_;
  VtoButton *find_;
  VtoButton *cancel_;
  QWidget *waitingBox_;
  QWidget *statusRows_;
  TextBlock *checked_;
  CopyText *clientId_;
  CopyText *scope_;
  QWidget *adminUrl_;
  QWidget *pickPanel_;
  TextBlock *summary_;
  VtoButton *pickAll_;
  GoogleInboxList *inboxList_;
  VtoButton *otherAdmin_;
  VtoButton *pickCancel_;
  VtoButton *connectButton_;
  QWidget *resultsPanel_;
  GoogleResultList *resultList_;
  VtoButton *retry_;
  VtoButton *done_;
};

} // namespace vto
