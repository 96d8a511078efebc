// The main window's playlist commands on a full playlist of 32,767 rows:
// every sort, "Reverse", "<<" of every other row, "!" on every other row of
// each list and ">>" of a 10,000-song folder into a playlist of 22,000 rows,
// each against a floor timed in the same run: for the sorts, building the
// collation keys of the title column and sorting them; for "Reverse", "<<"
// and ">>", copying the 32,767 rows and filling a plain list view with
// their lines; for "!", selecting every other row as ranges at once in a
// shown list view of the list's size, painted (RangeSelectFloor.h). The "!"
// figures give CPU time beside wall time, with their spread.
//
//   build/bench/bench_commands [runs]

#include "PlaylistCorpus.h"
#include "RangeSelectFloor.h"
#include "SongCorpus.h"
#include "Timing.h"
#include "playlist/ColumnSort.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using tm2::Control;

// Returns the first button named for `control` whose top-level window is `window` itself, skipping
// same-named buttons that findChildren also reaches in other windows; with none, the benchmark
// exits with status 1.
QPushButton* mainButton(QWidget* window, Control control) {
    for (QPushButton* button : window->findChildren<QPushButton*>(tm2::buttonName(control))) {
        if (button->window() == window)
            return button;
    }
    std::fprintf(stderr, "no button %s\n", qPrintable(tm2::buttonName(control)));
    std::exit(1);
}

// Marks rows 0, 2, 4 and so on, and resize leaves the rest false, so 32,767 rows give 16,384
// selected and 10,000 give 5,000.
tm2::ListSelection everyOtherRow(int rows) {
    tm2::ListSelection selection;
    selection.selected.resize(static_cast<size_t>(rows));
    for (size_t row = 0; row < selection.selected.size(); row += 2)
        selection.selected[row] = true;
    return selection;
}

tm2::ListSelection allRows(int rows) {
    tm2::ListSelection selection;
    selection.selected.assign(static_cast<size_t>(rows), true);
    return selection;
}

// Each value indexes both floorNames and the floors array in main, so the enum and the names must
// stay in the same order.
enum Floor { SortKeys, TableRewrite };
constexpr const char* floorNames[] = {"collation keys + std::sort", "rows copied, list filled"};

struct Command {
    const char* name;
    Floor floor;
    Control button;
    const tm2::PlaylistTable* playlist;     // the playlist the command starts from
    const tm2::ListSelection* playlistRows; // selected before the click; none: left alone
    const tm2::ListSelection* folderRows;
    // One wall time per run, in milliseconds; its median is reported against the median of its
    // floor.
    std::vector<double> times{};
};

} // namespace

