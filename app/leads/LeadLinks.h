#pragma once

#include <QString>

namespace vto {

// The addresses a lead's links open, shared by the results table and the lead card so that
// one lead never opens two different addresses.
namespace LeadLinks {

// The address a website opens: the text unchanged when it holds "://" anywhere, else the text
// behind "https://".
QString websiteAddress(const QString &website);

// Opens an address that the strict URL parser accepts, and only an http or https one with a
// host: a "file:" or "smb:" website from the service could run something on this machine.
// Anything else does nothing.
void open(const QString &address);

} // namespace LeadLinks

} // namespace vto
