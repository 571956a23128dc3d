#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxPage.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class AccountDetailSettings;
class AccountsStore;
class ActivityChart;
class AppModel;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoIconButton;
class VtoSegmented;
class WorkspaceSession;

// One mailbox's page, the content of the 880-wide modal titled with its address: a header
// with its status, provider and sender name and a copy button, an activity tab with the daily
// sends of the last 7, 30 or 90 days, a settings tab, and a footer of actions by tab. It keeps
// no copy of the mailbox: every look reads the store's detail copy or list row. Everything it
// changes goes through the store; its loads and waits end with it.
class AccountDetail final : public QWidget {
  Q_OBJECT

public:
  enum class Tab { activity, settings };

  // The editable settings of one mailbox, each text as typed.
  struct SettingsForm {
    QString displayName;
    QString signature;
    QString sendLimit;
    QString gap;
    QString trackingDomain;
    QStringList tags;

    SettingsForm() = default;
    explicit SettingsForm(const Mailbox &mailbox);

    // What to send: a field counts when its text differs from `filled` (the form as it was
    // filled) and its normal form differs from the stored value in `against`.
    MailboxPatch patch(const Mailbox &against, const SettingsForm &filled) const;
    bool differs(const Mailbox &from, const SettingsForm &filled) const;

    friend bool operator==(const SettingsForm &, const SettingsForm &) = default;
  };

  // Spaces and tabs off both ends; line breaks stay.
  static QString trimmed(const QString &text);
  // Why a typed tracking domain cannot be saved; none when it is empty or a host name.
  static std::optional<QString> trackingProblem(const QString &trackingDomain);

  // The example tracking host, the sample sender name and the sample sign-off the fields show.
  static const QString exampleTrackingHost;
  static const QString sampleSenderName;
  static const QString sampleSignOff;
  // The service's tracking host a custom domain points at with a CNAME.
  static QString trackingHost();

  // "Manage in Rampup" after the page is gone: the ramp-up page with the mailbox's roadmap.
  using RampupHook = std::function<void(const Mailbox &)>;

  AccountDetail(AccountsStore *store, AppModel *model, QString mailboxId, Tab tab = Tab::activity,
                RampupHook rampup = {}, QWidget *parent = nullptr);
  ~AccountDetail() override;

  // Presents the page of `mailboxId` in the app's modal, on its activity tab.
  static void open(AccountsStore *store, AppModel *model, const QString &mailboxId,
                   const QString &address, RampupHook rampup = {});

  const QString &mailboxId() const { return mailboxId_; }
  Tab tab() const { return tab_; }
  void setTab(Tab tab);
  qint64 range() const { return range_; }
  void setRange(qint64 days);
  const std::optional<APIError> &error() const { return error_; }
  const std::optional<QString> &historyError() const { return historyError_; }
  bool showsSkeleton() const { return showSkeleton_; }
  bool isCopied() const { return copied_; }
  const std::optional<SettingsForm> &form() const { return form_; }
  // The form as last filled from the store.
  const std::optional<SettingsForm> &filled() const { return filled_; }
  const std::optional<QString> &problem() const { return problem_; }
  bool isSaving() const { return saving_; }
  bool isChecking() const { return checking_; }
  bool isBusy() const { return busy_; }
  // The user may change this mailbox: the store's session's role is member or above.
  bool isMember() const;
  // The form differs from the shown mailbox.
  bool isDirty() const;

  // The form as the user edits it; the settings tab calls this on every edit.
  void edit(const std::function<void(SettingsForm &)> &change);

  // The page's operations.
  void load(bool force);
  void loadHistory();
  void copyAddress();
  void checkConnection();
  void reconnect();
  void pause();
  void resume();
  void remove();
  void openRampup();
  void save();
  void checkDNS();

