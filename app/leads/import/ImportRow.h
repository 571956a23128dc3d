#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/leads/LeadImport.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

namespace vto {

class ImportProgressBar;
class LeadsStore;
class SelectableText;
class TextBlock;
class VtoBadge;
class VtoIconButton;

// One CSV import of the history: a tile in its status's tone, the file, where it goes and its
// day, then the progress of a queued or running import or the outcome of an ended one (a failed
// one with its reason), its status badge (pulsing while it runs) and, for members, "Cancel
// import". Rows are all as tall as the tallest kind, so a long history can place them by
// arithmetic; a row is built again when its import changes.
class ImportRow final : public QWidget {
  Q_OBJECT

public:
  // The progress block is at most this wide.
  static constexpr int progressWidth = 260;
  // Padding, title, subtitle and the progress block.
  static constexpr int rowHeight = 89;

  // `cancelling` holds the ids of the imports whose cancel is on its way; it outlives the row.
  ImportRow(LeadsStore *store, LeadImport item,
            std::shared_ptr<QSet<QString>> cancelling = std::make_shared<QSet<QString>>(),
            QWidget *parent = nullptr);
  ~ImportRow() override;

  const LeadImport &item() const { return item_; }
  bool cancelling() const { return cancelling_->contains(item_.id); }

  // Rows read of the total, else parts done of the parts, else 0; always within 0…1.
  static double progress(const LeadImport &item);
  // "Reading the file…", or "250 of 1,000 rows" once the total is known.
  static QString progressCaption(const LeadImport &item);
  // "Into your leads", "Into " and the list's name, or "Into a list" for a list not held.
  static QString target(const LeadImport &item, const LeadsStore *store);

  // Asks the store to cancel the import; the button stays at half opacity until it answers.
  void cancel();

  SelectableText *title() const { return title_; }
  TextBlock *subtitle() const { return subtitle_; }
  ImportProgressBar *progressBar() const { return bar_; }
  TextBlock *progressLine() const { return caption_; }
  TextBlock *outcomeLine() const { return outcome_; }
  TextBlock *errorLine() const { return error_; }
  VtoBadge *badge() const { return badge_; }
  VtoIconButton *cancelButton() const { return cancel_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void render();
  void showCancelling();
  bool canCancel() const;

  QPointer<LeadsStore> store_;
  LeadImport item_;
  std::shared_ptr<QSet<QString>> cancelling_;
  QWidget *tile_;
  SelectableText *title_;
  TextBlock *subtitle_;
  QWidget *progressBlock_;
  ImportProgressBar *bar_;
  TextBlock *caption_;
  TextBlock *outcome_;
  TextBlock *error_;
  VtoBadge *badge_;
  VtoIconButton *cancel_;
};

// The 5-high bar of a running import: a soft track, over it the filled part in the info colour,
// never narrower than 6; width changes glide.
class ImportProgressBar final : public QWidget {
  Q_OBJECT

public:
  static constexpr double height = 5;
  static constexpr double leastFill = 6;

  explicit ImportProgressBar(QWidget *parent = nullptr);

  double fraction() const { return fraction_; }
  void setFraction(double fraction);
  // The filled part's width at the bar's width now, once the glide has ended.
  double fillWidth() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double fraction_ = 0;
  AnimatedValue shown_;
};

} // namespace vto
