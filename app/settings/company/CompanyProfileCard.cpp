/*
 * Shows the company's name and logo with its website and ICP line, and saves changes to them.
 * setCompany fills the fields and edited follows the typing; both end in sync, which sets the
 * buttons from hasChanges, saving_ and logoBusy_. save checks the input, sends a patch in a task
 * run by the store and passes the answer to saved_; a changed website is followed by two delayed
 * followUp passes. The card or the session may be gone after an await, so the coroutines hold them
 * in QPointers and test them again before use.
 */
#include "settings/company/CompanyProfileCard.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/company/RequestsCompany.h"
#include "overlays/images/WorkspaceMark.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <chrono>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr double companyCardPadding = 24;
constexpr int companyCardSpacing = 16;
constexpr int companyHeaderSpacing = 12;
constexpr double companyMarkSize = 48;
constexpr int companyMinimumIcp = 3;

QString companyTrimmed(const QString &text) {
  return text.trimmed();
}

} // namespace

CompanyProfileCard::CompanyProfileCard(WorkspaceSession *session, SettingsStore *store,
                                       bool canEdit, Saved saved, Later later, QWidget *parent)
    : QWidget(parent), session_(session), store_(store), canEdit_(canEdit),
      saved_(std::move(saved)), later_(std::move(later)) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(companyCardSpacing);
  // Called before the fields are added, so that the header comes first in the column, and after
  // the layout is set on `content`, which setupHeader reads back.
  setupHeader(content);

  website_ = new VtoTextField(exampleDomain, QString(), std::nullopt, 36, false, true);
  website_->setAccessibleName(QStringLiteral("Website"));
  websiteBox_ = new VtoField(QStringLiteral("Website"), std::nullopt, std::nullopt, website_);
  column->addWidget(websiteBox_);

  icp_ =
      new VtoTextField(QStringLiteral("Founders of US B2B consulting firms with 1\u201310 staff"),
                       QString(), std::nullopt, 36, false, true);
  icp_->setAccessibleName(QStringLiteral("Your ICP in one line"));
  icpBox_ = new VtoField(QStringLiteral("Your ICP in one line"),
                         canEdit_ ? std::nullopt
                                  : std::optional<QString>(QStringLiteral(
                                        "Only owners and admins can change the company profile.")),
                         std::nullopt, icp_);
  column->addWidget(icpBox_);
  website_->setEnabled(canEdit_);
  icp_->setEnabled(canEdit_);
  connect(website_, &VtoTextField::textChanged, this, [this] { edited(website_, websiteBox_); });
  connect(icp_, &VtoTextField::textChanged, this, [this] { edited(icp_, icpBox_); });

  // Without the right to edit, save_ is not made, nor are the logo buttons in setupHeader; sync
  // tests for that.
  if (canEdit_) {
    save_ =
        new VtoButton(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
    auto *row = new QHBoxLayout;
    row->addWidget(save_);
    row->addStretch(1);
    column->addLayout(row);
    connect(save_, &VtoButton::clicked, this, &CompanyProfileCard::save);
  }
  outer->addWidget(new VtoCard(std::nullopt, std::nullopt, false, companyCardPadding, content));
  // No company is set yet, so hasChanges is false and Save starts out disabled.
  sync();
}

CompanyProfileCard::~CompanyProfileCard() = default;

void CompanyProfileCard::setupHeader(QWidget *content) {
  header_ = new QHBoxLayout;
  header_->setSpacing(companyHeaderSpacing);
  mark_ = new WorkspaceMark(QString(), std::nullopt, companyMarkSize);
  header_->addWidget(mark_, 0, Qt::AlignVCenter);
  name_ = new TextBlock(QString(), vtoText(Tokens::Typography::heading, Palette::textPrimary),
                        false, Qt::AlignLeft | Qt::AlignVCenter);
  header_->addWidget(name_, 0, Qt::AlignVCenter);
  header_->addStretch(1);
  // Both logo buttons are made together, so a test of logoButton_ elsewhere stands for
  // websiteLogo_ too.
  if (canEdit_) {
    websiteLogo_ = new VtoButton(QStringLiteral("Use website logo"), std::nullopt,
                                 ButtonVariant::ghost, ButtonSize::sm);
    header_->addWidget(websiteLogo_, 0, Qt::AlignVCenter);
    connect(websiteLogo_, &VtoButton::clicked, this, &CompanyProfileCard::useWebsiteLogo);
    logoButton_ = new VtoButton(QStringLiteral("Upload logo"), std::nullopt,
                                ButtonVariant::secondary, ButtonSize::sm);
    header_->addWidget(logoButton_, 0, Qt::AlignVCenter);
    connect(logoButton_, &VtoButton::clicked, this, &CompanyProfileCard::pickLogo);
  }
  // The cast is unchecked: `content` must already have a QVBoxLayout.
  static_cast<QVBoxLayout *>(content->layout())->addLayout(header_);
}

