#include "platform/ListBox.h"

#include <algorithm>
#include <climits>

namespace zindle::platform {

namespace {

// The bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined show as U+FFFD.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

constexpr int kTabWidth = 8;
// Wider than the list can ever show, so a line of any length costs one screen's worth of work.
constexpr int kMaxColumns = 512;

}  // namespace

QString DisplayText(std::string_view line, int maxColumns) {
  QString text;
  text.reserve(std::min<qsizetype>(static_cast<qsizetype>(line.size()), maxColumns));
  for (const char byte : line) {
    if (text.size() >= maxColumns) break;
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\t') {
      text.append(QString(kTabWidth - text.size() % kTabWidth, u' '));
    } else if (c < 0x20) {
      text.append(QChar(static_cast<char16_t>(0x2400 + c)));  // Control Pictures: NUL, LF, ...
    } else if (c == 0x7F) {
      text.append(QChar(u'\u2421'));
    } else if (c >= 0x80 && c < 0xA0) {
      text.append(QChar(kHighControls[c - 0x80]));
    } else {
      text.append(QChar(static_cast<char16_t>(c)));
    }
  }
  if (text.size() > maxColumns) text.truncate(maxColumns);
  return text;
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shownRows_) return {};
  return DisplayText(lines_[static_cast<std::size_t>(index.row())], kMaxColumns);
}

void LineListModel::sync() {
  // Qt's views count rows in int: beyond that, lines are kept and saved but not shown.
  const int rows = static_cast<int>(std::min<std::size_t>(lines_.size(), INT_MAX));
  if (rows > shownRows_) {
    beginInsertRows({}, shownRows_, rows - 1);
    shownRows_ = rows;
    endInsertRows();
  } else if (rows < shownRows_) {
    beginResetModel();
    shownRows_ = rows;
    endResetModel();
  }
}

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(lines_, this) {
  setModel(&model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
  setSpacing(0);
}

void TListBox::Clear() {
  lines_.clear();
  model_.sync();
}

}  // namespace zindle::platform
