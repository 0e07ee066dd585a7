#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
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

// Shows a file's size and date in the dialog as the platform's French edition writes them ("89
// octets", "16/12/2026 08:36"); Qt's file model would write them in the system's locale.
class FileDetailsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The text for a size or date cell of Qt's file model; a null string for any other cell.
  static QString detailText(const QModelIndex& index);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace zindle::platform
