#include "ui/widgets/FileList.h"

#include "core/fs/PathFileSystem.h"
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

void FileList::keyPressEvent(QKeyEvent* event) {
    const QListWidgetItem* const before = currentItem();
    QListWidget::keyPressEvent(event);
    // Arrows, paging and typed letters pick the file they move to, as a
    // click does; changes made by the program pick nothing.
    if (QListWidgetItem* const now = currentItem(); now && now != before)
        Q_EMIT fileClicked(now->text());
}

void FileList::setFolder(const QString& folder) {
    folder_ = folder;
    names_.clear();
    QList<QRegularExpression> patterns;
    for (const QString& pattern : filter_.patterns)
        patterns.append(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    const auto matches = [&patterns](QString name) {
        // Regular expressions refuse text with lone surrogates, which is how
        // the path codec holds a byte that is not UTF-8; such a byte is
        // matched as one character, like any other.
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name.at(i).isHighSurrogate() && i + 1 < name.size() &&
                name.at(i + 1).isLowSurrogate())
                ++i;
            else if (name.at(i).isSurrogate())
                name[i] = QChar::ReplacementCharacter;
        }
        for (const QRegularExpression& pattern : patterns) {
            if (pattern.match(name).hasMatch())
                return true;
        }
        return false;
    };
    // Names keep their bytes through the path codec. Dot files stay out, and
    // so do devices, pipes and sockets.
    const bool programs = filter_.kind == FileFilter::Kind::Executables;
    const std::optional<QList<FolderEntry>> entries =
        readFolderEntries(folder, programs ? ExecuteCheck::Ask : ExecuteCheck::Skip);
    for (const FolderEntry& entry : entries.value_or(QList<FolderEntry>{})) {
        if (!entry.isRegularFile || entry.name.startsWith(u'.'))
            continue;
        if (programs ? entry.isExecutable : matches(entry.name))
            names_.append(entry.name);
    }
    sortNamesIgnoringCase(names_);
    clear();
    addItems(names_);
}

void FileList::showFiles(const QString& folder, const QStringList& names,
                         const std::function<void()>& betweenParts) {
    folder_ = folder;
    names_ = names;
    clear();
    // A part takes the list a few milliseconds.
    constexpr qsizetype partSize = 4096;
    for (qsizetype first = 0; first < names_.size(); first += partSize) {
        addItems(names_.mid(first, partSize));
        if (betweenParts)
            betweenParts();
    }
}

} // namespace tm2
