#pragma once

#include <QMainWindow>
#include <span>

#include "platform/Handlers.h"

class QAction;

namespace zindle::platform {

// A form whose stored layout names the handler of each menu item (the property "onClick") and of
// its own closing ("onClose"). Binding resolves every name against the form's table of handlers
// and throws when one does not resolve, so that a wrong name fails at start-up, not silently.
class TForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr) : QMainWindow(parent) {}

  // The window's place and the size of its client area below the menu bar, a rectangle: Qt's
  // generated layout code would keep only the outer size of a top-level window.
  static constexpr const char* kClientGeometryProperty = "clientGeometry";

  using HandlerEntry = platform::HandlerEntry<TForm>;
  using Handler = void (*)(TForm& form);

  // The handler that a name from the layout stands for; throws std::logic_error when none does.
  Handler handlerNamed(const QString& name, const QObject* owner) const;

 protected:
  // The form's handlers by name; see ZINDLE_HANDLER.
  virtual std::span<const HandlerEntry> handlers() const { return {}; }
  // Places the window and binds its handlers as the layout says; call at the end of the derived
  // constructor, after the layout has been set up.
  void completeLayout();
  // Connects every handler that the layout names.
  void bindHandlers();
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs a handler inside the error guard: an exception never reaches Qt's frames.
  void run(Handler handler);
  Handler closeHandler_ = nullptr;
};

}  // namespace zindle::platform
