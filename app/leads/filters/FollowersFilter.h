#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vto {

class LeadsStore;
class VtoButton;
class VtoField;
class VtoTextField;
struct LeadSearch;

// The followers group's fields: four one-click minimum presets, then the Min and Max bounds.
// A bound keeps only the numeric characters typed, as they are, and reaches the search on every
// keystroke, the results and pools reloading once the typing pauses for 0.35 s; changes of the
// search from elsewhere flow back into the fields. Neither field has a message.
class FollowersFilter final : public QWidget {
  Q_OBJECT

public:
  struct Preset {
    const char *minimum;
    const char *title;
  };
  static const QList<Preset> &presets();
  // The preset is the current choice: the stored minimum is its own and no maximum is set.
  static bool isCurrent(const LeadSearch &search, const QString &minimum);

  explicit FollowersFilter(LeadsStore *store, QWidget *parent = nullptr);

  const QList<VtoButton *> &presetButtons() const { return presetButtons_; }
  VtoTextField *minField() const { return min_; }
  VtoTextField *maxField() const { return max_; }
  VtoField *minBox() const { return minBox_; }
  VtoField *maxBox() const { return maxBox_; }

  // Sets the minimum to the preset's, or removes it when the preset is current; the maximum
  // goes either way.
  void pickPreset(const QString &minimum);

private:
  void follow();
  void edited(const QString &key, const QString &typed);

  QPointer<LeadsStore> store_;
  QList<VtoButton *> presetButtons_;
  VtoTextField *min_;
  VtoTextField *max_;
  VtoField *minBox_;
  VtoField *maxBox_;
};

} // namespace vto