  // Parts, for the tests and the settings tab.
  AccountsStore *store() const { return store_; }
  AppModel *model() const;
  QWidget *headerRow() const { return header_; }
  VtoIconButton *copyButton() const { return copy_; }
  VtoSegmented *tabControl() const { return tabs_; }
  QWidget *tabArea() const { return area_; }
  QWidget *footerRow() const { return footer_; }
  // Hands the footer row to the modal's button row, where it stays in view below the
  // scrolling body.
  QWidget *takeFooter();
  VtoSegmented *rangeControl() const { return rangeControl_; }
  ActivityChart *chart() const { return chart_; }
  AccountDetailSettings *settings() const { return settings_; }
  VtoButton *removeButton() const { return removeButton_; }
  VtoButton *cancelButton() const { return cancelButton_; }
  VtoButton *saveButton() const { return saveButton_; }
  VtoButton *checkButton() const { return checkButton_; }
  VtoButton *reconnectButton() const { return reconnectButton_; }
  VtoButton *pauseButton() const { return pauseButton_; }
  VtoButton *resumeButton() const { return resumeButton_; }

  // How long before the skeleton may show, and how long "Copied" stays.
  static constexpr int skeletonDelayMs = 400;
  static constexpr int copiedMs = 1600;

signals:
  void changed();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void setupTabs();
  void setupFooter();
  void connectStore();

  std::optional<Mailbox> shown() const;
  void refresh();
  void refreshHeader(const std::optional<Mailbox> &mailbox);
  void refreshArea(const std::optional<Mailbox> &mailbox);
  void refreshActivity(const Mailbox &mailbox);
  void refreshFooter(const std::optional<Mailbox> &mailbox);
  void refreshDefaultButton();
  // The settings tab in its scroll region, made once the form is filled.
  QWidget *settingsScroll(bool create = false);
  QWidget *pageSkeleton();
  QWidget *activityContent();
  void fillForm();
  void startAppearance();
  // Runs `work` as an action of the page that outlives it; `done` runs only while it stays.
  void act(std::function<QCoro::Task<>(AccountsStore *, CancelToken)> work,
           std::function<void(AccountDetail *)> done = {});

  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  QString mailboxId_;
  RampupHook rampup_;
  Tab tab_;
  qint64 range_ = 30;
  std::optional<APIError> error_;
  std::optional<QString> historyError_;
  bool showSkeleton_ = false;
  bool copied_ = false;
  std::optional<SettingsForm> form_;
  std::optional<SettingsForm> filled_;
  std::optional<QString> problem_;
  bool saving_ = false;
  bool checking_ = false;
  bool busy_ = false;
  bool started_ = false;

  TaskHandle skeletonDelay_;
  TaskHandle loading_;
  TaskHandle historyLoad_;
  TaskHandle copiedReset_;

  QWidget *header_ = nullptr;
  QWidget *headerLead_ = nullptr;
  QString headerKey_;
  VtoIconButton *copy_ = nullptr;
  VtoSegmented *tabs_ = nullptr;
  QWidget *area_ = nullptr;
  QWidget *areaContent_ = nullptr;
  QString areaKey_;
  QWidget *activity_ = nullptr;
  VtoBanner *failedBanner_ = nullptr;
  VtoSegmented *rangeControl_ = nullptr;
  QWidget *historySlot_ = nullptr;
  QString historyKey_;
  ActivityChart *chart_ = nullptr;
  TextBlock *caption_ = nullptr;
  AccountDetailSettings *settings_ = nullptr;
  QWidget *settingsScroll_ = nullptr;
  // Owned by the modal's button row once taken: it may go before the page does.
  QPointer<QWidget> footer_;
  QWidget *footerSkeleton_ = nullptr;
  VtoButton *removeButton_ = nullptr;
  VtoButton *cancelButton_ = nullptr;
  VtoButton *saveButton_ = nullptr;
  VtoButton *checkButton_ = nullptr;
  VtoButton *reconnectButton_ = nullptr;
  VtoButton *pauseButton_ = nullptr;
  VtoButton *resumeButton_ = nullptr;
};

} // namespace vto