QString CompanyProfileCard::displayWebsite(const std::optional<QString> &website) {
  if (!website) {
    return {};
  }
  // Drops only a lower-case scheme at the start. The result no longer tells http from https, which
  // is why save sends the stored text back when the field is unchanged.
  static const QRegularExpression scheme(QStringLiteral("^https?://"));
  QString shown = *website;
  return shown.replace(scheme, QString());
}

// Counts characters as a reader sees them: an emoji made of several code points is one here,
// though QString::size counts each of its UTF-16 units. An empty text gives 0.
int CompanyProfileCard::characterCount(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() != -1) {
    ++count;
  }
  return count;
}

QString CompanyProfileCard::firstCharacters(const QString &text, int count) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int seen = 0;
  while (finder.toNextBoundary() != -1) {
    if (++seen == count) {
      // The finder's position is an index into the string, always at a boundary, so the cut never
      // splits a character. A text with fewer than `count` characters falls through and comes back
      // whole.
      return text.left(finder.position());
    }
  }
  return text;
}

void CompanyProfileCard::setCompany(const CompanyProfile &company) {
  const bool first = !company_.has_value();
  company_ = company;
  const QString website = displayWebsite(company.website);
  const QString icp = company.icp.value_or(QString());
  // A field the user has typed into keeps the typing; one still showing what was filled
  // takes the profile's new value.
  if (first || (website != filledWebsite_ && website_->text() == filledWebsite_)) {
    website_->setText(website);
  }
  if (first || (icp != filledIcp_ && icp_->text() == filledIcp_)) {
    icp_->setText(icp);
  }
  // Updated only after the comparisons above, which need the previous fill. It moves on even when
  // the typing was kept, so it always holds the latest profile's value.
  filledWebsite_ = website;
  filledIcp_ = icp;
  refreshHeader();
  sync();
}

void CompanyProfileCard::refreshHeader() {
  if (!company_) {
    return;
  }
  if (mark_->name() != company_->name || mark_->logo() != company_->logoUrl) {
    auto *mark = new WorkspaceMark(company_->name, company_->logoUrl, companyMarkSize);
    // replaceWidget returns the old widget's layout item, which the caller then owns, and leaves
    // the widget itself alive; hence the item is deleted here and the mark separately below.
    delete header_->replaceWidget(mark_, mark);
    mark_->deleteLater();
    mark_ = mark;
  }
  name_->setText(company_->name);
  if (logoButton_ != nullptr) {
    logoButton_->setTitle(company_->logoUrl ? QStringLiteral("Change logo")
                                            : QStringLiteral("Upload logo"));
    // Offered only while the logo is an image embedded in a data: address and there is a website
    // to take one from.
    websiteLogo_->setVisible(company_->logoUrl &&
                             company_->logoUrl->startsWith(QStringLiteral("data:")) &&
                             company_->website.has_value());
  }
}

void CompanyProfileCard::edited(VtoTextField *field, VtoField *box) {
  box->setError(std::nullopt);
  const QString text = field->text();
  // size() counts UTF-16 units, which are never fewer than the characters, so a text within the
  // limit skips the slower count. A longer one may still fit in characters; it is then left alone,
  // and setText is called only when something was cut.
  if (text.size() > maxCharacters) {
    const QString cut = firstCharacters(text, maxCharacters);
    if (cut != text) {
      field->setText(cut);
    }
  }
  sync();
}

bool CompanyProfileCard::hasChanges() const {
  if (!company_) {
    return false;
  }
  // The website is compared in the form the field shows, without its scheme, and spaces at either
  // end of a field do not count as a change.
  return companyTrimmed(website_->text()) != displayWebsite(company_->website) ||
         companyTrimmed(icp_->text()) != company_->icp.value_or(QString());
}

