/*
 * Puts the saved searches of a LeadsStore on screen in three widgets: a bookmark menu, a modal
 * that saves the current filters under a name, and a modal that lists the archived entries. The
 * menu builds its items from the store's present state, and the chosen item either calls
 * SavedSearchActions or opens a modal on the app's overlays. Changes go through tasks handed to
 * the store's run(), while plain loads run on each widget's own TaskHandle. The widgets redraw
 * when the store signals a change, so the store's lists stay the source of what is shown. Tasks
 * hold widgets, store and model through QPointer and test them again after waiting, because these
 * may be gone by then.
 */
#include "leads/filters/SavedSearches.h"

#include "leads/filters/SavedSearchActions.h"

#include "leads/LeadListsTab.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadSearch.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Graphemes.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double savedSearchesIcon = 16;
constexpr double savedSearchesRadius = 8;
constexpr int savedSearchesRowPadding = 12;
constexpr int savedSearchesRowSpacing = 12;
constexpr double savedSearchesWorkingOpacity = 0.5;

QString savedSearchesQuoted(const QString &name) {
  return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

// Follows store, session and app in turn and gives null as soon as one of them is missing, so
// callers need a single null test before they use the overlays.
AppModel *savedSearchesModel(const LeadsStore *store) {
  WorkspaceSession *session = store ? store->session() : nullptr;
  return session ? session->app() : nullptr;
}

// The bookmark face of the menu button: brand while a saved search is on screen, a soft fill
// while the menu is open.
class SavedSearchesFace final : public QWidget {
public:
  explicit SavedSearchesFace(QWidget *parent) : QWidget(parent) {
    setFixedSize(int(SavedSearchesMenu::faceSide), int(SavedSearchesMenu::faceSide));
  }
  // Takes the place of QWidget::show() by name but doesn't make the widget visible; it only stores
  // the two states. It repaints just when one has changed, since refresh() calls it on every store
  // or menu signal.
  void show(bool current, bool open) {
    if (current != current_ || open != open_) {
      current_ = current;
      open_ = open;
      update();
    }
  }
  bool current() const { return current_; }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (open_) {
      QPainterPath shape;
      shape.addRoundedRect(rect(), savedSearchesRadius, savedSearchesRadius);
      painter.fillPath(shape, resolved(Palette::surfaceAlt, this));
    }
    QRectF icon(0, 0, savedSearchesIcon, savedSearchesIcon);
    // The centre is taken from a QRectF because QRect::center() works in whole pixels. A 32-pixel
    // face has its centre at 16 here, so the 16-pixel icon spans 8 to 24; the integer version
    // would give 15 and shift the icon up and left.
    icon.moveCenter(QRectF(rect()).center());
    // A saved search on screen wins over an open menu: with both true the icon is in the brand
    // colour, and only the fill behind it tells that the menu is open.
    const ThemedColor colour = current_ ? Palette::brand
                               : open_  ? Palette::textPrimary
                                        : Palette::textSecondary;
    ControlPaint::icon(painter, icon, Icons::bookmark.toString(), resolved(colour, this), 2);
  }

private:
  bool current_ = false;
  bool open_ = false;
};

// Used both to measure a row in rowHeight() and to draw the name in paintEvent(). Change the type
// here and not in one of those places, or the measured height no longer fits the text.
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
    // Without tracking, Qt sends move events only while a mouse button is held, and the row under
    // a resting pointer would not get its buttons.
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
    // The two buttons serve all rows, so the entry is looked up from hovered_ at the moment of the
    // click and isn't bound here.
    connect(restore_, &QAbstractButton::clicked, this, [this] { pick(onRestore_); });
    connect(purge_, &QAbstractButton::clicked, this, [this] { pick(onPurge_); });
  }

  // The one measure behind the widget's height, the painted range, the pointer's row and the
  // button positions; these must all use it to stay in step. With a name 18 high and a caption 14
  // high, a row is 2 * 12 + 18 + 2 + 14 = 58.
  static double rowHeight() {
    return 2 * savedSearchesRowPadding + vtoText(archivedSearchNameType()).height() + 2 +
           vtoText(Tokens::Typography::caption).height();
  }

  // Replaces the whole list. The purge texts are worked out once here instead of at each paint,
  // and days_ must keep the same length and order as entries_, because paintEvent() reads both
  // with one index.
  void setEntries(const QList<SavedSearch> &entries) {
    entries_ = entries;
    days_.clear();
    for (const SavedSearch &entry : entries_) {
      days_.append(QStringLiteral("Goes for good on ") +
                   LeadListsTab::goesForGood(entry.archivedAt));
    }
    // Rounded up so that a fractional row height doesn't cut the last hairline: three rows of 57.5
    // need 172.5 and get 173. An empty list gives height 0.
    setFixedHeight(int(std::ceil(double(entries_.size()) * rowHeight())));
    // The old row number may now stand for another entry, so the buttons are hidden until the
    // pointer moves again. hover() returns early when no row was hovered, which is why update()
    // still follows.
    hover(-1);
    update();
  }
  void setWorking(const std::optional<QString> &id) {
    working_ = id;
    update();
  }
  const QList<SavedSearch> &entries() const { return entries_; }
  // An unset optional equals no string, so nothing counts as dimmed while no restore is running,
  // not even for an empty id.
  bool dims(const QString &id) const { return working_ == id; }

  QSize sizeHint() const override { return QSize(400, height()); }

protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = rowHeight();
    const ColorScheme scheme = schemeFor(this);
    // The pictures are taken from the real buttons, so both look alike, and are kept between
    // paints. A change of colour scheme takes them again, as the old ones hold the old colours.
    if (!shots_ || shotScheme_ != scheme) {
      shots_ = std::pair{restore_->grab(), purge_->grab()};
      shotScheme_ = scheme;
    }
    // Only rows that touch the exposed area are painted. With rows 58 high and an area from 100 to
    // 200, first is 1 and last is 3. For an empty list last is -1 and the loop doesn't run.
    const qsizetype first = std::max<qsizetype>(0, qsizetype(event->rect().top() / h));
    const qsizetype last =
        std::min<qsizetype>(entries_.size() - 1, qsizetype(event->rect().bottom() / h));
    const VtoTextStyle name = vtoText(archivedSearchNameType(), Palette::textPrimary);
    const VtoTextStyle day = vtoText(Tokens::Typography::caption, Palette::textMuted);
    for (qsizetype i = first; i <= last; ++i) {
      const QRectF row(0, double(i) * h, width(), h);
      // Set anew for each row, so a dimmed row doesn't pass its opacity on to the next. It covers
      // the texts, the button pictures and the hairline alike.
      painter.setOpacity(working_ == entries_[i].id ? savedSearchesWorkingOpacity : 1);
      // Text starts at x 0, so this right edge is also its width. In a widget 400 wide with two
      // buttons of 80, the buttons begin at 400 - 80 - 12 - 80 = 228 and the text gets 228 - 12 -
      // 8 = 208.
      const double textRight = buttonsLeft() - savedSearchesRowSpacing - 8;
      name.draw(painter, QRectF(0, row.top() + savedSearchesRowPadding, textRight, name.height()),
                entries_[i].name, scheme);
      day.draw(painter,
               QRectF(0, row.top() + savedSearchesRowPadding + name.height() + 2, textRight,
                      day.height()),
               days_[i], scheme);
      // The hovered row has the real buttons at these same spots, so a picture there would show
      // through or around them.
      if (i != hovered_) {
        painter.drawPixmap(restoreAt(i), shots_->first);
        painter.drawPixmap(purgeAt(i), shots_->second);
      }
      hairline(painter, row.toRect(), resolved(Palette::borderSubtle, this), Edge::bottom);
    }
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    // Dividing by the row height gives the row: y 130 with rows of 58 gives 2. A position below
    // the last row turns into -1, which hides the buttons.
    const qsizetype row = qsizetype(event->position().y() / rowHeight());
    hover(row >= 0 && row < entries_.size() ? row : -1);
  }
  void leaveEvent(QEvent *) override {
    // The row stays hovered while the pointer is on one of its buttons; hiding them at that moment
    // would take them away before they could be clicked.
    if (!restore_->underMouse() && !purge_->underMouse()) {
      hover(-1);
    }
  }

