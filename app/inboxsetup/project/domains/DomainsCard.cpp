/*
 * Edits a project's domain list: entered text becomes domains, tiles show them, and a lookup adds
 * who holds each one. Typing and Return both lead to add, where plan judges the whole text before
 * saveList sends the change. holders_ keeps lookup answers and registrars_ the connected
 * registrars, and showProject brings the controls and the grid in line with project(). The card's
 * own tasks check a QPointer after each await before touching members, while a removal runs in the
 * store and does not need the card.
 */
#include "inboxsetup/project/domains/DomainsCard.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/SetupFieldRules.h"
#include "inboxsetup/project/domains/ArchivedDomainsModal.h"
#include "inboxsetup/project/domains/DomainTile.h"
#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"
#include "inboxsetup/project/fields/SetupMark.h"

#include "core/AppModel.h"
#include "core/Page.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/TextInputLook.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/inboxsetup/SetupUsernames.h"
#include "tables/layouts/VirtualGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double tileMinWidth = 260;
constexpr double tileSpacing = 8;
constexpr double tileHeight = 36;
constexpr double tileLookedUpHeight = 44;
constexpr double emptyMinHeight = 64;
constexpr double emptyFill = 0.02;
constexpr double emptyRadius = 10;
constexpr double bannerFill = 0.1;

// The box shown while the project has no domains.
class EmptyDomains final : public QWidget {
public:
  EmptyDomains() {
    setMinimumHeight(int(emptyMinHeight));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(DomainTile::padding), 0, int(DomainTile::padding), 0);
    column->addWidget(new TextBlock(
        QStringLiteral("No domains yet. Paste a column from Sheets, one domain a line."),
        vtoText(Tokens::Typography::small, Palette::textMuted), true, Qt::AlignCenter));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, rect(), emptyRadius,
                       Palette::textPrimary.withOpacity(emptyFill).resolved(schemeFor(this)));
  }
};

// The connect-registrar prompt on a soft brand fill.
class RegistrarBanner final : public QWidget {
public:
  explicit RegistrarBanner(VtoButton *connect) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(DomainTile::padding), int(DomainTile::padding),
                            int(DomainTile::padding), int(DomainTile::padding));
    row->setSpacing(int(Tokens::Space::s2));
    row->addWidget(
        new TextBlock(QStringLiteral("Connect your domain registrar so we can set up DNS for "
                                     "these domains"),
                      vtoText(Tokens::Typography::small, Palette::textPrimary), true,
                      Qt::AlignLeft | Qt::AlignVCenter),
        1);
    row->addWidget(connect);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, rect(), Tokens::Radius::rmd,
                       Palette::brand.withOpacity(bannerFill).resolved(schemeFor(this)));
  }
};

// The separators that split an entered text into entries, and those whose arrival adds.
bool splitsEntries(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(',') ||
         c == QLatin1Char(' ') || c == QLatin1Char(';');
}
// A semicolon splits but does not start an add: "a.com;b.com" waits in the field until Return or
// another separator, and then gives two entries.
bool startsAdd(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(',') ||
         c == QLatin1Char(' ');
}

} // namespace

