/*
 * Edits the keyword, its scope and the excluded keywords of the search. Typed text is not written
 * to the store here but scheduled with KeywordCommits under "q" or "xq", while a scope chip edits
 * the search directly. When the search changes, followSearch() tells the block's own commits from
 * changes made elsewhere by means of seenQ_ and seenXq_, and refreshScopes() updates the chips and
 * the placeholder. The constructor does not fill in stored keywords; load() does that.
 */
#include "leads/filters/KeywordBlock.h"

#include "leads/filters/ExcludeReveal.h"
#include "leads/filters/KeywordCommits.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/LeadWords.h"
#include "tables/layouts/FlowRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double keywordBlockChipHeight = 24;
constexpr double keywordBlockChipPadding = 10;
constexpr double keywordBlockChipSpacing = 6;
constexpr double keywordBlockChipFill = 0.08;
constexpr double keywordBlockChipBorder = 0.1;

QFont keywordBlockChipFont(bool on) {
  return VtoType::inter(12, on ? QFont::DemiBold : QFont::Medium);
}

QString keywordBlockPlaceholder(const QString &database) {
  return database == QLatin1String("instagram")
             ? QStringLiteral("Keyword or phrase, e.g. yoga studio")
             : QStringLiteral("Keyword or phrase, e.g. health and wellness");
}

// One scope chip: a capsule, filled while on, outlined while off.
class KeywordBlockScopeChip final : public VtoControl {
public:
  // The object name carries the scope key, which refreshScopes() compares with the stored scope.
  // The focus ring's radius is half the height, to follow the capsule.
  KeywordBlockScopeChip(const QString &key, const QString &label, QWidget *parent)
      : VtoControl(parent), label_(label) {
    setObjectName(key);
    setText(label);
    setAccessibleName(label);
    setFixedHeight(int(keywordBlockChipHeight));
    setFocusRingRadius(keywordBlockChipHeight / 2);
  }

  bool isOn() const { return on_; }
  void setOn(bool on) {
    if (on_ != on) {
      on_ = on;
      setAccessibleDescription(on ? QStringLiteral("selected") : QString());
      // The on state uses a heavier font, so the chip's width changes with it and the row has to
      // be laid out again.
      updateGeometry();
      update();
    }
  }

  QSize sizeHint() const override {
    // Measures with the font of the current state and rounds up so the label is not cut: a label
    // 41.3 wide gives 20 + 41.3 = 61.3, so 62.
    const double width = 2 * keywordBlockChipPadding +
                         QFontMetricsF(keywordBlockChipFont(on_)).horizontalAdvance(label_);
    return QSize(int(std::ceil(width)), int(keywordBlockChipHeight));
  }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-wide outline on whole pixels and keeps it inside the widget.
    // At a height of 24 the box is 23 high and its ends have a radius of 11.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (on_) {
      painter.fillPath(capsule,
                       resolved(Palette::textPrimary.withOpacity(keywordBlockChipFill), this));
    } else {
      painter.setPen(
          QPen(resolved(Palette::textPrimary.withOpacity(keywordBlockChipBorder), this), 1));
      painter.drawPath(capsule);
    }
    painter.setFont(keywordBlockChipFont(on_));
    painter.setPen(resolved(on_ ? Palette::textPrimary : Palette::textMuted, this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, label_);
  }

private:
  QString label_;
  bool on_ = false;
};

} // namespace

KeywordBlock::KeywordBlock(LeadsStore *store, KeywordCommits *commits, QWidget *parent)
    : QWidget(parent), store_(store), commits_(commits) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(spacing));
  setupKeyword();
  setupScopes();
  column->addWidget(q_);
  column->addWidget(scopes_);
  column->addWidget(new TextBlock(
      QStringLiteral("Exact words, in order, any case. Several phrases: separate with commas."),
      vtoText(Tokens::Typography::caption, Palette::textHint), true, Qt::AlignLeft, this));
  setupExclude();
  column->addWidget(reveal_);
  if (store_) {
    // Both run on any search change, since the event does not say which key changed; each compares
    // or resets its own part.
    connect(&store_->results(), &LeadResults::searchChanged, this, [this] {
      followSearch();
      refreshScopes();
    });
  }
  refreshScopes();
}

void KeywordBlock::setupKeyword() {
  // The placeholder is provisional: with a store, refreshScopes() sets the one for the database at
  // the end of the constructor.
  q_ = new VtoTextField(keywordBlockPlaceholder(QString()), QString(), Icons::search.toString(),
                        fieldHeight, false, true, this);
  connect(q_, &VtoTextField::textChanged, this, [this](const QString &text) {
    if (commits_) {
      commits_->schedule(QStringLiteral("q"), text);
    }
  });
}

