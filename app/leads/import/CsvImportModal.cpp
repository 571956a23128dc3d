/*
 * Builds the import modal and carries an import from the chosen file to the request. Browsing and
 * dropping both end in the form's load(); the form answers with its changed signal, and render()
 * then sets the widgets from the form, which is the one place the state is kept. start() checks
 * the form, marks it busy, has the whole file read on the thread pool and hands the body and the
 * mapping to the store. That work can outlast the modal, so after each wait it looks again at
 * which objects still exist and whether the modal is still on display.
 */
#include "leads/import/CsvImportModal.h"

#include "leads/LeadsStore.h"
#include "leads/import/CsvColumnList.h"
#include "leads/import/CsvDropZone.h"
#include "leads/import/CsvFile.h"
#include "leads/import/CsvFileRow.h"
#include "leads/import/CsvImportForm.h"
#include "leads/import/ImportHistoryModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/desktop/OpenFilePanel.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/Graphemes.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double csvColumnsMax = 260;
constexpr int csvNameHeight = 36;

// The field key that some column must feed before an import can start; start() and render() both
// test for it.
const QString csvEmail = QStringLiteral("email");

// Keeps the local files of a drag, in their order, and drops web addresses, as the form reads from
// a path on disk. No data or no URLs gives an empty list, which the drag handlers take as a
// refusal.
QList<QUrl> csvLocalFiles(const QMimeData *data) {
  QList<QUrl> files;
  if (data == nullptr || !data->hasUrls()) {
    return files;
  }
  for (const QUrl &url : data->urls()) {
    if (url.isLocalFile()) {
      files.append(url);
    }
  }
  return files;
}

} // namespace

const QStringList CsvImportModal::fileTypes{QStringLiteral("text/csv"),
                                            QStringLiteral("text/tab-separated-values"),
                                            QStringLiteral("text/plain")};
const QString CsvImportModal::panelTitle = QStringLiteral("Choose a CSV with an email column");
const QString CsvImportModal::newListLabel = QStringLiteral("New list\u2026");

CsvImportModal::CsvImportModal(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), form_(new CsvImportForm(this)),
      openPanel_([](QStringList types, QString title) {
        return askOpenLocation(std::move(types), std::move(title));
      }) {
  setAccessibleName(QStringLiteral("Import leads"));
  setAcceptDrops(true);
  // The new list's name field waits to be clicked: the file comes first.
  VtoModal::leaveFieldsUnfocused(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  // Each of these appends to the column, so the order of the calls is the order on screen. All
  // four must run before render(), which uses the widgets they create.
  setupFileArea();
  setupMapping();
  setupList();
  setupActions();
  connect(form_, &CsvImportForm::changed, this, &CsvImportModal::render);
  if (store_) {
    // The lists can arrive or change while the modal is up. They affect the list section alone, so
    // the rest is not rendered again.
    connect(&store_->lists(), &ResourceBase::stateChanged, this, &CsvImportModal::renderList);
    connect(&store_->archivedLists(), &ResourceBase::stateChanged, this,
            &CsvImportModal::renderList);
  }
  render();
}

CsvImportModal::~CsvImportModal() = default;

void CsvImportModal::open(LeadsStore *store, AppModel *model) {
  if (model == nullptr || store == nullptr) {
    return;
  }
  CsvImportModal *content = nullptr;
  // The builder fills `content` by reference, so it may run only during this call; `content` stays
  // null if it does not run.
  model->overlays()->present(QStringLiteral("Import leads"),
                             QStringLiteral("Bring in a CSV with an email column."), modalWidth,
                             [&] {
                               content = new CsvImportModal(store, model);
                               return content;
                             });
  // The default button is set only when a modal with widgets is up and the builder has run.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->startButton();
  }
}

