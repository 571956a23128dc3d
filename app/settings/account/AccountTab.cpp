/*
 * Builds the account page as a column of cards and keeps it in step with the app model. The card
 * makers create the widgets and wire the buttons; sync() alone then fills in whatever can change,
 * reading it afresh from the model each time. Signals from the model, the appearance and the
 * updater all lead to sync(), as does showing the tab. The model is held weakly and may be null,
 * so each use checks it and falls back to a signed-out look.
 */
#include "settings/account/AccountTab.h"

#include "settings/account/WorkspacesCard.h"

#include "core/AppModel.h"
#include "core/Appearance.h"
#include "core/ports/UpdaterPort.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/UserAvatar.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CopyText.h"
#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"
#include "platform/VersionLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double accountTabPadding = 24;
constexpr int accountTabCardSpacing = 24;
constexpr double accountTabAvatar = 48;
constexpr int accountTabSelectWidth = 200;

// Raises only the first letter, so a raw value of "dark" reads "Dark". An empty value stays empty,
// since left() and mid() accept it.
QString accountTabThemeLabel(Appearance::Theme theme) {
  const QString raw = Appearance::rawValue(theme);
  return raw.left(1).toUpper() + raw.mid(1);
}

QLatin1StringView accountTabThemeIcon(Appearance::Theme theme) {
  switch (theme) {
  case Appearance::Theme::light:
    return Icons::sun;
  case Appearance::Theme::dark:
    return Icons::moon;
  case Appearance::Theme::system:
    break;
  }
  // Reached for the system theme. With no default case in the switch, a compiler can warn when a
  // theme is added without an icon.
  return Icons::monitor;
}

} // namespace

// The cards have to be built before the signals are connected and before the first sync(), which
// uses their widgets without null checks.
AccountTab::AccountTab(AppModel *model, QWidget *parent) : QWidget(parent), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(accountTabCardSpacing);
  column->addWidget(makeSignedInCard());
  column->addWidget(makeAppearanceCard());
  workspaces_ = new WorkspacesCard(model_);
  column->addWidget(workspaces_);
  column->addWidget(makeAboutCard());
  column->addStretch(1);
  if (model_) {
    connect(model_, &AppModel::changed, this, &AccountTab::sync);
    // The appearance and the updater are looked up once here, so one that the model gains later is
    // not connected; sync() still reads it on its next run.
    if (Appearance *appearance = model_->appearance()) {
      connect(appearance, &Appearance::themeChanged, this, &AccountTab::sync);
    }
    // "Check for updates" is off while a check or download runs.
    if (UpdaterPort *updater = model_->updater()) {
      connect(updater, &UpdaterPort::checkingChanged, this, &AccountTab::sync);
    }
  }
  sync();
}

AccountTab::~AccountTab() = default;

QWidget *AccountTab::makeSignedInCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s4));
  avatar_ =
      new UserAvatar(std::nullopt, accountTabAvatar, nullptr, model_ ? model_->images() : nullptr);
  row->addWidget(avatar_, 0, Qt::AlignVCenter);

  auto *texts = new QVBoxLayout;
  texts->setSpacing(int(Tokens::Space::s1));
  auto *nameRow = new QHBoxLayout;
  nameRow->setSpacing(int(Tokens::Space::s2));
  name_ = new TextBlock(QString(), vtoText(Tokens::Typography::heading, Palette::textPrimary),
                        false, Qt::AlignLeft | Qt::AlignVCenter);
  nameRow->addWidget(name_);
  badge_ = new VtoBadge(QStringLiteral("Platform admin"), BadgeTone::brand);
  nameRow->addWidget(badge_);
  nameRow->addStretch(1);
  texts->addLayout(nameRow);
  // Without a model the copy line still needs a clock, so it gets the system one.
  email_ = new CopyText(QString(), model_ ? model_->clock() : Clock::system());
  texts->addWidget(email_);
  row->addLayout(texts, 1);

  signOut_ = new VtoButton(QStringLiteral("Sign out"), QString(Icons::logOut),
                           ButtonVariant::dangerOutline, ButtonSize::md);
  row->addWidget(signOut_, 0, Qt::AlignVCenter);
  connect(signOut_, &VtoButton::clicked, this, [this] {
    if (model_) {
      // No confirmation: the app model tells the service, then ends the session here.
      model_->signOut();
    }
  });
  return new VtoCard(QStringLiteral("Signed in as"),
                     QStringLiteral("Your Google account. Sign out to switch to another one."),
                     false, accountTabPadding, content);
}

QWidget *AccountTab::makeAppearanceCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  // Starts without entries or a value; sync() supplies both.
  appearance_ = new VtoSelect(QStringLiteral("Appearance"), QString(), QVariant());
  appearance_->setFixedWidth(accountTabSelectWidth);
  row->addWidget(appearance_);
  row->addStretch(1);
  // The Linux desktop, not a Mac, sets the system look here.
  return new VtoCard(QStringLiteral("Appearance"),
                     QStringLiteral("Light, dark, or whatever your desktop is using."), false,
                     accountTabPadding, content);
}

