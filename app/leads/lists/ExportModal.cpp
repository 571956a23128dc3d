/*
 * Lets the user choose how much of a list to export, fetches it as CSV through the store and
 * writes it to the chosen path. refresh() redraws the choices whenever the results' page, ticks or
 * first-N change. runExport() turns the choice into ids, a limit or neither, and one coroutine
 * then fetches, asks for the path, saves and closes the modal. The modal can vanish during each
 * wait, so the coroutine checks its guarded pointer after every co_await. busy_ keeps a second
 * export from starting meanwhile.
 */
#include "leads/lists/ExportModal.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "design/controls/NumericText.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/desktop/SaveFilePanel.h"
#include "overlays/desktop/ShowInFolder.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

ExportModal::ExportModal(LeadsStore *store, QString listId, QString name, LeadResults *results,
                         AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), listId_(std::move(listId)), name_(std::move(name)),
      results_(results), model_(model), savePanel_(askSaveLocation) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));

  tickedRow_ = new QWidget;
  auto *tickedRow = new QVBoxLayout(tickedRow_);
  tickedRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(tickedRow_);

  countField_ = new VtoTextField(QString(), QString(), std::nullopt, 36, true, false);
  countBox_ = new VtoField(QString(), std::nullopt, std::nullopt, countField_);
  column->addWidget(countBox_);
  connect(countField_, &VtoTextField::textChanged, this, &ExportModal::countEdited);
  // Enter in the field takes the same path as the button. The field stays enabled during an
  // export, so the busy_ check in runExport() is what stops a second one.
  connect(countField_, &VtoTextField::submitted, this, &ExportModal::runExport);

  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  export_ = new VtoButton(QStringLiteral("Export CSV"), QString(Icons::download),
                          ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(export_);
  column->addLayout(buttons);
  connect(cancel_, &VtoButton::clicked, this, &ExportModal::close);
  connect(export_, &VtoButton::clicked, this, &ExportModal::runExport);

  // Without results the modal still works: both counts read as 0 and nothing updates them.
  if (results != nullptr) {
    connect(&results->page(), &ResourceBase::stateChanged, this, &ExportModal::refresh);
    connect(results, &LeadResults::selectedChanged, this, &ExportModal::refresh);
    connect(results, &LeadResults::firstNChanged, this, &ExportModal::refresh);
  }
  // Comes last because it needs all the widgets above, and it makes the first checkbox.
  refresh();
}

ExportModal::~ExportModal() = default;

// Keeps the whole name within 255 bytes of UTF-8, not 255 characters. The suffix takes 4, which
// leaves 251: of 200 letters at two bytes each, 125 fit (250 bytes) and the name ends at 254. A
// slash would read as a folder, so it becomes a dash.
QString ExportModal::fileName(const QString &name) {
  static constexpr qsizetype mostBytes = 255;
  const QString suffix = QStringLiteral(".csv");
  QString base = name;
  base.replace(QLatin1Char('/'), QLatin1Char('-'));
  const qsizetype room = mostBytes - suffix.toUtf8().size();
  // Whole characters only: a surrogate pair or a character of several bytes is never split.
  qsizetype bytes = 0;
  qsizetype end = 0;
  while (end < base.size()) {
    // A high surrogate is measured with the unit after it; one at the very end stands alone, so
    // the step never passes the end.
    const qsizetype width = base[end].isHighSurrogate() && end + 1 < base.size() ? 2 : 1;
    const qsizetype size = base.mid(end, width).toUtf8().size();
    if (bytes + size > room) {
      break;
    }
    bytes += size;
    end += width;
  }
  return base.left(end) + suffix;
}

qint64 ExportModal::selectedCount() const {
  return results_ ? results_->selectedCount() : 0;
}

// Reads 0 until a page is held, and the label and the placeholder then say 0 too.
qint64 ExportModal::total() const {
  const LeadSearchPage *page = results_ ? results_->page().value() : nullptr;
  return page != nullptr ? page->count.value : 0;
}

void ExportModal::refresh() {
  const qint64 selected = selectedCount();
  const qint64 all = total();
  tickedRow_->setVisible(selected >= 1);
  const QString label =
      QStringLiteral("Only the ") + Format::num(selected) + QStringLiteral(" ticked leads");
  // The checkbox's label is fixed: a new count gets a new checkbox.
  if (ticked_ == nullptr || ticked_->accessibleName() != label) {
    // The first call deletes null, which does nothing. The new checkbox is given tickedOnly_, so
    // the choice survives the replacement.
    delete ticked_;
    ticked_ = new VtoCheckbox(label, std::nullopt, tickedOnly_);
    tickedRow_->layout()->addWidget(ticked_);
    tickedRow_->layout()->setAlignment(ticked_, Qt::AlignLeft);
    connect(ticked_, &VtoCheckbox::clicked, this, [this](bool on) {
      tickedOnly_ = on;
      // The label depends on the number of ticks, which this click does not change, so the nested
      // refresh() does not delete the checkbox whose signal is being handled.
      refresh();
    });
  }
  const QString upTo = Format::num(all);
  // With no ticks the field shows even while tickedOnly_ is set, since there is nothing for that
  // choice to apply to.
  countBox_->setVisible(!(selected > 0 && tickedOnly_));
  countBox_->setLabel(QStringLiteral("How many (newest first, up to ") + upTo +
                      QStringLiteral(")"));
  // The placeholder matches what an empty field means in runExport(): everything.
  countField_->setPlaceholder(upTo);
  countField_->setAccessibleName(QStringLiteral("How many"));
}

void ExportModal::countEdited(const QString &typed) {
  showKeptNumbers(countField_->editor(), Format::digitsOnly(typed));
}

