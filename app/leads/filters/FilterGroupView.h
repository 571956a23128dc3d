#pragma once

#include "leads/filters/FacetList.h"
#include "leads/filters/FilterGroupKey.h"

#include "models/leads/LeadWords.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace vto {

class ChoiceList;
class LeadsStore;
class VtoControl;

// One group of the filter column: a 36-point header that opens and closes it (icon, title,
// count badge, a clear button while hovered, chevron), the chips of its values while it is
// closed, its fields while it is open, and a hairline under it. The open state is the store's,
// so it outlives the view.
class FilterGroupView final : public QWidget {
  Q_OBJECT

public:
  FilterGroupView(LeadsStore *store, FilterGroupKey group, QWidget *parent = nullptr);

  FilterGroupKey group() const { return group_; }
  bool isOpen() const;
  VtoControl *header() const { return header_; }
  // Shown only while hovered with values.
  VtoControl *clearButton() const { return clear_; }
  // Present while closed with values.
  QWidget *chipsRow() const { return chips_; }
  // Present while open.
  QWidget *body() const { return body_; }
  // The tick list of `key` in the open body, if it has one.
  ChoiceList *choiceList(const QString &key) const;
  // The facet list of `key` in the open body, if it has one shown for the database.
  FacetList *facetList(const QString &key) const;

  // The values of one filter key from the store's facets for the search's database now; an
  // empty list once the store is gone.
  static FacetList::Loader facetLoader(LeadsStore *store, const QString &key);

  // The one write of every list field: the values joined with "|", the key removed when none
  // is left; applied at once, the pools after 0.12 s when the values changed.
  static void setList(LeadsStore *store, const QString &key, const QList<QString> &values);
  // The campaign filter's single choice over its tick list: the entry of `values` that is not
  // the stored one, or none, which removes the key.
  static void pickCampaign(LeadsStore *store, const QList<QString> &values);
  // Removes every key of `group`, include and exclusion alike.
  static void clear(LeadsStore *store, FilterGroupKey group);

  void toggle();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void refresh();
  void rebuildChips();
  void buildBody();
  // How one facet list of the body is made.
  struct FacetChoice {
    QString key;
    // The facet key of the loader; none for a fixed or free-text list.
    std::optional<QString> load;
    LeadWords::Table options;
    bool allowCustom = false;
    std::optional<QString> placeholder;
    bool titleCase = false;
    qsizetype initial = 0;
  };
  // Rows shown only under some databases.
  enum class Only { always, linkedin, notInstagram, notLinkedin, instagram };
  static bool shows(Only only, const QString &database);

  void addChoices(const QString &key, const LeadWords::Table &options);
  void addExcludedChoices(const QString &key, const QString &label,
                          const LeadWords::Table &options);
  FacetList *makeFacet(const FacetChoice &choice, QWidget *parent);
  void addFacet(const FacetChoice &choice);
  void addExcludedFacet(const QString &label, const FacetChoice &choice);
  void addHeading(const QString &text);
  void addHelp(const QString &text);
  // Later rows go into a stack shown only under the databases `only` allows, until the next
  // call; `Only::always` goes back to the body itself.
  void beginRows(Only only);
  void buildFacetGroups();
  void followDatabase(const QString &database);

  QPointer<LeadsStore> store_;
  FilterGroupKey group_;
  VtoControl *header_;
  VtoControl *clear_;
  QPointer<QWidget> chips_;
  QPointer<QWidget> body_;
  QString chipsShown_;
  // The tick lists and facet lists of the open body by key, refreshed as the search changes.
  QList<std::pair<QString, QPointer<ChoiceList>>> choices_;
  QList<std::pair<QString, QPointer<FacetList>>> facets_;
  // Where rows are added while the body is built, and the stacks kept for some databases.
  QWidget *into_ = nullptr;
  QList<std::pair<Only, QPointer<QWidget>>> onlyRows_;
  QString builtDatabase_;
};

} // namespace vto
