#include "ui/widgets/FileList.h"

#include "core/PathFileSystem.h"
#include "selector/NameOrder.h"
#include "ui/look/Look.h"

#include <QRegularExpression>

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
    names_.clear();
    QList<QRegularExpression> patterns;
    for (const QString& pattern : filter_.patterns)
        patterns.append(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    const auto matches = [&patterns](const QString& name) {
        for (const QRegularExpression& pattern : patterns) {
            if (pattern.match(name).hasMatch())
                return true;
        }
        return false;
    };
    // Names keep their bytes through the path codec. Dot files stay out, and
    // so do devices, pipes and sockets.
    const std::optional<QList<FolderEntry>> entries = readFolderEntries(folder);
    for (const FolderEntry& entry : entries.value_or(QList<FolderEntry>{})) {
        if (!entry.isRegularFile || entry.name.startsWith(u'.'))
            continue;
        if (filter_.kind == FileFilter::Kind::Executables ? entry.isExecutable
                                                          : matches(entry.name))
            names_.append(entry.name);
    }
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
