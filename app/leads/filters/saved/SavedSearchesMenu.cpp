/*
 * Builds a bookmark button and its menu on top of the leads store. The store's signals and the
 * button's open state lead to refresh(), which redraws the face and sets the tooltip, while
 * entries() works out the menu's contents anew on each call. Picking an entry applies a search or
 * opens a dialog in the app's overlays, which are reached from the store through its session. An
 * action may run after this widget or the store is gone, so the callbacks hold QPointers and
 * copies of the entries instead of raw pointers.
 */
#include "leads/filters/saved/SavedSearchesMenu.h"

#include "leads/filters/saved/ArchivedSearchesModal.h"
#include "leads/filters/saved/SaveSearchModal.h"
#include "leads/filters/saved/SavedSearchActions.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace {

constexpr double savedSearchesIcon = 16;
constexpr double savedSearchesRadius = 8;

// Null when the store is null or has no session, or when the session gives no app. The callers
// take null as having nowhere to show a dialog and do nothing.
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
  // Takes the two states the face is drawn from; it hides QWidget::show() for this type and does
  // not make the widget visible. refresh() runs on several signals, so a repaint is asked for only
  // when a state really changed.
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
    // Centred in the face: a 16 wide icon in a 32 wide square runs from 8 to 24 on both axes.
    QRectF icon(0, 0, savedSearchesIcon, savedSearchesIcon);
    icon.moveCenter(QRectF(rect()).center());
    // A saved search on screen wins over an open menu, so with both true the icon stays in the
    // brand colour on top of the soft fill.
    const ThemedColor colour = current_ ? Palette::brand
                               : open_  ? Palette::textPrimary
                                        : Palette::textSecondary;
    ControlPaint::icon(painter, icon, Icons::bookmark.toString(), resolved(colour, this), 2);
  }

private:
  bool current_ = false;
  bool open_ = false;
};

} // namespace

SavedSearchesMenu::SavedSearchesMenu(LeadsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Must exist before the button, which takes it as an argument, and before refresh(), which draws
  // through it.
  face_ = new SavedSearchesFace(nullptr);
  button_ = new VtoMenuButton(
      MenuPlacement::bottomTrailing, menuWidth, std::nullopt, [this] { return entries(); }, face_,
      this);
  button_->setFixedSize(int(faceSide), int(faceSide));
  button_->setAccessibleName(QStringLiteral("Saved searches"));
  layout->addWidget(button_);
  // refresh() takes no arguments and asks the button itself whether it is open, so the same slot
  // serves the store's signals too.
  connect(button_, &VtoMenuButton::openChanged, this, &SavedSearchesMenu::refresh);
  if (store_) {
    connect(store_, &LeadsStore::savedChanged, this, &SavedSearchesMenu::refresh);
    connect(store_, &LeadsStore::archivedSavedChanged, this, &SavedSearchesMenu::refresh);
    // Whether a saved search is on screen depends on the saved list and on the current search
    // alike, so a change to either has to reach the face and the tooltip.
    connect(&store_->results(), &LeadResults::searchChanged, this, &SavedSearchesMenu::refresh);
  }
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
  // The header knows the face only as a QWidget, because its class is local to this file. The
  // constructor is the one place that sets face_, and it sets a SavedSearchesFace, which is what
  // makes the cast valid here and in refresh().
  return static_cast<SavedSearchesFace *>(face_)->current();
}

void SavedSearchesMenu::refresh() {
  const bool current = store_ && SavedSearchActions::currentSaved(*store_).has_value();
  static_cast<SavedSearchesFace *>(face_)->show(current, button_->isOpen());
  applyTooltip(button_, tooltipText(), TooltipPlacement::bottom);
}

