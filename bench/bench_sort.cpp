// A column sort of a 32,767-row playlist (every column moved, the lines
// renumbered, the list filled anew) against building the collation keys of
// the key column and sorting them, all in one run. The keys are those the
// sort orders by (each value padded to 30 characters, then the row's
// position); the keys of the bare values are timed beside them.
//
//   build/bench/bench_sort

#include "PlaylistCorpus.h"
#include "Timing.h"
#include "core/Host.h"
#include "playlist/ColumnSort.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Drops every status, progress and message call, so the core sort runs with no window behind it.
class SilentHost : public tm2::Host {
public:
    void setStatus(const QString&) override {}
    void showProgress(const QString&) override {}
    void setPlaylistStatus(const QString&) override {}
    void showMessage(const QString&, const QString&) override {}
};

// Returns the first button of that object name whose top-level window is `window` itself, passing
// over same-named buttons in other windows; nullptr when there is none.
QPushButton* mainButton(QWidget* window, const QString& name) {
    for (QPushButton* button : window->findChildren<QPushButton*>(name)) {
        if (button->window() == window)
            return button;
    }
    return nullptr;
}

} // namespace

using tm2::bench::median;
using tm2::bench::timed;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int rows = tm2::MaxTableRows;
    constexpr int runs = 25;

    // Kept const and copied in before each timed sort, so every run starts from the same order.
    const tm2::PlaylistTable unsorted = tm2::bench::makePlaylist(rows);
    const QCollator collator = tm2::playlistCollator();
    QStringList titles;
    for (const tm2::PlaylistRow& row : unsorted.rows())
        titles.append(row.title);

    tm2::MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    QPushButton* title = mainButton(&window, QStringLiteral("Command1"));
    QPushButton* year = mainButton(&window, QStringLiteral("Command4"));
    // Needed before each click: without it the second click would time a sort of an already sorted
    // list.
    auto restoreWindow = [&] {
        window.state().playlist = unsorted;
        window.RefreshCount(); // shows the unsorted lines
        QCoreApplication::processEvents();
    };

    SilentHost host;
    std::vector<double> keys, valueKeys, core, windowSort, windowYear;
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        // Each key is built from sortKeyText with the row index and a position width taken from
        // the row count, then all keys are sorted; the front-to-back comparison feeds the checksum
        // so the work has a visible result.
        keys.push_back(timed([&] {
            const int width = tm2::positionWidth(rows);
            std::vector<QCollatorSortKey> sortKeys;
            sortKeys.reserve(static_cast<size_t>(rows));
            for (int row = 0; row < rows; ++row)
                sortKeys.push_back(collator.sortKey(tm2::sortKeyText(titles[row], row, width)));
            std::sort(sortKeys.begin(), sortKeys.end());
            checksum += sortKeys.front().compare(sortKeys.back());
        }));
        // The same keys and sort with the bare titles, which shows what the padding and position
        // add.
        valueKeys.push_back(timed([&] {
            std::vector<QCollatorSortKey> sortKeys;
            sortKeys.reserve(static_cast<size_t>(rows));
            for (const QString& text : titles)
                sortKeys.push_back(collator.sortKey(text));
            std::sort(sortKeys.begin(), sortKeys.end());
            checksum += sortKeys.front().compare(sortKeys.back());
        }));

        // A fresh state per run, so the core sort never sees the previous run's order.
        tm2::AppState state;
        state.playlist = unsorted;
        core.push_back(
            timed([&] { tm2::sortPlaylist(state, host, tm2::SortColumn::Title, collator); }));
        // Reads the sorted first row, so the sort's result is used.
        checksum += state.playlist.at(0).title.size();

        restoreWindow();
        windowSort.push_back(timed([&] { title->click(); }));
        restoreWindow();
        // Timed after a second restore, so this sort also starts from the unsorted playlist.
        windowYear.push_back(timed([&] { year->click(); }));
    }
    // Every figure is a median of the 25 runs, and the printed ratios divide by the padded-key
    // time, except the last line, which divides the window sort by the bare-value keys.
    const double k = median(keys), v = median(valueKeys), c = median(core), w = median(windowSort),
                 y = median(windowYear);
    std::printf("%d-row playlist, \"Title\" sort, median of %d runs (checksum %ld, locale %s)\n",
                rows, runs, checksum, qPrintable(collator.locale().name()));
    std::printf("  collation keys + std::sort  %8.1f ms\n", k);
    std::printf("  the same, bare values       %8.1f ms   %.2fx keys\n", v, v / k);
    std::printf("  core sort                   %8.1f ms   %.2fx keys\n", c, c / k);
    std::printf("  window sort (button)        %8.1f ms   %.2fx keys\n", w, w / k);
    std::printf("  window \"Year\" (two passes)  %8.1f ms   %.2fx keys\n", y, y / k);
    std::printf("  window sort                          %.2fx bare-value keys\n", w / v);
    return 0;
}
