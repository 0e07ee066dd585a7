#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <string_view>

#include "conversion/LineList.h"

namespace zindle::platform {

// A line as a person should see it: Windows-1252 decoded, tabs expanded to the next multiple of 8
// columns, control bytes in caret notation (^J), cut after maxColumns. The bytes are never changed.
QString DisplayText(std::string_view line, int maxColumns);
// Bytes of the form's encoding (Windows-1252) as Qt's text; the five bytes it leaves undefined
// show as U+FFFD.
QString FromWindows1252(std::string_view bytes);

// The list box: owns the lines and shows them one per row, all rows of one height, scrolling
// vertically only, with one selectable row. It paints just the rows in sight straight from the
// line list and keeps nothing per row, so millions of lines cost no more than a screenful (a
// QListView lays out every row: for 6.5 million lines, 0.7 s and 80 MB).
class TListBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TListBox(QWidget* parent = nullptr);

  LineList& Items() noexcept { return lines_; }
  const LineList& Items() const noexcept { return lines_; }
  void Clear();

  // Rows shown: the lines the list had when it was last told of them.
  int rowCount() const noexcept { return shownRows_; }
  int rowHeight() const;
  // The selected row, or -1.
  int currentRow() const noexcept { return currentRow_; }
  void setCurrentRow(int row);
  // The first row in sight.
  int topRow() const;
  void scrollToRow(int row);
  void scrollToBottom();
  // The text a row is painted with.
  QString rowText(int row) const;

  // Appending to Items() inside a scope of this kind shows the new rows when the scope ends,
  // also when it ends by an exception.
  class UpdateScope {
   public:
    explicit UpdateScope(TListBox& box) noexcept : box_(box) {}
    ~UpdateScope() { box_.sync(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

   private:
    TListBox& box_;
  };
  [[nodiscard]] UpdateScope BeginUpdate() noexcept { return UpdateScope(*this); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void sync();
  int rowsInSight() const;
  void updateScrollRange();

  LineList lines_;
  int shownRows_ = 0;
  int currentRow_ = -1;
};

}  // namespace zindle::platform
