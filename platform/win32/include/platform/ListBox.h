#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "conversion/LineList.h"
#include "platform/Form.h"

namespace zindle::platform {

// A line as a person should see it: the bytes as Windows-1252 text for the ANSI drawing calls,
// tabs expanded to the next multiple of 8 columns, control bytes in caret notation (^J), cut after
// maxColumns. The lines themselves are never changed.
std::string DisplayText(std::string_view line, int maxColumns);

// The row a scroll bar's thumb message stands for: the message carries only the low 16 bits of
// it, the scroll bar's tracking position the whole. The row with those low bits nearest to the
// tracking position, which is the position itself while it is current.
int ThumbRow(int trackPosition, WORD messagePosition) noexcept;

// The list box: owns the lines and shows them one per row, scrolling vertically only. Win32's
// list box without data (LBS_NODATA) knows only how many rows there are and asks the form to
// paint each row in sight, which it does straight from the line list: millions of lines cost no
// more than a screenful. With more rows than 16 bits count it places the rows a dragged thumb
// names itself, from the scroll bar's tracking position.
class TListBox : public TControl {
 public:
  explicit TListBox(TForm* form);
  // The form deletes its components before its window, so the list box's window outlives this.
  ~TListBox() override;

  LineList& Items() noexcept { return lines_; }
  const LineList& Items() const noexcept { return lines_; }
  void Clear();
  void setFont(const char* face, int points);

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

  // For the form: a row to paint, and the rows' height.
  void draw(const DRAWITEMSTRUCT& item) const;
  int rowHeight() const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  void sync();

  LineList lines_;
  WNDPROC original_ = nullptr;
};

}  // namespace zindle::platform
