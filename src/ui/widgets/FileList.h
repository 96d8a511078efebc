#pragma once

#include <QListWidget>

#include <functional>

namespace tm2 {

// Which files of a folder a file list shows.
struct FileFilter {
    enum class Kind { NamePatterns, Executables };
    Kind kind = Kind::NamePatterns;
    QStringList patterns{QStringLiteral("*")};

    // Patterns separated by ";" ("*.mp3;*.m3u"), matched without regard
    // to letter case.
    static FileFilter namePatterns(const QString& patternList);
    // Regular files that we may execute.
    static FileFilter executables();
};

// The file names of one folder that pass a filter, hidden (dot) files left
// out, in name order without regard to letter case.
class FileList : public QListWidget {
    Q_OBJECT
public:
    // Lists every file until a filter is set.
    explicit FileList(QWidget* parent = nullptr);
    FileList(const FileFilter& filter, QWidget* parent);

    // Takes a new filter; it applies from the next setFolder().
    void setFilter(const FileFilter& filter) { filter_ = filter; }

    void setFolder(const QString& folder);
    // Shows `names` as the files of `folder`, read by someone else. A long
    // list goes in in parts, `betweenParts` called after each.
    void showFiles(const QString& folder, const QStringList& names,
                   const std::function<void()>& betweenParts = {});
    QString folder() const { return folder_; }

    QStringList fileNames() const { return names_; }

Q_SIGNALS:
    // The user clicked the file `name` of the current folder, or moved to
    // it by keyboard.
    void fileClicked(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FileFilter filter_;
    QString folder_;
    QStringList names_;
};

} // namespace tm2
