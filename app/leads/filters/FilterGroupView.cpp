/*
 * Shows one filter group: a header, chips for its values while it is closed, and a body of
 * controls while it is open. Edits go one way: a control's callback changes the search through the
 * store, and the store's signals then call refresh(), which brings the header, lists and chips
 * back in line. Whether the group is open is also kept in the store. The body is built on opening
 * and dropped on closing, so the registered lists are valid only in between.
 */
#include "leads/filters/FilterGroupView.h"

#include "leads/filters/ChoiceList.h"
#include "leads/filters/ExcludeReveal.h"
#include "leads/filters/FacetList.h"
#include "leads/filters/FilterChip.h"
#include "leads/filters/FilterGroupHeader.h"
#include "leads/filters/FollowersFilter.h"
#include "leads/filters/KeywordCommits.h"
#include "leads/filters/LeadChips.h"
#include "leads/filters/MoreFilter.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadSearch.h"
#include "tables/layouts/FlowRow.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace vto {

namespace {

constexpr double filterGroupChipSpacing = 6;
constexpr double filterGroupBodySpacing = 10;

// One facet request with every argument held by value, for the loaders' lambdas.
QCoro::Task<QList<FacetPage::Item>> filterGroupFacets(QPointer<LeadsStore> store, QString key,
                                                      std::optional<QString> q,
                                                      CancelToken cancel) {
  // The request may start after the store is gone; the list then gets no items instead of touching
  // a dead object.
  if (!store) {
    co_return {};
  }
  auto asking = store->facets(std::move(key), std::move(q), std::move(cancel));
  co_return co_await asking;
}

// Each technology name serves as both the stored value and the label.
LeadWords::Table filterGroupTechOptions() {
  LeadWords::Table out;
  for (const QString &name : LeadWords::techOptions()) {
    out.append({name, name});
  }
  return out;
}

} // namespace

FilterGroupView::FilterGroupView(LeadsStore *store, FilterGroupKey group, QWidget *parent)
    : QWidget(parent), store_(store), group_(group) {
  setObjectName(FilterGroups::raw(group));
  auto *stack = new QVBoxLayout(this);
  // The one-pixel bottom margin keeps children off the line where paintEvent() draws the
  // separator.
  stack->setContentsMargins(0, 0, 0, 1);
  stack->setSpacing(0);
  auto *header = new FilterGroupHeader(group, this);
  header_ = header;
  // The cross is a child of the header but in no layout, so refresh() has to position it.
  clear_ = new FilterGroupClear(header_);
  stack->addWidget(header_);
  header->onHover = [this] { refresh(); };
  connect(header_, &QAbstractButton::clicked, this, &FilterGroupView::toggle);
  connect(clear_, &QAbstractButton::clicked, this, [this] { clear(store_, group_); });
  if (store_) {
    connect(&store_->results(), &LeadResults::searchChanged, this, &FilterGroupView::refresh);
    connect(store_, &LeadsStore::openGroupsChanged, this, &FilterGroupView::refresh);
  }
  // The signals report only later changes. This first pass fills the header and, if the store
  // already lists the group as open, builds the body.
  refresh();
}

bool FilterGroupView::isOpen() const {
  return store_ && store_->openGroups().contains(FilterGroups::raw(group_));
}

// Gives null while the group is closed, and for an excluded list that has not been created yet.
ChoiceList *FilterGroupView::choiceList(const QString &key) const {
  for (const auto &[choiceKey, list] : choices_) {
    if (choiceKey == key) {
      return list;
    }
  }
  return nullptr;
}

// One key can have two lists: the industry group offers "xindustry" under one label for Instagram
// and another elsewhere. The visibility test picks the one whose rows are shown. It is made
// relative to this view, so it also works while the view itself is off screen.
FacetList *FilterGroupView::facetList(const QString &key) const {
  for (const auto &[facetKey, list] : facets_) {
    if (facetKey == key && list && list->isVisibleTo(this)) {
      return list;
    }
  }
  return nullptr;
}

// The loader holds the store weakly and the key by value, so it may be called after either
// argument has gone.
FacetList::Loader FilterGroupView::facetLoader(LeadsStore *store, const QString &key) {
  const QPointer<LeadsStore> held(store);
  return [held, key](std::optional<QString> q, CancelToken cancel) {
    return filterGroupFacets(held, key, std::move(q), std::move(cancel));
  };
}

// The edit captures by reference, which holds only as long as applySearchEdit() runs it before
// returning.
void FilterGroupView::setList(LeadsStore *store, const QString &key, const QList<QString> &values) {
  applySearchEdit(store, [&key, &values](LeadSearch &search) { search.set(key, values); });
}

