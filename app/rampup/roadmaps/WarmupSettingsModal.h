#pragma once

#include "models/mailboxes/Mailbox.h"
#include "models/rampup/RampupItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace vto {

class AppModel;
class NumberBox;
class RampupStore;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoField;
class VtoTextField;
class VtoToggle;

// The content of the "Warm-up settings" modal of one mailbox: warm-up on or off, the daily
// limit, a daily increase and the reply rate, whether a sending mailbox sends campaigns, and
// under "Advanced" the filter tag, the open, important and spam-save rates and three switches.
// Save sends only what changed: the settings (all of them) through the ramp-up store, then the
// mailbox's ready mode; a failure stays in the modal with the reason above the form. The
// mailbox's account record is looked up in the accounts page's list at each use.
class WarmupSettingsModal final : public QWidget {
  Q_OBJECT

public:
  // What the user edits: the numbers as typed, the switches as set.
  struct Form {
    static constexpr qint64 maxDailyLimit = 500;
    static constexpr qint64 maxIncrease = 50;
    static constexpr qint64 maxRate = 100;
    // The filter tag keeps at most this many characters as typed and saves at most the other.
    static constexpr qsizetype tagKept = 60;
    static constexpr qsizetype tagAllowed = 40;

    // Filled from the settings and the mailbox's account record, when found.
    Form(const WarmupSettings &settings, const std::optional<Mailbox> &mailbox);

    bool enabled = false;
    QString dailyLimit;
    bool increase = false;
    // Kept while the increase is off, so that switching it on again shows it.
    QString increaseBy;
    QString replyRate;
    QString filterTag;
    QString openRate;
    QString importantRate;
    QString spamSaveRate;
    bool readEmulation = false;
    bool warmTrackingDomain = false;
    bool weekdaysOnly = false;
    // Off only for a record whose ready mode is "hold".
    bool campaigns = true;

    // The settings the form stands for: numbers clamped, empty ones 0 (the increase 1 to 50),
    // the tag trimmed of spaces and tabs.
    WarmupSettings settings() const;
    // The trimmed tag is longer than 40 characters.
    bool tagTooLong() const;

    // What the tag field keeps of a new value: line breaks dropped, the first 60 characters.
    static QString tagInput(const QString &typed);
    // The description of the tracking-domain switch for the account record.
    static QString trackingText(const std::optional<Mailbox> &mailbox);
  };

  WarmupSettingsModal(RampupStore *store, RampupItem item, AppModel *model,
                      QWidget *parent = nullptr);

  // Presents the modal for a member; below that, or without the session, the error toast "Only
  // members can change warm-up settings." and nothing opens.
  static WarmupSettingsModal *open(const RampupItem &item, RampupStore *store, AppModel *model);

  const Form &form() const { return form_; }
  const RampupItem &item() const { return item_; }
  bool advanced() const { return advanced_; }
  const std::optional<QString> &problem() const { return problem_; }
  bool saving() const { return saving_; }

  // Starts the save as work of the store's own: a modal closed meanwhile stops nothing.
  void save();

  VtoBanner *banner() const { return banner_; }
  VtoToggle *enabledToggle() const { return enabled_; }
  QWidget *limitRow() const { return limitRow_; }
  NumberBox *dailyLimitBox() const { return dailyLimit_; }
  NumberBox *replyRateBox() const { return replyRate_; }
  VtoToggle *increaseToggle() const { return increase_; }
  NumberBox *increaseBox() const { return increaseBy_; }
  // None for a mailbox that is not a sender.
  VtoToggle *campaignsToggle() const { return campaigns_; }
  TextBlock *summary() const { return summary_; }
  QAbstractButton *advancedButton() const { return advancedButton_; }
  QWidget *advancedSection() const { return advancedSection_; }
  VtoField *tagField() const { return tagField_; }
  VtoTextField *tagInput() const { return tagInput_; }
  NumberBox *openRateBox() const { return openRate_; }
  NumberBox *importantRateBox() const { return importantRate_; }
  NumberBox *spamSaveRateBox() const { return spamSaveRate_; }
  VtoToggle *readEmulationToggle() const { return readEmulation_; }
  VtoToggle *trackingToggle() const { return tracking_; }
  VtoToggle *weekdaysToggle() const { return weekdays_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *saveButton() const { return save_; }

private:
  QWidget *setupForm();
  QWidget *setupAdvanced();
  QWidget *setupFooter();
  // Shows the form's state: enabled controls, the increase box, the summary, the tag error.
  void refresh();
  void setProblem(std::optional<QString> problem);
  void setSaving(bool saving);
  // Closes this modal, and only this one.
  void close();

  QPointer<RampupStore> store_;
  RampupItem item_;
  QPointer<AppModel> model_;
  Form form_;
  bool advanced_ = false;
  std::optional<QString> problem_;
  bool saving_ = false;

  VtoBanner *banner_ = nullptr;
  VtoToggle *enabled_ = nullptr;
  QWidget *limitRow_ = nullptr;
  NumberBox *dailyLimit_ = nullptr;
  NumberBox *replyRate_ = nullptr;
  VtoToggle *increase_ = nullptr;
  NumberBox *increaseBy_ = nullptr;
  VtoToggle *campaigns_ = nullptr;
  TextBlock *summary_ = nullptr;
  QAbstractButton *advancedButton_ = nullptr;
  QWidget *advancedSection_ = nullptr;
  VtoField *tagField_ = nullptr;
  VtoTextField *tagInput_ = nullptr;
  NumberBox *openRate_ = nullptr;
  NumberBox *importantRate_ = nullptr;
  NumberBox *spamSaveRate_ = nullptr;
  VtoToggle *readEmulation_ = nullptr;
  VtoToggle *tracking_ = nullptr;
  VtoToggle *weekdays_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *save_ = nullptr;
};

} // namespace vto
