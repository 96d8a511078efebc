// The main window's playlist commands on a full playlist of 32,767 rows:
// every sort, "Reverse", "<<" of every other row, "!" on every other row of
// each list and ">>" of a 10,000-song folder into a playlist of 22,000 rows,
// each against filling a plain list view with the 32,767 lines, all in one
// run. A command that changes the playlist fills its list anew, so that
// fill is the floor of every command here.
//
//   build/bench/bench_commands [runs]

#include "PlaylistCorpus.h"
#include "SongCorpus.h"
#include "Timing.h"
#include "ui/forms/Form1.h"
#include "ui/forms/Form1Controls.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>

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

struct Command {
    const char* name;
    Control button;
    const tm2::PlaylistTable* playlist;     // the playlist the command starts from
    const tm2::ListSelection* playlistRows; // selected before the click; none: left alone
    const tm2::ListSelection* folderRows;
    std::vector<double> times;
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
    QStringList lines;
    for (const tm2::PlaylistRow& row : full.rows())
        lines.append(row.line);

    tm2::Form1 window;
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
        {"\"Title\" sort", Control::TitleSort, &full, nullptr, nullptr, {}},
        {"\"Artist\" sort", Control::ArtistSort, &full, nullptr, nullptr, {}},
        {"\"Album\" sort", Control::AlbumSort, &full, nullptr, nullptr, {}},
        {"\"Year\" sort", Control::YearSort, &full, nullptr, nullptr, {}},
        {"\"Genre\" sort", Control::GenreSort, &full, nullptr, nullptr, {}},
        {"\"Time\" sort", Control::TimeSort, &full, nullptr, nullptr, {}},
        {"\"Reverse\"", Control::Reverse, &full, nullptr, nullptr, {}},
        {"\"<<\" every other row", Control::RemoveSelected, &full, &fragmented, nullptr, {}},
        {"playlist \"!\"", Control::InvertPlaylist, &full, &fragmented, nullptr, {}},
        {"folder \"!\"", Control::InvertFolder, &full, nullptr, &fragmentedFolder, {}},
        {"\">>\" 10,000 songs", Control::AddSelected, &withRoom, &none, &wholeFolder, {}},
    };

    std::vector<double> plainFill;
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        plainModel.setStringList({});
        QCoreApplication::processEvents();
        plainFill.push_back(timed([&] {
            plainModel.setStringList(lines);
            plainView.viewport()->repaint();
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

    const double p = median(plainFill);
    std::printf("%d-row playlist, median of %d runs (checksum %ld)\n", rows, runs, checksum);
    std::printf("  plain list filled with %d lines %8.1f ms\n", rows, p);
    for (const Command& command : commands) {
        const double t = median(command.times);
        std::printf("  %-30s %8.1f ms   %6.2fx plain fill\n", command.name, t, t / p);
    }
    return 0;
}
