#pragma once

#include "models/company/CompanyProfile.h"

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace vto {

class SettingsStore;
class TextBlock;
class VtoButton;
class VtoField;
class VtoTextField;
class WorkspaceMark;
class WorkspaceSession;

// The Company tab's first card: the company's mark and name with the logo buttons, and its
// website and ideal customer in one line, which owners and admins save. The card keeps no
// profile of its own: it shows what the tab hands it and hands every answer back through
// `saved`; `later` asks the tab to fetch the profile again. Saves and logo changes run as the
// settings store's work, so they end even when the tab goes first.
class CompanyProfileCard final : public QWidget {
  Q_OBJECT

public:
  using Saved = std::function<void(const CompanyProfile &)>;
  using Later = std::function<QCoro::Task<>()>;

  static constexpr int maxCharacters = 300;
  static inline const QString exampleDomain = QStringLiteral("acme.com");

  CompanyProfileCard(WorkspaceSession *session, SettingsStore *store, bool canEdit, Saved saved,
                     Later later, QWidget *parent = nullptr);
  ~CompanyProfileCard() override;

  // Shows `company`; a field still holding what was last filled into it takes the new value,
  // one the user has typed into keeps the typing.
  void setCompany(const CompanyProfile &company);

  // The website as the field shows it: without a leading lower-case "http://" or "https://".
  static QString displayWebsite(const std::optional<QString> &website);
  // User-perceived characters.
  static int characterCount(const QString &text);
  // `text` cut back to its first `count` user-perceived characters.
  static QString firstCharacters(const QString &text, int count);
  // The fields differ from the profile shown.
  bool hasChanges() const;
  void save();
  bool isSaving() const { return saving_; }

  // Turns an image file into the logo the service takes: a 256 × 256 JPEG on white, the
  // picture centred and scaled to fit, as "data:image/jpeg;base64,…"; nothing when the file
  // is no readable image. The picture is decoded at its target size.
  static std::optional<QString> logoDataAddress(const QString &path);
  void pickLogo();
  // Sends the logo a picked file gave.
  void uploadLogo(const QString &path);
  void useWebsiteLogo();
  bool isLogoBusy() const { return logoBusy_; }

  VtoTextField *websiteField() const { return website_; }
  VtoTextField *icpField() const { return icp_; }
  VtoField *websiteBox() const { return websiteBox_; }
  VtoField *icpBox() const { return icpBox_; }
  // None for readers.
  VtoButton *saveButton() const { return save_; }
  VtoButton *logoButton() const { return logoButton_; }
  VtoButton *websiteLogoButton() const { return websiteLogo_; }
  WorkspaceMark *mark() const { return mark_; }

private:
  void setupHeader(QWidget *content);
  void edited(VtoTextField *field, VtoField *box);
  // Waits, has the tab fetch the profile again and refreshes the session.
  static QCoro::Task<> followUp(QPointer<CompanyProfileCard> self,
                                QPointer<WorkspaceSession> session, std::chrono::seconds wait,
                                CancelToken cancel);
  void setSaving(bool saving);
  void setLogoBusy(bool busy);
  void setLogo(std::optional<QString> address, QString message);
  void refreshHeader();
  void sync();

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  bool canEdit_;
  Saved saved_;
  Later later_;
  std::optional<CompanyProfile> company_;
  // What was last filled into each field from a profile.
  QString filledWebsite_;
  QString filledIcp_;
  QHBoxLayout *header_ = nullptr;
  WorkspaceMark *mark_ = nullptr;
  TextBlock *name_ = nullptr;
  VtoButton *websiteLogo_ = nullptr;
  VtoButton *logoButton_ = nullptr;
  VtoTextField *website_ = nullptr;
  VtoTextField *icp_ = nullptr;
  VtoField *websiteBox_ = nullptr;
  VtoField *icpBox_ = nullptr;
  VtoButton *save_ = nullptr;
  bool saving_ = false;
  bool logoBusy_ = false;
};

} // namespace vto
