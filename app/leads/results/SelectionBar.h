#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace vto {

class AppModel;
class LeadResults;
class LeadsStore;
class TextBlock;
class VtoButton;

// The bar above a lead table while leads are ticked: how many, and what members may do with
// them: add to a list or a campaign, take them out of the list whose page shows the bar (not
// for a first-N selection), and Clear. It keeps nothing of its own: the selection is the
// result set's, and the pickers read its target when a button is pressed.
class SelectionBar final : public QWidget {
  Q_OBJECT

public:
  // The height of the bar on one line.
  static constexpr int barHeight = 44;

  SelectionBar(LeadsStore *store, LeadResults *results, std::optional<QString> listId,
               AppModel *model, QWidget *parent = nullptr);

  // "1,234 selected".
  QString countText() const;
  VtoButton *addToListButton() const { return addToList_; }
  VtoButton *addToCampaignButton() const { return addToCampaign_; }
  VtoButton *removeButton() const { return remove_; }
  VtoButton *clearButton() const { return clear_; }

  // The bar's parts follow the selection and the role.
  void render();

  // The bar of a results column follows whether anything is ticked: `make` builds it and it
  // comes in above `table` in `column`, then goes once nothing is; both ways it fades, rising
  // as it leaves.
  static void follow(SelectionBar *&bar, bool wanted, QBoxLayout *column, QWidget *table,
                     const std::function<SelectionBar *()> &make);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void removeFromList();

  QPointer<LeadsStore> store_;
  QPointer<LeadResults> results_;
  std::optional<QString> listId_;
  QPointer<AppModel> model_;
  // The number, emphasised, then " selected" in the lighter body text, as one line.
  QWidget *countLine_;
  TextBlock *count_;
  TextBlock *countWord_;
  VtoButton *addToList_;
  VtoButton *addToCampaign_;
  VtoButton *remove_;
  VtoButton *clear_;
};

} // namespace vto
