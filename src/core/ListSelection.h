#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tm2 {

// Selection state of a visible list: a selected flag per row and the
// current (focused) row, -1 when there is none.
struct ListSelection {
    std::vector<bool> selected;
    int currentIndex = -1;

    bool isSelected(int row) const {
        return row >= 0 && static_cast<size_t>(row) < selected.size() &&
               selected[static_cast<size_t>(row)];
    }
    // The lowest selected row, -1 when none is selected.
    int firstSelected() const {
        const auto found = std::find(selected.begin(), selected.end(), true);
        return found == selected.end() ? -1 : static_cast<int>(found - selected.begin());
    }
    // Forget the selection of a list that now holds `rows` rows.
    void reset(int rows) {
        selected.assign(static_cast<size_t>(rows), false);
        currentIndex = -1;
    }
};

} // namespace tm2
