// Temporary: the single point calculation menu returns to the calculate menu.
#include "program/menus.h"

namespace nimbaris {
Menu single_point_menu(platform::Console&) { return Menu::Calculate; }
}  // namespace nimbaris
