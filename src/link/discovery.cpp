#include "link/discovery.h"

namespace nx::link {

// The port list and the device search arrive with the serial-port layer.
void BitBtnFreshClick(app::Session&) {}
void BitBtnFindCOMClick(app::Session&) {}

}  // namespace nx::link
