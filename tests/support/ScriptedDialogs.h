#pragma once

#include <QString>
#include <QUrl>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/OpenDialog.h"

namespace zindle::test {

// Answers the program's dialogs from a script and records what it showed; installed while alive.
class ScriptedDialogs : public platform::DialogHost {
 public:
  ScriptedDialogs() { platform::SetDialogHost(this); }
  ~ScriptedDialogs() override { platform::SetDialogHost(nullptr); }

  // The next open-file dialog confirms this name, or is cancelled for std::nullopt.
  void answerOpen(std::optional<std::string> fileName) {
    openAnswers.push_back(std::move(fileName));
  }

  bool runOpenDialog(platform::TOpenDialog& dialog) override {
    ++openDialogsShown;
    if (openAnswers.empty()) return false;
    std::optional<std::string> answer = openAnswers.front();
    openAnswers.pop_front();
    if (!answer) return false;
    dialog.FileName = *answer;
    return true;
  }
  void showInformation(const QString& text) override {
    information.push_back(text);
    log("information", text);
  }
  void showError(const QString& title, const QString& text) override {
    errors.emplace_back(title, text);
    log("error", text);
  }
  void openLink(const QUrl& link) override { links.push_back(link); }

  // Also writes every box to this file, for a child process that ends before it can report.
  std::string logFile;

  std::deque<std::optional<std::string>> openAnswers;
  int openDialogsShown = 0;
  std::vector<QString> information;
  std::vector<std::pair<QString, QString>> errors;
  std::vector<QUrl> links;

 private:
  void log(const char* kind, const QString& text) const {
    if (logFile.empty()) return;
    std::ofstream out(logFile, std::ios::app);
    out << kind << ": " << text.toStdString() << "\n";
  }
};

}  // namespace zindle::test
