// The floor of start-up: a minimal Qt program that reads the settings file
// of the working folder, reads the same bytes of each saved song as the
// real program (one open, fstat, two preads, close), fills a list with one
// line of text per song, shows it and ends once the window is painted.
// Run by bench_startup beside the real program.
//
// With --captions the list stands in a plain window that also shows one
// caption in each kind of control the main window shows (a label, a push
// button, a drop-down list, a folder tree) in the main window's font: the
// plainest window that draws text as the program's does, which loads the
// fonts and the text shaping that an empty list never needs.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QListView>
#include <QMetaObject>
#include <QPushButton>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int FirstSongLine = 28;

QString songLine(int number, const QByteArray& path) {
    QString line = QString::number(number) + QLatin1String(". ");
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return line;
    struct stat info {};
    char header[2] = {};
    char tag[128] = {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 129 &&
        ::pread(fd, header, sizeof header, 1) == 2 &&
        ::pread(fd, tag, sizeof tag, info.st_size - 128) == 128 && tag[0] == 'T') {
        line += QLatin1String(tag + 3, static_cast<qsizetype>(qstrnlen(tag + 3, 30)));
        line += QLatin1String(" -by- ");
        line += QLatin1String(tag + 33, static_cast<qsizetype>(qstrnlen(tag + 33, 30)));
    } else {
        line += QFile::decodeName(path);
    }
    ::close(fd);
    return line;
}

class ExposeWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QMetaObject::invokeMethod(
                qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFile file(QStringLiteral("tumblemix2.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList texts;
    for (qsizetype i = FirstSongLine - 1; i < lines.size(); ++i) {
        const QByteArray path = lines[i].trimmed();
        if (!path.isEmpty())
            texts.append(songLine(static_cast<int>(texts.size() + 1), path));
    }
    QStringListModel model(texts);
    auto* list = new QListView;
    list->setUniformItemSizes(true);
    list->setModel(&model);
    QWidget captionsWindow;
    QWidget* window = list;
    if (argc > 1 && qstrcmp(argv[1], "--captions") == 0) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(8);
        QApplication::setFont(font);
        auto* layout = new QVBoxLayout(&captionsWindow);
        layout->addWidget(new QLabel(QStringLiteral("Songs")));
        layout->addWidget(new QPushButton(QStringLiteral("Play")));
        auto* choice = new QComboBox;
        choice->addItem(QStringLiteral("Title"));
        layout->addWidget(choice);
        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("/")}));
        layout->addWidget(tree);
        layout->addWidget(list);
        window = &captionsWindow;
    }
    const std::unique_ptr<QWidget> ownList(window == list ? list : nullptr);
    window->resize(800, 400);
    window->winId();
    window->windowHandle()->installEventFilter(new ExposeWatch(window));
    window->show();
    return app.exec();
}
