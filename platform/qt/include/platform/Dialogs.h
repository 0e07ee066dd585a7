#pragma once

#include <QString>
#include <QUrl>
#include <string_view>

namespace zindle::platform {

class TOpenDialog;

// Everything modal and everything handed to the desktop goes through one host, so that tests
// can script the answers and the real host can be Qt's.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Shows the open-file dialog; true when the user confirmed a file, which is then in the dialog.
  virtual bool runOpenDialog(TOpenDialog& dialog) = 0;
  // The information box: the information icon, "Information", the text and one OK button.
  virtual void showInformation(const QString& text) = 0;
  // The error box: an error icon, one OK button, under the application's title.
  virtual void showError(const QString& title, const QString& text) = 0;
  // Hands a link to the desktop's default program and returns at once.
  virtual void openLink(const QUrl& link) = 0;
};

// The host in use: Qt's dialogs and desktop services unless a test installed another one.
DialogHost& Dialogs();
// Installs a host (not owned); nullptr goes back to Qt's.
void SetDialogHost(DialogHost* host);

// Qt's own dialogs and desktop services.
class QtDialogHost : public DialogHost {
 public:
  bool runOpenDialog(TOpenDialog& dialog) override;
  void showInformation(const QString& text) override;
  void showError(const QString& title, const QString& text) override;
  void openLink(const QUrl& link) override;
};

// A message as the box shows it: LF CR, CR LF and a lone CR each break the line once (Qt would
// draw the CR as a stray space). The text given to the box is not changed.
QString DisplayedMessage(const QString& text);

// The information box, with the program's own text (bytes as the file system writes names).
void ShowMessage(std::string_view text);
// Asks the desktop to open a link; whether it could is not looked at.
void ShellOpen(const char* link);

}  // namespace zindle::platform
