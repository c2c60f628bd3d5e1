#pragma once

class QWidget;

namespace orvalis {

// Brings a window to the user: out of the task bar when minimised, shown, on top and
// active.
void ShowAndActivate(QWidget& window);

} // namespace orvalis
