#pragma once
// Column widths of a window's report list that follow its rows.

namespace ui {

class Window;

// Widens each column of the report list `listId` of `owner` that is narrower than its title or
// the text of one of its first `rows` rows, so they show whole; wider columns keep their width.
void WidenColumnsToRows(const Window& owner, int listId, int rows);

}  // namespace ui
