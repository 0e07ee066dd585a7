/*
 * A self-drawn list box that paints only the rows in sight, turning each row's bytes into text as
 * it paints, one row per font height. The scroll bar's value is the top row. After the lines
 * change, sync must run to recount shownRows_, drop a current row past the end and reset the
 * scroll range.
 */
#include "platform/ListBox.h"

#include "platform/Texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace zindle::platform {

namespace {

// The bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined show as U+FFFD.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Wider than the list can ever show, so a line of any length costs one screen's worth of work.
constexpr int kMaxColumns = 512;
constexpr int kTextIndent = 2;

}  // namespace

// Each byte gives exactly one character, so the text is as long as the input; only 0x80 to 0x9F go
// through the table.
QString FromWindows1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    text.append(c >= 0x80 && c < 0xA0 ? QChar(kHighControls[c - 0x80])
                                      : QChar(static_cast<char16_t>(c)));
  }
  return text;
}

QString DisplayText(std::string_view line, int maxColumns) {
  return FromWindows1252(DisplayBytes(line, maxColumns));
}

TListBox::TListBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setForegroundRole(QPalette::Text);
}

void TListBox::Clear() {
  lines_.clear();
  currentRow_ = -1;
  sync();
}

void TListBox::sync() {
  // Scroll bars count in int: beyond that, lines are kept and saved but not shown.
  shownRows_ = static_cast<int>(std::min<std::size_t>(lines_.size(), INT_MAX));
  // A current row that no longer exists, for example after the lines shrink, becomes -1, which
  // means no selection.
  if (currentRow_ >= shownRows_) currentRow_ = -1;
  updateScrollRange();
  viewport()->update();
}

// Never zero, so the divisions by it in rowsInSight, paintEvent and mousePressEvent are defined.
int TListBox::rowHeight() const { return std::max(1, fontMetrics().height()); }

// Counts whole rows only, and at least one: a 95-pixel viewport with 16-pixel rows gives 5.
int TListBox::rowsInSight() const { return std::max(1, viewport()->height() / rowHeight()); }

void TListBox::updateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  // The highest top row leaves the last row at the bottom: 100 rows with 5 in sight give a range
  // of 0 to 95.
  bar->setRange(0, std::max(0, shownRows_ - rowsInSight()));
  bar->setPageStep(rowsInSight());
  bar->setSingleStep(1);
}

int TListBox::topRow() const { return verticalScrollBar()->value(); }

void TListBox::scrollToRow(int row) {
  const int top = topRow();
  if (row < top) {
    verticalScrollBar()->setValue(row);
  } else if (row >= top + rowsInSight()) {
    // A row below the view becomes the last row in sight: with 5 in sight, row 12 sets the top to
    // 8.
    verticalScrollBar()->setValue(row - rowsInSight() + 1);
  }
}

void TListBox::scrollToBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

void TListBox::setCurrentRow(int row) {
  if (shownRows_ == 0) return;
  // Rows out of range are clamped, so page keys pressed past either end stop at the first or the
  // last row.
  currentRow_ = std::clamp(row, 0, shownRows_ - 1);
  scrollToRow(currentRow_);
  viewport()->update();
}

QString TListBox::rowText(int row) const {
  if (row < 0 || row >= shownRows_) return {};
  return DisplayText(lines_[static_cast<std::size_t>(row)], kMaxColumns);
}

void TListBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  const int height = rowHeight();
  const int ascent = fontMetrics().ascent();
  const int first = topRow();
  // One row more than fits whole, so a partly visible row at the bottom is painted too.
  const int last = std::min(shownRows_, first + viewport()->height() / height + 1);
  for (int row = first; row < last; ++row) {
    const int y = (row - first) * height;
    if (row == currentRow_) {
      painter.fillRect(0, y, viewport()->width(), height, palette().brush(QPalette::Highlight));
      painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
      painter.setPen(palette().color(QPalette::Text));
    }
    painter.drawText(kTextIndent, y + ascent, rowText(row));
  }
}

void TListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
}

void TListBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) updateScrollRange();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = topRow() + static_cast<int>(event->position().y()) / rowHeight();
  if (row < shownRows_) setCurrentRow(row);
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  const int page = rowsInSight();
  // With no current row, starting one above the top row makes Down select the top row, and Up
  // selects it as well.
  const int from = currentRow_ < 0 ? topRow() - 1 : currentRow_;
  switch (event->key()) {
    case Qt::Key_Down:
      setCurrentRow(from + 1);
      break;
    case Qt::Key_Up:
      setCurrentRow(currentRow_ < 0 ? topRow() : from - 1);
      break;
    case Qt::Key_PageDown:
      setCurrentRow(from + page);
      break;
    case Qt::Key_PageUp:
      setCurrentRow(from - page);
      break;
    case Qt::Key_Home:
      setCurrentRow(0);
      break;
    case Qt::Key_End:
      setCurrentRow(shownRows_ - 1);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

}  // namespace zindle::platform
