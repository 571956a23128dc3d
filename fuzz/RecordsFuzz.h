#pragma once

#include <QByteArray>

#include <cstddef>

namespace vto::fuzz {

// The answer types of the record target, in the order the first input byte picks them; one
// index past the last stands for free-form JSON.
std::size_t recordTypeCount();
const char *recordTypeName(std::size_t index);
// Decodes `text` as the type at `index`, then uses the record as a store would. True when it
// decoded.
bool decodeRecord(std::size_t index, const QByteArray &text);

} // namespace vto::fuzz
