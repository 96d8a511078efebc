#include "ui/Form1.h"

#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/FolderTree.h"

namespace tm2 {

void Form1::wireSelectorCommands() {}

void Form1::Dir1_Change() {
    const QString path = Dir1->path();
    state_.selector.folderPath = path;
    File1->setFolder(path);
    state_.selector.files = File1->fileNames();
    Drive1->setDriveFor(path);
}

void Form1::RefreshList1() { Dir1_Change(); }

} // namespace tm2