DomainsCard::DomainsCard(InboxSetupStore *store, SetupProject project, QWidget *parent)
    : SetupSection(store, std::move(project), parent) {
  auto *content = new QWidget;
  QVBoxLayout *column = SetupSection::column(content, Tokens::Space::s3);

  auto *connectButton = new VtoButton(QStringLiteral("Connect registrar"), std::nullopt,
                                      ButtonVariant::primary, ButtonSize::sm);
  connect(connectButton, &QAbstractButton::clicked, this, &DomainsCard::openIntegrations);
  banner_ = new RegistrarBanner(connectButton);
  column->addWidget(banner_);

  auto *inputRow = new QHBoxLayout;
  inputRow->setSpacing(int(Tokens::Space::s2));
  inputBox_ = new SetupInputBox;
  inputBox_->setFixedHeight(int(SetupInputBox::boxHeight));
  auto *boxItems = new QHBoxLayout(inputBox_);
  boxItems->setContentsMargins(int(SetupInputBox::boxPadX), 0, int(SetupInputBox::boxPadX), 0);
  boxItems->setSpacing(int(SetupInputBox::boxGap));
  globe_ = new SetupMark(inputBox_);
  globe_->show(QString(Icons::globe), Palette::textHint, SetupInputBox::iconStroke, false, true);
  boxItems->addWidget(globe_);
  input_ = new QLineEdit(inputBox_);
  input_->setFrame(false);
  input_->setFont(VtoType::body());
  input_->setPlaceholderText(QStringLiteral("Paste from Sheets, or type one and press Enter"));
  input_->setAccessibleName(QStringLiteral("Domains"));
  // Focus goes to the line edit inside the box, so its focus events are watched to light up the
  // box and the globe around it.
  input_->installEventFilter(this);
  inputBox_->addEditor(input_);
  boxItems->addWidget(input_, 1);
  loader_ = new SetupMark(inputBox_);
  boxItems->addWidget(loader_);
  inputRow->addWidget(inputBox_, 1);
  applyPointer(inputBox_, VtoCursor::text);

  // The title stays empty until showRegistrars has names to put in it.
  registrarsButton_ = new VtoButton(QString(), std::nullopt, ButtonVariant::ghost, ButtonSize::sm);
  applyTooltip(registrarsButton_,
               QStringLiteral("DNS for these domains is set through this registrar"),
               TooltipPlacement::bottom);
  connect(registrarsButton_, &QAbstractButton::clicked, this, &DomainsCard::openIntegrations);
  inputRow->addWidget(registrarsButton_);
  lookupButton_ = new VtoButton(QStringLiteral("Registrar lookup"), QString(Icons::search),
                                ButtonVariant::secondary, ButtonSize::md);
  applyTooltip(lookupButton_, QStringLiteral("Who holds each domain, from the public registry."),
               TooltipPlacement::bottom);
  connect(lookupButton_, &QAbstractButton::clicked, this, &DomainsCard::lookup);
  inputRow->addWidget(lookupButton_);
  archivedButton_ =
      new VtoIconButton(QStringLiteral("Archived domains"), QString(Icons::archive),
                        ButtonVariant::secondary, ButtonSize::md, false, TooltipPlacement::bottom);
  connect(archivedButton_, &QAbstractButton::clicked, this, &DomainsCard::openArchived);
  inputRow->addWidget(archivedButton_);
  column->addLayout(inputRow);

  errorLine_ = new SetupErrorLine(true, inputBox_);
  column->addWidget(errorLine_);

  gridHost_ = new QWidget;
  auto *gridColumn = new QVBoxLayout(gridHost_);
  gridColumn->setContentsMargins(0, 0, 0, 0);
  column->addWidget(gridHost_);
  empty_ = new EmptyDomains;
  column->addWidget(empty_);

  // textEdited reports only the user's edits, so the clear() calls in add do not come back through
  // textChanged.
  connect(input_, &QLineEdit::textEdited, this, &DomainsCard::textChanged);
  connect(input_, &QLineEdit::returnPressed, this, &DomainsCard::add);

  card_ = placeCard(QStringLiteral("Domains"), countLine(this->project()), content);
  // Has to come last: it uses the card, the buttons, the banner and the grid host made above.
  showProject();
}

DomainsCard::~DomainsCard() = default;

QString DomainsCard::normalize(const QString &entry) {
  QString text = entry.trimmed().toLower();
  // The scheme goes before the cut at the first slash, which would otherwise leave "https:" of a
  // full address.
  if (const qsizetype scheme = text.indexOf(QStringLiteral("://")); scheme >= 0) {
    text = text.mid(scheme + 3);
  }
  if (text.startsWith(QStringLiteral("www."))) {
    text = text.mid(4);
  }
  if (const qsizetype slash = text.indexOf(QLatin1Char('/')); slash >= 0) {
    text = text.left(slash);
  }
  // Done after the path is cut, so an @ in the path does not count: "example.com/@me" gives
  // "example.com", not "me".
  if (const qsizetype at = text.lastIndexOf(QLatin1Char('@')); at >= 0) {
    text = text.mid(at + 1);
  }
  while (text.endsWith(QLatin1Char('.'))) {
    text.chop(1);
  }
  return text;
}