private:
  double buttonsLeft() const {
    return width() - restore_->sizeHint().width() - savedSearchesRowSpacing -
           purge_->sizeHint().width();
  }
  // Centres the button in its row: for row 2 with rows of 58 and a button 28 high, y is 116 + 15 =
  // 131. The picture and the real button both use this point, so nothing jumps when the pointer
  // enters a row.
  QPoint restoreAt(qsizetype row) const {
    return QPoint(int(buttonsLeft()), int(double(row) * rowHeight() +
                                          (rowHeight() - restore_->sizeHint().height()) / 2));
  }
  QPoint purgeAt(qsizetype row) const {
    return QPoint(int(width() - purge_->sizeHint().width()),
                  int(double(row) * rowHeight() + (rowHeight() - purge_->sizeHint().height()) / 2));
  }
  // Moves the button pair to a row, or hides it for -1. Moves within the same row end at the first
  // test and cost no repaint.
  void hover(qsizetype row) {
    if (row == hovered_) {
      return;
    }
    hovered_ = row;
    const bool shown = hovered_ >= 0 && hovered_ < entries_.size();
    if (shown) {
      // No layout manages these two buttons, so they get their size here. It has to be the size
      // hint, since restoreAt() and purgeAt() compute from that.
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
      // A copy, because the action can lead the store to signal a change, and the rebuild that
      // follows replaces entries_ while the action still uses its argument.
      const SavedSearch entry = entries_[hovered_];
      action(entry);
    }
  }

  Pick onRestore_;
  Pick onPurge_;
  VtoIconButton *restore_;
  VtoIconButton *purge_;
  QList<SavedSearch> entries_;
  // The purge line of each entry, index for index with entries_.
  QList<QString> days_;
  std::optional<QString> working_;
  // Index into entries_ of the row that holds the real buttons, or -1 for none.
  qsizetype hovered_ = -1;
  // Pictures of Restore and Delete for good, in that order; unset until the first paint.
  std::optional<std::pair<QPixmap, QPixmap>> shots_;
  ColorScheme shotScheme_ = ColorScheme::light;
};

} // namespace

// The menu.

SavedSearchesMenu::SavedSearchesMenu(LeadsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  face_ = new SavedSearchesFace(nullptr);
  // The button gets a function and not a finished list, so the items can be made from the store's
  // state at the time they are asked for.
  button_ = new VtoMenuButton(
      MenuPlacement::bottomTrailing, menuWidth, std::nullopt, [this] { return entries(); }, face_,
      this);
  button_->setFixedSize(int(faceSide), int(faceSide));
  button_->setAccessibleName(QStringLiteral("Saved searches"));
  layout->addWidget(button_);
  connect(button_, &VtoMenuButton::openChanged, this, &SavedSearchesMenu::refresh);
  if (store_) {
    connect(store_, &LeadsStore::savedChanged, this, &SavedSearchesMenu::refresh);
    connect(store_, &LeadsStore::archivedSavedChanged, this, &SavedSearchesMenu::refresh);
    connect(&store_->results(), &LeadResults::searchChanged, this, &SavedSearchesMenu::refresh);
  }
  // Has to come after face_ and button_ are made, as refresh() uses both without a test. It also
  // sets the first tooltip.
  refresh();
}

SavedSearchesMenu::~SavedSearchesMenu() = default;

AppModel *SavedSearchesMenu::model() const {
  return savedSearchesModel(store_);
}

QString SavedSearchesMenu::tooltipText() const {
  const std::optional<SavedSearch> current =
      store_ ? SavedSearchActions::currentSaved(*store_) : std::nullopt;
  return current ? QStringLiteral("Saved search: ") + current->name
                 : QStringLiteral("Saved searches");
}

bool SavedSearchesMenu::showsCurrent() const {
  return static_cast<SavedSearchesFace *>(face_)->current();
}

// Brings the face and the tooltip in line with the store and the menu's open state. The cast holds
// because face_ is set only in the constructor, to a SavedSearchesFace.
void SavedSearchesMenu::refresh() {
  const bool current = store_ && SavedSearchActions::currentSaved(*store_).has_value();
  static_cast<SavedSearchesFace *>(face_)->show(current, button_->isOpen());
  applyTooltip(button_, tooltipText(), TooltipPlacement::bottom);
}

