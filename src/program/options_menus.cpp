// Temporary: the options, output and titles menus return to the main menu.
#include "program/menus.h"

namespace nimbaris {
Menu options_menu(platform::Console&) { return Menu::Main; }
Menu output_menu(platform::Console&) { return Menu::Main; }
Menu titles_menu(platform::Console&) { return Menu::Main; }
}  // namespace nimbaris