// Decides what a text would do to the held domains without changing anything. It is all or
// nothing: a single entry that is not a domain refuses the whole text, so the good entries are not
// added without the bad ones.
DomainsAdd DomainsCard::plan(const QString &text, const QList<QString> &held) {
  QList<QString> entries;
  QString piece;
  // Ends the current piece. Separators in a row leave it empty and add nothing, and a piece that
  // normalizes to nothing is dropped without an error.
  const auto take = [&] {
    if (!piece.isEmpty()) {
      if (const QString cleaned = normalize(piece); !cleaned.isEmpty()) {
        entries.append(cleaned);
      }
      piece.clear();
    }
  };
  for (const QChar c : text) {
    if (splitsEntries(c)) {
      take();
    } else {
      piece.append(c);
    }
  }
  // The last piece has no separator after it to end it.
  take();
  if (entries.isEmpty()) {
    return {};
  }
  QList<QString> failing;
  for (const QString &entry : entries) {
    if (!SetupUsernames::isValidDomain(entry)) {
      failing.append(entry);
    }
  }
  // A single failure is quoted by name; several are counted, with the first three listed, so five
  // bad entries say five but name three and the line stays short.
  if (failing.size() == 1) {
    return {DomainsAdd::Kind::refused,
            QStringLiteral("\u201c") + failing.first() +
                QStringLiteral("\u201d isn\u2019t a domain"),
            {}};
  }
  if (failing.size() > 1) {
    return {DomainsAdd::Kind::refused,
            Format::plural(failing.size(), QStringLiteral("entry"), QStringLiteral("entries")) +
                QStringLiteral(" aren\u2019t domains: ") +
                QStringList(failing.mid(0, 3)).join(QStringLiteral(", ")),
            {}};
  }
  QList<QString> added;
  // Drops what is held already and repeats within the text. Entries are normalized by now, so with
  // "a.com" held, "A.com b.com b.com" adds only "b.com".
  for (const QString &entry : entries) {
    if (!held.contains(entry) && !added.contains(entry)) {
      added.append(entry);
    }
  }
  // Only domains that are really new count towards the limit, and reaching it exactly is allowed.
  if (held.size() + added.size() > SetupFieldRules::maxDomains) {
    return {DomainsAdd::Kind::refused, SetupFieldRules::tooManyDomains(), {}};
  }
  // Kept apart from an empty text so that add can clear the field when everything entered is
  // already listed.
  if (added.isEmpty()) {
    return {DomainsAdd::Kind::listed, {}, {}};
  }
  return {DomainsAdd::Kind::add, {}, added};
}

QString DomainsCard::registrarName(const ConnectedRegistrar &registrar) {
  // Takes the part before the first " · " of the label; without that separator the whole label is
  // the name. An empty result falls back to the provider.
  const QString name = registrar.label.section(QStringLiteral(" \u00b7 "), 0, 0);
  return name.isEmpty() ? registrar.provider : name;
}

QString DomainsCard::countLine(const SetupProject &project) {
  return Format::num(project.domains.size()) + QStringLiteral(" of ") +
         Format::num(SetupFieldRules::maxDomains) + QStringLiteral(" \u00b7 ") +
         Format::plural(project.totalInboxes(), QStringLiteral("inbox"),
                        QStringLiteral("inboxes")) +
         QStringLiteral(" on a run");
}

void DomainsCard::add() {
  // One save at a time: Return or further typing during a save does not send the same text twice.
  // The text stays in the field meanwhile.
  if (adding_) {
    return;
  }
  const DomainsAdd planned = plan(input_->text(), project().domains);
  switch (planned.kind) {
  case DomainsAdd::Kind::nothing:
    return;
  case DomainsAdd::Kind::refused:
    // The text is left in the field so that it can be corrected.
    setError(planned.message);
    return;
  case DomainsAdd::Kind::listed:
    input_->clear();
    return;
  case DomainsAdd::Kind::add:
    break;
  }
  // Set before the task starts, so the guard above holds from the first moment of the save.
  setAdding(true);
  SetupListChange change;
  change.field = SetupListChange::Field::domains;
  change.added = planned.added;
  addTask_ = TaskHandle::start([this, change]() -> QCoro::Task<> {
    // Made before the await, because this may be gone by the time the save answers.
    QPointer<DomainsCard> self(this);
    auto saving = saveList(change, SetupProjectPatch{});
    const SaveOutcome outcome = co_await saving;
    if (!self) {
      co_return;
    }
    // Only a refusal carries a message to show here; any other outcome clears the line.
    setError(outcome.kind == SaveOutcome::Kind::refused ? std::optional(outcome.message)
                                                        : std::nullopt);
    setAdding(false);
    // Text that was not saved stays for another try.
    if (outcome.isSaved()) {
      input_->clear();
    }
  });
}

