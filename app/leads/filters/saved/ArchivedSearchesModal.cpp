/*
 * Shows the archive of deleted searches and starts restoring them or deleting them for good.
 * LeadsStore holds the list; its archivedSavedChanged signal runs rebuild, which swaps between an
 * empty state and one widget that paints the rows. A click on a row's button goes through pick to
 * restore or confirmDeleteForGood, which start coroutines on the store that call
 * SavedSearchActions. working_ and restoring_ are set and cleared together and keep the row of a
 * running restore in place while the store's list lacks it. followDisplay loads the archive when
 * the modal comes on screen.
 */
#include "leads/filters/saved/ArchivedSearchesModal.h"

#include "leads/filters/saved/SavedSearchActions.h"

#include "leads/LeadsStore.h"
#include "leads/lists/LeadListsTab.h"

#include "core/AppModel.h"

#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int savedSearchesRowPadding = 12;
constexpr int savedSearchesRowSpacing = 12;
constexpr double savedSearchesWorkingOpacity = 0.5;

TypeSpec archivedSearchNameType() {
  TypeSpec type = Tokens::Typography::small;
  type.weight = QFont::Medium;
  return type;
}

// The archived entries, painted: name and purge day, Restore and Delete for good, a hairline
// below, the working row at half opacity. Only the row under the pointer holds the real
// buttons; the others show a picture of them, so a thousand rows make two buttons.
class ArchivedSearchRows final : public QWidget {
public:
  using Pick = std::function<void(const SavedSearch &)>;

  ArchivedSearchRows(Pick restore, Pick purge, QWidget *parent)
      : QWidget(parent), onRestore_(std::move(restore)), onPurge_(std::move(purge)) {
    // Without tracking, move events arrive only while a mouse button is held, and the buttons
    // would not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rows are painted: the name lets a screen reader and the click-through find them.
    setAccessibleName(QStringLiteral("Archived entries"));
    restore_ = new VtoIconButton(QStringLiteral("Restore"), Icons::archiveRestore.toString(),
                                 ButtonVariant::secondary, ButtonSize::sm, false,
                                 TooltipPlacement::bottom, this);
    purge_ = new VtoIconButton(QStringLiteral("Delete for good"), Icons::trash.toString(),
                               ButtonVariant::dangerOutline, ButtonSize::sm, false,
                               TooltipPlacement::bottom, this);
    restore_->hide();
    purge_->hide();
    // Each button serves whichever row is hovered at the click; pick looks the entry up by that
    // index.
    connect(restore_, &QAbstractButton::clicked, this, [this] { pick(onRestore_); });
    connect(purge_, &QAbstractButton::clicked, this, [this] { pick(onPurge_); });
  }

  // Padding above and below, the name line, 2 between the lines, and the caption line. The
  // painting, the hit test and the widget's height all rest on this value, so they stay in step
  // when it changes.
  static double rowHeight() {
    return 2 * savedSearchesRowPadding + vtoText(archivedSearchNameType()).height() + 2 +
           vtoText(Tokens::Typography::caption).height();
  }

  void setEntries(const QList<SavedSearch> &entries) {
    entries_ = entries;
    days_.clear();
    // The day texts are made here once and not in each paint. days_ has to keep the order and
    // length of entries_, because paintEvent reads both with one index.
    for (const SavedSearch &entry : entries_) {
      days_.append(QStringLiteral("Goes for good on ") +
                   LeadListsTab::goesForGood(entry.archivedAt));
    }
    setFixedHeight(int(std::ceil(double(entries_.size()) * rowHeight())));
    // The hovered index belonged to the old list, so it is dropped and the buttons hide until the
    // next mouse move. If no row was hovered, hover returns early, which is why update is still
    // called below.
    hover(-1);
    update();
  }
  void setWorking(const std::optional<QString> &id) {
    working_ = id;
    update();
  }
  const QList<SavedSearch> &entries() const { return entries_; }
  bool dims(const QString &id) const { return working_ == id; }

