/*
 * Asks before sending the folder list's current file to the trash and tells the user when no file
 * is picked or the trash refuses it; the outcome decides whether the folder is listed again.
 */
#include "selector/Deletion.h"

#include "selector/FolderListing.h"

namespace tm2 {

QString deletionQuestion(const QString& fileName) {
    return QStringLiteral("Are you sure you want to send \"%1\" to the trash?").arg(fileName);
}

DeletionOutcome deleteCurrentFile(const AppState& state, Host& host, const AskQuestion& ask,
                                  Trash& trash) {
    const int row = state.folderList.currentIndex;
    // A negative current index, or one past the file list, gives an empty name, which counts as no
    // file.
    const QString fileName = row >= 0 ? state.selector.files.value(row) : QString();
    if (fileName.isEmpty()) {
        host.showMessage(QStringLiteral("You might want to pick a file first."),
                         QStringLiteral("Um..."));
        return DeletionOutcome::NoFile;
    }
    if (!ask(deletionQuestion(fileName), QStringLiteral("Confirm File Delete")))
        return DeletionOutcome::Declined;
    if (!trash.moveToTrash(folderRowPath(state, row))) {
        host.showMessage(
            QStringLiteral(
                "Couldn't delete the file.  Must be in use or the media is non-writable."),
            QStringLiteral("Yikes!"));
        return DeletionOutcome::Failed;
    }
    return DeletionOutcome::Trashed;
}

// NoFile and Failed leave the listing as it is.
bool relistsFolderAfter(DeletionOutcome outcome) {
    return outcome == DeletionOutcome::Declined || outcome == DeletionOutcome::Trashed;
}

} // namespace tm2