void CsvImportModal::setupFileArea() {
  dropZone_ = new CsvDropZone(form_);
  connect(dropZone_, &QAbstractButton::clicked, this, &CsvImportModal::browse);
  layout()->addWidget(dropZone_);

  fileRow_ = new CsvFileRow(form_);
  fileRow_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *row = new QHBoxLayout(fileRow_);
  row->setContentsMargins(CsvFileRow::padding, CsvFileRow::padding, CsvFileRow::padding,
                          CsvFileRow::padding);
  row->setSpacing(int(Tokens::Space::s3));
  // The row paints the tile in this room. A box layout puts no spacing beside a spacer, so the
  // gap after the tile is part of it.
  row->addSpacing(int(CsvDropZone::tileSide + Tokens::Space::s3));
  auto *lines = new QVBoxLayout;
  lines->setSpacing(int(Tokens::Space::s0_5));
  // render() casts fileName_ back to CsvFileName, and dropZone_ to CsvDropZone, with no check, so
  // the widgets made here must keep those types.
  auto *name = new CsvFileName;
  fileName_ = name;
  lines->addWidget(name);
  fileDetail_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted),
                              false, Qt::AlignLeft | Qt::AlignVCenter);
  lines->addWidget(fileDetail_);
  row->addLayout(lines, 1);
  row->addSpacing(int(Tokens::Space::s2));
  replace_ =
      new VtoButton(QStringLiteral("Replace"), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
  connect(replace_, &VtoButton::clicked, this, &CsvImportModal::browse);
  row->addWidget(replace_);
  layout()->addWidget(fileRow_);

  errorLine_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::dangerText),
                             true, Qt::AlignLeft | Qt::AlignTop);
  layout()->addWidget(errorLine_);
}

void CsvImportModal::setupMapping() {
  mapping_ = new QWidget;
  auto *column = new QVBoxLayout(mapping_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  auto *header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->addWidget(new TextBlock(QStringLiteral("Columns"),
                                  vtoText(CsvDropZone::strongSmall(), Palette::textPrimary), false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
  header->addStretch(1);
  counter_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted),
                           false, Qt::AlignRight | Qt::AlignVCenter);
  header->addWidget(counter_);
  column->addLayout(header);
  columns_ = new CsvColumnList(form_);
  columnScroll_ = new ModalScroll(csvColumnsMax, columns_);
  column->addWidget(columnScroll_);
  layout()->addWidget(mapping_);
}

void CsvImportModal::setupList() {
  auto *section = new QWidget;
  auto *column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  listSelect_ = new VtoSelect(QStringLiteral("List"), newListLabel, QVariant(), true);
  column->addWidget(listSelect_);
  nameField_ = new VtoTextField(QStringLiteral("New list name"), QString(),
                                QString(Icons::listPlus), csvNameHeight, false, true);
  nameField_->setAccessibleName(QStringLiteral("New list name"));
  // Typing goes through nameEdited() to the form, which is where start() reads the name.
  connect(nameField_, &VtoTextField::textChanged, this, &CsvImportModal::nameEdited);
  column->addWidget(nameField_);
  nameError_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::dangerText),
                             true, Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(nameError_);
  column->addWidget(
      new TextBlock(QStringLiteral("Leads you already have only gain blank fields, never "
                                   "overwritten."),
                    vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                    Qt::AlignLeft | Qt::AlignTop));
  layout()->addWidget(section);
}

void CsvImportModal::setupActions() {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, int(Tokens::Space::s1), 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  row->addStretch(1);
  cancel_ =
      new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::ghost, ButtonSize::md);
  start_ = new VtoButton(QStringLiteral("Start import"), std::nullopt, ButtonVariant::primary,
                         ButtonSize::md);
  connect(cancel_, &VtoButton::clicked, this, &CsvImportModal::close);
  connect(start_, &VtoButton::clicked, this, &CsvImportModal::start);
  row->addWidget(cancel_);
  row->addWidget(start_);
  // QLayout itself has no addLayout(); the cast relies on the constructor having installed a
  // QVBoxLayout.
  static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

