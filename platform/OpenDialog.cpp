/*
 * Maps the component's "description|pattern" filter string and 1-based index onto a QFileDialog
 * and back. A dialog host calls prepare before showing the dialog and confirm after it is
 * accepted, while Execute only hands the component to the current host.
 */
#include "platform/OpenDialog.h"

#include <QFile>
#include <QFileDialog>

#include "platform/Dialogs.h"

namespace zindle::platform {

bool TOpenDialog::Execute() { return Dialogs().runOpenDialog(*this); }

QStringList TOpenDialog::nameFilters() const {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  // Parts are taken in pairs, and an unpaired trailing part is dropped: "Texte|*.txt;*.log" gives
  // "Texte (*.txt *.log)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') +
                   QStringLiteral(")");
  }
  return filters;
}

void TOpenDialog::prepare(QFileDialog& dialog) const {
  const QStringList filters = nameFilters();
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
}

void TOpenDialog::confirm(const QFileDialog& dialog) {
  FileName = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
  const qsizetype index = nameFilters().indexOf(dialog.selectedNameFilter());
  if (index >= 0) FilterIndex = static_cast<int>(index) + 1;
}

}  // namespace zindle::platform
