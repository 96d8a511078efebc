#include "ui/widgets/FileList.h"

#include "selector/NameOrder.h"
#include "ui/look/Look.h"

#include <QDir>

namespace tm2 {

FileFilter FileFilter::namePatterns(const QString& patternList) {
    FileFilter filter;
    filter.patterns = patternList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return filter;
}

FileFilter FileFilter::executables() {
    FileFilter filter;
    filter.kind = Kind::Executables;
    return filter;
}

FileList::FileList(QWidget* parent) : FileList(FileFilter(), parent) {}

FileList::FileList(const FileFilter& filter, QWidget* parent)
    : QListWidget(parent), filter_(filter) {
    giveListLook(this);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT fileClicked(item->text()); });
}

void FileList::setFolder(const QString& folder) {
    folder_ = folder;
    // Without QDir::Hidden dot files stay out; without QDir::System so do
    // devices, pipes and sockets.
    QDir::Filters kinds = QDir::Files;
    QStringList patterns = filter_.patterns;
    if (filter_.kind == FileFilter::Kind::Executables) {
        kinds |= QDir::Executable;
        patterns = {QStringLiteral("*")};
    }
    names_ = QDir(folder, QString(), QDir::NoSort, kinds).entryList(patterns, kinds, QDir::NoSort);
    sortNamesIgnoringCase(names_);
    clear();
    addItems(names_);
}

void FileList::showFiles(const QString& folder, const QStringList& names) {
    folder_ = folder;
    names_ = names;
    clear();
    addItems(names_);
}

} // namespace tm2
