#include "app/serial_numbers.h"

namespace nx::app {

// Serial numbers arrive with their own tab and dialog.
void PlaceSerialNumber(Session&) {}
void AdvanceSerialNumber(Session&) {}

}  // namespace nx::app
