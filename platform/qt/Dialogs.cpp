#include "platform/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include "platform/OpenDialog.h"

namespace zindle::platform {

namespace {
DialogHost* installedHost = nullptr;

QWidget* DialogParent() { return QApplication::activeWindow(); }
}  // namespace

QString DisplayedMessage(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  return shown;
}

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
  QMessageBox box(QMessageBox::Information, QMessageBox::tr("Information"), DisplayedMessage(text),
                  QMessageBox::Ok, DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogHost::showError(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, DisplayedMessage(text), QMessageBox::Ok,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogHost::openLink(const QUrl& link) {
  // On a desktop, Qt hands the link to xdg-open (or the desktop's portal), detached: no shell, no
  // zombie, no waiting for the browser or mail program.
  if (QDesktopServices::openUrl(link)) return;
  // Where the windowing system offers no such service, ask the desktop's opener ourselves, the
  // same way. Whether it could open the link is not looked at.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty()) QProcess::startDetached(opener, {link.toString(QUrl::FullyEncoded)});
}

void ShowMessage(std::string_view text) {
  Dialogs().showInformation(
      QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

void ShellOpen(const char* link) { Dialogs().openLink(QUrl(QString::fromLatin1(link))); }

}  // namespace zindle::platform
