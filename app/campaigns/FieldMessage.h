#pragma once

#include <QString>
#include <QStringView>

namespace vto {

class APIError;

// The words shown under an input field for a failure of what it sent: the service's own
// message for that field when its problem body names the field ("path"), else the failure's
// user message.
QString fieldMessage(const APIError &error, QStringView field);

} // namespace vto