  QSize sizeHint() const override { return QSize(400, height()); }

protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = rowHeight();
    const ColorScheme scheme = schemeFor(this);
    // The pictures are taken at the first paint and again when the colour scheme changes, since
    // they would otherwise keep the old colours.
    if (!shots_ || shotScheme_ != scheme) {
      shots_ = std::pair{restore_->grab(), purge_->grab()};
      shotScheme_ = scheme;
    }
    // Only rows touched by the area to repaint are drawn. With rows 60 high and an area from 130
    // to 250, 130 / 60 gives row 2 and 250 / 60 gives row 4. An empty list makes `last` -1, so the
    // loop does not run.
    const qsizetype first = std::max<qsizetype>(0, qsizetype(event->rect().top() / h));
    const qsizetype last =
        std::min<qsizetype>(entries_.size() - 1, qsizetype(event->rect().bottom() / h));
    const VtoTextStyle name = vtoText(archivedSearchNameType(), Palette::textPrimary);
    const VtoTextStyle day = vtoText(Tokens::Typography::caption, Palette::textMuted);
    for (qsizetype i = first; i <= last; ++i) {
      const QRectF row(0, double(i) * h, width(), h);
      painter.setOpacity(working_ == entries_[i].id ? savedSearchesWorkingOpacity : 1);
      const double textRight = buttonsLeft() - savedSearchesRowSpacing - 8;
      name.draw(painter, QRectF(0, row.top() + savedSearchesRowPadding, textRight, name.height()),
                entries_[i].name, scheme);
      day.draw(painter,
               QRectF(0, row.top() + savedSearchesRowPadding + name.height() + 2, textRight,
                      day.height()),
               days_[i], scheme);
      // The hovered row has the real buttons on top of it, so it gets no pictures.
      if (i != hovered_) {
        painter.drawPixmap(restoreAt(i), shots_->first);
        painter.drawPixmap(purgeAt(i), shots_->second);
      }
      hairline(painter, row.toRect(), resolved(Palette::borderSubtle, this), Edge::bottom);
    }
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    // The widget's height is rounded up, so a position at the very bottom can fall past the last
    // row; that counts as no row.
    const qsizetype row = qsizetype(event->position().y() / rowHeight());
    hover(row >= 0 && row < entries_.size() ? row : -1);
  }
  void leaveEvent(QEvent *) override {
    // While the pointer is over a button its row stays hovered; clearing it would hide the button
    // before it could be clicked.
    if (!restore_->underMouse() && !purge_->underMouse()) {
      hover(-1);
    }
  }

private:
  // The pair of buttons is set against the right edge, and this is where Restore begins. The
  // pictures and the real buttons take their places from the same functions, so nothing jumps when
  // the pointer changes rows.
  double buttonsLeft() const {
    return width() - restore_->sizeHint().width() - savedSearchesRowSpacing -
           purge_->sizeHint().width();
  }
  QPoint restoreAt(qsizetype row) const {
    return QPoint(int(buttonsLeft()), int(double(row) * rowHeight() +
                                          (rowHeight() - restore_->sizeHint().height()) / 2));
  }
  QPoint purgeAt(qsizetype row) const {
    return QPoint(int(width() - purge_->sizeHint().width()),
                  int(double(row) * rowHeight() + (rowHeight() - purge_->sizeHint().height()) / 2));
  }
  // Moves the one pair of real buttons to `row`, or hides it for -1. The repaint is needed because
  // the row left behind now shows pictures and the new one does not.
  void hover(qsizetype row) {
    if (row == hovered_) {
      return;
    }
    hovered_ = row;
    const bool shown = hovered_ >= 0 && hovered_ < entries_.size();
    if (shown) {
      // Size and place are set before the buttons are shown, so they do not appear at the former
      // row first.
      restore_->resize(restore_->sizeHint());
      purge_->resize(purge_->sizeHint());
      restore_->move(restoreAt(hovered_));
      purge_->move(purgeAt(hovered_));
    }
    restore_->setVisible(shown);
    purge_->setVisible(shown);
    update();
  }
  void pick(const Pick &action) {
    if (hovered_ >= 0 && hovered_ < entries_.size() && action) {
      // This is a copy because the action can lead to setEntries, which replaces entries_ while
      // the entry is still in use.
      const SavedSearch entry = entries_[hovered_];
      action(entry);
    }
  }

  Pick onRestore_;
  Pick onPurge_;
  VtoIconButton *restore_;
  VtoIconButton *purge_;
  QList<SavedSearch> entries_;
  QList<QString> days_;
  std::optional<QString> working_;
  qsizetype hovered_ = -1;
  // The picture of Restore, then that of Delete for good; empty until the first paint.
  std::optional<std::pair<QPixmap, QPixmap>> shots_;
  ColorScheme shotScheme_ = ColorScheme::light;
};

} // namespace