// Turns a multiple selection into a single choice by taking the first value that differs from the
// stored one. With "a" stored, {a, b} picks b, while {a} or an empty list leaves the pick unset
// and so clears the campaign.
void FilterGroupView::pickCampaign(LeadsStore *store, const QList<QString> &values) {
  if (!store) {
    return;
  }
  const std::optional<QString> current = store->results().search()[QStringLiteral("campaign")];
  std::optional<QString> pick;
  for (const QString &value : values) {
    if (!current || value != *current) {
      pick = value;
      break;
    }
  }
  applySearchEdit(
      store, [&pick](LeadSearch &search) { search.setValue(QStringLiteral("campaign"), pick); });
}

// Removes the group's included and excluded values in one edit rather than one edit per key.
void FilterGroupView::clear(LeadsStore *store, FilterGroupKey group) {
  applySearchEdit(store, [group](LeadSearch &search) {
    for (const QString &key : FilterGroups::keys(group)) {
      search.setValue(key, std::nullopt);
    }
  });
}

void FilterGroupView::toggle() {
  if (!store_) {
    return;
  }
  QSet<QString> open = store_->openGroups();
  const QString raw = FilterGroups::raw(group_);
  // remove() returns false when the group was not in the set, which means it was closed and is now
  // to be opened. The view itself changes only when the store announces the new set.
  if (!open.remove(raw)) {
    open.insert(raw);
  }
  store_->setOpenGroups(open);
}

// Runs on header state changes as well as on search and open-group changes, so repeating it with
// nothing changed must do no harm. The body is created or dropped first, because the loops below
// fill the lists that a new body has just registered.
void FilterGroupView::refresh() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  const qint64 count = FilterGroups::count(group_, search);
  const bool open = isOpen();
  static_cast<FilterGroupHeader *>(header_)->show(FilterGroups::title(group_, search.database()),
                                                  count, open);
  clear_->move(static_cast<FilterGroupHeader *>(header_)->clearAt());
  // The cross needs both something to clear and the pointer over the header.
  clear_->setVisible(count >= 1 && header_->isHovered());
  applyTooltip(clear_,
               QStringLiteral("Clear ") + FilterGroups::title(group_, search.database()).toLower(),
               TooltipPlacement::bottom);

  if (open && !body_) {
    buildBody();
  } else if (!open && body_) {
    // These lists belong to the body, so they are forgotten before it goes; otherwise a later
    // refresh would reach for widgets that are being deleted. Hiding takes the body off screen at
    // once, while the deletion waits for the event loop.
    choices_.clear();
    facets_.clear();
    onlyRows_.clear();
    body_->hide();
    body_->deleteLater();
    body_ = nullptr;
  }
  for (const auto &[key, list] : choices_) {
    if (!list) {
      continue;
    }
    // The campaign is stored as one plain value, so it is wrapped into a list of one or none
    // instead of being read as a list.
    if (key == QLatin1String("campaign")) {
      const std::optional<QString> stored = search[key];
      list->setValues(stored ? QList<QString>{*stored} : QList<QString>{});
    } else {
      list->setValues(search.list(key));
    }
  }
  for (const auto &[key, list] : facets_) {
    if (list) {
      list->setValues(search.list(key));
    }
  }
  // A body built in this same pass already carries the current database and skips this, so only
  // one that was open across a switch is updated.
  if (body_ && builtDatabase_ != search.database()) {
    followDatabase(search.database());
  }

  // An open group shows its values in its lists, so chips appear only while it is closed and has
  // some. Forgetting the signature goes with dropping the widgets.
  if (open || count < 1) {
    if (chips_) {
      chips_->hide();
      chips_->deleteLater();
      chips_ = nullptr;
    }
    chipsShown_.clear();
  } else {
    rebuildChips();
  }
}

