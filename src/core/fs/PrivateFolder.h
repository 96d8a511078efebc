#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tm2 {

// Folders for files only this user may see or replace: hand-over lists,
// sockets, locks. Another local user must not be able to plant a link or a
// file of their own in them, so each is checked before use, as ssh and
// tmux check theirs.

// Why a folder was not taken as private; Ok when it was.
enum class PrivateFolderCheck { Ok, Missing, NotAFolder, OtherOwner, OpenToOthers };

// Looks at `path` without following a link at its last name: a folder that
// belongs to this user and that neither group nor others may write or enter
// (mode 0700 or stricter) is Ok.
PrivateFolderCheck checkPrivateFolder(QStringView path);

// Makes `path` with mode 0700 when it is missing (the folders above it as
// needed, 0700 as well) and checks it. An existing folder is never loosened
// or taken over: one that fails the check is refused as it stands.
PrivateFolderCheck makePrivateFolder(QStringView path);

// $XDG_RUNTIME_DIR when it is set to an absolute path that is this user's
// private folder; nothing otherwise.
std::optional<QString> userRuntimeFolder();

// A short English reason for a failed check, for messages.
QString describePrivateFolderCheck(PrivateFolderCheck check);

} // namespace tm2
