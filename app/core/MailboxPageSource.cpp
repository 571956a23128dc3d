/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "core/MailboxPageSource.h"

namespace vto {

MailboxPageSource::~MailboxPageSource() = default;

} // namespace vto
