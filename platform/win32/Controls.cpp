/*
 * Builds radio frames, radio buttons, the menu bar, pull-down menus and menu items on native child
 * windows and menus, and turns shortcut text such as "Ctrl+F5" into both a menu label and an
 * accelerator entry. Each menu item takes its command number from the form when it is constructed.
 * A menu that later appends the item tells it which menu shows it, so a later setEnabled can grey
 * it in place. Both shortcut functions go through Parse, so an unknown modifier throws in either.
 */
#include "platform/Controls.h"

#include <cstring>
#include <stdexcept>

namespace zindle::platform {

TRadioGroup::TRadioGroup(TForm* form) : TControl(form, "BUTTON", BS_GROUPBOX) {}

void TRadioGroup::setTitle(const std::string& title) { SetWindowTextA(window_, title.c_str()); }

// GW_HWNDPREV is the sibling before this button in the window list. Example: three buttons made
// right after a list box: the first gets WS_GROUP and WS_TABSTOP because its neighbour is no auto
// radio button; the other two join its group.
TRadioButton::TRadioButton(TForm* form)
    : TControl(form, "BUTTON", BS_AUTORADIOBUTTON | WS_CLIPSIBLINGS) {
  // The first button of a run starts the group and takes the tab key; the arrows move in it.
  if (GetWindow(window_, GW_HWNDPREV) == nullptr ||
      (GetWindowLongA(GetWindow(window_, GW_HWNDPREV), GWL_STYLE) & BS_TYPEMASK) !=
          BS_AUTORADIOBUTTON) {
    SetWindowLongA(window_, GWL_STYLE, GetWindowLongA(window_, GWL_STYLE) | WS_GROUP | WS_TABSTOP);
  }
}

void TRadioButton::setText(const std::string& text) { SetWindowTextA(window_, text.c_str()); }

void TRadioButton::setChecked(bool checked) {
  // A check set by message does not clear the other buttons of the group; only a click does that
  // for auto radio buttons.
  SendMessageA(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TRadioButton::isChecked() const {
  return SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TMainMenu::TMainMenu(TForm* form) : TComponent(form), form_(*form), menu_(CreateMenu()) {}

// The popup's handle serves as the item's id, and the title is read now: a title set after this
// call is not shown.
void TMainMenu::addMenu(TMenu* menu) {
  AppendMenuA(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu->handle()),
              menu->title().c_str());
}

TMenu::TMenu(TMainMenu* bar) : TComponent(&bar->form()), menu_(CreatePopupMenu()) {}

// The enabled state is read once here; shownIn records the menu so later changes go through
// EnableMenuItem.
void TMenu::addAction(TMenuItem* item) {
  AppendMenuA(menu_, MF_STRING | (item->isEnabled() ? MF_ENABLED : MF_GRAYED),
              static_cast<UINT_PTR>(item->command()), item->menuText().c_str());
  item->shownIn(menu_);
}

TMenuItem::TMenuItem(TForm* form)
    : TComponent(form), form_(*form), command_(form->addMenuItem(this)) {}

// Before the item is in a menu only the flag is kept, and addAction reads it.
void TMenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (menu_ != nullptr) {
    EnableMenuItem(menu_, static_cast<UINT>(command_),
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  }
}

namespace {

// A shortcut as "Mod+Mod+Key": the modifiers, and the key's name.
struct Shortcut {
  BYTE modifiers = 0;
  std::string key;
};

// Every part before a '+' must be Ctrl, Shift or Alt (case matters); the rest is the key. A '+' at
// the very end is part of the key: "Ctrl++" gives Ctrl and the key "+". "Cmd+Q" throws
// std::invalid_argument.
Shortcut Parse(const std::string& text) {
  Shortcut shortcut;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t plus = text.find('+', begin);
    if (plus == std::string::npos || plus + 1 == text.size()) {
      shortcut.key = text.substr(begin);
      return shortcut;
    }
    const std::string modifier = text.substr(begin, plus - begin);
    if (modifier == "Ctrl") {
      shortcut.modifiers |= FCONTROL;
    } else if (modifier == "Shift") {
      shortcut.modifiers |= FSHIFT;
    } else if (modifier == "Alt") {
      shortcut.modifiers |= FALT;
    } else {
      throw std::invalid_argument("the shortcut modifier " + modifier);
    }
    begin = plus + 1;
  }
}

}  // namespace

std::string TMenuItem::menuText() const {
  return shortcut_.empty() ? text_ : text_ + "\t" + ShortcutText(shortcut_);
}

// Modifiers are written in a fixed order whatever the input order: "Shift+Ctrl+S" shows as
// "Ctrl+Maj+S".
std::string ShortcutText(const std::string& text) {
  const Shortcut shortcut = Parse(text);
  std::string shown;
  if (shortcut.modifiers & FCONTROL) shown += "Ctrl+";
  if (shortcut.modifiers & FSHIFT) shown += "Maj+";
  if (shortcut.modifiers & FALT) shown += "Alt+";
  return shown + shortcut.key;
}

// Only F1 to F24, one capital letter or one digit map to a key; letters and digits are their own
// virtual-key codes. Example: "Ctrl+F5" gives VK_F1 + 4 with FCONTROL. "F0", "F25" and "a" return
// false, with fVirt already set but key.key untouched.
bool ShortcutKey(const std::string& text, ACCEL& key) {
  const Shortcut shortcut = Parse(text);
  key.fVirt = static_cast<BYTE>(shortcut.modifiers | FVIRTKEY);
  const std::string& name = shortcut.key;
  if (name.size() >= 2 && name[0] == 'F' &&
      name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(name.substr(1));
    if (n < 1 || n > 24) return false;
    key.key = static_cast<WORD>(VK_F1 + n - 1);
    return true;
  }
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    key.key = static_cast<WORD>(name[0]);
    return true;
  }
  return false;
}

}  // namespace zindle::platform