// Builds the items in groups, each later group with its own separator and left out when it has
// nothing to show. The actions hold guarded pointers and copies of the entries, so they don't
// depend on the store's lists staying as they are now.
QList<VtoMenuItem> SavedSearchesMenu::entries() const {
  QList<VtoMenuItem> out;
  if (!store_) {
    return out;
  }
  const QPointer<LeadsStore> store = store_;
  const std::optional<SavedSearch> current = SavedSearchActions::currentSaved(*store_);
  // The condition in this item is true when there is nothing to save: either these filters are
  // already a saved search, whose name the label then shows, or no filter is set.
  out.append(VtoMenuItem(QStringLiteral("save"),
                         current ? QStringLiteral("Saved as ") + savedSearchesQuoted(current->name)
                                 : QStringLiteral("Save this search\u2026"),
                         Icons::bookmark.toString(), false, false, std::nullopt,
                         current.has_value() || !store_->results().search().hasFilters(), false,
                         std::nullopt, [store] { presentSave(store); }));
  // The method is const, but the delete action calls the non-const confirmDelete(), hence the
  // cast. The guarded pointer lets the action do nothing if the menu is gone by then.
  const QPointer<SavedSearchesMenu> self(const_cast<SavedSearchesMenu *>(this));
  if (!store_->saved().isEmpty()) {
    out.append(VtoMenuItem::separator());
    out.append(VtoMenuItem::caption(QStringLiteral("Saved searches")));
    for (const SavedSearch &entry : store_->saved()) {
      out.append(VtoMenuItem(entry.id, entry.name, Icons::search.toString(), false,
                             current && current->id == entry.id, std::nullopt, false, false,
                             std::nullopt,
                             [store, entry] { SavedSearchActions::apply(store, entry); }));
    }
  }
  if (current) {
    out.append(VtoMenuItem::separator());
    out.append(VtoMenuItem(QStringLiteral("delete"),
                           QStringLiteral("Delete ") + savedSearchesQuoted(current->name),
                           Icons::trash.toString(), true, false, std::nullopt, false, false,
                           std::nullopt, [self, entry = *current] {
                             if (self) {
                               self->confirmDelete(entry);
                             }
                           }));
  }
  if (!store_->archivedSaved().isEmpty()) {
    out.append(VtoMenuItem::separator());
    out.append(VtoMenuItem(QStringLiteral("archived"),
                           QStringLiteral("Archived (") +
                               Format::num(store_->archivedSaved().size()) + QLatin1Char(')'),
                           Icons::archive.toString(), false, false, std::nullopt, false, false,
                           std::nullopt, [store] { presentArchive(store); }));
  }
  return out;
}

void SavedSearchesMenu::apply(const SavedSearch &entry) {
  SavedSearchActions::apply(store_, entry);
}

// Asks and deletes in one task on the store. The task doesn't capture this menu, so it can go on
// after the menu has been destroyed.
void SavedSearchesMenu::confirmDelete(const SavedSearch &entry) {
  if (!store_) {
    return;
  }
  const QPointer<LeadsStore> store = store_;
  const QPointer<AppModel> model = this->model();
  store_->run([store, model, entry](CancelToken cancel) -> QCoro::Task<> {
    if (!model) {
      co_return;
    }
    auto asking = model->overlays()->confirm(
        QStringLiteral("Delete ") + savedSearchesQuoted(entry.name) + QLatin1Char('?'),
        QStringLiteral("It moves to Archived for 30 days, where you can restore it."),
        QStringLiteral("Delete search"), QStringLiteral("Cancel"), ButtonVariant::danger);
    const bool confirmed = co_await asking;
    // The wait for an answer can be long, so the store and the cancel token are tested again
    // before anything is deleted.
    if (!confirmed || !store || cancel.isCancelled()) {
      co_return;
    }
    auto deleting = SavedSearchActions::deleteSaved(store, entry, cancel);
    co_await deleting;
  });
}

void SavedSearchesMenu::presentSave(LeadsStore *store) {
  AppModel *model = savedSearchesModel(store);
  if (!model) {
    return;
  }
  // The builder below writes this local by reference, so it has to run before present() returns.
  // If it hasn't, content stays null and no default button is set.
  SaveSearchModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Save this search"),
      QStringLiteral("Name the filters on screen to reopen them later. A name that exists is "
                     "replaced."),
      420, [&] {
        content = new SaveSearchModal(store, model);
        return content;
      });
  // The default button can be set only once the modal stands, because its widgets belong to the
  // overlay's record of it and not to the content.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
}

void SavedSearchesMenu::presentArchive(LeadsStore *store) {
  AppModel *model = savedSearchesModel(store);
  if (!model) {
    return;
  }
  model->overlays()->present(QStringLiteral("Archived searches"),
                             QStringLiteral("Deleted searches wait here for 30 days, then go for "
                                            "good."),
                             520, [&] { return new ArchivedSearchesModal(store, model); });
}

