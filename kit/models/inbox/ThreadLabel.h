#pragma once

#include "api/BadgeTone.h"
#include "api/StringEnum.h"

#include <QList>
#include <QString>

namespace vto {

// The reply label of a conversation. The set is open: besides the ten built-in labels a
// workspace defines its own ("c_" followed by its key), and any value survives a round trip
// and still reads as words.
struct ThreadLabel : StringEnum<ThreadLabel> {
  using StringEnum::StringEnum;

  static const ThreadLabel interested, meetingBooked, meetingCompleted, won, notNow, notInterested,
      outOfOffice, wrongPerson, lost, unsubscribe;

  // The ten built-in labels, interested first and unsubscribe last: the status menu's order.
  static const QList<ThreadLabel> &builtIn();

  // A built-in label's own words ("Meeting booked"); a workspace label "c_vip_deal" as
  // "Vip Deal"; any other value its title() ("follow_up_later" -> "Follow up later").
  QString text() const;
  // The built-in label's tone; neutral for every other value.
  BadgeTone tone() const;
};

inline const ThreadLabel ThreadLabel::interested{QStringLiteral("interested")};
inline const ThreadLabel ThreadLabel::meetingBooked{QStringLiteral("meeting_booked")};
inline const ThreadLabel ThreadLabel::meetingCompleted{QStringLiteral("meeting_completed")};
inline const ThreadLabel ThreadLabel::won{QStringLiteral("won")};
inline const ThreadLabel ThreadLabel::notNow{QStringLiteral("not_now")};
inline const ThreadLabel ThreadLabel::notInterested{QStringLiteral("not_interested")};
inline const ThreadLabel ThreadLabel::outOfOffice{QStringLiteral("out_of_office")};
inline const ThreadLabel ThreadLabel::wrongPerson{QStringLiteral("wrong_person")};
inline const ThreadLabel ThreadLabel::lost{QStringLiteral("lost")};
inline const ThreadLabel ThreadLabel::unsubscribe{QStringLiteral("unsubscribe")};

} // namespace vto
