#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QStackedLayout;
class QVBoxLayout;

namespace vto {

class AgentSettingsStore;
class DraftSkeleton;
class LessonList;
class TextBlock;
class VtoButton;
class VtoCard;
class VtoEmptyState;
class VtoErrorState;
class VtoTextField;

// The Learned tab of the agent settings: what the user's reviews produced, with a way to every
// reviewed draft, and the rules the agent learned, each edited and switched in place, with a
// field for a new one (members only). Every change goes through the store at once.
class AgentLearned final : public QWidget {
  Q_OBJECT

public:
  // Rules are kept to this many user-perceived characters.
  static constexpr qsizetype ruleLimit = 200;

  AgentLearned(AgentSettingsStore *store, std::function<void()> openHistory,
               QWidget *parent = nullptr);
  ~AgentLearned() override;

  // User-perceived characters, as the counters and the rule limit count them.
  static qsizetype graphemeCount(const QString &text);
  // Without the white space at both ends, line breaks kept.
  static QString trimRule(const QString &text);
  // The first `ruleLimit` user-perceived characters: longer rules are cut, not refused.
  static QString cutRule(const QString &text);

  QWidget *trainingCard() const;
  // The counters' numbers, in the grid's order.
  QStringList counterTexts() const;
  VtoButton *historyButton() const { return history_; }
  QWidget *addRow() const { return addRow_; }
  VtoTextField *addField() const { return addField_; }
  VtoButton *addButton() const { return addButton_; }
  bool adding() const { return adding_; }
  // "list", "empty", "error" or "loading".
  QString lessonsState() const;
  VtoErrorState *errorState() const { return error_; }
  // The painted rows, in the store's order.
  LessonList *lessonList() const { return list_; }

  // Sends the typed rule; nothing when it is empty or one is being added.
  void add();

private:
  void setupTraining(QVBoxLayout *column);
  void setupLessons(QVBoxLayout *column);
  void refreshTraining();
  void refreshLessons();
  void showLessonsPage(QWidget *page);
  void refreshAddRow();
  // Keeps the add field to the rule limit, whatever put the text there.
  void cutAddField();
  bool canOperate() const;

  QPointer<AgentSettingsStore> store_;
  std::function<void()> openHistory_;
  bool adding_ = false;

  VtoCard *training_ = nullptr;
  QList<TextBlock *> counters_;
  VtoButton *history_ = nullptr;
  QWidget *addRow_ = nullptr;
  VtoTextField *addField_ = nullptr;
  VtoButton *addButton_ = nullptr;
  QStackedLayout *lessons_ = nullptr;
  LessonList *list_ = nullptr;
  VtoEmptyState *empty_ = nullptr;
  VtoErrorState *error_ = nullptr;
  DraftSkeleton *skeleton_ = nullptr;
};

} // namespace vto