void CompanyProfileCard::save() {
  // saving_ stays set until the follow-up passes are over, so no second save can start while they
  // run.
  if (!company_ || saving_ || !hasChanges() || session_.isNull() || store_.isNull()) {
    return;
  }
  const QString website = companyTrimmed(website_->text());
  if (website.isEmpty()) {
    websiteBox_->setError(QStringLiteral("Enter your website, like ") + exampleDomain);
    return;
  }
  const QString icp = companyTrimmed(icp_->text());
  // Counted in visible characters after trimming, so spaces cannot make up the minimum of 3.
  if (characterCount(icp) < companyMinimumIcp) {
    icpBox_->setError(QStringLiteral("Describe your ideal customer in one line"));
    return;
  }
  CompanyPatch patch;
  // The field shows the stored website without its scheme: while it still shows exactly
  // that, the stored text goes back unchanged, so that changing only the ICP never reads as
  // a new website to the service.
  patch.website = website == displayWebsite(company_->website) && company_->website
                      ? *company_->website
                      : website;
  patch.icp = icp;
  // Copied now because setCompany may replace company_ before the answer arrives.
  const std::optional<QString> before = company_->website;
  setSaving(true);
  QPointer<CompanyProfileCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  store_->run([self, session, patch, before](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::updateCompany(patch));
    auto answer = co_await sending;
    if (!session) {
      co_return;
    }
    if (!answer) {
      // An error without a problem body leaves `code` empty, which equals neither name below, so
      // `problem` is dereferenced only when it is there. If the card is gone, field errors are
      // reported through the session too.
      const Problem *problem = answer.error().problemBody();
      const std::optional<QString> code = problem != nullptr ? problem->code : std::nullopt;
      if (self && code == QStringLiteral("website_invalid")) {
        self->websiteBox_->setError(problem->title.value_or(QString()));
      } else if (self && code == QStringLiteral("icp_required")) {
        self->icpBox_->setError(problem->title.value_or(QString()));
      } else {
        session->report(answer.error());
      }
      if (self) {
        self->setSaving(false);
      }
      co_return;
    }
    // Compares what the service returned with what was stored before, not with the typed text.
    const bool websiteChanged = answer->website != before;
    if (self && self->saved_) {
      self->saved_(*answer);
    }
    session->toast(websiteChanged ? QStringLiteral("Saved. Researching the new website now.")
                                  : QStringLiteral("Saved"));
    if (websiteChanged) {
      // The service researches the new website by itself: two passes pick up what it
      // changed, the second also the sidebar's logo.
      for (const auto wait : {3s, 5s}) {
        auto passing = followUp(self, session, wait, cancel);
        co_await passing;
      }
    }
    if (self) {
      self->setSaving(false);
    }
  });
}

// The parameters are taken by value so that they live in the coroutine's frame and outlast the
// awaits.
QCoro::Task<> CompanyProfileCard::followUp(QPointer<CompanyProfileCard> self,
                                           QPointer<WorkspaceSession> session,
                                           std::chrono::seconds wait, CancelToken cancel) {
  if (!session) {
    co_return;
  }
  // A wait ended early still counts as done: the pass runs.
  co_await session->clock().sleep(wait, cancel);
  // later_ belongs to the card and is skipped once that is gone; the session is refreshed either
  // way.
  if (self && self->later_) {
    auto fetching = self->later_();
    co_await fetching;
  }
  if (session && session->app()) {
    auto refreshing = session->app()->refreshSession();
    co_await refreshing;
  }
}

void CompanyProfileCard::setSaving(bool saving) {
  saving_ = saving;
  sync();
}

void CompanyProfileCard::setLogoBusy(bool busy) {
  logoBusy_ = busy;
  sync();
}

void CompanyProfileCard::sync() {
  if (save_ != nullptr) {
    save_->setLoading(saving_);
    // Follows hasChanges alone; it is the test of saving_ in save that stops a second request.
    save_->setEnabled(hasChanges());
  }
  if (logoButton_ != nullptr) {
    logoButton_->setLoading(logoBusy_);
    websiteLogo_->setEnabled(!logoBusy_);
  }
}

} // namespace vto