void FilterGroupView::rebuildChips() {
  const QList<LeadChips::Chip> chips =
      LeadChips::chips(store_->results().search(), FilterGroups::keys(group_));
  // Identifies the chips by id and text. When it is unchanged the existing widgets stay, so a
  // refresh caused only by hovering does not replace a chip under the pointer.
  QString signature;
  for (const LeadChips::Chip &chip : chips) {
    signature += chip.id + QLatin1Char('\n') + chip.text + QLatin1Char('\n');
  }
  if (chips_ && signature == chipsShown_) {
    return;
  }
  chipsShown_ = signature;
  if (chips_) {
    // Later: a chip's own close button may be what changed the search.
    chips_->hide();
    chips_->deleteLater();
  }
  chips_ = new QWidget(this);
  auto *flow = new FlowRow(filterGroupChipSpacing, chips_);
  flow->setContentsMargins(int(FilterGroupHeader::padding), 0, int(FilterGroupHeader::padding), 8);
  for (const LeadChips::Chip &chip : chips) {
    flow->addWidget(filterChipFor(store_, chip, FilterChipPrefix::notOnly, chips_));
  }
  // Index 1 is directly below the header. Old chips still awaiting deletion may sit in the layout
  // too, but being hidden they take no room.
  static_cast<QVBoxLayout *>(layout())->insertWidget(1, chips_);
  chips_->show();
}

// The list starts with nothing selected; refresh() fills it right after the body is built.
// Registering it in choices_ is what lets later search changes reach it.
void FilterGroupView::addChoices(const QString &key, const LeadWords::Table &options) {
  const QPointer<LeadsStore> store = store_;
  auto *list = new ChoiceList(options, {}, [store, key](const QList<QString> &values) {
    if (key == QLatin1String("campaign")) {
      pickCampaign(store, values);
    } else {
      setList(store, key, values);
    }
  });
  list->setObjectName(key);
  into_->layout()->addWidget(list);
  choices_.append({key, list});
}

// The list is made by a callback that may run long after the body was built. It therefore reads
// its starting values from the store at that moment, since no refresh need follow.
void FilterGroupView::addExcludedChoices(const QString &key, const QString &label,
                                         const LeadWords::Table &options) {
  const QPointer<LeadsStore> store = store_;
  const QPointer<FilterGroupView> self(this);
  into_->layout()->addWidget(new ExcludeReveal(store_, key, label, [self, store, key, options] {
    auto *list =
        new ChoiceList(options, store ? store->results().search().list(key) : QList<QString>{},
                       [store, key](const QList<QString> &values) { setList(store, key, values); });
    list->setObjectName(key);
    // The view may have gone before the callback runs; the list is still returned, just not
    // registered.
    if (self) {
      self->choices_.append({key, list});
    }
    return list;
  }));
}

// A database that is neither Instagram nor LinkedIn shows the two "not" kinds and neither of the
// specific ones.
bool FilterGroupView::shows(Only only, const QString &database) {
  switch (only) {
  case Only::always:
    return true;
  case Only::linkedin:
    return database == QLatin1String("linkedin");
  case Only::instagram:
    return database == QLatin1String("instagram");
  case Only::notInstagram:
    return database != QLatin1String("instagram");
  case Only::notLinkedin:
    return database != QLatin1String("linkedin");
  }
  return true;
}

// Creates a facet list with the values already in the search and registers it for refresh() and
// followDatabase(). A choice without a load key gets an empty loader, leaving its fixed options
// and, where allowed, typed values.
FacetList *FilterGroupView::makeFacet(const FacetChoice &choice, QWidget *parent) {
  const QPointer<LeadsStore> store = store_;
  const QString key = choice.key;
  // Without a store or a session the system clock stands in.
  Clock &clock = store_ && store_->session() ? store_->session()->clock() : Clock::system();
  auto *list = new FacetList(
      store_ ? store_->results().search().list(key) : QList<QString>{},
      [store, key](const QList<QString> &values) { setList(store, key, values); },
      choice.load ? facetLoader(store_, *choice.load) : FacetList::Loader{}, choice.options,
      choice.allowCustom, choice.placeholder,
      choice.titleCase ? FacetList::LabelFormat(&LeadWords::titleCase) : FacetList::LabelFormat{},
      choice.initial, clock, parent);
  list->setObjectName(key);
  facets_.append({key, list});
  return list;
}

void FilterGroupView::addFacet(const FacetChoice &choice) {
  into_->layout()->addWidget(makeFacet(choice, into_));
}

void FilterGroupView::addExcludedFacet(const QString &label, const FacetChoice &choice) {
  const QPointer<FilterGroupView> self(this);
  into_->layout()->addWidget(
      new ExcludeReveal(store_, choice.key, label, [self, choice]() -> QWidget * {
        // The callback has to return a widget, so an empty one is given when the view is gone.
        return self ? self->makeFacet(choice, nullptr) : new QWidget;
      }));
}

void FilterGroupView::addHeading(const QString &text) {
  auto *label = new TextBlock(text, vtoText(Tokens::Typography::overline, Palette::textMuted),
                              false, Qt::AlignLeft, into_);
  label->setContentsMargins(0, 4, 0, 0);
  into_->layout()->addWidget(label);
}

