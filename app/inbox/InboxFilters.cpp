/*
 * Builds what the filter controls show from the store's current filter and the counts of its
 * loaded page. Nothing is kept between calls: each function reads the store afresh, so its results
 * describe that moment only. The menu items carry actions that run later; each reads the filter
 * again, changes one field and sets the whole filter back. The counts come through one helper that
 * gives null while there is no page or no counts, and hints, mailboxes and the unread number are
 * then left out.
 */
#include "inbox/InboxFilters.h"

#include "inbox/InboxStore.h"

#include "api/Format.h"
#include "models/inbox/ThreadLabel.h"

#include <QPointer>

#include <functional>

namespace vto {

namespace {

// These two ids are stored in the filter's label just like real label keys, so statusValue tests
// for them before it looks a label up.
const QString inboxFiltersDrafts = QStringLiteral("drafts");
const QString inboxFiltersNone = QStringLiteral("none");

VtoMenuItem inboxFiltersItem(const QString &id, const QString &text, bool checked,
                             std::optional<QString> hint, std::function<void()> action) {
  return VtoMenuItem(id, text, std::nullopt, false, checked, std::move(hint), false, false,
                     std::nullopt, std::move(action));
}

// An action that changes one part of the filter the store holds when it runs.
std::function<void()> inboxFiltersChange(InboxStore *store,
                                         std::function<void(ThreadFilter &)> change) {
  // The pointer turns null when the store is destroyed, so an item kept longer than the store does
  // nothing when chosen.
  QPointer<InboxStore> target(store);
  return [target, change = std::move(change)] {
    if (target) {
      // The change is made on a copy taken now, so a search typed after the menu was built is
      // still there when a mailbox is then chosen.
      ThreadFilter filter = target->filter();
      change(filter);
      target->setFilter(filter);
    }
  };
}

// The result points into the page that the store holds. Use it at once and don't keep it past a
// change of the threads.
const ThreadPage::Counts *inboxFiltersCounts(const InboxStore &store) {
  const ThreadPage *page = store.threads().value();
  return page != nullptr && page->counts ? &*page->counts : nullptr;
}

} // namespace

bool InboxFilters::active(const ThreadFilter &filter) {
  return !filter.query.isEmpty() || filter.label.has_value() ||
         filter.tab != ThreadFilter::Tab::all || filter.mailbox.has_value();
}

QString InboxFilters::statusValue(const InboxStore &store) {
  const std::optional<QString> &label = store.filter().label;
  if (!label) {
    return QStringLiteral("All statuses");
  }
  if (*label == inboxFiltersDrafts) {
    return QStringLiteral("Draft ready");
  }
  if (*label == inboxFiltersNone) {
    return QStringLiteral("No status yet");
  }
  // A key the store has no text for is shown as it stands.
  return store.labelText(ThreadLabel(*label)).value_or(*label);
}

QList<VtoMenuItem> InboxFilters::statusItems(InboxStore *store) {
  QList<VtoMenuItem> items;
  if (store == nullptr) {
    return items;
  }
  const std::optional<QString> &label = store->filter().label;
  // Each action gets its own copy of the value, since it runs long after this call and the key
  // list are gone.
  const auto setLabel = [store](std::optional<QString> value) {
    return inboxFiltersChange(store, [value](ThreadFilter &f) { f.label = value; });
  };
  items << inboxFiltersItem(QStringLiteral("all"), QStringLiteral("All statuses"), !label,
                            QStringLiteral("Every open conversation"), setLabel(std::nullopt));
  items << inboxFiltersItem(inboxFiltersDrafts, QStringLiteral("Draft ready"),
                            label == inboxFiltersDrafts, QStringLiteral("An AI reply is waiting"),
                            setLabel(inboxFiltersDrafts));
  items << VtoMenuItem::separator();

  // Labels held by the store replace the built-in ones altogether; the built-in keys are listed
  // only while the store has none.
  QStringList keys;
  if (!store->labels().isEmpty()) {
    for (const ReplyLabel &reply : store->labels()) {
      keys << reply.key;
    }
  } else {
    for (const ThreadLabel &builtIn : ThreadLabel::builtIn()) {
      keys << builtIn.rawValue;
    }
  }
  const ThreadPage::Counts *counts = inboxFiltersCounts(*store);
  for (const QString &key : std::as_const(keys)) {
    // The store's name for the key wins. With the built-in keys the inner loop has nothing to go
    // through, so this text stays.
    QString text = ThreadLabel(key).text();
    for (const ReplyLabel &reply : store->labels()) {
      if (reply.key == key) {
        text = reply.name;
        break;
      }
    }
    // A key that the counts don't hold gets no hint at all, which keeps "not counted" apart from a
    // counted 0.
    std::optional<QString> hint;
    if (counts != nullptr && counts->byLabel && counts->byLabel->contains(key)) {
      hint = Format::num(counts->byLabel->value(key));
    }
    // An empty optional equals no key, so without a label filter only "All statuses" is checked.
    items << inboxFiltersItem(key, text, label == key, hint, setLabel(key));
  }

  items << VtoMenuItem::separator();
  items << inboxFiltersItem(inboxFiltersNone, QStringLiteral("No status yet"),
                            label == inboxFiltersNone, std::nullopt, setLabel(inboxFiltersNone));
  return items;
}

QList<ThreadPage::Counts::MailboxCount> InboxFilters::mailboxes(const InboxStore &store) {
  const ThreadPage::Counts *counts = inboxFiltersCounts(store);
  return counts != nullptr && counts->byMailbox ? *counts->byMailbox
                                                : QList<ThreadPage::Counts::MailboxCount>();
}

bool InboxFilters::mailboxMenuShown(const InboxStore &store) {
  return mailboxes(store).size() >= 2 || store.filter().mailbox.has_value();
}

QList<VtoMenuItem> InboxFilters::mailboxItems(InboxStore *store) {
  QList<VtoMenuItem> items;
  if (store == nullptr) {
    return items;
  }
  const std::optional<QString> &chosen = store->filter().mailbox;
  // This item is there even without counts, so a mailbox that is still chosen can be cleared.
  items << inboxFiltersItem(
      QStringLiteral("any"), QStringLiteral("Every mailbox"), !chosen, std::nullopt,
      inboxFiltersChange(store, [](ThreadFilter &f) { f.mailbox = std::nullopt; }));
  for (const ThreadPage::Counts::MailboxCount &mailbox : mailboxes(*store)) {
    // The list looped over is a temporary, so the action takes a copy of the id.
    const QString id = mailbox.id;
    items << inboxFiltersItem(id, mailbox.address, chosen == id, Format::num(mailbox.n),
                              inboxFiltersChange(store, [id](ThreadFilter &f) { f.mailbox = id; }));
  }
  return items;
}

// A page with nothing unread gives 0, while a page without counts gives no value.
std::optional<qint64> InboxFilters::unreadCount(const InboxStore &store) {
  const ThreadPage::Counts *counts = inboxFiltersCounts(store);
  return counts != nullptr ? std::optional(counts->unread) : std::nullopt;
}

} // namespace vto
