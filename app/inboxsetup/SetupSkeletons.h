#pragma once

class QWidget;

namespace vto {

// The rows of a list of the inbox-setup pages while it loads: `rows` rows `height` high and
// `spacing` apart, each a 14-point line across `fraction` of the row and a pill `pill` wide
// at its end.
QWidget *setupSkeletonRows(int rows, int height, int spacing, double fraction, double pill);

} // namespace vto