void FilterGroupView::addHelp(const QString &text) {
  into_->layout()->addWidget(new TextBlock(
      text, vtoText(Tokens::Typography::caption, Palette::textHint), true, Qt::AlignLeft, into_));
}

// Redirects the add functions: what they add next goes into a new container tied to the given
// databases, until the next call. Containers that do not apply are built too but hidden, so
// switching the database only has to toggle them.
void FilterGroupView::beginRows(Only only) {
  if (only == Only::always) {
    into_ = body_;
    return;
  }
  auto *rows = new QWidget(body_);
  auto *stack = new QVBoxLayout(rows);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(int(filterGroupBodySpacing));
  body_->layout()->addWidget(rows);
  rows->setVisible(shows(only, builtDatabase_));
  onlyRows_.append({only, rows});
  into_ = rows;
}

void FilterGroupView::followDatabase(const QString &database) {
  builtDatabase_ = database;
  // Lists on screen load again for the new database; lists coming into view load as they show.
  for (const auto &[key, list] : facets_) {
    if (list && list->isVisible()) {
      list->reload();
    }
  }
  // Comes after the reloads on purpose. Were the rows toggled first, lists just brought into view
  // would count as visible and be asked to load a second time.
  for (const auto &[only, rows] : onlyRows_) {
    if (rows) {
      rows->setVisible(shows(only, database));
    }
  }
}

// Adds the facet lists that lead the body. Groups without any are named at the end so that the
// switch covers the whole enum.
void FilterGroupView::buildFacetGroups() {
  const QString titleHint = QStringLiteral("e.g. owner, founder, CEO");
  const QString companyHint = QStringLiteral("Company name contains\u2026");
  // Describes a list whose items are loaded under its own key: loaded("country", 6) has "country"
  // as both key and load key, with no fixed options and no typed values.
  const auto loaded = [](const char *key, qsizetype initial, bool titleCase = false) {
    const QString name = QString::fromLatin1(key);
    return FacetChoice{name, name, {}, false, std::nullopt, titleCase, initial};
  };
  // Derives the excluding twin of a choice. Only the key gets the prefix, so excluded(country, 3)
  // edits "xcountry" but still loads the "country" items.
  const auto excluded = [](FacetChoice choice, qsizetype initial) {
    choice.key = QLatin1Char('x') + choice.key;
    choice.initial = initial;
    return choice;
  };
  switch (group_) {
  case FilterGroupKey::title: {
    const FacetChoice title{
        QStringLiteral("title"), QStringLiteral("title"), {}, true, titleHint, false, 8};
    addFacet(title);
    addHelp(QStringLiteral("Matches titles that contain the word."));
    FacetChoice xtitle = excluded(title, 3);
    xtitle.placeholder = QStringLiteral("e.g. assistant, intern");
    addExcludedFacet(QStringLiteral("Job titles"), xtitle);
    break;
  }
  case FilterGroupKey::company: {
    // There is neither a load key nor a fixed option here, so the values come from what the user
    // types.
    const FacetChoice company{
        QStringLiteral("company"), std::nullopt, {}, true, companyHint, false, 8};
    addFacet(company);
    addExcludedFacet(QStringLiteral("Companies"), excluded(company, 8));
    break;
  }
  case FilterGroupKey::tech: {
    const FacetChoice tech{QStringLiteral("tech"),
                           std::nullopt,
                           filterGroupTechOptions(),
                           true,
                           QStringLiteral("e.g. HubSpot, Shopify"),
                           false,
                           6};
    addFacet(tech);
    addHelp(QStringLiteral("Tools the company\u2019s website uses."));
    FacetChoice xtech = excluded(tech, 3);
    xtech.placeholder = QStringLiteral("e.g. Salesforce");
    addExcludedFacet(QStringLiteral("Technologies"), xtech);
    break;
  }
  case FilterGroupKey::industry: {
    const FacetChoice industry = loaded("industry", 8, true);
    addFacet(industry);
    // Both containers edit "xindustry" and differ only in the label. Their conditions are
    // opposites, so exactly one is shown for a given database.
    beginRows(Only::instagram);
    addExcludedFacet(QStringLiteral("Categories"), excluded(industry, 3));
    beginRows(Only::notInstagram);
    addExcludedFacet(QStringLiteral("Industries"), excluded(industry, 3));
    beginRows(Only::linkedin);
    addHeading(QStringLiteral("Niche"));
    const FacetChoice niche = loaded("niche", 5, true);
    addFacet(niche);
    addExcludedFacet(QStringLiteral("Niches"), excluded(niche, 3));
    // Returns to the plain body, so that controls added afterwards are not tied to LinkedIn.
    beginRows(Only::always);
    break;
  }
  case FilterGroupKey::location: {
    addHeading(QStringLiteral("Country"));
    const FacetChoice country = loaded("country", 6);
    addFacet(country);
    addExcludedFacet(QStringLiteral("Countries"), excluded(country, 3));
    // State is left out for Instagram and city for LinkedIn, while country is always shown.
    // Instagram thus has country and city, LinkedIn country and state.
    beginRows(Only::notInstagram);
    addHeading(QStringLiteral("State"));
    const FacetChoice state = loaded("state", 5);
    addFacet(state);
    addExcludedFacet(QStringLiteral("States"), excluded(state, 3));
    beginRows(Only::notLinkedin);
    addHeading(QStringLiteral("City"));
    const FacetChoice city = loaded("city", 5, true);
    addFacet(city);
    addExcludedFacet(QStringLiteral("Cities"), excluded(city, 3));
    beginRows(Only::always);
    break;
  }
  case FilterGroupKey::followers:
  case FilterGroupKey::email:
  case FilterGroupKey::lists:
  case FilterGroupKey::more:
    break;
  }
}