ArchivedSearchesModal::ArchivedSearchesModal(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  body_ = new QWidget(this);
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body_);
  if (store_) {
    connect(store_, &LeadsStore::archivedSavedChanged, this, &ArchivedSearchesModal::rebuild);
  }
  if (model_) {
    connect(model_->overlays(), &Overlays::modalChanged, this,
            &ArchivedSearchesModal::followDisplay);
  }
  // This shows what the store holds already. The loading is left to followDisplay, once the modal
  // is on display.
  rebuild();
}

ArchivedSearchesModal::~ArchivedSearchesModal() = default;

bool ArchivedSearchesModal::showsRow(const QString &id) const {
  if (!rows_) {
    return false;
  }
  // The cast holds because rebuild is the only place that sets rows_, and it puts nothing but an
  // ArchivedSearchRows there.
  const QList<SavedSearch> &entries = static_cast<ArchivedSearchRows *>(rows_.data())->entries();
  return std::any_of(entries.cbegin(), entries.cend(),
                     [&id](const SavedSearch &entry) { return entry.id == id; });
}

bool ArchivedSearchesModal::dimsRow(const QString &id) const {
  return rows_ && static_cast<ArchivedSearchRows *>(rows_.data())->dims(id);
}

// Brings the body in line with the store's archive; it runs at construction, on each change of the
// archive and after a restore. The list widget is kept between runs and only gets new entries,
// unless the archive was empty in between.
void ArchivedSearchesModal::rebuild() {
  QList<SavedSearch> entries = store_ ? store_->archivedSaved() : QList<SavedSearch>{};
  // The store takes a restoring entry out at once; its row stays, dimmed, until the restore
  // has ended.
  if (working_ && restoring_ &&
      std::none_of(entries.cbegin(), entries.cend(),
                   [this](const SavedSearch &entry) { return entry.id == *working_; })) {
    // The old place is capped at the end of the list, which may have shrunk meanwhile: a row that
    // stood at 3 goes in at 1 when a single entry is left.
    entries.insert(std::min(restoringAt_, entries.size()), *restoring_);
  }
  if (entries.isEmpty()) {
    if (scroll_) {
      // The deletion is deferred because this can run from a click on a button inside the list,
      // which must outlive its own signal. The pointers are cleared at once so that the next
      // rebuild with entries makes a new list.
      scroll_->deleteLater();
      scroll_ = nullptr;
      rows_ = nullptr;
    }
    if (!empty_) {
      empty_ = new VtoEmptyState(Icons::archive.toString(), QStringLiteral("Nothing archived"),
                                 QStringLiteral("Deleted searches land here, ready to restore."),
                                 nullptr, body_);
      body_->layout()->addWidget(empty_);
    }
    return;
  }
  if (empty_) {
    empty_->deleteLater();
    empty_ = nullptr;
  }
  if (!scroll_) {
    const QPointer<ArchivedSearchesModal> self(this);
    auto *rows = new ArchivedSearchRows(
        [self](const SavedSearch &entry) {
          if (self) {
            self->restore(entry);
          }
        },
        [self](const SavedSearch &entry) {
          if (self) {
            self->confirmDeleteForGood(entry);
          }
        },
        nullptr);
    rows_ = rows;
    scroll_ = new ModalScroll(listAtMost, rows, body_);
    body_->layout()->addWidget(scroll_);
  }
  auto *rows = static_cast<ArchivedSearchRows *>(rows_.data());
  rows->setEntries(entries);
  rows->setWorking(working_);
}

