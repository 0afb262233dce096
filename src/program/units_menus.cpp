// Temporary: the units menus return to the main menu.
#include "program/menus.h"

namespace nimbaris {
Menu units_menu(platform::Console&) { return Menu::Main; }
Menu custom_units_menu(platform::Console&) { return Menu::Main; }
}  // namespace nimbaris
