// The main window's playlist commands on a full playlist of 32,767 rows:
// every sort, "Reverse", "<<" of every other row, "!" on every other row of
// each list and ">>" of a 10,000-song folder into a playlist of 22,000 rows,
// each against a floor timed in the same run: for the sorts, building the
// collation keys of the title column and sorting them; for "Reverse", "<<"
// and ">>", copying the 32,767 rows and filling a plain list view with
// their lines; for "!", selecting the same ranges at once in a plain list
// view.
//
//   build/bench/bench_commands [runs]

#include "PlaylistCorpus.h"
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

QPushButton* mainButton(QWidget* window, Control control) {
    for (QPushButton* button : window->findChildren<QPushButton*>(tm2::buttonName(control))) {
        if (button->window() == window)
            return button;
    }
    std::fprintf(stderr, "no button %s\n", qPrintable(tm2::buttonName(control)));
    std::exit(1);
}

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

enum Floor { SortKeys, TableRewrite, RangeSelect };
constexpr const char* floorNames[] = {"collation keys + std::sort", "rows copied, list filled",
                                      "ranges selected at once"};

struct Command {
    const char* name;
    Floor floor;
    Control button;
    const tm2::PlaylistTable* playlist;     // the playlist the command starts from
    const tm2::ListSelection* playlistRows; // selected before the click; none: left alone
    const tm2::ListSelection* folderRows;
    std::vector<double> times{};
};

} // namespace

using tm2::bench::median;
using tm2::bench::timed;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    constexpr int rows = tm2::MaxTableRows;
    constexpr int folderSongs = 10000;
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
    window.findChild<tm2::FolderTree*>(QStringLiteral("Dir1"))->setPath(folder);
    QCoreApplication::processEvents();
    auto* playlistView = window.findChild<tm2::SongListView*>(QStringLiteral("List1"));
    auto* folderView = window.findChild<tm2::SongListView*>(QStringLiteral("List2"));
    if (folderView->rowCount() != folderSongs)
        return 1;

    QStringListModel plainModel;
    QListView plainView;
    plainView.setModel(&plainModel);
    plainView.show();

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
        {"playlist \"!\"", RangeSelect, Control::InvertPlaylist, &full, &fragmented, nullptr, {}},
        {"folder \"!\"", RangeSelect, Control::InvertFolder, &full, nullptr, &fragmentedFolder, {}},
        {"\">>\" 10,000 songs",
         TableRewrite,
         Control::AddSelected,
         &withRoom,
         &none,
         &wholeFolder,
         {}},
    };

    const QCollator collator = tm2::playlistCollator();
    std::vector<double> floors[3];
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        floors[SortKeys].push_back(timed([&] {
            const int width = tm2::positionWidth(rows);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(static_cast<size_t>(rows));
            for (int row = 0; row < rows; ++row)
                keys.push_back(collator.sortKey(tm2::sortKeyText(full.at(row).title, row, width)));
            std::sort(keys.begin(), keys.end());
            checksum += keys.front().compare(keys.back());
        }));
        plainModel.setStringList({});
        QCoreApplication::processEvents();
        floors[TableRewrite].push_back(timed([&] {
            const tm2::PlaylistTable copy = full;
            QStringList shown;
            shown.reserve(copy.count());
            for (const tm2::PlaylistRow& row : copy.rows())
                shown.append(row.line);
            plainModel.setStringList(shown);
            plainView.viewport()->repaint();
        }));
        plainView.selectionModel()->clear();
        QItemSelection fragmentedRanges;
        for (int row = 0; row < rows; row += 2)
            fragmentedRanges.append(QItemSelectionRange(plainModel.index(row, 0)));
        floors[RangeSelect].push_back(timed([&] {
            plainView.selectionModel()->select(fragmentedRanges, QItemSelectionModel::Select);
        }));
        for (Command& command : commands) {
            window.state().playlist = *command.playlist;
            window.RefreshCount();
            if (command.playlistRows)
                playlistView->setListSelection(*command.playlistRows);
            folderView->setListSelection(command.folderRows ? *command.folderRows : none);
            QCoreApplication::processEvents();
            QPushButton* button = mainButton(&window, command.button);
            command.times.push_back(timed([&] {
                button->click();
                playlistView->viewport()->repaint();
            }));
            checksum += window.state().playlist.count();
        }
    }

    std::printf("%d-row playlist, median of %d runs (checksum %ld)\n", rows, runs, checksum);
    for (const Floor floor : {SortKeys, TableRewrite, RangeSelect})
        std::printf("  floor: %-30s %8.1f ms\n", floorNames[floor], median(floors[floor]));
    for (const Command& command : commands) {
        const double t = median(command.times);
        const double f = median(floors[command.floor]);
        std::printf("  %-37s %8.1f ms   %7.2fx %s\n", command.name, t, t / f,
                    floorNames[command.floor]);
    }
    return 0;
}