void SavedSearchesMenu::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  const QPointer<LeadsStore> store = store_;
  load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    // Saved searches are requested only while the store has none, but the archive is loaded on
    // every show. The first wait may outlast the store, so it is tested again before the second
    // load.
    if (store->saved().isEmpty()) {
      auto live = store->loadSaved(cancel);
      co_await live;
      if (!store || cancel.isCancelled()) {
        co_return;
      }
    }
    auto archived = store->loadArchivedSaved(cancel);
    co_await archived;
  });
}

// The save modal.

SaveSearchModal::SaveSearchModal(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  field_ = new VtoTextField(QStringLiteral("e.g. US insurance owners"), {}, std::nullopt, 36, true,
                            true);
  field_->setAccessibleName(QStringLiteral("Name"));
  column->addWidget(new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, field_));
  hint_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                        Qt::AlignLeft, this);
  column->addWidget(hint_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ =
      new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::ghost, ButtonSize::md);
  save_ = new VtoButton(QStringLiteral("Save search"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, &SaveSearchModal::refresh);
  connect(field_, &VtoTextField::submitted, this, &SaveSearchModal::save);
  connect(save_, &VtoButton::clicked, this, &SaveSearchModal::save);
  connect(cancel_, &VtoButton::clicked, this, [this] {
    if (model_) {
      model_->overlays()->dismiss();
    }
  });
  if (store_) {
    connect(store_, &LeadsStore::savedChanged, this, &SaveSearchModal::refresh);
  }
  refresh();
}

SaveSearchModal::~SaveSearchModal() = default;

// Trimming comes first so that leading blanks don't use up the limit. The cut counts graphemes,
// not QChars, so an emoji or an accented letter made of several code units is kept whole or
// dropped whole.
QString SaveSearchModal::trimmedName(const QString &typed) {
  return Graphemes::first(typed.trimmed(), nameAtMost).join(QString());
}

std::optional<QString> SaveSearchModal::hint() const {
  const QString name = trimmedName(field_->text());
  if (!store_ || name.isEmpty()) {
    return std::nullopt;
  }
  for (const SavedSearch &entry : store_->saved()) {
    // Case folding on both sides lets "us OWNERS" match a stored "US owners", and the hint then
    // shows the stored spelling.
    if (entry.name.toCaseFolded() == name.toCaseFolded()) {
      return QStringLiteral("Replaces ") + savedSearchesQuoted(entry.name) + QLatin1Char('.');
    }
  }
  return std::nullopt;
}

// Runs on each change of the text and also when the store's saved list changes, since either can
// make the hint appear or go. A name of blanks alone leaves Save disabled.
void SaveSearchModal::refresh() {
  const std::optional<QString> text = hint();
  static_cast<TextBlock *>(hint_)->setText(text.value_or(QString()));
  hint_->setVisible(text.has_value());
  save_->setEnabled(!trimmedName(field_->text()).isEmpty());
}

void SaveSearchModal::save() {
  const QString name = trimmedName(field_->text());
  // The submit signal of the field gets here without passing the Save button, so the empty name is
  // tested again. busy_ is what keeps a second save from starting while one runs.
  if (busy_ || name.isEmpty() || !store_) {
    return;
  }
  busy_ = true;
  save_->setLoading(true);
  const QPointer<SaveSearchModal> self(this);
  const QPointer<LeadsStore> store = store_;
  // The store runs the save, so that it ends even when the modal closes first.
  store_->run([self, store, name](CancelToken cancel) -> QCoro::Task<> {
    auto saving = SavedSearchActions::saveSearch(store, name, cancel);
    const bool saved = co_await saving;
    // The modal may have been closed during the save; the save itself has ended by now, and only
    // the widget's state is left to update.
    if (!self) {
      co_return;
    }
    self->busy_ = false;
    self->save_->setLoading(false);
    // After a failure the modal stays open with the name still in the field, and since busy_ is
    // cleared the user can try again.
    if (saved) {
      self->close();
    }
  });
}

void SaveSearchModal::close() {
  // dismiss() acts on the overlays and not on a given modal, so without this test a save that ends
  // late could close another modal shown in the meantime.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

// The archive.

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
    // The constructor starts no load itself: the modal isn't on display while it is being built,
    // and followDisplay() loads once the overlays report it as shown. Until then rebuild() shows
    // what the store already has.
    connect(model_->overlays(), &Overlays::modalChanged, this,
            &ArchivedSearchesModal::followDisplay);
  }
  rebuild();
}