void FilterGroupView::buildBody() {
  body_ = new QWidget(this);
  // The target container and the database must be set before any control is added, because
  // beginRows() and the add functions read them.
  into_ = body_;
  builtDatabase_ = store_ ? store_->results().search().database() : QString();
  auto *stack = new QVBoxLayout(body_);
  stack->setContentsMargins(int(FilterGroupHeader::padding), 4, int(FilterGroupHeader::padding),
                            12);
  stack->setSpacing(int(filterGroupBodySpacing));
  buildFacetGroups();
  // Adds what follows the facet lists. Technologies, industry and location are already complete at
  // this point.
  switch (group_) {
  case FilterGroupKey::title:
    addHeading(QStringLiteral("Seniority"));
    addChoices(QStringLiteral("seniority"), LeadWords::seniority());
    addHeading(QStringLiteral("Department"));
    addChoices(QStringLiteral("department"), LeadWords::department());
    addHelp(QStringLiteral("Seniority and department are read from the job title."));
    break;
  case FilterGroupKey::company:
    addHeading(QStringLiteral("Company size"));
    addChoices(QStringLiteral("band"), LeadWords::band());
    addExcludedChoices(QStringLiteral("xband"), QStringLiteral("Sizes"), LeadWords::band());
    addHeading(QStringLiteral("Annual revenue"));
    addChoices(QStringLiteral("revenue"), LeadWords::revenue());
    addHeading(QStringLiteral("Last funding round"));
    addFacet({QStringLiteral("funding"), std::nullopt, LeadWords::funding(), false, std::nullopt,
              false, 5});
    addHelp(QStringLiteral(
        "A company has a revenue figure or a funding round on file, not both, so pick one of "
        "the two."));
    break;
  case FilterGroupKey::email:
    addHeading(QStringLiteral("Provider"));
    addChoices(QStringLiteral("esp"), LeadWords::esp());
    addExcludedChoices(QStringLiteral("xesp"), QStringLiteral("Providers"), LeadWords::esp());
    addHeading(QStringLiteral("Verification"));
    addChoices(QStringLiteral("verification"), LeadWords::verification());
    addExcludedChoices(QStringLiteral("xverification"), QStringLiteral("Statuses"),
                       LeadWords::verification());
    break;
  case FilterGroupKey::lists:
    addChoices(QStringLiteral("campaign"), LeadWords::campaign());
    addHelp(QStringLiteral("Whether the lead was ever enrolled in one of your campaigns."));
    break;
  case FilterGroupKey::followers:
    // This control and the one for the last group are given the store itself and are not
    // registered here, so refresh() does not pass values to them.
    body_->layout()->addWidget(new FollowersFilter(store_, body_));
    break;
  case FilterGroupKey::more:
    body_->layout()->addWidget(new MoreFilter(store_, body_));
    break;
  case FilterGroupKey::tech:
  case FilterGroupKey::industry:
  case FilterGroupKey::location:
    break;
  }
  static_cast<QVBoxLayout *>(layout())->addWidget(body_);
  body_->show();
}

void FilterGroupView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  hairline(painter, rect(), resolved(Palette::borderSubtle, this), Edge::bottom);
}

} // namespace vto
