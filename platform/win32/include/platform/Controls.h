#pragma once

// The window's component kinds, named as the form declares them, over Win32's own controls.
#include <windows.h>

#include <string>

#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/OpenDialog.h"

namespace zindle::platform {

// A frame with a caption; its buttons belong to the form.
class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TForm* form);
  void setTitle(const std::string& title);
};

class TRadioButton : public TControl {
 public:
  explicit TRadioButton(TForm* form);
  void setText(const std::string& text);
  void setChecked(bool checked);
  bool isChecked() const;
};

class TMenu;

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TForm* form);
  HMENU handle() const noexcept { return menu_; }
  TForm& form() const noexcept { return form_; }
  // Menus take the platform's menu face, whatever the layout says.
  void setFont(const char*, int) {}
  void addMenu(TMenu* menu);

 private:
  TForm& form_;
  HMENU menu_;
};

// A pull-down menu.
class TMenu : public TComponent {
 public:
  explicit TMenu(TMainMenu* bar);
  HMENU handle() const noexcept { return menu_; }
  const std::string& title() const noexcept { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  void addAction(TMenuItem* item);

 private:
  HMENU menu_;
  std::string title_;
};

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TForm* form);

  int command() const noexcept { return command_; }
  void setText(const std::string& text) { text_ = text; }
  // "Ctrl+F12", "Shift+F12": the key, and the text beside the item as the platform writes it.
  void setShortcut(const std::string& shortcut) { shortcut_ = shortcut; }
  const std::string& shortcut() const noexcept { return shortcut_; }
  void setEnabled(bool enabled);
  bool isEnabled() const noexcept { return enabled_; }
  // The item's text with its shortcut, for the menu that shows it.
  std::string menuText() const;
  void shownIn(HMENU menu) noexcept { menu_ = menu; }

 private:
  TForm& form_;
  int command_;
  std::string text_;
  std::string shortcut_;
  bool enabled_ = true;
  HMENU menu_ = nullptr;
};

// A shortcut's key and modifiers for an accelerator table; false for one it cannot read.
bool ShortcutKey(const std::string& shortcut, ACCEL& key);
// A shortcut as the platform's French edition shows it beside a menu item: "Maj+F12".
std::string ShortcutText(const std::string& shortcut);

}  // namespace zindle::platform
