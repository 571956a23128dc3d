#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "design/controls/VtoControl.h"
#include "models/leads/Lead.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vto {

class AppModel;
class LeadsStore;
class ModalScroll;

// Opens the card of a results row in the window's one modal: titled with the row's name, its
// title and company below, 720 wide, with the card's footer. Title and description stay the
// row's when the full record differs.
void presentLeadCard(LeadsStore *store, const Lead &lead, AppModel *model);

// Everything the workspace knows about one lead, in a modal's scrolling body. It shows the
// clicked row at once and the full record when the store gives it (at once when cached);
// every section reads `record()`. A failed load shows a banner above the row's values; a
// cancelled one shows nothing. The card holds its store and model weakly: an answer after
// either went changes nothing.
class LeadCard final : public QWidget {
  Q_OBJECT

public:
  LeadCard(LeadsStore *store, Lead row, AppModel *model, QWidget *parent = nullptr);
  ~LeadCard() override;

  // One label and value row.
  struct Field {
    QString label;
    QString value;
    friend bool operator==(const Field &, const Field &) = default;
  };
  // A button that leads out of the app: its icon key, label and address.
  struct ProfileLink {
    QString icon;
    QString label;
    QString address;
    friend bool operator==(const ProfileLink &, const ProfileLink &) = default;
  };
  // One tile of the facts row; none shows "-".
  struct Fact {
    QString label;
    std::optional<QString> value;
    std::optional<QString> unit;
    std::optional<QString> hint;
    std::optional<QString> tooltip;
    friend bool operator==(const Fact &, const Fact &) = default;
  };
  // The about block: its heading and either chips, the text, or placeholder lines.
  struct About {
    QString heading;
    QList<QString> tags;
    QString text;
    bool placeholder = false;
    friend bool operator==(const About &, const About &) = default;
  };

  static constexpr double width = 720;
  static constexpr int tagsAtMost = 60;

  // The scroll area's cap in a window `windowHeight` tall.
  static double maxHeightFor(double windowHeight);
  // The row's title and company that are not empty, joined by " · "; none without either.
  static std::optional<QString> description(const Lead &row);

  // LinkedIn, Instagram and the website, those the record has.
  static QList<ProfileLink> links(const LeadRecord &record);
  static ProfileLink instagramLink(const QString &url, const std::optional<QString> &username);
  static ProfileLink websiteLink(const QString &website);
  // Opens an address that parses strictly, through the guarded opener; anything else does
  // nothing.
  static void openLink(const QString &address);

  // The summary under the contact lines and the two columns of fields.
  static QList<Fact> facts(const LeadRecord &record);
  static QString fieldsHeading(const LeadRecord &record);
  static QList<Field> personFields(const LeadRecord &record);
  static QList<Field> companyFields(const LeadRecord &record);

  // The story of the lead.
  static std::optional<About> about(const LeadRecord &record, bool loading);
  static QList<QString> technologies(const LeadRecord &record);
  // "step 3 · 4 Mar", or the day alone.
  static QString campaignWhen(const LeadCampaignHistory &entry);
  // The "In lists" value: the names joined, "None" without lists; none when that is empty.
  static std::optional<QString> listsText(const LeadRecord &record);
  // The seven provenance rows, then the extra fields unless left out.
  static QList<Field> provenanceFields(const LeadRecord &record, bool withRaw = true);
  static QList<Field> rawFields(const LeadRecord &record);

  // The label and value row of the fields, the records and "In lists": the label 110 wide
  // and muted, the value selectable plain text of up to three lines.
  static QWidget *fieldRow(const QString &label, const QString &value);
  // A tag on its capsule.
  static QWidget *tagChip(const QString &tag);
  static QWidget *factTile(const Fact &fact);

  const Lead &row() const { return row_; }
  // The loaded record, else the store's cached one, else the row's.
  LeadRecord record() const;
  // No record beyond the row yet.
  bool isLoading() const;
  const std::optional<LeadRecord> &detail() const { return detail_; }
  const std::optional<APIError> &error() const { return error_; }
  bool copied() const { return copied_; }

  ModalScroll *scroll() const { return scroll_; }
  QWidget *column() const { return column_; }
  // The copy button of the address; none while the lead is locked or has no address.
  VtoControl *copyButton() const { return copyButton_; }

  // Puts the record's address on the clipboard and confirms for 1.4 s.
  void copyEmail();
  // Opens "Add to list" for this lead.
  void unlock();

signals:
  // The sections were built again from the record.
  void sectionsChanged();

private:
  void load();
  void rebuild(bool animated);
  void rebuildLockedLine();
  QWidget *header(const LeadRecord &record);
  QWidget *contactColumn(const LeadRecord &record);
  QWidget *emailLine(const LeadRecord &record);
  QWidget *badges(const LeadRecord &record);
  bool mayEdit() const;

  QPointer<LeadsStore> store_;
  Lead row_;
  QPointer<AppModel> model_;
  std::optional<LeadRecord> detail_;
  std::optional<APIError> error_;
  bool copied_ = false;

  ModalScroll *scroll_ = nullptr;
  QWidget *column_ = nullptr;
  QVBoxLayout *sections_ = nullptr;
  QPointer<QWidget> lockedSlot_;
  // Whether the e-mail line last built was the locked one; none before the first build.
  std::optional<bool> emailLocked_;
  QPointer<VtoControl> copyButton_;
  TaskHandle load_;
  // One wait per copy; each puts the confirmation back when it ends.
  std::vector<TaskHandle> copyWaits_;
};

} // namespace vto
