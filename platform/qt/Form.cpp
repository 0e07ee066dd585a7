/*
 * Binds the handlers that a form's layout names to plain functions from its handlers() table,
 * which FindHandler searches, and runs each one under Guarded. completeLayout applies the stored
 * client geometry and then binds the handlers, so it is the step that finishes building a form;
 * without it, no menu item or close handler does anything.
 */
#include "platform/Form.h"

#include <QAction>
#include <QCloseEvent>
#include <QRect>
#include <stdexcept>

#include "platform/Application.h"

namespace zindle::platform {

TForm::Handler TForm::handlerNamed(const QString& name, const QObject* owner) const {
  return FindHandler(handlers(), name.toStdString(), objectName().toStdString(),
                     owner->objectName().toStdString());
}

void TForm::completeLayout() {
  // The stored rectangle covers only the client area, so the window is made taller by the menu
  // bar's height.
  const QVariant stored = property(kClientGeometryProperty);
  if (stored.isValid()) {
    const QRect client = stored.toRect();
    move(client.topLeft());
    // The menu bar's own height is the style's to decide.
    int menuHeight = 0;
    if (QWidget* menu = menuWidget()) {
      menuHeight = menu->heightForWidth(client.width());
      // A non-positive answer means the widget has no height that depends on its width, so its
      // size hint is used instead.
      if (menuHeight <= 0) menuHeight = menu->sizeHint().height();
    }
    resize(client.width(), client.height() + menuHeight);
  }
  bindHandlers();
}

void TForm::bindHandlers() {
  for (QAction* action : findChildren<QAction*>()) {
    const QVariant name = action->property(kClickProperty);
    if (!name.isValid()) continue;
    const Handler handler = handlerNamed(name.toString(), action);
    connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
  }
  const QVariant closeName = property(kCloseProperty);
  if (closeName.isValid()) closeHandler_ = handlerNamed(closeName.toString(), this);
}

void TForm::run(Handler handler) {
  Guarded([this, handler] { handler(*this); });
}

void TForm::closeEvent(QCloseEvent* event) {
  // The close goes ahead whatever the handler does.
  if (closeHandler_ != nullptr) run(closeHandler_);
  event->accept();
}

}  // namespace zindle::platform