void DomainsCard::textChanged(const QString &text) {
  setError(std::nullopt);
  // Looks at the whole text, not just the last character, so a paste of many lines starts an add
  // at once. After a refusal, each further edit tries again while a separator remains.
  if (std::none_of(text.begin(), text.end(), startsAdd)) {
    return;
  }
  // Too short to hold a domain, "a.co" being four characters, so a stray "ab " does not raise an
  // error while typing. Return skips this test and goes straight to add.
  if (text.trimmed().size() < 4) {
    return;
  }
  add();
}

void DomainsCard::remove(const QString &domain) {
  InboxSetupStore *held = store();
  if (held == nullptr) {
    return;
  }
  // The work captures the store and session as guarded pointers and the project as it is at the
  // click, and nothing of the card.
  QPointer<InboxSetupStore> owner(held);
  QPointer<WorkspaceSession> session(held->session());
  SetupListChange change;
  change.field = SetupListChange::Field::domains;
  change.removed = {domain};
  // The store runs it, so that a removal finishes, and says so, after the card has gone.
  held->startWork([owner, session, project = project(), change](CancelToken) -> QCoro::Task<> {
    if (!owner) {
      co_return;
    }
    auto saving = owner->changeList(project, change);
    const SaveOutcome outcome = co_await saving;
    if (outcome.kind == SaveOutcome::Kind::refused && session) {
      // A refusal goes to a toast, as the card's error line may no longer exist by then.
      session->toast(outcome.message, Toasts::Tone::error);
    }
  });
}

void DomainsCard::lookup() {
  if (lookingUp_ || store() == nullptr) {
    return;
  }
  lookingUp_ = true;
  lookupButton_->setLoading(true);
  QPointer<InboxSetupStore> owner(store());
  // Looks up the domains as listed at the click; one added while the lookup runs has no answer
  // until the next lookup.
  lookupTask_ = TaskHandle::start([this, owner, domains = project().domains]() -> QCoro::Task<> {
    QPointer<DomainsCard> self(this);
    if (!owner) {
      co_return;
    }
    auto looking = owner->lookupRegistrars(domains);
    const auto answer = co_await looking;
    if (!self) {
      co_return;
    }
    // Answers are merged into the earlier ones, with a newer answer replacing the old one for the
    // same domain. When no answer comes, what was known stays.
    if (answer) {
      for (auto it = answer->cbegin(); it != answer->cend(); ++it) {
        holders_.insert(it.key(), it.value());
      }
    }
    // Reset with or without an answer, so that a failed lookup can be tried again.
    lookingUp_ = false;
    lookupButton_->setLoading(false);
    showGrid();
  });
}

void DomainsCard::loadRegistrars() {
  const bool isNew = project().mode == SetupMode::newInboxes;
  // showProject calls this on each update; remembering the mode last handled means that only a
  // change of mode loads again, and an update during a load does not start a second one.
  if (registrarsFor_ == isNew) {
    return;
  }
  registrarsFor_ = isNew;
  if (!isNew || store() == nullptr || store()->session() == nullptr) {
    // Outside the new-inboxes mode the registrars are not shown, so a load still running is
    // dropped.
    registrarsTask_.cancel();
    return;
  }
  QPointer<InboxSetupStore> owner(store());
  registrarsTask_ = TaskHandle::start([this, owner]() -> QCoro::Task<> {
    QPointer<DomainsCard> self(this);
    if (!owner) {
      co_return;
    }
    auto loading = owner->loadRegistrars();
    auto answer = co_await loading;
    if (!self) {
      co_return;
    }
    registrars_ = std::move(answer);
    showRegistrars();
    emit registrarsChanged();
  });
}

void DomainsCard::openIntegrations() {
  WorkspaceSession *session = store() != nullptr ? store()->session() : nullptr;
  if (session != nullptr && session->app() != nullptr) {
    session->app()->router()->openSettings(SettingsTab::integrations);
  }
}

void DomainsCard::openArchived() {
  WorkspaceSession *session = store() != nullptr ? store()->session() : nullptr;
  if (session != nullptr) {
    ArchivedDomainsModal::open(store(), project().id, session->app());
  }
}

bool DomainsCard::eventFilter(QObject *watched, QEvent *event) {
  if (watched == input_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool focused = event->type() == QEvent::FocusIn;
    inputBox_->setFocused(focused);
    globe_->setColor(focused ? Palette::textSecondary : Palette::textHint);
  }
  // The focus events are only observed; whether an event is consumed is left to the base class.
  return SetupSection::eventFilter(watched, event);
}

double DomainsCard::rowHeight() const {
  // One height for all tiles: after the first answer, even tiles without one of their own become
  // 44 high instead of 36.
  return holders_.isEmpty() ? tileHeight : tileLookedUpHeight;
}

