// Static splitters: panes placed from ideal row heights and column widths, bars dragged with
// the mouse.
#include "platform/ui/splitter.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

#include "platform/ui/qt_internal.h"

namespace ui {

// Lays out a static grid of panes and lets the user drag the bars between them. CreateStatic fixes
// the rows and columns (1 to 16 each). CreateView and CreatePane set the ideal height of a pane's
// row and width of its column, then RecalcLayout shares the client size among the tracks and
// places each pane widget. The panes table is row-major and is filled by OnChildCreated from each
// child's control id. WindowProc follows a bar drag from press to release with the mouse captured,
// and the release sets the ideal of the track before the bar.
struct Splitter::Grid {
  struct Track {
    int ideal = 0;
    int min = 0;
    int current = 0;
  };
  int rows = 0;
  int cols = 0;
  // Width in pixels of each bar; Distribute, RecalcLayout and HitBar all count one bar after every
  // track but the last.
  int bar = 7;
  std::vector<Track> rowInfo;
  std::vector<Track> colInfo;
  std::vector<Window*> panes;                   // rows x cols, row-major
  // The panes table holds raw pointers, into these or to other children with a pane id, and
  // GetPane checks them with IsWindow.
  std::vector<std::unique_ptr<Window>> owned;   // panes made by CreateView / CreatePane
  // Bar drag in progress: which bar and the pointer's offset inside it.
  bool dragging = false;
  // True for a bar between rows; dragIndex is the track above or left of it, as HitBar reports.
  bool dragRow = false;
  int dragIndex = 0;
};

namespace {

// Gives each track but the last its ideal size as far as room remains, the last the rest.
void Distribute(std::vector<Splitter::Grid::Track>& tracks, int total, int bar) {
  int remaining = total;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    auto& t = tracks[i];
    // Example with total 300, bar 7 and ideals 100 and 50 over three tracks: 100, then 50, and the
    // last gets 300 - 107 - 57 = 136.
    if (i + 1 == tracks.size()) {
      t.current = std::max(remaining, 0);
      break;
    }
    // A track whose ideal is below its minimum collapses to 0 rather than taking its minimum,
    // while the bar after it still takes its width.
    int want = t.ideal < t.min ? 0 : t.ideal;
    // Clamped to the room left, so once the remaining room is used up the following tracks get 0.
    t.current = std::clamp(want, 0, std::max(remaining, 0));
    remaining -= t.current + bar;
  }
}

}  // namespace

Splitter::Splitter() : Window(WindowKind::Splitter), grid_(std::make_unique<Grid>()) {}

Splitter::~Splitter() {
  // Owned panes first, newest first.
  while (!grid_->owned.empty()) grid_->owned.pop_back();
}

bool Splitter::CreateStatic(Window* parent, int rows, int cols, int id, bool visible) {
  // The 16 matches the decoding in OnChildCreated, where row is the offset / 16 and column the
  // offset % 16.
  if (rows < 1 || cols < 1 || rows > 16 || cols > 16) return false;
  grid_->rows = rows;
  grid_->cols = cols;
  grid_->rowInfo.assign(static_cast<std::size_t>(rows), {});
  grid_->colInfo.assign(static_cast<std::size_t>(cols), {});
  grid_->panes.assign(static_cast<std::size_t>(rows * cols), nullptr);
  return Create(parent, id, {}, visible);
}

void Splitter::OnChildCreated(Window* child) {
  // Children whose id lies below AFX_IDW_PANE_FIRST or outside the grid are not panes; an offset
  // of 17 is row 1, column 1.
  int id = child->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0) return;
  int row = id / 16, col = id % 16;
  if (row >= grid_->rows || col >= grid_->cols) return;
  grid_->panes[static_cast<std::size_t>(row * grid_->cols + col)] = child;
  RecalcLayout();
}

