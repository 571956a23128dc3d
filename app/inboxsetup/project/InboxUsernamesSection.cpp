/*
 * Builds the card once in the constructor and afterwards rewrites it from the project in
 * showProject. Typed text travels the other way: it passes SetupFieldRules::inbox, becomes a patch
 * with one member set, and goes on through saving. The names derived from the person never become
 * a field's value; they serve as placeholders and as the admin row's text. ProjectView calls
 * commitPending before its page goes, so that text still being typed is handed on.
 */
#include "inboxsetup/project/InboxUsernamesSection.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/PhotoField.h"
#include "inboxsetup/project/SetupFieldRules.h"
#include "inboxsetup/project/SideBySide.h"
#include "inboxsetup/project/fields/SetupField.h"
#include "inboxsetup/project/fields/SetupInputBox.h"
#include "inboxsetup/project/fields/SetupReveal.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "models/inboxsetup/SetupUsernames.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double usernamesMinWidth = 820;
constexpr double usernamesSpacing = 24;
constexpr double usernamesTrailing = 300;
constexpr double adminRowFill = 0.025;
// The size the "Custom" badge grows from as it comes.
constexpr double customBadgeFrom = 0.9;

// The admin inbox's row: the name from the Google Admin card on a lightly filled box.
class AdminInboxRow final : public QWidget {
public:
  explicit AdminInboxRow(TextBlock *name) {
    setFixedHeight(int(SetupInputBox::boxHeight));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(SetupInputBox::boxPadX), 0, int(SetupInputBox::boxPadX), 0);
    row->setSpacing(int(SetupInputBox::boxGap));
    // The row's layout becomes the label's owner, while the section keeps its pointer to rewrite
    // the text in showProject.
    row->addWidget(name);
    row->addWidget(new TextBlock(QStringLiteral("@"),
                                 vtoText(Tokens::Typography::body, Palette::textHint), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
    // The stretch keeps "@" right behind the name, however short, and pushes the source note to
    // the far end.
    row->addStretch(1);
    row->addWidget(new TextBlock(QStringLiteral("From Google Admin"),
                                 vtoText(Tokens::Typography::caption, Palette::textHint), false,
                                 Qt::AlignRight | Qt::AlignVCenter));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, rect(), Tokens::Radius::rmd,
                       ControlPaint::withAlpha(resolved(Palette::textPrimary, this), adminRowFill));
  }
};

// An empty derived name would leave the field without a hint, so a sample form is shown instead.
QString placeholderOf(const QString &derived) {
  return derived.isEmpty() ? QStringLiteral("first.last") : derived;
}

} // namespace

InboxUsernamesSection::InboxUsernamesSection(InboxSetupStore *store, SetupProject project,
                                             QWidget *parent)
    : SetupSection(store, std::move(project), parent) {
  auto *rows = new QWidget;
  QVBoxLayout *column = SetupSection::column(rows, Tokens::Space::s4);

  adminName_ = new TextBlock(QString(), vtoText(Tokens::Typography::body, Palette::textPrimary),
                             false, Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(new VtoField(QStringLiteral("Admin inbox"), std::nullopt, std::nullopt,
                                 new AdminInboxRow(adminName_)));

  // Builds one editable row. The member pointer says which patch member the row saves to; `made`
  // and `badge` are references to the class's own pointers, which showProject needs later.
  const auto inbox = [this](Patchable<QString> SetupProjectPatch::*field, const QString &label,
                            SetupField *&made, SetupReveal *&badge) {
    made = new SetupField(
        QString(), QString(), SetupFieldOptions::of(std::nullopt, QStringLiteral("@"), true), {},
        saving([field](const QString &text) -> std::expected<SetupProjectPatch, QString> {
          const auto name = SetupFieldRules::inbox(text);
          // A refused name ends here with the rule's message, so no patch is made from it.
          if (!name) {
            return std::unexpected(name.error());
          }
          SetupProjectPatch patch;
          patch.*field = *name;
          return patch;
        }));
    // The visible label belongs to the VtoField around the row, so the editor itself is given the
    // same text for assistive tools.
    made->editor()->setAccessibleName(label);
    badge = new SetupReveal(new VtoBadge(QStringLiteral("Custom"), BadgeTone::brand),
                            customBadgeFrom, Motion::standard);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(Tokens::Space::s2));
    line->addWidget(made, 1);
    line->addWidget(badge);
    return new VtoField(label, std::nullopt, std::nullopt, row);
  };
  column->addWidget(inbox(&SetupProjectPatch::user2, QStringLiteral("Inbox 2"), user2_, custom2_));
  column->addWidget(inbox(&SetupProjectPatch::user3, QStringLiteral("Inbox 3"), user3_, custom3_));
  column->addStretch(1);

  photo_ = new PhotoField(store, this->project());
  auto *content = new QWidget;
  auto *sides = new SideBySide(usernamesMinWidth, usernamesSpacing, usernamesTrailing, content);
  sides->addWidget(rows);
  sides->addWidget(photo_);

  placeCard(QStringLiteral("Inbox usernames"),
            QStringLiteral("Three inboxes a domain. Blank uses the name; type to "
                           "pick your own."),
            content);
  // Comes last because it writes to the widgets made above. The class is final, so this virtual
  // call in the constructor reaches the version below.
  showProject();
}

void InboxUsernamesSection::commitPending() {
  user2_->commitPending();
  user3_->commitPending();
}

void InboxUsernamesSection::showProject() {
  const SetupProject &shown = project();
  // Shown for new inboxes only; a section without a parent yet is shown by its page.
  if (shown.mode != SetupMode::newInboxes) {
    hide();
  } else if (isHidden() && parentWidget() != nullptr) {
    // A QWidget shown without a parent would open as a window of its own.
    show();
  }
  const InboxUsernames derived =
      SetupUsernames::proposed(shown.firstName, shown.lastName, shown.admin);
  adminName_->setText(derived.admin.isEmpty() ? QStringLiteral("admin") : derived.admin);
  adminName_->setStyle(vtoText(Tokens::Typography::body,
                               derived.admin.isEmpty() ? Palette::textHint : Palette::textPrimary));
  user2_->setPlaceholder(placeholderOf(derived.user2));
  user3_->setPlaceholder(placeholderOf(derived.user3));
  // An unset name and an empty one look the same: a blank field over its placeholder, and no
  // badge. With a derived "ann.lee" and user2 unset, the field hints ann.lee; with user2 set to
  // "sales", it reads sales and the "Custom" badge comes.
  user2_->setValue(shown.user2.value_or(QString()));
  user3_->setValue(shown.user3.value_or(QString()));
  custom2_->setShown(!shown.user2.value_or(QString()).isEmpty());
  custom3_->setShown(!shown.user3.value_or(QString()).isEmpty());
  // photo_ is declared as a plain QWidget; the cast rests on the constructor having put a
  // PhotoField there.
  static_cast<PhotoField *>(photo_)->setProject(shown);
  setEnabled(mayEdit());
}

} // namespace vto