QList<VtoMenuItem> CsvImportModal::listItems() const {
  // The menu's actions hold the form weakly, so one that is run after the modal has gone does
  // nothing.
  const QPointer<CsvImportForm> form(form_);
  // Makes the action of one item. Picking a target also clears the name error, which belonged to
  // the earlier choice.
  const auto choose = [form](const QString &id) {
    return [form, id] {
      if (form) {
        form->setListId(id);
        form->setNameError(std::nullopt);
      }
    };
  };
  QList<VtoMenuItem> items;
  items << VtoMenuItem(QStringLiteral("new"), newListLabel, QString(Icons::listPlus), false,
                       form_->listId() == CsvImportForm::newList, std::nullopt, false, false,
                       std::nullopt, choose(CsvImportForm::newList));
  // Without a store the menu is the new-list item alone, and the separator is added only when
  // lists follow it.
  const QList<LeadList> active = store_ ? store_->activeLists() : QList<LeadList>();
  if (!active.isEmpty()) {
    items << VtoMenuItem::separator();
  }
  for (const LeadList &list : active) {
    items << VtoMenuItem(list.id, list.name, std::nullopt, false, form_->listId() == list.id,
                         Format::num(list.leadCount) + QStringLiteral(" leads"), false, false,
                         std::nullopt, choose(list.id));
  }
  return items;
}

QString CsvImportModal::listValue() const {
  if (form_->listId() == CsvImportForm::newList) {
    return newListLabel;
  }
  // An id the store does not know, or a missing store, falls back to the prompt instead of an
  // empty value.
  const std::optional<LeadList> list = store_ ? store_->list(form_->listId()) : std::nullopt;
  return list ? list->name : QStringLiteral("Pick a list");
}

void CsvImportModal::browse() {
  if (!openPanel_) {
    return;
  }
  // The coroutine works on its own copies of the form pointer and the panel function and never on
  // the modal, which may be gone by the time the user answers.
  const QPointer<CsvImportForm> form(form_);
  OpenPanel panel = openPanel_;
  browsing_ = TaskHandle::start([form, panel](CancelToken cancel) -> QCoro::Task<> {
    auto asking = panel(fileTypes, panelTitle);
    const std::optional<QString> chosen = co_await asking;
    // No choice means the panel gave no file; the form then keeps the file it had.
    if (!form || cancel.isCancelled() || !chosen) {
      co_return;
    }
    form->load(QUrl::fromLocalFile(*chosen));
  });
}

// Takes the first file and ignores the others: of three dropped files, one is loaded. The result
// tells dropEvent() whether to accept. While an import is busy the drop is refused, so that the
// form's file does not change under it.
bool CsvImportModal::drop(const QList<QUrl> &urls) {
  if (urls.isEmpty() || form_->busy()) {
    return false;
  }
  form_->load(urls.first());
  return true;
}

void CsvImportModal::setOver(bool over) {
  form_->setOver(over);
}

void CsvImportModal::loadListsIfNeeded() {
  if (store_) {
    store_->loadListsIfNeeded();
  }
}