void ExportModal::runExport() {
  if (busy_ || store_.isNull()) {
    return;
  }
  setError(std::nullopt);
  setBusy(true);

  const qint64 selected = selectedCount();
  const qint64 all = total();
  const LeadSearchPage *page = results_ ? results_->page().value() : nullptr;
  std::optional<qint64> firstN;
  if (results_) {
    firstN = results_->firstN();
  }
  std::optional<QList<QString>> ids;
  std::optional<qint64> limit;
  // Ids are sent only for leads ticked one by one. Ticks that stand for the first N go to the
  // branch below and are expressed as a count. A selected count above 0 also means that results_
  // is not null here.
  if (selected > 0 && tickedOnly_ && !firstN) {
    QList<QString> ticked(results_->selected().cbegin(), results_->selected().cend());
    // Sorting makes the request the same for the same ticks, whatever order the collection yields
    // them in.
    std::sort(ticked.begin(), ticked.end());
    ids = ticked;
  } else {
    // Empty, another script's digits, a fraction or past the 64-bit range: the whole list.
    const qint64 requested = Format::wholeNumber(countField_->text()).value_or(all);
    // With 800 leads, 0 becomes 1, 5,000 becomes 800 and an empty field gives 800. The minimum is
    // applied last, so an empty list gives 0 and not 1.
    qint64 count = std::min(all, std::max<qint64>(requested, 1));
    if (selected > 0 && tickedOnly_ && firstN) {
      // An exact page count caps N; one that is not exact is no cap, and N is taken as it is.
      count = page != nullptr && page->count.exact ? std::min(*firstN, page->count.value) : *firstN;
    }
    // With 800 counted, 300 sets a limit of 300 and 800 sets none. With neither ids nor a limit,
    // the request names just the list.
    if (page != nullptr && count < page->count.value) {
      limit = count;
    }
  }

  const QPointer<ExportModal> self(this);
  const QPointer<LeadsStore> store = store_;
  const QString listId = listId_;
  // The store runs the request; what comes after it belongs to this modal while it shows.
  store->run([self, store, listId, ids, limit](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto fetching = store->exportCsv(listId, ids, limit, cancel);
    const auto answer = co_await fetching;
    if (!self) {
      co_return;
    }
    if (!answer) {
      const APIError error = APIError::wrap(answer.error());
      // The modal becomes usable again after any failure, but a cancelled request leaves no
      // message.
      self->setBusy(false);
      if (!error.isCancelled()) {
        self->setError(error.userMessage());
      }
      co_return;
    }
    // Dismissed meanwhile: no dialog opens and the bytes are dropped.
    if (!self->onDisplay()) {
      self->setBusy(false);
      co_return;
    }
    const QString proposed = fileName(self->name_);
    auto asking = self->savePanel_(proposed);
    const std::optional<QString> path = co_await asking;
    // The modal can also go while the save dialog is open, so it is checked again before it is
    // used.
    if (!self) {
      co_return;
    }
    // No path means that the user backed out: the modal stays up, ready for another try, and the
    // fetched bytes are dropped.
    if (!path || path->isEmpty()) {
      self->setBusy(false);
      co_return;
    }
    if (const std::optional<QString> failed = save(*path, answer->data)) {
      // A file that cannot be written is neither a service nor a network failure: it reads as
      // the unreachable case.
      self->setBusy(false);
      self->setError(APIError::wrap(*failed).userMessage());
      co_return;
    }
    // close() may destroy the modal, so what the toast needs is copied out first and self is not
    // used afterwards.
    const QPointer<AppModel> model = self->model_;
    const QString name = self->name_;
    self->setBusy(false);
    self->close();
    if (model) {
      const QString saved = *path;
      model->toasts()->show(QStringLiteral("Exported ") + name, Toasts::Tone::success,
                            Toasts::Action{QStringLiteral("Show in folder"), model.data(),
                                           [saved] { showInFolder(saved); }});
    }
  });
}

// Returns nothing on success and the error text otherwise. QSaveFile writes to a temporary file
// and replaces the target at commit(), so a failed or short write leaves an existing file as it
// was. The chain reaches commit() only when every byte was accepted.
std::optional<QString> ExportModal::save(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
    return std::nullopt;
  }
  return file.errorString();
}

// Cancel is disabled along with the loading state, so the modal's own button cannot close it
// halfway through an export.
void ExportModal::setBusy(bool busy) {
  busy_ = busy;
  export_->setLoading(busy);
  cancel_->setEnabled(!busy);
}

void ExportModal::setError(std::optional<QString> error) {
  error_ = std::move(error);
  banner_->setText(error_.value_or(QString()));
  banner_->setVisible(error_.has_value());
}

// Compares the content and not just whether a modal is up, since another modal may have taken this
// one's place.
bool ExportModal::onDisplay() const {
  if (model_.isNull()) {
    return false;
  }
  const auto &modal = model_->overlays()->modal();
  return modal && modal->content() == this;
}

void ExportModal::close() {
  // Dismissing without this check could close a modal that is not this one.
  if (onDisplay()) {
    model_->overlays()->dismiss();
  }
}

void presentExportModal(LeadsStore *store, const QString &listId, LeadResults *results,
                        AppModel *model) {
  if (model == nullptr || store == nullptr) {
    return;
  }
  const std::optional<LeadList> list = store->list(listId);
  // The fallback also reaches the modal as its name, so an unknown list is proposed as list.csv.
  const QString name = list ? list->name : QStringLiteral("list");
  ExportModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Export ") + name, std::nullopt, 420, [&] {
    content = new ExportModal(store, listId, name, results, model);
    return content;
  });
  // `content` is set by the builder inside present(), so it can be read only after that call; if
  // nothing was built, no default button is set.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->exportButton();
  }
}

} // namespace vto