bool Splitter::CreateView(int row, int col, std::unique_ptr<View> view, Size initial, const CreateContext* context) {
  if (!view || row < 0 || col < 0 || row >= grid_->rows || col >= grid_->cols) return false;
  // Each call overwrites the ideal of the whole row and column, so the last pane created in a row
  // or column decides its size.
  grid_->rowInfo[static_cast<std::size_t>(row)].ideal = initial.cy;
  grid_->colInfo[static_cast<std::size_t>(col)].ideal = initial.cx;
  CreateContext none;
  if (!view->CreateView(this, IdFromRowCol(row, col), context ? *context : none)) return false;
  grid_->owned.push_back(std::move(view));
  RecalcLayout();
  return true;
}

bool Splitter::CreatePane(int row, int col, std::unique_ptr<Window> pane, Size initial) {
  if (!pane || row < 0 || col < 0 || row >= grid_->rows || col >= grid_->cols) return false;
  grid_->rowInfo[static_cast<std::size_t>(row)].ideal = initial.cy;
  grid_->colInfo[static_cast<std::size_t>(col)].ideal = initial.cx;
  // A pane that already has its window is kept as it is; otherwise it is created with its cell's
  // pane id.
  if (!pane->IsWindow() && !pane->Create(this, IdFromRowCol(row, col))) return false;
  grid_->owned.push_back(std::move(pane));
  RecalcLayout();
  return true;
}

int Splitter::GetRowCount() const { return grid_->rows; }
int Splitter::GetColumnCount() const { return grid_->cols; }

Window* Splitter::GetPane(int row, int col) const {
  if (row < 0 || col < 0 || row >= grid_->rows || col >= grid_->cols) return nullptr;
  Window* w = grid_->panes[static_cast<std::size_t>(row * grid_->cols + col)];
  // A slot whose window has gone reads as empty.
  return w && w->IsWindow() ? w : nullptr;
}

void Splitter::SetRowInfo(int row, int ideal, int min) {
  if (row < 0 || row >= grid_->rows) return;
  grid_->rowInfo[static_cast<std::size_t>(row)].ideal = std::max(ideal, 0);
  grid_->rowInfo[static_cast<std::size_t>(row)].min = std::max(min, 0);
}

void Splitter::SetColumnInfo(int col, int ideal, int min) {
  if (col < 0 || col >= grid_->cols) return;
  grid_->colInfo[static_cast<std::size_t>(col)].ideal = std::max(ideal, 0);
  grid_->colInfo[static_cast<std::size_t>(col)].min = std::max(min, 0);
}

void Splitter::GetRowInfo(int row, int& current, int& min) const {
  // A track out of range reports 0 for both values.
  current = min = 0;
  if (row < 0 || row >= grid_->rows) return;
  current = grid_->rowInfo[static_cast<std::size_t>(row)].current;
  min = grid_->rowInfo[static_cast<std::size_t>(row)].min;
}

void Splitter::GetColumnInfo(int col, int& current, int& min) const {
  current = min = 0;
  if (col < 0 || col >= grid_->cols) return;
  current = grid_->colInfo[static_cast<std::size_t>(col)].current;
  min = grid_->colInfo[static_cast<std::size_t>(col)].min;
}

int Splitter::GetRowIdeal(int row) const {
  return row < 0 || row >= grid_->rows ? 0 : grid_->rowInfo[static_cast<std::size_t>(row)].ideal;
}
int Splitter::GetColumnIdeal(int col) const {
  return col < 0 || col >= grid_->cols ? 0 : grid_->colInfo[static_cast<std::size_t>(col)].ideal;
}

void Splitter::SetBarWidth(int px) { grid_->bar = std::max(px, 0); }
int Splitter::GetBarWidth() const { return grid_->bar; }

void Splitter::RecalcLayout() {
  Rect client = GetClientRect();
  // Rows and columns are shared out independently, over the client height and width.
  Distribute(grid_->rowInfo, client.Height(), grid_->bar);
  Distribute(grid_->colInfo, client.Width(), grid_->bar);
  int y = 0;
  for (int r = 0; r < grid_->rows; ++r) {
    int h = grid_->rowInfo[static_cast<std::size_t>(r)].current;
    int x = 0;
    for (int c = 0; c < grid_->cols; ++c) {
      int w = grid_->colInfo[static_cast<std::size_t>(c)].current;
      if (Window* pane = GetPane(r, c)) {
        QWidget* pw = WidgetOf(pane);
        // A pane left with no width or height is hidden and shrunk to its corner.
        if (w <= 0 || h <= 0) {
          pw->hide();
          pw->setGeometry(x, y, 0, 0);
        } else {
          pw->setGeometry(x, y, w, h);
          pw->show();
        }
      }
      x += w + grid_->bar;
    }
    y += h + grid_->bar;
  }
}