// Sections come in a fixed order: save, the saved searches, delete, archive. Each one after the
// first brings its own separator and is added only when it has something to show, so no separator
// is left at the end. Without a store the list is empty.
QList<VtoMenuItem> SavedSearchesMenu::entries() const {
  QList<VtoMenuItem> out;
  if (!store_) {
    return out;
  }
  const QPointer<LeadsStore> store = store_;
  const std::optional<SavedSearch> current = SavedSearchActions::currentSaved(*store_);
  // With a match the entry reads "Saved as" and the name. The flag after the first std::nullopt is
  // true when there is nothing new to save: the search is already saved, or it has no filters.
  out.append(
      VtoMenuItem(QStringLiteral("save"),
                  current ? QStringLiteral("Saved as ") + SavedSearchActions::quoted(current->name)
                          : QStringLiteral("Save this search\u2026"),
                  Icons::bookmark.toString(), false, false, std::nullopt,
                  current.has_value() || !store_->results().search().hasFilters(), false,
                  std::nullopt, [store] { presentSave(store); }));
  // The delete action calls confirmDelete(), which is not const, while this method is; hence the
  // cast. The QPointer turns null if the menu widget is destroyed before the entry is picked.
  const QPointer<SavedSearchesMenu> self(const_cast<SavedSearchesMenu *>(this));
  if (!store_->saved().isEmpty()) {
    out.append(VtoMenuItem::separator());
    out.append(VtoMenuItem::caption(QStringLiteral("Saved searches")));
    // The mark goes by id and not by filters: if two saved searches hold the same filters, the one
    // currentSaved() found is marked. Each action carries its own copy of the entry, so a reload
    // of the store's list cannot pull it away.
    for (const SavedSearch &entry : store_->saved()) {
      out.append(VtoMenuItem(entry.id, entry.name, Icons::search.toString(), false,
                             current && current->id == entry.id, std::nullopt, false, false,
                             std::nullopt,
                             [store, entry] { SavedSearchActions::apply(store, entry); }));
    }
  }
  if (current) {
    out.append(VtoMenuItem::separator());
    // Copies the search that was current when the entries were built, so the one named in the
    // label is the one deleted, even if the search on screen has changed since.
    out.append(VtoMenuItem(QStringLiteral("delete"),
                           QStringLiteral("Delete ") + SavedSearchActions::quoted(current->name),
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

// The task is started through the store and captures no pointer to this widget, so the question
// and the delete do not depend on the menu staying alive. Without an app to ask in, nothing is
// deleted.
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
        QStringLiteral("Delete ") + SavedSearchActions::quoted(entry.name) + QLatin1Char('?'),
        QStringLiteral("It moves to Archived for 30 days, where you can restore it."),
        QStringLiteral("Delete search"), QStringLiteral("Cancel"), ButtonVariant::danger);
    const bool confirmed = co_await asking;
    // The user may take any time to answer, so the store and the token are checked again after the
    // wait; a check made before the question would prove nothing here.
    if (!confirmed || !store || cancel.isCancelled()) {
      co_return;
    }
    auto deleting = SavedSearchActions::deleteSaved(store, entry, cancel);
    co_await deleting;
  });
}

// Static and given the store, so a menu action can call it without the widget.
void SavedSearchesMenu::presentSave(LeadsStore *store) {
  AppModel *model = savedSearchesModel(store);
  if (!model) {
    return;
  }
  SaveSearchModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("Save this search"),
      QStringLiteral("Name the filters on screen to reopen them later. A name that exists is "
                     "replaced."),
      420, [&] {
        // Captures by reference, so it relies on being run before present() returns. It also hands
        // the new modal out through content, which the code below needs.
        content = new SaveSearchModal(store, model);
        return content;
      });
  // The save button exists only once the content is built, so it is made the default afterwards.
  // If no modal is up or the content was not built, this step is skipped.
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

// The saved searches are fetched only while the store's list is empty, the archive on each show.
// Results come back through the store's signals, so the task needs no pointer to this widget.
void SavedSearchesMenu::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  const QPointer<LeadsStore> store = store_;
  load_ = TaskHandle::start([store](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    if (store->saved().isEmpty()) {
      auto live = store->loadSaved(cancel);
      co_await live;
      // The store may have gone or the task been cancelled during the first load; either ends it
      // before the archive is asked for.
      if (!store || cancel.isCancelled()) {
        co_return;
      }
    }
    auto archived = store->loadArchivedSaved(cancel);
    co_await archived;
  });
}

} // namespace vto
