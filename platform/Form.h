#pragma once

#include <QMainWindow>
#include <QMetaMethod>
#include <vector>

class QAction;

namespace zindle::platform {

// A form whose stored layout names the handler of each menu item (the property "onClick") and of
// its own closing ("onClose"). Binding resolves every name against the form's invokable methods
// and throws when one does not resolve, so that a wrong name fails at start-up, not silently.
class TForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr) : QMainWindow(parent) {}

  static constexpr const char* kClickProperty = "onClick";
  static constexpr const char* kCloseProperty = "onClose";

  // The method that a name from the layout stands for; throws std::logic_error when it has none.
  QMetaMethod handlerNamed(const QString& name, const QObject* owner) const;

 protected:
  // Connects every handler that the layout names; call at the end of the derived constructor.
  void bindHandlers();
  void closeEvent(QCloseEvent* event) override;

 private:
  void invoke(const QMetaMethod& handler);
  QMetaMethod closeHandler_;
};

}  // namespace zindle::platform