void Splitter::OnSize(std::uint32_t, int, int) { RecalcLayout(); }

void Splitter::DragBar(bool rowBar, int index, int pos) {
  auto& tracks = rowBar ? grid_->rowInfo : grid_->colInfo;
  // Only bars between tracks count: the index must have a track after it.
  if (index < 0 || index + 1 >= static_cast<int>(tracks.size())) return;
  // The bar's new position fixes the size of the track before it; the earlier tracks keep
  // their current sizes.
  int start = 0;
  for (int i = 0; i < index; ++i) start += tracks[static_cast<std::size_t>(i)].current + grid_->bar;
  // The position is in client coordinates. With bar 7, the first column at 100 and bar 1 released
  // at x 250, start is 107 and the new ideal is 143.
  tracks[static_cast<std::size_t>(index)].ideal = std::max(pos - start, 0);
  // A position past the client edge is clamped by Distribute; OnBarMoved is told after the panes
  // have moved.
  RecalcLayout();
  OnBarMoved(rowBar, index);
}

// Bar under a point of the client area: which bar, or false.
namespace {
// Row bars are tested before column bars, so where two bars cross the row bar wins; each bar
// covers the range from its track's end to that end plus the bar width.
bool HitBar(const Splitter::Grid& g, Point p, bool& row, int& index) {
  int y = 0;
  for (int r = 0; r + 1 < g.rows; ++r) {
    y += g.rowInfo[static_cast<std::size_t>(r)].current;
    if (p.y >= y && p.y < y + g.bar) {
      row = true;
      index = r;
      return true;
    }
    y += g.bar;
  }
  int x = 0;
  for (int c = 0; c + 1 < g.cols; ++c) {
    x += g.colInfo[static_cast<std::size_t>(c)].current;
    if (p.x >= x && p.x < x + g.bar) {
      row = false;
      index = c;
      return true;
    }
    x += g.bar;
  }
  return false;
}
}  // namespace

std::intptr_t Splitter::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // The point is read from lParam's signed halves and only has meaning for the mouse messages
  // below.
  Point p{LowSigned(static_cast<std::uint64_t>(lParam)), HighSigned(static_cast<std::uint64_t>(lParam))};
  QWidget* w = WidgetOf(this);
  switch (msg) {
    case WM_LBUTTONDOWN:
      // (A drag whose release went elsewhere ends at the next press.)
      grid_->dragging = HitBar(*grid_, p, grid_->dragRow, grid_->dragIndex);
      // A press off any bar clears dragging, so no capture is taken.
      if (grid_->dragging) SetCapture();
      break;
    case WM_CANCELMODE:
      // The release goes to a box, a menu or another program: the bar stays where it was.
      grid_->dragging = false;
      break;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) == 0) grid_->dragging = false;  // its release went elsewhere
      if (w && !grid_->dragging) {
        bool row = false;
        int index = 0;
        // During a drag the cursor stays as it is; the bar itself moves only at the release.
        if (HitBar(*grid_, p, row, index)) w->setCursor(row ? Qt::SplitVCursor : Qt::SplitHCursor);
        else w->unsetCursor();
      }
      break;
    case WM_LBUTTONUP:
      if (grid_->dragging) {
        grid_->dragging = false;
        ReleaseCapture();
        // The bar lands where the button came up, on the axis the dragged bar moves along.
        DragBar(grid_->dragRow, grid_->dragIndex, grid_->dragRow ? p.y : p.x);
      }
      break;
    default: break;
  }
  // Each message also reaches the base handling, whether or not it took part in a drag.
  return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace ui
