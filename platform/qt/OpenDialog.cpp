/*
 * Maps the component's "description|pattern" filters and 1-based index onto a QFileDialog and
 * back, showing only the descriptions. It also installs a delegate that rewrites the size and date
 * columns of the dialog's file list in the default locale's formats.
 */
#include "platform/OpenDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

#include "platform/Dialogs.h"

namespace zindle::platform {

bool TOpenDialog::Execute() { return Dialogs().runOpenDialog(*this); }

QStringList TOpenDialog::nameFilters() const {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') +
                   QStringLiteral(")");
  }
  return filters;
}

void TOpenDialog::prepare(QFileDialog& dialog) const {
  // The entries show their descriptions only, as they are given.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // The dialog is the delegate's parent, so it deletes it.
  dialog.setItemDelegate(new FileDetailsDelegate(&dialog));
  const QStringList filters = nameFilters();
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
}

void TOpenDialog::confirm(const QFileDialog& dialog) {
  // The host calls confirm only after checking that selectedFiles is not empty, which constFirst
  // needs.
  FileName = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
  const qsizetype index = nameFilters().indexOf(dialog.selectedNameFilter());
  if (index >= 0) FilterIndex = static_cast<int>(index) + 1;
}

QString FileDetailsDelegate::detailText(const QModelIndex& index) {
  const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
  if (files == nullptr) return {};
  // The columns of Qt's file model: name, size, type, date modified.
  switch (index.column()) {
    case 1:
      // Folders get an empty but non-null text, so their size column is blanked rather than left
      // to the model.
      return files->isDir(index) ? QStringLiteral("")
                                 : QLocale().formattedDataSize(files->size(index));
    case 3:
      return QLocale().toString(files->lastModified(index), QLocale::ShortFormat);
    default:
      return {};
  }
}

void FileDetailsDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A null text, from other columns or from a model that is not a file model, keeps the model's
  // own text.
  if (const QString text = detailText(index); !text.isNull()) option->text = text;
}

}  // namespace zindle::platform
