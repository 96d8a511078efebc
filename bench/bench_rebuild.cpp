// Rebuild of a 32,767-song playlist against a plain C loop that reads the
// same bytes of the same files, and the window's rebuild (status line and
// list) against the core rebuild, all in one run.
//
//   build/bench/bench_rebuild [songs-in-corpus]

#include "PlainSongRead.h"
#include "SongCorpus.h"
#include "Timing.h"
#include "core/Host.h"
#include "playlist/Rebuild.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class SilentHost : public tm2::Host {
public:
    void setStatus(const QString&) override {}
    void showProgress(const QString& text) override { last = text; }
    void setPlaylistStatus(const QString&) override {}
    void showMessage(const QString&, const QString&) override {}
    QString last;
};

// The baseline: per song, one open, fstat, preads of the two header bytes
// and the 128 tag bytes, close.
long plainLoop(const std::vector<QByteArray>& paths) {
    long checksum = 0;
    for (const QByteArray& path : paths)
        checksum += tm2::bench::plainSongRead(path.constData());
    return checksum;
}

} // namespace

using tm2::bench::median;
using tm2::bench::timed;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int corpusSize = argc > 1 ? std::atoi(argv[1]) : 10000;
    constexpr int playlistRows = 32767;
    constexpr int runs = 7;

    QTemporaryDir dir;
    const QStringList corpus = tm2::bench::makeSongCorpus(dir.path(), corpusSize);
    std::vector<QByteArray> encoded;
    tm2::MainWindow window;
    tm2::AppState core;
    for (int i = 0; i < playlistRows; ++i) {
        const QString& path = corpus[i % corpus.size()];
        encoded.push_back(QFile::encodeName(path));
        core.playlist.append(tm2::PlaylistRow{.path = path});
        window.state().playlist.append(tm2::PlaylistRow{.path = path});
    }
    window.show();
    QCoreApplication::processEvents();

    SilentHost host;
    std::vector<double> plain, rebuild, windowRebuild;
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        plain.push_back(timed([&] { checksum += plainLoop(encoded); }));
        rebuild.push_back(timed([&] { tm2::RefreshList2(core, host, tm2::DisplaySwitches{}); }));
        windowRebuild.push_back(timed([&] { window.RefreshList2(); }));
    }
    const double p = median(plain), r = median(rebuild), w = median(windowRebuild);
    std::printf("%d-row playlist over %d files, median of %d runs (checksum %ld)\n", playlistRows,
                corpusSize, runs, checksum);
    std::printf("  plain C loop            %8.1f ms\n", p);
    std::printf("  core rebuild            %8.1f ms   %.2fx plain\n", r, r / p);
    std::printf("  window rebuild          %8.1f ms   %.2fx plain, %.2fx core\n", w, w / p, w / r);
    std::printf("  painting and list fill  %8.1f ms   (window - core)\n", w - r);
    return 0;
}
