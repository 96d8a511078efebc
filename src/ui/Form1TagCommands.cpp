/*
 * Wires both "Edit Tag" buttons to one generic handler. The handler asks for the row's tag
 * contents and runs the tag editor modally over this window.
 */
#include "ui/Form1.h"

#include "ui/Form2.h"
#include "ui/TagEditorOpening.h"
#include "ui/WindowOrder.h"

#include <QPushButton>

namespace tm2 {

void Form1::wireTagCommands() {
    // Both "Edit Tag" buttons open the tag editor on their list's current row.
    const auto editTag = [this](auto rowTag) {
        readListSelections();
        const std::optional<TagEditorContents> contents = rowTag(state_, *this);
        // When the row yields no contents, no editor opens.
        if (!contents)
            return;
        Form2 editor(
            *this,
            [this] {
                Dir1_Change();
                RefreshList2();
            },
            [this] {
                SetTop();
                setEnabled(true);
            },
            this);
        editor.fill(*contents);
        SetWindowTopmost(this, 0);
        editor.exec();
    };
    // Each connection keeps its own copy of editTag, which captures only this.
    connect(flat(16).button, &QPushButton::clicked, this, [editTag] { editTag(folderRowTag); });
    connect(flat(17).button, &QPushButton::clicked, this, [editTag] { editTag(playlistRowTag); });
}

} // namespace tm2
