/*
 * Each form owns a native top-level window and every component made with it: components register
 * through adopt, controls take ids from nextControlId, menu items take command numbers from
 * addMenuItem. Once the layout code has made everything, completeLayout sizes the window, sends
 * frames to the back, resolves click and close handler names and builds the accelerator table. The
 * application's loop offers each message to preTranslate first; the rest reach receive through
 * Procedure, which dispatches menu commands by index, serves owner-drawn list boxes, keeps focus
 * across activation and ends the loop when the window is destroyed.
 */
#include "platform/Form.h"

#include <stdexcept>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"

namespace zindle::platform {

namespace {

constexpr const char* kFormClass = "ZindleForm";
// Menu commands count from here; control ids from 1001.
constexpr int kFirstCommand = 100;

// The lambda runs once per process; if registration fails, that result is kept and every later
// form throws.
void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSA kind{};
    kind.lpfnWndProc = DefWindowProcA;  // until the form is known: see TForm::TForm
    kind.hInstance = GetModuleHandleA(nullptr);
    kind.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    kind.lpszClassName = kFormClass;
    return RegisterClassA(&kind) != 0;
  }();
  if (!registered) throw std::runtime_error("cannot register the form's window class");
}

}  // namespace

// The form itself passes nullptr; every other component is deleted by its owner form.
TComponent::TComponent(TForm* owner) {
  if (owner != nullptr) owner->adopt(this);
}

// Null tells a missing property apart from one whose value is empty; the pointer refers into the
// component's own map.
const std::string* TComponent::property(const std::string& key) const {
  const auto found = properties_.find(key);
  return found == properties_.end() ? nullptr : &found->second;
}

// The id is passed as the child's menu handle, which is how WM_COMMAND, WM_MEASUREITEM and
// WM_DRAWITEM name this control.
TControl::TControl(TForm* form, const char* windowClass, DWORD style, DWORD extendedStyle)
    : TComponent(form), form_(*form), id_(form->nextControlId()) {
  window_ = CreateWindowExA(extendedStyle, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                            0, form->handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                            GetModuleHandleA(nullptr), nullptr);
  if (window_ == nullptr) throw std::runtime_error("cannot create a control of the form");
}

void TControl::setGeometry(int x, int y, int width, int height) {
  // No repaint: the layout is placed before the window is first shown.
  MoveWindow(window_, x, y, width, height, FALSE);
}

void TControl::setFont(const char* face, int points) {
  // The font belongs to the form's cache and is deleted by the form, never by the control.
  font_ = form_.fontFor(face, points);
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void TControl::setEnabled(bool enabled) { EnableWindow(window_, enabled ? TRUE : FALSE); }

// Messages sent while CreateWindowExA runs go to DefWindowProcA. The user data is set before the
// procedure is swapped, so the first message Procedure sees already finds the form.
TForm::TForm() : TComponent(nullptr) {
  RegisterFormClass();
  // Owned by the application's window, which stands for it on the taskbar.
  window_ = CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ApplicationWindow(),
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window_ == nullptr) throw std::runtime_error("cannot create the form's window");
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm::Procedure));
}

// Components go in reverse order of creation while the window still exists, so a list box can give
// its window back its own procedure. Clearing the user data first sends WM_DESTROY to
// DefWindowProcA, so destroying a form here posts no quit message; IsWindow covers a window
// already destroyed by WM_CLOSE.
TForm::~TForm() {
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
  if (window_ != nullptr && IsWindow(window_)) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (shortcuts_ != nullptr) DestroyAcceleratorTable(shortcuts_);
  for (const auto& [key, font] : fonts_) DeleteObject(font);
}

// FindHandler throws when no entry matches; both objects' names go with it for the message.
TForm::Handler TForm::handlerNamed(const std::string& name, const TComponent& owner) const {
  return FindHandler(handlers(), name, objectName(), owner.objectName());
}

// Only stored; completeLayout applies it. Example: (10, 20, 300, 200) becomes RECT{10, 20, 310,
// 220}.
void TForm::setClientGeometry(int x, int y, int width, int height) {
  client_ = RECT{x, y, x + width, y + height};
  placed_ = true;
}

void TForm::setWindowTitle(const std::string& title) { SetWindowTextA(window_, title.c_str()); }

void TForm::setFont(const char* face, int points) {
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(face, points)), FALSE);
}

void TForm::setMenuBar(TMainMenu* menu) {
  menuBar_ = menu;
  SetMenu(window_, menu->handle());
}

// Cached per face and size, so controls sharing a font share one HFONT. A negative height asks for
// character height in pixels: 9 points at 96 dpi gives MulDiv(9, 96, 72) = 12, so -12.
HFONT TForm::fontFor(const char* face, int points) {
  const auto key = std::make_pair(std::string(face), points);
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face);
  fonts_[key] = font;
  return font;
}

// The first item gets 100, the second 101; receive subtracts kFirstCommand to find the index
// again.
int TForm::addMenuItem(TMenuItem* item) {
  menuItems_.push_back(item);
  return kFirstCommand + static_cast<int>(menuItems_.size()) - 1;
}