const std::optional<QString> &DomainsCard::error() const {
  return errorLine_->message();
}

void DomainsCard::setError(std::optional<QString> error) {
  errorLine_->setMessage(std::move(error));
}

void DomainsCard::setAdding(bool adding) {
  adding_ = adding;
  if (adding_) {
    loader_->show(QString(Icons::loader), Palette::textHint, SetupInputBox::loaderStroke);
  } else {
    loader_->hide();
  }
}

// Three states in the new-inboxes mode: not loaded shows neither the banner nor the button, loaded
// and empty shows the banner, and loaded with entries shows the button with their names. Other
// modes hide both, even if registrars_ still holds an earlier answer.
void DomainsCard::showRegistrars() {
  const bool isNew = project().mode == SetupMode::newInboxes;
  banner_->setVisible(isNew && registrars_ && registrars_->isEmpty());
  const bool connected = isNew && registrars_ && !registrars_->isEmpty();
  registrarsButton_->setVisible(connected);
  if (connected) {
    QStringList names;
    for (const ConnectedRegistrar &registrar : *registrars_) {
      names.append(registrarName(registrar));
    }
    registrarsButton_->setTitle(names.join(QStringLiteral(", ")));
  }
}

QList<DomainRow> DomainsCard::rows() const {
  QList<DomainRow> made;
  made.reserve(project().domains.size());
  for (const QString &domain : project().domains) {
    // A missing key means not looked up; a key with an empty value means the lookup answered but
    // knows no holder. The tile shows these differently, so lookedUp comes from the key and not
    // from the holder.
    const auto found = holders_.constFind(domain);
    made.append(
        {domain, found != holders_.cend() ? *found : std::nullopt, found != holders_.cend()});
  }
  return made;
}

void DomainsCard::showGrid() {
  const bool any = !project().domains.isEmpty();
  empty_->setVisible(!any);
  gridHost_->setVisible(any);
  // Built on the first call and reused after that, so later changes reach it as new items and can
  // glide.
  if (grid_ == nullptr) {
    QPointer<DomainsCard> self(this);
    GridCards<DomainRow> cards;
    cards.make = [self](const DomainRow &row, bool hovered) -> QWidget * {
      return new DomainTile(row, hovered, [self](const QString &domain) {
        // The tiles' callback holds a guarded pointer, so a click that outlives the card does
        // nothing.
        if (self) {
          self->remove(domain);
        }
      });
    };
    cards.setHovered = [](QWidget *card, bool hovered) {
      // The cast holds because make above creates nothing but DomainTile.
      static_cast<DomainTile *>(card)->setHovered(hovered);
    };
    // The domain alone identifies a tile, so a row whose holder changes after a lookup still
    // counts as the same tile.
    cards.key = [](const DomainRow &row) { return row.domain; };
    auto *grid = new VirtualGrid<DomainRow>(tileMinWidth, rowHeight(), tileSpacing, cards);
    grid->setGlide(Motion::glide(Motion::glideDuration));
    grid_ = grid;
    gridHost_->layout()->addWidget(grid_);
  }
  // The grid's rows have one height; a lookup's first answer makes them taller, and the tiles
  // glide to their new places.
  grid_->setRowHeight(rowHeight());
  // grid_ is stored under a more general type; the cast matches the grid created above. An empty
  // list is passed on too, so the hidden grid does not keep old tiles.
  static_cast<VirtualGrid<DomainRow> *>(grid_)->setItems(rows());
}

void DomainsCard::showProject() {
  const SetupProject &shown = project();
  const bool isNew = shown.mode == SetupMode::newInboxes;
  card_->setDescription(countLine(shown));
  // The lookup needs at least one domain to ask about and is offered only for new inboxes.
  lookupButton_->setVisible(isNew && !shown.domains.isEmpty());
  archivedButton_->setVisible(!shown.archivedDomains.isEmpty());
  archivedButton_->setLabel(QStringLiteral("Archived domains (") +
                            QString::number(shown.archivedDomains.size()) + QLatin1Char(')'));
  // Comes before showRegistrars, which then shows whatever is known now; a load started here calls
  // it again when its answer arrives.
  loadRegistrars();
  showRegistrars();
  showGrid();
  // Applies to the section and, through Qt, to its child widgets, so without the right to edit the
  // buttons and the field are disabled together.
  setEnabled(mayEdit());
}

} // namespace vto