// Notes the entry and its place before the store's task starts. That task takes the entry out of
// the archive, and the rebuild that follows needs these notes to put the row back.
void ArchivedSearchesModal::restore(const SavedSearch &entry) {
  if (!store_) {
    return;
  }
  working_ = entry.id;
  restoring_ = entry;
  restoringAt_ = 0;
  if (rows_) {
    const QList<SavedSearch> &shown = static_cast<ArchivedSearchRows *>(rows_.data())->entries();
    for (qsizetype i = 0; i < shown.size(); ++i) {
      if (shown[i].id == entry.id) {
        restoringAt_ = i;
      }
    }
    static_cast<ArchivedSearchRows *>(rows_.data())->setWorking(working_);
  }
  // The modal can be gone before the service answers, so the task holds guarded pointers. The
  // restore then still runs to its end, and only the clean-up of the modal is skipped.
  const QPointer<ArchivedSearchesModal> self(this);
  const QPointer<LeadsStore> store = store_;
  store_->run([self, store, entry](CancelToken cancel) -> QCoro::Task<> {
    auto restoring = SavedSearchActions::restoreSaved(store, entry, cancel);
    co_await restoring;
    if (!self) {
      co_return;
    }
    // Both are cleared before rebuild, which would otherwise put the restored entry back in. After
    // a refusal the row is there again if the reload inside restoreSaved has brought it back.
    self->working_.reset();
    self->restoring_.reset();
    self->rebuild();
  });
}

void ArchivedSearchesModal::confirmDeleteForGood(const SavedSearch &entry) {
  if (!store_ || !model_) {
    return;
  }
  const QPointer<LeadsStore> store = store_;
  const QPointer<AppModel> model = model_;
  // The confirmation stands over this modal, which comes back by itself after either answer
  // and loads the archive again as it shows.
  store_->run([store, model, entry](CancelToken cancel) -> QCoro::Task<> {
    if (!model) {
      co_return;
    }
    auto asking = model->overlays()->confirm(
        QStringLiteral("Delete ") + SavedSearchActions::quoted(entry.name) +
            QStringLiteral(" for good?"),
        QStringLiteral("It can\u2019t be restored after this."), QStringLiteral("Delete for good"),
        QStringLiteral("Cancel"), ButtonVariant::danger);
    const bool confirmed = co_await asking;
    // The question can stay open for any length of time, so the store and the cancel token are
    // checked after the answer. On a refusal nothing is sent.
    if (!confirmed || !store || cancel.isCancelled()) {
      co_return;
    }
    auto deleting = SavedSearchActions::deleteSavedForGood(store, entry, cancel);
    co_await deleting;
  });
}

// Acts only when the modal goes from hidden to shown. modalChanged also arrives for other modals,
// and onDisplay_ filters out signals that change nothing for this one. A confirmation over it sets
// the flag to false, so the way back counts as a new showing and loads again.
void ArchivedSearchesModal::followDisplay() {
  const auto &shown = model_ ? model_->overlays()->modal() : std::nullopt;
  const bool onDisplay = shown && shown->content() == this;
  if (onDisplay == onDisplay_) {
    return;
  }
  onDisplay_ = onDisplay;
  if (!onDisplay_) {
    return;
  }
  // Each time it comes on screen, also back from a confirmation over it.
  const QPointer<LeadsStore> store = store_;
  // This task is started by the modal and its handle kept here, while restoring and deleting are
  // run by the store.
  load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->loadArchivedSaved(cancel);
    co_await loading;
  });
}

} // namespace vto
