#pragma once

#include <windows.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/Handlers.h"

namespace zindle::platform {

class TForm;
class TListBox;
class TMainMenu;
class TMenuItem;

// What every part of a form has: a name, the properties its stored layout gave it, an owner
// that deletes it with itself.
class TComponent {
 public:
  explicit TComponent(TForm* owner);
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  void setObjectName(std::string name) { name_ = std::move(name); }
  const std::string& objectName() const noexcept { return name_; }
  void setProperty(const std::string& key, std::string value) {
    properties_[key] = std::move(value);
  }
  // nullptr when the layout gave no such property.
  const std::string* property(const std::string& key) const;

 private:
  std::string name_;
  std::map<std::string, std::string> properties_;
};

// A control: a child window in the form's client area.
class TControl : public TComponent {
 public:
  TControl(TForm* form, const char* windowClass, DWORD style, DWORD extendedStyle = 0);

  HWND handle() const noexcept { return window_; }
  int controlId() const noexcept { return id_; }
  void setGeometry(int x, int y, int width, int height);
  void setFont(const char* face, int points);
  void setEnabled(bool enabled);

 protected:
  TForm& form_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int id_ = 0;
};

// A form: a top-level window whose stored layout names the handler of each menu item (the
// property "onClick") and of its own closing ("onClose"). Binding resolves every name against
// the form's table of handlers and throws when one does not resolve.
class TForm : public TComponent {
 public:
  TForm();
  ~TForm() override;

  using HandlerEntry = platform::HandlerEntry<TForm>;
  using Handler = void (*)(TForm& form);

  // The handler that a name from the layout stands for; throws std::logic_error when none does.
  Handler handlerNamed(const std::string& name, const TComponent& owner) const;

  HWND handle() const noexcept { return window_; }
  // The window's place and the size of its client area below the menu bar.
  void setClientGeometry(int x, int y, int width, int height);
  void setWindowTitle(const std::string& title);
  void setFont(const char* face, int points);
  void setMenuBar(TMainMenu* menu);
  // ShowWindow's command: SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOW (as it was before it hid).
  void show(int command = SW_SHOWNORMAL);
  // Handles the keys of menu shortcuts and moving between controls; true when the message was.
  bool preTranslate(MSG& message);

  // For the backend's components.
  void adopt(TComponent* component) { components_.push_back(component); }
  int nextControlId() noexcept { return ++lastId_; }
  int addMenuItem(TMenuItem* item);
  // A font by face and height in points, made once and kept while the form lives.
  HFONT fontFor(const char* face, int points);

 protected:
  // The form's handlers by name; see ZINDLE_HANDLER.
  virtual std::span<const HandlerEntry> handlers() const { return {}; }
  // Places the window and binds its handlers as the layout says; call at the end of the derived
  // constructor, after the layout has been set up.
  void completeLayout();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT receive(UINT message, WPARAM w, LPARAM l);
  // The owner-drawn list box that a control id names, or nullptr.
  TListBox* listWithId(UINT id) const;
  void run(Handler handler);
  // The keyboard focus goes back where it was when the form was last active, else to the first
  // control in the tab order.
  void rememberFocus();
  void restoreFocus();

  HWND window_ = nullptr;
  HWND focused_ = nullptr;
  RECT client_{};
  bool placed_ = false;
  TMainMenu* menuBar_ = nullptr;
  HACCEL shortcuts_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TMenuItem*> menuItems_;  // by command id, from kFirstCommand
  std::map<std::pair<std::string, int>, HFONT> fonts_;
  std::vector<Handler> clickHandlers_;  // by menu item, as menuItems_
  Handler closeHandler_ = nullptr;
  int lastId_ = 1000;
};

}  // namespace zindle::platform
