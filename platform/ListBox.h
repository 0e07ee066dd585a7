#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <string_view>

#include "conversion/LineList.h"

namespace zindle::platform {

// A line as a person should see it: Windows-1252 decoded, tabs expanded to the next multiple of 8
// columns, control bytes as visible symbols, cut after maxColumns. The bytes are never changed.
QString DisplayText(std::string_view line, int maxColumns);

// Shows a LineList that it does not own. Rows appear when told, all at once: a load of millions
// of lines costs the view one notification.
class LineListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit LineListModel(const LineList& lines, QObject* parent = nullptr)
      : QAbstractListModel(parent), lines_(lines) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The list has grown (or been emptied): show what it now holds.
  void sync();

 private:
  const LineList& lines_;
  int shownRows_ = 0;
};

// The list box: owns the lines and shows them one per row, vertically scrolling only.
class TListBox : public QListView {
  Q_OBJECT
 public:
  explicit TListBox(QWidget* parent = nullptr);

  LineList& Items() noexcept { return lines_; }
  const LineList& Items() const noexcept { return lines_; }
  void Clear();

  // Appending to Items() inside a scope of this kind shows the new rows when the scope ends,
  // also when it ends by an exception.
  class UpdateScope {
   public:
    explicit UpdateScope(TListBox& box) noexcept : box_(box) {}
    ~UpdateScope() { box_.model_.sync(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

   private:
    TListBox& box_;
  };
  [[nodiscard]] UpdateScope BeginUpdate() noexcept { return UpdateScope(*this); }

 private:
  LineList lines_;
  LineListModel model_;
};

}  // namespace zindle::platform
