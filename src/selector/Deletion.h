#pragma once

#include "core/AppState.h"
#include "core/Host.h"
#include "selector/Trash.h"

#include <QString>

#include <functional>

namespace tm2 {

// A question with Yes and No; true for Yes.
using AskQuestion = std::function<bool(const QString& text, const QString& title)>;

enum class DeletionOutcome {
    NoFile,   // no current row: the user was told to pick one
    Declined, // the user said no; nothing was deleted
    Trashed,  // the file went to the trash
    Failed,   // the trash refused it; the user was told
};

// The confirmation question for sending `fileName` to the trash.
QString deletionQuestion(const QString& fileName);

// "Delete": the file of the folder list's current row goes to `trash`,
// once the user has agreed. Files are never deleted past the trash.
DeletionOutcome deleteCurrentFile(const AppState& state, Host& host, const AskQuestion& ask,
                                  Trash& trash);

// Whether the folder is listed again afterwards.
bool relistsFolderAfter(DeletionOutcome outcome);

} // namespace tm2