// The checks run in order, and each stops before anything is marked busy. A missing file or a
// missing name is explained on the form; a missing email column returns silently, as render()
// already shows that prompt in the counter. The busy test keeps a second call from sending the
// same import twice.
void CsvImportModal::start() {
  if (!form_->url()) {
    form_->setError(QStringLiteral("Choose a .csv file"));
    return;
  }
  if (!form_->mapping().contains(csvEmail) || form_->busy()) {
    return;
  }
  // The target as it stands now: the list may be picked again while the file is read.
  const bool creating = form_->listId() == CsvImportForm::newList;
  // Trimmed before the test, so a name of spaces alone counts as missing.
  const QString name = CsvImportForm::trimmedOfBlanks(form_->listName());
  const QString listId = form_->listId();
  if (creating && name.isEmpty()) {
    form_->setNameError(QStringLiteral("Name the new list"));
    return;
  }
  if (store_.isNull()) {
    return;
  }
  // Set before the first wait, so a second call finds it. From here on, a path that ends while the
  // modal stays up must clear it, or the form would remain locked.
  form_->setBusy(true);
  // The URL and the file name are copied, so the request and its messages name the file that was
  // chosen at the start, whatever the form holds later.
  const QUrl url = *form_->url();
  const QString fileName = QFileInfo(url.toLocalFile()).fileName();
  // Weak pointers, because any of these objects may be destroyed during a wait; each is tested
  // before it is used again.
  const QPointer<CsvImportModal> self(this);
  const QPointer<CsvImportForm> form(form_);
  const QPointer<LeadsStore> store = store_;
  const QPointer<AppModel> model = model_;
  // The store runs it, so that a modal dismissed during the request lets it finish.
  store->run([self, form, store, model, url, fileName, creating, name,
              listId](CancelToken cancel) -> QCoro::Task<> {
    auto reading = readCsvText(url);
    CsvFile::Read read = co_await reading;
    // Dismissed during the read: nothing goes out.
    if (!self || !form || !store || !self->isOnDisplay() || cancel.isCancelled()) {
      co_return;
    }
    // The reasons for a failed read are not told apart: unreadable, too large and not text share
    // one message. The form is released so that another file can be tried.
    if (!read.body) {
      form->setError(QStringLiteral("Couldn\u2019t read that file"));
      form->setBusy(false);
      co_return;
    }
    // The mapping may have changed during the read.
    if (!form->mapping().contains(csvEmail)) {
      form->setBusy(false);
      co_return;
    }
    // The mapping is read from the form now, after the wait, while the target comes from the
    // copies made at the start. Exactly one of listName and listId is filled.
    CsvImportBody fields;
    fields.fileName = fileName;
    fields.mapping = form->mapping();
    if (creating) {
      fields.listName = name;
    } else {
      fields.listId = listId;
    }
    // The body is moved out, which spares a copy of a file that may be 50 MiB; read.body must not
    // be used after this.
    auto sending = store->importCsv(std::move(*read.body), fields, cancel);
    const auto started = co_await sending;
    if (!started) {
      // A cancelled request ends without a toast, but the form is released in either case. The
      // toast goes through the model, so it also reaches a user who has dismissed the modal.
      if (!started.error().isCancelled() && model) {
        model->toasts()->show(started.error().userMessage(), Toasts::Tone::error);
      }
      if (form) {
        form->setBusy(false);
      }
      co_return;
    }
    if (model) {
      model->toasts()->show(QStringLiteral("Importing ") + fileName + QStringLiteral("\u2026"),
                            Toasts::Tone::success);
    }
    // Done even when the modal has been dismissed; the test avoids setting the tab it is already
    // on.
    if (store && store->tab() != LeadsStore::Tab::lists) {
      store->setTab(LeadsStore::Tab::lists);
    }
    // The history takes this modal's place only while it is still the one on display.
    if (self && store && model && self->isOnDisplay()) {
      ImportHistoryModal::open(store, model);
    } else if (form) {
      // Reached when the form still exists but the history was not opened.
      form->setBusy(false);
    }
  });
}

