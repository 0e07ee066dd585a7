/*
 * Resolves the handler names stored as properties in a form's layout to the form's parameterless
 * meta-methods, connects menu actions to them, and runs each one through Guarded so that an
 * exception ends in the error box. bindHandlers sees only the actions that are children of the
 * form at the moment it runs, so it has to come after they exist.
 */
#include "platform/Form.h"

#include <QAction>
#include <QCloseEvent>
#include <stdexcept>

#include "platform/Application.h"

namespace zindle::platform {

QMetaMethod TForm::handlerNamed(const QString& name, const QObject* owner) const {
  // Only methods without parameters match: "save" is looked up as "save()", so a slot of that name
  // that takes arguments is not found.
  const QByteArray signature = name.toLatin1() + "()";
  const int index = metaObject()->indexOfMethod(signature.constData());
  if (name.isEmpty() || index < 0) {
    // The owner's object name is part of the message so that the faulty layout entry can be found.
    throw std::logic_error("The layout of " + objectName().toStdString() + " names the handler \"" +
                           name.toStdString() + "\" for " + owner->objectName().toStdString() +
                           ", but the form has no such handler");
  }
  return metaObject()->method(index);
}

void TForm::bindHandlers() {
  for (QAction* action : findChildren<QAction*>()) {
    const QVariant name = action->property(kClickProperty);
    if (!name.isValid()) continue;
    const QMetaMethod handler = handlerNamed(name.toString(), action);
    // The handler is captured by value, and the form is the connection's context, so the
    // connection ends when the form is destroyed.
    connect(action, &QAction::triggered, this, [this, handler] { invoke(handler); });
  }
  const QVariant closeName = property(kCloseProperty);
  if (closeName.isValid()) closeHandler_ = handlerNamed(closeName.toString(), this);
}

void TForm::invoke(const QMetaMethod& handler) {
  // DirectConnection runs the method at once, inside Guarded's try block, so its exceptions reach
  // the error box.
  Guarded([this, &handler] { handler.invoke(this, Qt::DirectConnection); });
}

void TForm::closeEvent(QCloseEvent* event) {
  // The close goes ahead whatever the handler does.
  if (closeHandler_.isValid()) invoke(closeHandler_);
  event->accept();
}

}  // namespace zindle::platform
