#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

class QFileDialog;

namespace zindle::platform {

// The open-file dialog as a component: its settings, and the file name last confirmed in it.
class TOpenDialog : public QObject {
  Q_OBJECT
 public:
  explicit TOpenDialog(QObject* owner = nullptr) : QObject(owner) {}

  // Entries as "Description|pattern|Description|pattern".
  QString Filter;
  // The entry that the dialog opens with, from 1.
  int FilterIndex = 1;
  // Full path of the file last confirmed, as the file system's bytes; empty until then.
  std::string FileName;

  // Shows the dialog modally; true when the user confirmed a file.
  bool Execute();

  // The filter entries as Qt's name filters, "Description (pattern)".
  QStringList nameFilters() const;
  // For dialog hosts: sets up a QFileDialog from the component, and takes its answer back.
  void prepare(QFileDialog& dialog) const;
  void confirm(const QFileDialog& dialog);
};

}  // namespace zindle::platform
