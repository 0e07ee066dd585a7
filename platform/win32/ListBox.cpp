/*
 * A virtual (LBS_NODATA) owner-drawn list box: the native control knows only the row count, and
 * each row in sight is painted from the line list when the form passes on WM_DRAWITEM. Its window
 * procedure is replaced so that dragging the thumb works beyond 65535 rows, where the message
 * carries only 16 bits of position. sync must follow every change to the lines so that count and
 * painting agree.
 */
#include "platform/ListBox.h"

#include "platform/Texts.h"

#include <algorithm>
#include <climits>

namespace zindle::platform {

namespace {

// Wider than the list can ever show, so a line of any length costs one screen's worth of work.
constexpr int kMaxColumns = 512;
constexpr int kTextIndent = 2;

}  // namespace

std::string DisplayText(std::string_view line, int maxColumns) {
  // The list box draws the bytes in the ANSI code page, Windows-1252, as they are.
  return DisplayBytes(line, maxColumns);
}

// Joins the high bits of the 32-bit track position with the message's 16 bits and picks the
// candidate nearest the track. Example: track 0x10005, message 0xFFFE: 0x1FFFE is 0xFFF9 above, so
// 0xFFFE is taken.
int ThumbRow(int trackPosition, WORD messagePosition) noexcept {
  const long long track = trackPosition;
  long long row = (track & ~0xFFFFLL) | messagePosition;
  if (row - track > 0x8000) row -= 0x10000;
  if (track - row > 0x8000) row += 0x10000;
  return static_cast<int>(std::clamp<long long>(row, 0, INT_MAX));
}

TListBox::TListBox(TForm* form)
    : TControl(form, "LISTBOX",
               WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NODATA | LBS_OWNERDRAWFIXED |
                   LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
               WS_EX_CLIENTEDGE) {
  // As with the form, the user data is set before the procedure is swapped; original_ keeps the
  // native procedure for everything else.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TListBox::Procedure)));
}

TListBox::~TListBox() {
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK TListBox::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  const auto* box = reinterpret_cast<const TListBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (box == nullptr) return DefWindowProcA(window, message, w, l);
  // Only lists longer than 0xFFFF lines need the rebuilt row; shorter ones keep the native
  // behaviour.
  if (message == WM_VSCROLL && (LOWORD(w) == SB_THUMBTRACK || LOWORD(w) == SB_THUMBPOSITION) &&
      box->lines_.size() > 0xFFFF) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_TRACKPOS;
    if (GetScrollInfo(window, SB_VERT, &bar)) {
      const int row = ThumbRow(bar.nTrackPos, HIWORD(w));
      CallWindowProcA(box->original_, window, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
      return 0;
    }
  }
  return CallWindowProcA(box->original_, window, message, w, l);
}

void TListBox::setFont(const char* face, int points) {
  TControl::setFont(face, points);
  SendMessageA(window_, LB_SETITEMHEIGHT, 0, rowHeight());
}

// Used both for LB_SETITEMHEIGHT and for WM_MEASUREITEM; at least 1.
int TListBox::rowHeight() const {
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return std::max(1, static_cast<int>(metrics.tmHeight));
}

void TListBox::Clear() {
  lines_.clear();
  sync();
}

void TListBox::sync() {
  // The list box counts rows in int: beyond that, lines are kept and saved but not shown.
  const auto rows = static_cast<WPARAM>(std::min<std::size_t>(lines_.size(), INT_MAX));
  SendMessageA(window_, LB_SETCOUNT, rows, 0);
  InvalidateRect(window_, nullptr, TRUE);
}

void TListBox::draw(const DRAWITEMSTRUCT& item) const {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  HDC dc = item.hDC;
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::string text;
  // itemID is -1 when an empty list draws its focus; a row past the lines is drawn blank.
  if (item.itemID != static_cast<UINT>(-1) && item.itemID < lines_.size()) {
    text = DisplayText(lines_[item.itemID], kMaxColumns);
  }
  HGDIOBJ old = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(SYSTEM_FIXED_FONT));
  // ETO_OPAQUE fills the whole row in the background colour, wiping the text drawn there before.
  ExtTextOutA(dc, item.rcItem.left + kTextIndent, item.rcItem.top, ETO_OPAQUE | ETO_CLIPPED,
              &item.rcItem, text.data(), static_cast<UINT>(text.size()), nullptr);
  SelectObject(dc, old);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

}  // namespace zindle::platform
