/*
 * Builds the card that edits the sender name, signature, sending limits and tags of a project.
 * Each field gets a commit callback that turns its text into a change holding that field alone and
 * hands it to the base section to save. Tags go out as a list edit, the others as a patch. Values
 * come back through `showProject`, which writes the current project into the fields and sets
 * whether they can be edited.
 */
#include "inboxsetup/project/DetailsSection.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/SetupFieldRules.h"
#include "inboxsetup/project/fields/SetupArea.h"
#include "inboxsetup/project/fields/SetupField.h"

#include "design/controls/VtoField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

// A missing number shows as an empty field, while a saved zero shows as "0".
QString numberText(const std::optional<qint64> &number) {
  return number ? QString::number(*number) : QString();
}

} // namespace

DetailsSection::DetailsSection(InboxSetupStore *store, SetupProject project, QWidget *parent)
    : SetupSection(store, std::move(project), parent) {
  auto *content = new QWidget;
  // The call is qualified because the new local `column` already hides the inherited function of
  // that name.
  QVBoxLayout *column = SetupSection::column(content, Tokens::Space::s4);

  // `this->project()` is needed throughout this constructor: the parameter `project` hides the
  // method and has already been moved into the base.
  senderName_ = new SetupField(QStringLiteral("First Last"), this->project().senderName,
                               SetupFieldOptions::of(QString(Icons::user), std::nullopt, true), {},
                               saving([](const QString &text) {
                                 SetupProjectPatch patch;
                                 patch.senderName = text;
                                 return patch;
                               }));
  senderBox_ = new VtoField(QStringLiteral("Sender name"), std::nullopt, std::nullopt, senderName_);
  column->addWidget(senderBox_);

  signature_ = new SetupArea(QStringLiteral("Best,\nFirst"), this->project().signature, 96,
                             saving([](const QString &text) {
                               SetupProjectPatch patch;
                               patch.signature = text;
                               return patch;
                             }));
  signature_->editor()->setAccessibleName(QStringLiteral("Signature"));
  column->addWidget(
      new VtoField(QStringLiteral("Signature"), std::nullopt, std::nullopt, signature_));

  // Takes a pointer to the patch member to fill, so both number fields share one parser. Text that
  // the rule refuses comes back as an error message and no patch is made.
  const auto number = [this](Patchable<qint64> SetupProjectPatch::*field) {
    return saving([field](const QString &text) -> std::expected<SetupProjectPatch, QString> {
      const auto value = SetupFieldRules::wholeNumber(text);
      if (!value) {
        return std::unexpected(value.error());
      }
      SetupProjectPatch patch;
      patch.*field = *value;
      return patch;
    });
  };
  dailyLimit_ = new SetupField(QStringLiteral("30"), numberText(this->project().dailyLimit),
                               SetupFieldOptions::of(std::nullopt, std::nullopt, false, true), {},
                               number(&SetupProjectPatch::dailyLimit));
  minWait_ = new SetupField(QStringLiteral("10"), numberText(this->project().minWaitMinutes),
                            SetupFieldOptions::of(std::nullopt, std::nullopt, false, true), {},
                            number(&SetupProjectPatch::minWaitMinutes));
  auto *limits = new QHBoxLayout;
  limits->setSpacing(int(Tokens::Space::s3));
  limits->addWidget(new VtoField(QStringLiteral("Daily limit"),
                                 QStringLiteral("Emails a day per inbox."), std::nullopt,
                                 dailyLimit_),
                    1, Qt::AlignTop);
  limits->addWidget(new VtoField(QStringLiteral("Minimum wait"),
                                 QStringLiteral("Minutes between two sends."), std::nullopt,
                                 minWait_),
                    1, Qt::AlignTop);
  column->addLayout(limits);

  // The tags callback may be called after the section is gone. The guarded pointer then reads null
  // and the callback ends as not sent instead of using a dead object.
  QPointer<DetailsSection> self(this);
  tags_ =
      new SetupField(QStringLiteral("spring, usa"), this->project().tags.join(QStringLiteral(", ")),
                     SetupFieldOptions::of(QString(Icons::tag), std::nullopt, true), {},
                     [self](QString text) -> QCoro::Task<SaveOutcome> {
                       if (!self) {
                         co_return SaveOutcome::notSent();
                       }
                       // A list edit: what the text no longer holds leaves, what it adds joins, so
                       // a tag another member added meanwhile is refused by the version rather than
                       // lost.
                       const QList<QString> wanted = SetupFieldRules::tags(text);
                       // Everything wanted is listed as added, even tags already held. With
                       // "spring, usa" saved and "usa, summer" typed, `added` is usa and summer,
                       // and `removed` is spring.
                       SetupListChange change;
                       change.field = SetupListChange::Field::tags;
                       change.added = wanted;
                       for (const QString &held : self->project().tags) {
                         if (!wanted.contains(held)) {
                           change.removed.append(held);
                         }
                       }
                       // The section is used only up to this call; after the await just the
                       // outcome is passed on, so the section may go away in the meantime.
                       auto saving = self->saveList(change, SetupProjectPatch{});
                       co_return co_await saving;
                     });
  column->addWidget(new VtoField(QStringLiteral("Tags"),
                                 QStringLiteral("Comma separated. Set on every connected inbox."),
                                 std::nullopt, tags_));

  // Names and fields are paired by position, so both lists must keep the same order and length.
  // The signature is named above because it is a `SetupArea` and does not fit this list.
  const QList<QString> accessible{QStringLiteral("Sender name"), QStringLiteral("Daily limit"),
                                  QStringLiteral("Minimum wait"), QStringLiteral("Tags")};
  const QList<SetupField *> fields{senderName_, dailyLimit_, minWait_, tags_};
  for (qsizetype i = 0; i < fields.size(); ++i) {
    fields[i]->editor()->setAccessibleName(accessible[i]);
  }

  placeCard(QStringLiteral("Details"), QStringLiteral("What every inbox the run connects gets."),
            content);
  // Has to stay last, as it writes to every field made above. The base constructor could not make
  // this call for us, since an override is not reachable until the base is built.
  showProject();
}

// Asks all five fields in turn rather than finding the one with focus. A field added to the card
// needs its line here and in `showProject`.
void DetailsSection::commitPending() {
  senderName_->commitPending();
  signature_->commitPending();
  dailyLimit_->commitPending();
  minWait_->commitPending();
  tags_->commitPending();
}

void DetailsSection::showProject() {
  const SetupProject &shown = project();
  // The hint is shown for new inboxes only, because `runBody` fills a blank sender name from the
  // first and last name in that mode alone.
  senderBox_->setHelper(shown.mode == SetupMode::newInboxes
                            ? std::optional(QStringLiteral("Blank uses the first and last name."))
                            : std::nullopt);
  senderName_->setValue(shown.senderName);
  signature_->setValue(shown.signature);
  dailyLimit_->setValue(numberText(shown.dailyLimit));
  minWait_->setValue(numberText(shown.minWaitMinutes));
  // Uses the same separator as the constructor, so the text looks the same before and after a
  // refresh.
  tags_->setValue(shown.tags.join(QStringLiteral(", ")));
  setEnabled(mayEdit());
}

} // namespace vto