// Needs every menu item already made: the handler table is sized from them here.
void TForm::completeLayout() {
  if (placed_) {
    // The outer size that gives the stored client area below the menu bar.
    RECT outer = client_;
    // AdjustWindowRectEx grows the rectangle by border, caption and menu bar; only its width and
    // height are used, and the stored left and top become the outer position.
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, menuBar_ != nullptr ? TRUE : FALSE,
                       WS_EX_CONTROLPARENT);
    MoveWindow(window_, client_.left, client_.top, outer.right - outer.left,
               outer.bottom - outer.top, FALSE);
  }
  // A frame goes beneath the buttons it frames: they belong to the form, made after it, and
  // would be painted over.
  for (TComponent* c : components_) {
    if (auto* frame = dynamic_cast<TRadioGroup*>(c)) {
      // HWND_BOTTOM puts the frame last among its siblings, so the buttons in it paint over it.
      SetWindowPos(frame->handle(), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  std::vector<ACCEL> keys;
  // One slot per menu item, null for an item with no onClick.
  clickHandlers_.assign(menuItems_.size(), nullptr);
  for (std::size_t i = 0; i < menuItems_.size(); ++i) {
    const TMenuItem& item = *menuItems_[i];
    if (const std::string* name = item.property(kClickProperty)) {
      clickHandlers_[i] = handlerNamed(*name, item);
    }
    ACCEL key{};
    // A shortcut that maps to no key is still shown in the menu text but gets no accelerator.
    if (!item.shortcut().empty() && ShortcutKey(item.shortcut(), key)) {
      key.cmd = static_cast<WORD>(item.command());
      keys.push_back(key);
    }
  }
  if (!keys.empty())
    shortcuts_ = CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
  if (const std::string* name = property(kCloseProperty))
    closeHandler_ = handlerNamed(*name, *this);
}

void TForm::show(int command) {
  ShowWindow(window_, command);
  UpdateWindow(window_);
}

void TForm::rememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) focused_ = focus;
}

void TForm::restoreFocus() {
  HWND to = focused_;
  if (to == nullptr || !IsWindow(to) || !IsChild(window_, to) || !IsWindowVisible(to) ||
      !IsWindowEnabled(to)) {
    to = GetNextDlgTabItem(window_, nullptr, FALSE);
  }
  if (to != nullptr) SetFocus(to);
}

// Accelerators come before IsDialogMessageA, so a shortcut reaches its menu command before dialog
// navigation can take the key; IsDialogMessageA gives Tab and arrow movement between controls.
bool TForm::preTranslate(MSG& message) {
  // A shortcut of a greyed item does nothing: the accelerator sends no command for it.
  if (shortcuts_ != nullptr && TranslateAcceleratorA(window_, shortcuts_, &message)) return true;
  return IsDialogMessageA(window_, &message) != FALSE;
}

// Guarded shows any exception from the handler in the error box.
void TForm::run(Handler handler) {
  Guarded([this, handler] { handler(*this); });
}

LRESULT CALLBACK TForm::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcA(window, message, w, l);
  return form->receive(message, w, l);
}

TListBox* TForm::listWithId(UINT id) const {
  for (TComponent* c : components_) {
    auto* list = dynamic_cast<TListBox*>(c);
    if (list != nullptr && list->controlId() == static_cast<int>(id)) return list;
  }
  return nullptr;
}

// Command 101 with HIWORD 0 (menu) or 1 (accelerator) and no control handle is index 1. The
// enabled flag is checked again here, so a disabled item's handler never runs.
LRESULT TForm::receive(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND: {
      const int index = static_cast<int>(LOWORD(w)) - kFirstCommand;
      if (HIWORD(w) <= 1 && l == 0 && index >= 0 &&
          index < static_cast<int>(clickHandlers_.size())) {
        if (clickHandlers_[index] != nullptr && menuItems_[index]->isEnabled()) {
          run(clickHandlers_[index]);
        }
        return 0;
      }
      break;
    }
    // Owner-drawn list boxes ask their parent, the form, for row height and painting.
    case WM_MEASUREITEM:
      if (TListBox* list = listWithId(reinterpret_cast<MEASUREITEMSTRUCT*>(l)->CtlID)) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = static_cast<UINT>(list->rowHeight());
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (TListBox* list = listWithId(reinterpret_cast<const DRAWITEMSTRUCT*>(l)->CtlID)) {
        list->draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // A nonzero HIWORD means the form is minimized, so focus is left alone; returning 0 keeps
      // the default from focusing the form window itself.
      if (LOWORD(w) == WA_INACTIVE) {
        rememberFocus();
      } else if (HIWORD(w) == 0) {
        restoreFocus();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      restoreFocus();
      return 0;
    case WM_SYSCOMMAND:
      // Minimized is the program's button alone, as the application's window does it.
      if ((w & 0xFFF0) == SC_MINIMIZE) {
        if (HWND application = GetWindow(window_, GW_OWNER)) {
          ShowWindow(application, SW_MINIMIZE);
          return 0;
        }
      }
      break;
    case WM_CLOSE:
      // The close goes ahead whatever the handler does.
      if (closeHandler_ != nullptr) run(closeHandler_);
      // DestroyWindow leads to WM_DESTROY, which posts the quit message: closing any form ends the
      // message loop.
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window_, message, w, l);
}

}  // namespace zindle::platform
