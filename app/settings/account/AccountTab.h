#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class CopyText;
class TextBlock;
class UserAvatar;
class VtoBadge;
class VtoButton;
class VtoSelect;
class WorkspacesCard;
struct BundleInfo;

// The Account tab: who is signed in and sign-out, the app's appearance, and the About line with
// the version, the release notes and the update check. It keeps nothing of its own: it follows
// the app model (the stored session, so it empties when the session ends) and the appearance.
class AccountTab final : public QWidget {
  Q_OBJECT

public:
  explicit AccountTab(AppModel *model, QWidget *parent = nullptr);
  ~AccountTab() override;

  // "Version " + the short version + " (" + the build + ")"; in the test flavour the upcoming
  // version's label + " (Test)". "0" stands in for a missing key.
  static QString versionText();
  static QString versionText(const BundleInfo &bundle, bool testFlavour);
  static QString updatesTooltip() { return QStringLiteral("Updates come with the signed build."); }

  UserAvatar *avatar() const { return avatar_; }
  TextBlock *nameLine() const { return name_; }
  VtoBadge *adminBadge() const { return badge_; }
  CopyText *emailLine() const { return email_; }
  VtoButton *signOutButton() const { return signOut_; }
  VtoSelect *appearanceSelect() const { return appearance_; }
  TextBlock *versionLine() const { return version_; }
  VtoButton *whatsNewButton() const { return whatsNew_; }
  VtoButton *updateButton() const { return update_; }
  WorkspacesCard *workspacesCard() const { return workspaces_; }
  // The tooltip the update button carries now; empty for none.
  QString updateTooltip() const { return updateTip_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QWidget *makeSignedInCard();
  QWidget *makeAppearanceCard();
  QWidget *makeAboutCard();
  void sync();

  QPointer<AppModel> model_;
  UserAvatar *avatar_ = nullptr;
  TextBlock *name_ = nullptr;
  VtoBadge *badge_ = nullptr;
  CopyText *email_ = nullptr;
  VtoButton *signOut_ = nullptr;
  VtoSelect *appearance_ = nullptr;
  TextBlock *version_ = nullptr;
  VtoButton *whatsNew_ = nullptr;
  VtoButton *update_ = nullptr;
  WorkspacesCard *workspaces_ = nullptr;
  QString updateTip_;
};

} // namespace vto