void KeywordBlock::setupScopes() {
  scopes_ = new QWidget(this);
  auto *flow = new FlowRow(keywordBlockChipSpacing, scopes_);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const LeadWords::Option &scope : LeadWords::keywordScope()) {
    auto *chip = new KeywordBlockScopeChip(scope.key, scope.label, scopes_);
    flow->addWidget(chip);
    chips_.append(chip);
    const QString key = scope.key;
    connect(chip, &QAbstractButton::clicked, this, [this, key] {
      applySearchEdit(store_, [&key](LeadSearch &search) {
        // "any" is the default and is stored as the absence of "qin", which refreshScopes() reads
        // back as "any". Picking "title" stores it; picking "any" removes the key, so the default
        // leaves no value behind in the search.
        search.setValue(QStringLiteral("qin"),
                        key == QLatin1String("any") ? std::nullopt : std::optional(key));
      });
    });
  }
}

// The exclusion field is made by a function handed to ExcludeReveal, so it may not exist at a
// given moment. xq_ therefore holds the text outside the field: it seeds a newly made one and is
// kept up to date on every change.
void KeywordBlock::setupExclude() {
  reveal_ = new ExcludeReveal(
      store_, QStringLiteral("xq"), QStringLiteral("Keywords"),
      [this]() -> QWidget * {
        auto *field = new VtoTextField(QStringLiteral("e.g. agency, recruiter"), xq_,
                                       Icons::ban.toString(), fieldHeight, false, true);
        connect(field, &VtoTextField::textChanged, this, [this](const QString &text) {
          xq_ = text;
          if (commits_) {
            commits_->schedule(QStringLiteral("xq"), text);
          }
        });
        xqField_ = field;
        return field;
      },
      this);
}

// Fills the fields from the stored search, whatever they held before. The seen values are set
// along with them, so the next followSearch() does not take the loaded text for a change from
// elsewhere.
void KeywordBlock::load() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  seenQ_ = search[QStringLiteral("q")].value_or(QString());
  seenXq_ = search[QStringLiteral("xq")].value_or(QString());
  q_->setText(seenQ_);
  xq_ = seenXq_;
  if (xqField_) {
    xqField_->setText(xq_);
  }
  refreshScopes();
}

// Takes over keywords changed outside the fields. It uses store_ unchecked, as it is called here
// from the store's own search signal.
void KeywordBlock::followSearch() {
  const LeadSearch &search = store_->results().search();
  const QString q = search[QStringLiteral("q")].value_or(QString());
  // Compares with the value last seen, not with the field, which may hold text not yet committed.
  // With "yoga" stored and "yoga studio" just typed, picking a scope also changes the search, but
  // "q" is still "yoga", so the typed text stays.
  if (q != seenQ_) {
    seenQ_ = q;
    // Setting the text reports no change, so the pending commit of what was typed before is
    // dropped here: it would put back a value that was just removed.
    if (KeywordCommits::trimmed(q_->text()) != q) {
      q_->setText(q);
      if (commits_) {
        commits_->cancel(QStringLiteral("q"));
      }
    }
  }
  const QString xq = search[QStringLiteral("xq")].value_or(QString());
  if (xq != seenXq_) {
    seenXq_ = xq;
    // Same rule as for the keyword, but checked against xq_, since the field may not exist.
    if (KeywordCommits::trimmed(xq_) != xq) {
      xq_ = xq;
      if (xqField_) {
        xqField_->setText(xq);
      }
      if (commits_) {
        commits_->cancel(QStringLiteral("xq"));
      }
    }
  }
}

void KeywordBlock::refreshScopes() {
  if (!store_) {
    return;
  }
  const LeadSearch &search = store_->results().search();
  const QString database = search.database();
  q_->setPlaceholder(keywordBlockPlaceholder(database));
  const QString scope = search[QStringLiteral("qin")].value_or(QStringLiteral("any"));
  for (VtoControl *chip : chips_) {
    // The cast holds because setupScopes() alone fills chips_ in this code, and with this type.
    auto *scopeChip = static_cast<KeywordBlockScopeChip *>(chip);
    scopeChip->setOn(scopeChip->objectName() == scope);
    // The "title" scope is not offered under "instagram"; every other chip is shown for every
    // database.
    scopeChip->setVisible(!(database == QLatin1String("instagram") &&
                            scopeChip->objectName() == QLatin1String("title")));
  }
  // Showing or hiding a chip changes the room the row needs, so the column is asked to measure it
  // again.
  scopes_->updateGeometry();
}

} // namespace vto
