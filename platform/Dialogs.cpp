#include "platform/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/OpenDialog.h"

namespace zindle::platform {

namespace {
DialogHost* installedHost = nullptr;

QWidget* DialogParent() { return QApplication::activeWindow(); }
}  // namespace

DialogHost& Dialogs() {
  static QtDialogHost qtHost;
  return installedHost != nullptr ? *installedHost : qtHost;
}

void SetDialogHost(DialogHost* host) { installedHost = host; }

bool QtDialogHost::runOpenDialog(TOpenDialog& dialog) {
  QFileDialog fileDialog(DialogParent());
  // Qt's own dialog: the same on every desktop, and it can be driven in tests.
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  fileDialog.setFileMode(QFileDialog::AnyFile);
  dialog.prepare(fileDialog);
  if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) return false;
  dialog.confirm(fileDialog);
  return true;
}

void QtDialogHost::showInformation(const QString& text) {
  QMessageBox box(QMessageBox::Information, QMessageBox::tr("Information"), text, QMessageBox::Ok,
                  DialogParent());
  box.exec();
}

void QtDialogHost::showError(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, DialogParent());
  box.exec();
}

void QtDialogHost::openLink(const QUrl& link) {
  // Qt starts xdg-open detached (no shell, no zombie) and does not wait for it.
  QDesktopServices::openUrl(link);
}

void ShowMessage(const QString& text) { Dialogs().showInformation(text); }

void ShellOpen(const char* link) { Dialogs().openLink(QUrl(QString::fromLatin1(link))); }

}  // namespace zindle::platform
