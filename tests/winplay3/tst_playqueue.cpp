// The player's queue and play states, driven by the user's commands and the
// playback's reports, watched through the requests it makes.

#include "winplay3/PlayQueue.h"

#include <QSignalSpy>
#include <QTest>

using namespace tm2::winplay3;
using namespace Qt::StringLiterals;

namespace {

QString stateName(PlayQueue::State state) {
    switch (state) {
    case PlayQueue::State::Stopped:
        return QStringLiteral("stopped");
    case PlayQueue::State::Playing:
        return QStringLiteral("playing");
    case PlayQueue::State::Paused:
        return QStringLiteral("paused");
    }
    return {};
}

// A queue with the playback's side recorded: each request as a line
// ("play s1", "pause", "resume", "stop", "drain", "seek 9.9"), and the token
// of the last play request, which the playback's reports carry.
class Recorder : public QObject {
public:
    explicit Recorder(PlayQueue& queue) {
        connect(&queue, &PlayQueue::playRequested, this, [this](const QString& path, int token) {
            requests.append(QStringLiteral("play ") + path);
            playToken = token;
        });
        connect(&queue, &PlayQueue::pauseRequested, this, [this](bool paused) {
            requests.append(paused ? QStringLiteral("pause") : QStringLiteral("resume"));
        });
        connect(&queue, &PlayQueue::stopRequested, this, [this](bool drain) {
            requests.append(drain ? QStringLiteral("drain") : QStringLiteral("stop"));
        });
        connect(&queue, &PlayQueue::seekRequested, this, [this](double seconds) {
            requests.append(QStringLiteral("seek ") + QString::number(seconds));
        });
        connect(&queue, &PlayQueue::skipped, this, [this](int index, const QString& note) {
            skipped.append(QString::number(index) + QStringLiteral(": ") + note);
        });
    }
    QStringList requests;
    QStringList skipped;
    int playToken = -1;
};

QStringList songNames(int count) {
    QStringList songs;
    for (int i = 0; i < count; ++i)
        songs.append(QStringLiteral("s%1").arg(i));
    return songs;
}

} // namespace

class PlayQueueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Commands: "play/pause" (with "@R" the selected row), "stop", "next",
    // "previous", "play@R" (a row chosen), "empty" (an empty list given);
    // reports for the last song asked for: "finished", "failed"; "stale
    // finished" reports a song asked for before it.
    void followsCommandsAndReports_data() {
        QTest::addColumn<int>("songs");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("ended");

        using L = QStringList;
        QTest::newRow("a list plays from its first song")
            << 3 << L{} << L{u"play s0"_s} << u"playing"_s << 0 << 0;
        QTest::newRow("an empty list stops the player")
            << 0 << L{} << L{u"stop"_s} << u"stopped"_s << -1 << 0;
        QTest::newRow("pause and resume")
            << 3 << L{u"play/pause"_s, u"play/pause"_s} << L{u"play s0"_s, u"pause"_s, u"resume"_s}
            << u"playing"_s << 0 << 0;
        QTest::newRow("paused") << 3 << L{u"play/pause"_s} << L{u"play s0"_s, u"pause"_s}
                                << u"paused"_s << 0 << 0;
        QTest::newRow("each song's end plays the next")
            << 3 << L{u"finished"_s, u"finished"_s} << L{u"play s0"_s, u"play s1"_s, u"play s2"_s}
            << u"playing"_s << 2 << 0;
        QTest::newRow("the last song's end plays out and stops")
            << 2 << L{u"finished"_s, u"finished"_s} << L{u"play s0"_s, u"play s1"_s, u"drain"_s}
            << u"stopped"_s << 1 << 1;
        QTest::newRow("a failed song is passed over")
            << 3 << L{u"failed"_s} << L{u"play s0"_s, u"play s1"_s} << u"playing"_s << 1 << 0;
        QTest::newRow("a failed last song ends the list")
            << 1 << L{u"failed"_s} << L{u"play s0"_s, u"drain"_s} << u"stopped"_s << 0 << 1;
        QTest::newRow("previous at the first and next at the last do nothing")
            << 2 << L{u"previous"_s, u"next"_s, u"next"_s} << L{u"play s0"_s, u"play s1"_s}
            << u"playing"_s << 1 << 0;
        QTest::newRow("previous") << 3 << L{u"next"_s, u"next"_s, u"previous"_s}
                                  << L{u"play s0"_s, u"play s1"_s, u"play s2"_s, u"play s1"_s}
                                  << u"playing"_s << 1 << 0;
        QTest::newRow("a chosen row plays")
            << 3 << L{u"play@2"_s} << L{u"play s0"_s, u"play s2"_s} << u"playing"_s << 2 << 0;
        QTest::newRow("a row outside the list does nothing")
            << 2 << L{u"play@-1"_s, u"play@2"_s} << L{u"play s0"_s} << u"playing"_s << 0 << 0;
        QTest::newRow("next while paused plays")
            << 3 << L{u"play/pause"_s, u"next"_s} << L{u"play s0"_s, u"pause"_s, u"play s1"_s}
            << u"playing"_s << 1 << 0;
        QTest::newRow("play after stop starts the current song again, not the selected one")
            << 3 << L{u"next"_s, u"stop"_s, u"play/pause@2"_s}
            << L{u"play s0"_s, u"play s1"_s, u"stop"_s, u"play s1"_s} << u"playing"_s << 1 << 0;
        QTest::newRow("play after the list ended plays its last song again")
            << 2 << L{u"next"_s, u"finished"_s, u"play/pause"_s}
            << L{u"play s0"_s, u"play s1"_s, u"drain"_s, u"play s1"_s} << u"playing"_s << 1 << 1;
        QTest::newRow("a stopped song's end is not reported")
            << 2 << L{u"stop"_s, u"finished"_s} << L{u"play s0"_s, u"stop"_s} << u"stopped"_s << 0
            << 0;
        QTest::newRow("a replaced song's end is not reported")
            << 3 << L{u"next"_s, u"stale finished"_s} << L{u"play s0"_s, u"play s1"_s}
            << u"playing"_s << 1 << 0;
        QTest::newRow("the song before an empty list ends unreported")
            << 2 << L{u"empty"_s, u"finished"_s} << L{u"play s0"_s, u"stop"_s} << u"stopped"_s << -1
            << 0;
    }
    void followsCommandsAndReports() {
        QFETCH(int, songs);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, requests);
        QFETCH(QString, state);
        QFETCH(int, current);
        QFETCH(int, ended);

        PlayQueue queue;
        Recorder recorder(queue);
        QSignalSpy endedSpy(&queue, &PlayQueue::listEnded);
        queue.setSongs(songNames(songs));
        int staleToken = -1;
        int lastToken = recorder.playToken;
        for (const QString& action : actions) {
            if (recorder.playToken != lastToken) {
                staleToken = lastToken;
                lastToken = recorder.playToken;
            }
            if (action == QStringLiteral("play/pause"))
                queue.playOrPause(-1);
            else if (action.startsWith(QStringLiteral("play/pause@")))
                queue.playOrPause(action.section(QLatin1Char('@'), 1).toInt());
            else if (action.startsWith(QStringLiteral("play@")))
                queue.playAt(action.section(QLatin1Char('@'), 1).toInt());
            else if (action == QStringLiteral("stop"))
                queue.stop();
            else if (action == QStringLiteral("next"))
                queue.next();
            else if (action == QStringLiteral("previous"))
                queue.previous();
            else if (action == QStringLiteral("empty"))
                queue.setSongs({});
            else if (action == QStringLiteral("finished"))
                queue.songFinished(recorder.playToken);
            else if (action == QStringLiteral("stale finished"))
                queue.songFinished(staleToken);
            else if (action == QStringLiteral("failed"))
                queue.songFailed(recorder.playToken, QStringLiteral("no sound"));
            else
                QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
        QCOMPARE(recorder.requests, requests);
        QCOMPARE(stateName(queue.state()), state);
        QCOMPARE(queue.currentIndex(), current);
        QCOMPARE(endedSpy.size(), ended);
    }

    // A failed song is named by its place in the list, with the reason.
    void notesWhatItSkips() {
        PlayQueue queue;
        Recorder recorder(queue);
        queue.setSongs(songNames(3));
        queue.songFailed(recorder.playToken, QStringLiteral("no MPEG audio"));
        queue.songFailed(recorder.playToken - 1, QStringLiteral("stale"));
        QCOMPARE(recorder.skipped, QStringList{QStringLiteral("0: no MPEG audio")});
    }

    // The time follows the current song's reports; a seek step stays inside
    // the song and is not taken while stopped.
    void seeksWithinTheSong() {
        PlayQueue queue;
        Recorder recorder(queue);
        QSignalSpy times(&queue, &PlayQueue::timeChanged);
        queue.setSongs(songNames(2));
        const int token = recorder.playToken;
        queue.songStarted(token, 10.0);
        queue.songProgressed(token, 8.0);
        queue.songProgressed(token - 1, 3.0);
        QCOMPARE(queue.elapsedSeconds(), 8.0);
        QCOMPARE(queue.totalSeconds(), 10.0);
        QCOMPARE(times.last(), (QVariantList{8.0, 10.0}));

        queue.seekBy(5);
        QCOMPARE(queue.elapsedSeconds(), 9.9);
        queue.seekBy(-20);
        QCOMPARE(queue.elapsedSeconds(), 0.0);
        queue.seekBy(4);
        queue.stop();
        QCOMPARE(queue.elapsedSeconds(), 0.0);
        queue.seekBy(5);
        QCOMPARE(recorder.requests,
                 (QStringList{QStringLiteral("play s0"), QStringLiteral("seek 9.9"),
                              QStringLiteral("seek 0"), QStringLiteral("seek 4"),
                              QStringLiteral("stop")}));
    }
};

QTEST_GUILESS_MAIN(PlayQueueTest)
#include "tst_playqueue.moc"