QWidget *AccountTab::makeAboutCard() {
  auto *content = new QWidget;
  auto *row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s3));
  version_ = new TextBlock(versionText(), vtoText(Tokens::Typography::small, Palette::textMuted),
                           false, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(version_);
  row->addStretch(1);
  whatsNew_ = new VtoButton(QStringLiteral("What's new"), QString(Icons::sparkles),
                            ButtonVariant::secondary, ButtonSize::sm);
  row->addWidget(whatsNew_);
  connect(whatsNew_, &VtoButton::clicked, this, [this] {
    if (model_) {
      model_->showWhatsNew(false);
    }
  });
  update_ = new VtoButton(QStringLiteral("Check for updates"), QString(Icons::download),
                          ButtonVariant::secondary, ButtonSize::sm);
  row->addWidget(update_);
  connect(update_, &VtoButton::clicked, this, [this] {
    UpdaterPort *updater = model_ ? model_->updater() : nullptr;
    // Checked again at the click, because the button's enabled state dates from the last sync().
    if (updater != nullptr && updater->hasController()) {
      updater->checkForUpdates();
    }
    // Brings the button up to date at once instead of waiting for the updater's signal.
    sync();
  });
  return new VtoCard(QStringLiteral("About"), std::nullopt, false, accountTabPadding, content);
}

QString AccountTab::versionText() {
  return versionText(BundleInfo::main(), AppFlavor::isTest());
}

// Takes the bundle and the flavour as arguments, so the text can be worked out for values other
// than the running app's. A short version of "1.4.0" with build "52" gives "Version 1.4.0 (52)";
// with both keys missing it gives "Version 0 (0)".
QString AccountTab::versionText(const BundleInfo &bundle, bool testFlavour) {
  const QString shortVersion =
      bundle.text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0"));
  // The test flavour returns before the build number is read, so its text never includes one.
  if (testFlavour) {
    return QStringLiteral("Version ") + nextVersionLabel(shortVersion) + QStringLiteral(" (Test)");
  }
  const QString build =
      bundle.text(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("0"));
  return QStringLiteral("Version ") + shortVersion + QStringLiteral(" (") + build +
         QLatin1Char(')');
}

void AccountTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Catches changes that came without one of the connected signals.
  sync();
}

// Can run any number of times: it sets each state outright and does not build on the previous one.
void AccountTab::sync() {
  const std::optional<StoredSession> stored = model_ ? model_->stored() : std::nullopt;
  if (stored) {
    const User &user = stored->user;
    avatar_->setPerson(UserAvatar::Person{user.name, user.email, user.avatarUrl});
    // An account without a name shows its email in the heading, with the same address on the copy
    // line below.
    name_->setText(user.name.isEmpty() ? user.email : user.name);
    email_->setText(user.email);
  } else {
    avatar_->setPerson(std::nullopt);
    name_->setText(QString());
  }
  // An absent flag counts as not an admin, and without a stored session the badge is hidden too.
  badge_->setVisible(stored && stored->user.isPlatformAdmin.value_or(false));
  email_->setVisible(stored.has_value());

  Appearance *appearance = model_ ? model_->appearance() : nullptr;
  // Without an appearance object the select shows the system theme as the current one.
  const Appearance::Theme current = appearance ? appearance->theme() : Appearance::Theme::system;
  QList<VtoMenuItem> items;
  for (const Appearance::Theme theme : Appearance::allThemes) {
    // The list is rebuilt each time because the checked mark is part of the item. The action holds
    // its own weak pointer to the model and tests it when chosen, so it does not depend on this
    // tab still existing.
    items << VtoMenuItem(Appearance::rawValue(theme), accountTabThemeLabel(theme),
                         QString(accountTabThemeIcon(theme)), false, theme == current, std::nullopt,
                         false, false, std::nullopt, [model = model_, theme] {
                           if (model && model->appearance()) {
                             model->appearance()->setTheme(theme, Appearance::change);
                           }
                         });
  }
  appearance_->setItems(QVariant::fromValue(items));
  // Uses the same label function as the items, so the closed select reads exactly like its checked
  // entry.
  appearance_->setValue(accountTabThemeLabel(current));

  UpdaterPort *updater = model_ ? model_->updater() : nullptr;
  const bool controller = updater != nullptr && updater->hasController();
  // The controller test comes first, so an updater without a controller is not asked whether it
  // can check.
  const bool canCheck = controller && updater->canCheckForUpdates();
  update_->setEnabled(canCheck);
  // Whenever the button is off, a check under way included.
  const QString tip = canCheck ? QString() : updatesTooltip();
  // sync() runs often, so the tooltip is applied only when its text differs. updateTip_ starts
  // empty, so a button that is enabled from the start gets no tooltip call.
  if (tip != updateTip_) {
    updateTip_ = tip;
    vtoTooltip(update_, tip, TooltipPlacement::bottom);
  }
}

} // namespace vto
