// Serial ports and the search for programmers.
#pragma once

#include "app/session.h"

namespace nx::link {

void BitBtnFreshClick(app::Session& s);
void BitBtnFindCOMClick(app::Session& s);

}  // namespace nx::link