ArchivedSearchesModal::~ArchivedSearchesModal() = default;

bool ArchivedSearchesModal::showsRow(const QString &id) const {
  if (!rows_) {
    return false;
  }
  const QList<SavedSearch> &entries = static_cast<ArchivedSearchRows *>(rows_.data())->entries();
  return std::any_of(entries.cbegin(), entries.cend(),
                     [&id](const SavedSearch &entry) { return entry.id == id; });
}

bool ArchivedSearchesModal::dimsRow(const QString &id) const {
  return rows_ && static_cast<ArchivedSearchRows *>(rows_.data())->dims(id);
}

// Makes the body match the store: either the empty state or the list, never both. The list widget
// is kept between calls and only given new entries, so an update doesn't replace the scroll area.
void ArchivedSearchesModal::rebuild() {
  QList<SavedSearch> entries = store_ ? store_->archivedSaved() : QList<SavedSearch>{};
  // The store takes a restoring entry out at once; its row stays, dimmed, until the restore
  // has ended.
  if (working_ && restoring_ &&
      std::none_of(entries.cbegin(), entries.cend(),
                   [this](const SavedSearch &entry) { return entry.id == *working_; })) {
    // With A, B, C shown and B being restored, the store reports A, C and B goes back in at index
    // 1. The index is capped at the list's size in case more entries have left. The test above
    // avoids a double row while the store still lists the entry.
    entries.insert(std::min(restoringAt_, entries.size()), *restoring_);
  }
  if (entries.isEmpty()) {
    if (scroll_) {
      // Deletion is put off because this can run inside a signal from a widget in the list. The
      // pointers are cleared at once, or a rebuild before the deletion would fill the old list.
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
  // Passed on at every rebuild, so the row is dimmed during a restore and clear again once
  // working_ has been reset.
  rows->setWorking(working_);
}

// Marks the row as working, notes its place and lets the store do the restore. An entry that isn't
// in the shown rows gets place 0.
void ArchivedSearchesModal::restore(const SavedSearch &entry) {
  if (!store_) {
    return;
  }
  // These fields must be set before the store's task starts: a change signal from the store calls
  // rebuild(), which needs them to keep the row in place.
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
  const QPointer<ArchivedSearchesModal> self(this);
  const QPointer<LeadsStore> store = store_;
  store_->run([self, store, entry](CancelToken cancel) -> QCoro::Task<> {
    auto restoring = SavedSearchActions::restoreSaved(store, entry, cancel);
    co_await restoring;
    if (!self) {
      co_return;
    }
    // Cleared whether the restore worked or not, and before rebuild(), which would otherwise put
    // the row back. The list then shows just what the store holds.
    self->working_.reset();
    self->restoring_.reset();
    self->rebuild();
  });
}

// The task captures the store, the model and a copy of the entry, but not this modal, so the
// question and the deletion don't rely on the modal still being there.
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
        QStringLiteral("Delete ") + savedSearchesQuoted(entry.name) + QStringLiteral(" for good?"),
        QStringLiteral("It can\u2019t be restored after this."), QStringLiteral("Delete for good"),
        QStringLiteral("Cancel"), ButtonVariant::danger);
    const bool confirmed = co_await asking;
    if (!confirmed || !store || cancel.isCancelled()) {
      co_return;
    }
    auto deleting = SavedSearchActions::deleteSavedForGood(store, entry, cancel);
    co_await deleting;
  });
}

void ArchivedSearchesModal::followDisplay() {
  // The conditional yields a temporary optional, which the const reference keeps alive to the end
  // of the method.
  const auto &shown = model_ ? model_->overlays()->modal() : std::nullopt;
  const bool onDisplay = shown && shown->content() == this;
  // Only a change from hidden to shown starts a load. A confirmation on top turns the state to
  // false without loading; when this modal returns it turns to true and loads. Signals that leave
  // the state as it was end here.
  if (onDisplay == onDisplay_) {
    return;
  }
  onDisplay_ = onDisplay;
  if (!onDisplay_) {
    return;
  }
  // Each time it comes on screen, also back from a confirmation over it.
  const QPointer<LeadsStore> store = store_;
  load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto loading = store->loadArchivedSaved(cancel);
    co_await loading;
  });
}

} // namespace vto
