#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vto {

class LeadsStore;
class VtoControl;

// The fold around an exclusion field: the link "Exclude " + the label lower-cased until the
// user opens it or the search holds a value for the key, then a tinted box with that heading
// over the field. Opening only marks the key as shown in the store; nothing is written to the
// search. The field is built anew each time the box shows.
class ExcludeReveal final : public QWidget {
  Q_OBJECT

public:
  using FieldMaker = std::function<QWidget *()>;

  static constexpr double padding = 10;
  static constexpr double spacing = 6;
  static constexpr double radius = 8;
  static constexpr double tint = 0.35;

  ExcludeReveal(LeadsStore *store, const QString &key, const QString &label, FieldMaker field,
                QWidget *parent = nullptr);

  QString key() const { return key_; }
  // "Exclude job titles".
  QString linkText() const;
  bool isRevealed() const { return field_ != nullptr; }
  VtoControl *link() const { return link_; }
  // The field shown now; none while folded.
  QWidget *field() const { return field_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool wantsReveal() const;
  void follow();
  void reveal();

  QPointer<LeadsStore> store_;
  QString key_;
  QString label_;
  FieldMaker makeField_;
  QVBoxLayout *layout_;
  VtoControl *link_;
  QWidget *heading_;
  QPointer<QWidget> field_;
};

} // namespace vto