using tm2::bench::median;
using tm2::bench::timed;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Runs default to 7; every series gets one sample per run and each median is taken over them.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    constexpr int rows = tm2::MaxTableRows;
    constexpr int folderSongs = 10000;
    // 22,000 rows leave room for the 10,000 folder songs of ">>": 22,000 + 10,000 = 32,000 stays
    // below `rows`.
    constexpr int roomRows = 22000;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("songs"));
    QDir().mkpath(folder);
    tm2::bench::makeSongCorpus(folder, folderSongs);

    const tm2::PlaylistTable full = tm2::bench::makePlaylist(rows);
    tm2::PlaylistTable withRoom;
    for (int i = 0; i < roomRows; ++i)
        withRoom.append(full.at(i));

    tm2::MainWindow window;
    window.show();
    // After the folder tree is set to the corpus and events run, List2 must show all 10,000 songs,
    // else main returns 1.
    window.findChild<tm2::FolderTree*>(QStringLiteral("Dir1"))->setPath(folder);
    QCoreApplication::processEvents();
    auto* playlistView = window.findChild<tm2::SongListView*>(QStringLiteral("List1"));
    auto* folderView = window.findChild<tm2::SongListView*>(QStringLiteral("List2"));
    if (folderView->rowCount() != folderSongs)
        return 1;

    // Both windows are exposed and painted once before timing, so no first paint lands in a timed
    // sample.
    tm2::bench::waitUntilExposed(window);
    QStringListModel plainModel;
    QListView plainView;
    plainView.setModel(&plainModel);
    plainView.show();
    tm2::bench::waitUntilExposed(plainView);

    const tm2::ListSelection fragmented = everyOtherRow(rows);
    const tm2::ListSelection fragmentedFolder = everyOtherRow(folderSongs);
    const tm2::ListSelection wholeFolder = allRows(folderSongs);
    const tm2::ListSelection none;
    std::vector<Command> commands = {
        {"\"Title\" sort", SortKeys, Control::TitleSort, &full, nullptr, nullptr, {}},
        {"\"Artist\" sort", SortKeys, Control::ArtistSort, &full, nullptr, nullptr, {}},
        {"\"Album\" sort", SortKeys, Control::AlbumSort, &full, nullptr, nullptr, {}},
        {"\"Year\" sort", SortKeys, Control::YearSort, &full, nullptr, nullptr, {}},
        {"\"Genre\" sort", SortKeys, Control::GenreSort, &full, nullptr, nullptr, {}},
        {"\"Time\" sort", SortKeys, Control::TimeSort, &full, nullptr, nullptr, {}},
        {"\"Reverse\"", TableRewrite, Control::Reverse, &full, nullptr, nullptr, {}},
        {"\"<<\" every other row",
         TableRewrite,
         Control::RemoveSelected,
         &full,
         &fragmented,
         nullptr,
         {}},
        {"\">>\" 10,000 songs",
         TableRewrite,
         Control::AddSelected,
         &withRoom,
         &none,
         &wholeFolder,
         {}},
    };

    struct Inversion {
        QPushButton* button;
        tm2::SongListView* list;
        tm2::bench::Samples samples{};
    };
    Inversion playlistInversion{mainButton(&window, Control::InvertPlaylist), playlistView};
    Inversion folderInversion{mainButton(&window, Control::InvertFolder), folderView};
    QStringList playlistLines;
    for (const tm2::PlaylistRow& row : full.rows())
        playlistLines.append(row.line);
    // Each floor view takes the size of the list it stands for and the same lines, so it selects
    // among the same rows in an area of the same size.
    tm2::bench::RangeSelectFloor playlistRangeFloor(playlistLines, playlistView->size());
    tm2::bench::RangeSelectFloor folderRangeFloor(folderView->lines(), folderView->size());
    tm2::bench::Samples playlistFloor, folderFloor;

    // Built once outside the timing, so the sort floor times only key building and sorting.
    const QCollator collator = tm2::playlistCollator();
    std::vector<double> floors[2];
    long checksum = 0;
    // Floors and commands alternate within each run, so a change in the machine's speed touches
    // both alike.
    for (int run = 0; run < runs; ++run) {
        floors[SortKeys].push_back(timed([&] {
            const int width = tm2::positionWidth(rows);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(static_cast<size_t>(rows));
            for (int row = 0; row < rows; ++row)
                keys.push_back(collator.sortKey(tm2::sortKeyText(full.at(row).title, row, width)));
            std::sort(keys.begin(), keys.end());
            // Folding a result into the checksum keeps the keys and the sort from being optimised
            // away.
            checksum += keys.front().compare(keys.back());
        }));
        // Emptied and painted untimed, so each timed fill starts from an empty view.
        plainModel.setStringList({});
        QCoreApplication::processEvents();
        floors[TableRewrite].push_back(timed([&] {
            // The whole table is copied, then its lines shown; repaint paints the viewport at
            // once, inside the timing.
            const tm2::PlaylistTable copy = full;
            QStringList shown;
            shown.reserve(copy.count());
            for (const tm2::PlaylistRow& row : copy.rows())
                shown.append(row.line);
            plainModel.setStringList(shown);
            plainView.viewport()->repaint();
        }));
        for (Command& command : commands) {
            // Every command starts from its own table, the same in each run, whatever the previous
            // command left.
            window.state().playlist = *command.playlist;
            window.RefreshCount();
            if (command.playlistRows)
                playlistView->setListSelection(*command.playlistRows);
            // The folder selection is always set, to none when the command names no folder rows.
            folderView->setListSelection(command.folderRows ? *command.folderRows : none);
            // Pending events from the reset run untimed, so the sample holds only the click and
            // one forced repaint of the playlist.
            QCoreApplication::processEvents();
            QPushButton* button = mainButton(&window, command.button);
            command.times.push_back(timed([&] {
                button->click();
                playlistView->viewport()->repaint();
            }));
            checksum += window.state().playlist.count();
        }
        // "!" on each list with every other row selected, against its floor.
        playlistFloor.add(playlistRangeFloor.measure());
        folderFloor.add(folderRangeFloor.measure());
        // The full table again, so the playlist "!" inverts a selection over all its rows.
        window.state().playlist = full;
        window.RefreshCount();
        // Only the list being inverted gets every other row selected and the other is cleared, so
        // each sample times one list's inversion with nothing selected in the other.
        for (Inversion* inversion : {&playlistInversion, &folderInversion}) {
            playlistView->setListSelection(inversion->list == playlistView ? fragmented : none);
            folderView->setListSelection(inversion->list == folderView ? fragmentedFolder : none);
            tm2::bench::letEventsRun();
            // Wall and whole-process CPU time of the click and of the events it leaves behind,
            // paints included.
            inversion->samples.add(tm2::bench::timedWithCpu([&] {
                inversion->button->click();
                tm2::bench::letEventsRun();
            }));
            checksum += inversion->list->selection().firstSelected();
        }
    }

    std::printf("%d-row playlist, median of %d runs (checksum %ld)\n", rows, runs, checksum);
    // Each floor's median over all runs, the divisor for its commands' ratios below.
    for (const Floor floor : {SortKeys, TableRewrite})
        std::printf("  floor: %-30s %8.1f ms\n", floorNames[floor], median(floors[floor]));
    for (const Command& command : commands) {
        const double t = median(command.times);
        // A command of 80 ms over a 40 ms floor median prints 2.00x.
        const double f = median(floors[command.floor]);
        std::printf("  %-37s %8.1f ms   %7.2fx %s\n", command.name, t, t / f,
                    floorNames[command.floor]);
    }
    std::printf("\"!\" with every other row selected, median of %d runs (lowest-highest)\n", runs);
    // Prints the list's samples, then its median wall and CPU times each divided by the floor's
    // medians.
    const auto printInversion = [](const char* name, const tm2::bench::Samples& samples,
                                   const tm2::bench::Samples& floor) {
        samples.print(name);
        std::printf("  %-26s %.2fx wall, %.2fx CPU\n", "",
                    samples.medianWall() / floor.medianWall(),
                    samples.medianCpu() / floor.medianCpu());
    };
    playlistFloor.print("floor, 32,767 rows");
    printInversion("playlist \"!\"", playlistInversion.samples, playlistFloor);
    folderFloor.print("floor, 10,000 rows");
    printInversion("folder \"!\"", folderInversion.samples, folderFloor);
    return 0;
}