// Sets the widgets from the form and may run at any time: it never writes to the form itself. It
// runs on each changed signal, including those of a drag passing over, so it must stay cheap.
void CsvImportModal::render() {
  const bool chosen = form_->url().has_value();
  const bool busy = form_->busy();
  dropZone_->setVisible(!chosen);
  static_cast<CsvDropZone *>(dropZone_)->follow();
  fileRow_->setVisible(chosen);
  // The row reads the drag flag while painting, so it has to be told to repaint.
  fileRow_->update();
  if (chosen) {
    static_cast<CsvFileName *>(fileName_)->setText(
        QFileInfo(form_->url()->toLocalFile()).fileName());
    // A file of 12,288 bytes with 5 columns reads "12 KB · 5 columns".
    fileDetail_->setText(CsvImportForm::fileSizeText(form_->bytes()) + QStringLiteral(" \u00b7 ") +
                         QString::number(form_->headers().size()) + QStringLiteral(" columns"));
  }
  replace_->setEnabled(!busy);
  errorLine_->setVisible(form_->error().has_value());
  errorLine_->setText(form_->error().value_or(QString()));

  // Without an email column the counter becomes a warning and Start import is disabled. With one,
  // a file of 5 columns of which 3 feed lead fields reads "3 of 5 matched".
  const bool hasEmail = form_->mapping().contains(csvEmail);
  mapping_->setVisible(!form_->headers().isEmpty());
  if (hasEmail) {
    counter_->setText(QString::number(form_->matchedCount()) + QStringLiteral(" of ") +
                      QString::number(form_->headers().size()) + QStringLiteral(" matched"));
    counter_->setStyle(vtoText(Tokens::Typography::caption, Palette::textMuted));
  } else {
    counter_->setText(QStringLiteral("Pick the email column"));
    counter_->setStyle(vtoText(Tokens::Typography::caption, Palette::warningText));
  }

  renderList();
  cancel_->setEnabled(!busy);
  start_->setLoading(busy);
  // Busy is not part of this condition; start() itself turns away a call made while an import
  // runs.
  start_->setEnabled(chosen && hasEmail);
}

void CsvImportModal::renderList() {
  listSelect_->setValue(listValue());
  // The items are built anew each time, as each carries whether it is the current choice and its
  // list's lead count.
  listSelect_->setItems(QVariant::fromValue(listItems()));
  const bool creating = form_->listId() == CsvImportForm::newList;
  nameField_->setVisible(creating);
  // Typing comes back here through nameEdited() and the changed signal, by when both texts agree;
  // the comparison then keeps the field from being rewritten under the user's cursor.
  if (nameField_->text() != form_->listName()) {
    nameField_->setText(form_->listName());
  }
  nameError_->setVisible(form_->nameError().has_value());
  nameError_->setText(form_->nameError().value_or(QString()));
}

void CsvImportModal::nameEdited(const QString &text) {
  // At most nameAtMost whole characters are taken. Fewer means the text fits and is used as it is;
  // at exactly the limit the joined characters equal the text. So the field is rewritten only when
  // the text is longer, and an emoji at the cut is kept or dropped whole.
  const QStringList kept = Graphemes::first(text, nameAtMost);
  const QString name = kept.size() < nameAtMost ? text : kept.join(QString());
  if (name != text) {
    // The field is cut before the form is told, so that renderList(), run by the form's signal,
    // finds the two equal.
    nameField_->setText(name);
  }
  form_->setListName(name);
  form_->setNameError(std::nullopt);
}

// Compares the widget itself, so it is false both when no modal is up and when another has taken
// this one's place.
bool CsvImportModal::isOnDisplay() const {
  return model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this;
}

void CsvImportModal::close() {
  // Without this test a late call would dismiss whichever modal is up instead.
  if (isOnDisplay()) {
    model_->overlays()->dismiss();
  }
}

void CsvImportModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The lists are asked for when the modal is shown, not when it is built; they reach the menu
  // through the signals connected in the constructor.
  loadListsIfNeeded();
}

void CsvImportModal::dragEnterEvent(QDragEnterEvent *event) {
  if (csvLocalFiles(event->mimeData()).isEmpty() || form_->busy()) {
    event->ignore();
    return;
  }
  // Qt delivers the later move and drop events only to a widget that accepted the enter event.
  event->acceptProposedAction();
  setOver(true);
}

void CsvImportModal::dragMoveEvent(QDragMoveEvent *event) {
  // Tested again at each move, since the form can become busy in the middle of a drag.
  if (csvLocalFiles(event->mimeData()).isEmpty() || form_->busy()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void CsvImportModal::dragLeaveEvent(QDragLeaveEvent *event) {
  QWidget::dragLeaveEvent(event);
  setOver(false);
}

void CsvImportModal::dropEvent(QDropEvent *event) {
  // Qt sends no leave event after a drop, so the highlight is cleared here, whether or not the
  // file is taken.
  setOver(false);
  if (drop(csvLocalFiles(event->mimeData()))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

} // namespace vto
