// The floor of start-up: a minimal Qt program that reads the settings file
// of the working folder, reads the same bytes of each saved song as the
// real program (one open, fstat, two preads, close), fills a list with one
// line of text per song, shows it and ends once the window is painted.
// Run by bench_startup beside the real program.

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QMetaObject>
#include <QStringListModel>
#include <QWindow>

#include <cstdlib>
#include <fcntl.h>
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
    QListView list;
    list.setUniformItemSizes(true);
    list.setModel(&model);
    list.resize(800, 400);
    list.winId();
    list.windowHandle()->installEventFilter(new ExposeWatch(&list));
    list.show();
    return app.exec();
}
