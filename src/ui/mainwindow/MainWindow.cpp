/*
 * Builds and runs the main window: a fixed-size grey window of two framed panes placed in twips,
 * the file selector above and the playlist below, each with rows of flat buttons whose labels show
 * a button under the pointer. The constructor builds the widgets first, then the song lists, keys
 * and controllers that keep references to them, so that order must stay. Each command lives in a
 * controller, and the window forwards calls to them, loads and stores the settings, and builds its
 * dialogs on first use. While long work runs, a GatherHold keeps input back and messages wait
 * until the work ends.
 */
#include "ui/mainwindow/MainWindow.h"

#include "core/ProgramVersion.h"
#include "core/settings/ExtrasFile.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsKeys.h"
#include "core/settings/StartupShutdown.h"
#include "player/PlayerFolder.h"
#include "playlist/Numbering.h"
#include "playlist/Rebuild.h"
#include "playlist/RestoredPlaylist.h"
#include "playlist/Statistics.h"
#include "selector/Adding.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/DisplayOptionsDialog.h"
#include "ui/dialogs/SetupDialog.h"
#include "ui/look/FitCaption.h"
#include "ui/look/Look.h"
#include "ui/look/Twips.h"
#include "ui/mainwindow/CommandKeys.h"
#include "ui/mainwindow/FileController.h"
#include "ui/mainwindow/GatherHold.h"
#include "ui/mainwindow/PlayerController.h"
#include "ui/mainwindow/PlaylistController.h"
#include "ui/mainwindow/SelectorController.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/mainwindow/TagController.h"
#include "ui/mainwindow/WindowOrder.h"
#include "ui/widgets/AccessibleRoles.h"
#include "ui/widgets/CheckValue.h"
#include "ui/widgets/CutRowTips.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/FileSelectorPanel.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/HoverRules.h"
#include "ui/widgets/Keyboard.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/SongListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <chrono>
#include <future>
#include <utility>

namespace tm2 {

namespace {

// One flat button of a row: its command, the number in its label's object name, its caption, and
// its left edge and width in twips. The row supplies the top.
struct FlatButtonPlace {
    Control command;
    int label;
    const char* caption;
    int left;
    int width;
};

// Tops and left edges are in twips within the frame that holds the row.
constexpr int SelectorRowTop = 2280;
constexpr FlatButtonPlace SelectorButtonRow[] = {
    {Control::AddSelected, 2, ">>", 3600, 495},  {Control::InvertFolder, 3, "!", 4080, 375},
    {Control::Special, 5, "Special", 4440, 855}, {Control::EditFolderTag, 7, "Edit Tag", 5280, 975},
    {Control::Refresh, 8, "Refresh", 6240, 975}, {Control::Setup, 11, "Setup", 7200, 855},
    {Control::Help, 10, "?", 8040, 255},
};
constexpr int SortRowTop = 240;
constexpr FlatButtonPlace SortButtonRow[] = {
    {Control::TitleSort, 12, "Title", 720, 1095},  {Control::ArtistSort, 13, "Artist", 1800, 1095},
    {Control::AlbumSort, 14, "Album", 2880, 1095}, {Control::YearSort, 15, "Year", 3960, 1095},
    {Control::GenreSort, 16, "Genre", 5040, 975},  {Control::TimeSort, 17, "Time", 6000, 1095},
    {Control::Reverse, 29, "Reverse", 7080, 1215},
};
constexpr int PlaylistRowTop = 2760;
constexpr FlatButtonPlace PlaylistButtonRow[] = {
    {Control::RemoveSelected, 18, "<<", 120, 495},
    {Control::InvertPlaylist, 19, "!", 600, 375},
    {Control::Clear, 20, "Clear", 960, 615},
    {Control::Options, 21, "Options", 1680, 855},
    {Control::Save, 22, "Save", 2640, 615},
    {Control::Single, 23, "Single", 3360, 855},
    {Control::Play, 24, "Play", 4200, 735},
    {Control::Tumblemix, 25, "Tumblemix", 4920, 1095},
    {Control::EditPlaylistTag, 26, "Edit Tag", 6120, 855},
    {Control::Up, 27, "Up", 7080, 495},
    {Control::Down, 28, "Down", 7560, 735},
};
// All three rows share this height; at 96 dpi, 255 twips make 17 pixels.
constexpr int FlatButtonHeight = 255;

// Which buttons the pointer over a label shows and hides.
struct HoverRule {
    // The button whose label is hovered; that button is shown.
    Control shows;
    // The neighbours hidden at the same time; buttons not listed keep their state.
    std::initializer_list<Control> hides;
};
using enum Control;
// Only the selector row and the sort row use this table. The playlist row is handled in
// wireHoverRules, where hovering any of its labels hides every other button of that row.
const HoverRule SelectorAndSortRules[] = {
    {AddSelected, {InvertFolder, Special}},
    {InvertFolder, {AddSelected, Special}},
    {Special, {AddSelected, InvertFolder, EditFolderTag}},
    {EditFolderTag, {Special, Refresh, Setup, Help}},
    {Refresh, {EditFolderTag, Setup, Help}},
    {Setup, {EditFolderTag, Refresh, Help}},
    {Help, {EditFolderTag, Refresh, Setup}},
    {TitleSort, {ArtistSort, AlbumSort, YearSort, GenreSort, TimeSort}},
    {ArtistSort, {TitleSort, AlbumSort, YearSort, GenreSort, TimeSort}},
    {AlbumSort, {TitleSort, ArtistSort, YearSort, GenreSort, TimeSort}},
    {YearSort, {TitleSort, ArtistSort, AlbumSort, GenreSort, TimeSort}},
    {GenreSort, {TitleSort, ArtistSort, AlbumSort, YearSort, TimeSort}},
    {TimeSort, {TitleSort, ArtistSort, AlbumSort, YearSort, GenreSort, Reverse}},
    {Reverse, {AlbumSort, YearSort, GenreSort, TimeSort}},
};

// A boxed, one-line label in plain text, so text that looks like markup is shown as it is.
QLabel* makeStatusLine(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setTextFormat(Qt::PlainText);
    markAsStatusLine(label);
    return label;
}

} // namespace

// Order matters here: the frames and buttons must exist before the tab order and the hover rules
// refer to them, SongLists needs both views, and PlayerController needs the selector controller's
// play-now item.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(mainWindowTitle());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The size is 8415 by 6555 twips, which is 561 by 437 pixels at 96 dpi.
    setFixedSize(twipsSize(8415, 6555));
    giveGreyBackground(this);

    buildFileSelector();
    buildPlaylistFrame();
    buildFlatButtons();
    setKeyboardOrder();
    wireHoverRules();
    lists_ = std::make_unique<SongLists>(state_, playlistView_, folderView_);
    wireCommands();
    wireCommandKeys();
    // The window is handed to each controller both as its host and through its MainWindowView
    // face.
    MainWindowView& view = *this;
    selectorCommands_ =
        std::make_unique<SelectorController>(state_, *this, *lists_, buttons_, view);
    fileCommands_ = std::make_unique<FileController>(state_, *this, buttons_, view);
    playlistCommands_ = std::make_unique<PlaylistController>(state_, *this, *lists_, buttons_);
    tagCommands_ = std::make_unique<TagController>(state_, *this, *lists_, buttons_, view);
    playerCommands_ = std::make_unique<PlayerController>(state_, *this, *lists_, buttons_, view,
                                                         selectorCommands_->playNowItem());

    secondTimer_ = new QTimer(this);
    secondTimer_->setObjectName(QStringLiteral("Timer1"));
    secondTimer_->setInterval(1000);
    // Once a second, the window's position is recorded and the player controller ticks. The timer
    // starts only at the end of load.
    connect(secondTimer_, &QTimer::timeout, this, &MainWindow::recordWindowPosition);
    connect(secondTimer_, &QTimer::timeout, this, [this] { playerCommands_->tick(); });

    // The dialogs are built when first opened.
    setDisplayBoxesFromVariables();

    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    // The lists go before the child widgets do; what those widgets report
    // while they are taken down must not reach them.
    for (QObject* source :
         std::initializer_list<QObject*>{playlistView_, folderView_, folderTree_, driveList_})
        source->disconnect(this);
}

void MainWindow::buildFileSelector() {
    selectorFrame_ = makeGreyFrame(this, QStringLiteral("Frame1"), QStringLiteral("File Selector"),
                                   0, 0, 8415, 3015);

    // The window lists the tree's folder itself (Dir1_Change) and fills the
    // hidden file list and the drive box from that listing.
    auto* selector = new FileSelectorPanel({.driveName = QStringLiteral("Drive1"),
                                            .treeName = QStringLiteral("Dir1"),
                                            .fileListName = QStringLiteral("File1"),
                                            .drivePlace = QRect(120, 240, 3375, 315),
                                            .treePlace = QRect(120, 600, 3375, 2280),
                                            .fileListPlace = std::nullopt,
                                            .filter = FileFilter(),
                                            .followsTree = false,
                                            .driveBoxReturns = false},
                                           selectorFrame_);
    driveList_ = selector->driveList();
    folderTree_ = selector->folderTree();
    folderTree_->setLongWork(this);
    fileList_ = selector->fileList();
    connect(selector, &FileSelectorPanel::driveNotAvailable, this, [this] {
        showMessage(QStringLiteral("Drive not available."), QStringLiteral("Oops!"));
    });

    driveList_->setAccessibleName(QStringLiteral("Drive"));
    // On Linux a drop-down list is read by its current text; this says what it is.
    driveList_->setAccessibleDescription(QStringLiteral("Drive"));
    folderTree_->setAccessibleName(QStringLiteral("Folder"));

    folderView_ = new SongListView(selectorFrame_);
    folderView_->setObjectName(QStringLiteral("List2"));
    // A screen reader names the list by its frame's caption, "File Selector".
    folderView_->setAccessibleName(selectorFrame_->title());
    placeInTwips(folderView_, 3600, 240, 4695, 2010);
    showCutRowsInToolTips(folderView_);
    showCutRowsInToolTips(folderTree_);

    statusLine_ =
        makeStatusLine(selectorFrame_, QStringLiteral("Label9"), QStringLiteral("Ready..."));
    placeInTwips(statusLine_, 3600, 2640, 4695, 255);
}

void MainWindow::buildPlaylistFrame() {
    playlistFrame_ = makeGreyFrame(this, QStringLiteral("Frame2"), QStringLiteral("Song Playlist"),
                                   0, 3000, 8415, 3495);

    auto* sortBy = new QLabel(QStringLiteral("Sort by"), playlistFrame_);
    sortBy->setObjectName(QStringLiteral("Label1"));
    placeInTwips(sortBy, 120, 240, 495, 255);
    // Wider than its place in our font: it may take the gap before "Title".
    fitLabelCaption(sortBy, twipsToPixels(SortButtonRow[0].left) - sortBy->x());

    playlistView_ = new SongListView(playlistFrame_);
    playlistView_->setObjectName(QStringLiteral("List1"));
    playlistView_->setAccessibleName(playlistFrame_->title());
    placeInTwips(playlistView_, 120, 480, 8175, 2205);
    showCutRowsInToolTips(playlistView_);

    playlistStatusLine_ = makeStatusLine(playlistFrame_, QStringLiteral("Label4"),
                                         QStringLiteral("No songs in playlist"));
    playlistStatusLine_->setAlignment(Qt::AlignCenter);
    placeInTwips(playlistStatusLine_, 120, 3120, 8175, 255);
}

void MainWindow::buildFlatButtons() {
    // A generic lambda, so one body serves rows of different lengths. Each button is named after
    // its command, and its label's name is "Label" followed by the row's number, for example
    // Label24 for Play.
    auto addRow = [this](QWidget* frame, int top, const auto& row) {
        for (const FlatButtonPlace& place : row) {
            buttons_.add(place.command,
                         FlatButton::create(frame, QString::fromLatin1(place.caption),
                                            buttonName(place.command),
                                            QStringLiteral("Label%1").arg(place.label), place.left,
                                            top, place.width, FlatButtonHeight));
        }
    };
    addRow(selectorFrame_, SelectorRowTop, SelectorButtonRow);
    addRow(playlistFrame_, SortRowTop, SortButtonRow);
    addRow(playlistFrame_, PlaylistRowTop, PlaylistButtonRow);
}

// Reading order: the file selector, its buttons, then the playlist's sort
// buttons, the playlist and the buttons under it. The status lines take no
// focus.
void MainWindow::setKeyboardOrder() {
    // The buttons join in their table's order, which is each row's left-to-right order.
    std::vector<TabStop> stops{driveList_, folderTree_, folderView_};
    for (const FlatButtonPlace& place : SelectorButtonRow)
        stops.emplace_back(buttons_[place.command]);
    for (const FlatButtonPlace& place : SortButtonRow)
        stops.emplace_back(buttons_[place.command]);
    stops.emplace_back(playlistView_);
    for (const FlatButtonPlace& place : PlaylistButtonRow)
        stops.emplace_back(buttons_[place.command]);
    tm2::setTabOrder(stops);
}

void MainWindow::wireHoverRules() {
    hover_ = new HoverRules(this);
    for (const HoverRule& rule : SelectorAndSortRules) {
        // The rule is copied into the lambda, so the handler does not depend on the loop's
        // reference.
        hover_->onHover(buttons_[rule.shows].label, [this, rule] {
            buttons_[rule.shows].showButton();
            for (Control hidden : rule.hides)
                buttons_[hidden].hideButton();
        });
    }
    for (const FlatButtonPlace& place : PlaylistButtonRow) {
        // After this handler runs, the hovered label's button is the only button of the playlist
        // row that is shown.
        hover_->onHover(buttons_[place.command].label, [this, shown = place.command] {
            for (const FlatButtonPlace& other : PlaylistButtonRow) {
                if (other.command != shown)
                    buttons_[other.command].hideButton();
            }
            buttons_[shown].showButton();
        });
    }
    // The pointer over the window, a frame, a list or the playlist status line hides every flat
    // button again.
    for (QWidget* area :
         std::initializer_list<QWidget*>{this, selectorFrame_, playlistFrame_, folderTree_,
                                         folderView_, playlistView_, playlistStatusLine_})
        hover_->onHover(area, [this] { FlatButtons(); });
}

void MainWindow::wireCommands() {
    // Any user event the view reports first reads both lists' selections again, then refreshes
    // that list's statistics.
    connect(playlistView_, &SongListView::userEvent, this, [this](QEvent::Type, Qt::MouseButton) {
        lists_->readSelections();
        PlayStats();
    });
    connect(folderView_, &SongListView::userEvent, this, [this](QEvent::Type, Qt::MouseButton) {
        lists_->readSelections();
        BasicStats();
    });
    connect(folderTree_, &FolderTree::pathChanged, this, [this] { Dir1_Change(); });
    connect(folderTree_, &FolderTree::folderNotReadable, this, &MainWindow::sendSelectorToRoot);
    connect(buttons_.button(Control::Options), &QPushButton::clicked, this,
            &MainWindow::openOptions);
    connect(buttons_.button(Control::Setup), &QPushButton::clicked, this, &MainWindow::openSetup);
    connect(buttons_.button(Control::Help), &QPushButton::clicked, this, &MainWindow::openAbout);
}

// Each command's key clicks its button, so a key runs what a click runs; the
// button and its label say what the command does and name the key.
void MainWindow::wireCommandKeys() {
    // Each shortcut belongs to the window, so it fires wherever the focus is inside it. It calls
    // click(), which emits clicked and so reaches the same slots as the mouse. A disabled button
    // ignores the key as it ignores a click.
    for (const CommandKey& command : commandKeys()) {
        const FlatButton& flat = buttons_[command.command];
        const QString described = describeCommand(command);
        for (QWidget* widget : std::initializer_list<QWidget*>{flat.label, flat.button}) {
            widget->setToolTip(described);
            widget->setAccessibleDescription(described);
        }
        auto* shortcut = new QShortcut(QKeySequence(command.key), this);
        connect(shortcut, &QShortcut::activated, flat.button, &QPushButton::click);
    }
    // Closing goes through close(), so closeEvent stores the settings just as the close box does.
    auto* close = new QShortcut(QKeySequence(CloseWindowKey), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

// These pass the call straight on to the controller that owns the command.
void MainWindow::addStartFiles(const QStringList& paths) {
    selectorCommands_->addStartFiles(paths);
}

void MainWindow::bringToFront() {
    playerCommands_->restoreMainWindow();
}

void MainWindow::setTrash(Trash* trash) {
    selectorCommands_->setTrash(trash);
}

void MainWindow::setPlayerSeams(const PlayerSeams& seams) {
    playerCommands_->setSeams(seams);
}

void MainWindow::setDrives(const Drives& drives) {
    // The drives object is kept by pointer and must outlive the window. createSetupDialog
    // dereferences it, so setDrives must come before any Setup dialog is built.
    drives_ = &drives;
    driveList_->setDrives(drives);
    if (setupDialog_)
        setupDialog_->setDrives(drives);
}

// Starts the window after construction. The settings begin at their defaults; then the settings
// file, when found, overwrites them and restores the playlist. Without the file, the Setup dialog
// runs modally with empty boxes. The splash closes before any message, so the message is not
// hidden behind it, and in every case before this returns.
void MainWindow::load(const std::function<void()>& closeSplash) {
    playerCommands_->connectTrayForms(windowTitle());
    PlayStats();
    state_.gatheringRecursively = false;
    state_.playlistList.currentIndex = -1;
    state_.folderList.currentIndex = -1;

    move(0, 0);
    // Defaults come first, so any value missing from the file keeps its start value.
    state_.settings = Settings{};
    state_.settings.EXENAME = defaultPlayerLocation();
    setDisplayBoxesFromVariables();

    bool playlistRestored = true;
    settingsLocation_ = settingsLocation(configEnvironment());
    if (const QString passedOver = passedOverMessage(settingsLocation_); !passedOver.isEmpty()) {
        closeSplash();
        showMessage(passedOver, QStringLiteral("Uh..."));
    }
    // Before the playlist is restored and the last folder listed, which
    // read the songs as the extras say.
    state_.settings.ReadModernTags =
        readExtrasFile(extrasFilePath(settingsLocation_.filePath)).readModernTags;
    std::optional<QByteArray> contents = readSettingsFileContents(settingsLocation_.filePath);
    // No file means the Setup dialog is built empty and run modally before the window is shown.
    if (!contents) {
        closeSplash();
        showMessage(QStringLiteral("Tumblemix2.ini not found.  Commencing with Setup."),
                    QStringLiteral("Yikes!"));
        SetWindowTopmost(this, 0);
        createSetupDialog(SetupDialog::LoadFrom::NoValuesYet);
        setupDialog_->exec();
    } else {
        // Restores and rebuilds the playlist.
        playlistRestored = readSettingsFile(std::move(*contents));
        lists_->showPlaylist();
        show();
        activateWindow();
    }
    SetTop();
    PlayStats();
    state_.playerWindow = PlayerWindowState::Minimised;
    show();
    closeSplash();
    // Said once the window is up and the splash is gone.
    if (!playlistRestored)
        reportFullPlaylist(*this);
    // The position at load, in twips. saveForSessionEnd writes this instead of asking the window
    // system.
    loadedTop_ = pixelsToTwips(frameGeometry().top());
    loadedLeft_ = pixelsToTwips(frameGeometry().left());
    secondTimer_->start();
}

bool MainWindow::readSettingsFile(QByteArray contents) {
    const SettingsFileRead read = parseSettingsFile(contents);
    contents.clear(); // the bytes are not wanted while the playlist is built
    const SettingsFileSteps steps = applySettingsFile(read, state_.settings);
    // `EXENAME` takes what the Setup dialog's location box would hold.
    if (steps.playerLocation)
        state_.settings.EXENAME = SetupDialog::locationBoxText(*steps.playerLocation);
    // A Setup dialog already loaded shows the values read. Every box, read
    // or not: a damaged line leaves its variable at the start value, and
    // the box must show that, since shut-down writes the boxes.
    if (setupDialog_) {
        setupDialog_->setPlayerLocation(state_.settings.EXENAME);
        setupDialog_->setBoxesFromVariables();
    }
    // Only the coordinates the file holds move the window; a missing one keeps its current value.
    QPoint position = pos();
    if (steps.windowTop)
        position.setY(twipsToPixels(*steps.windowTop));
    if (steps.windowLeft)
        position.setX(twipsToPixels(*steps.windowLeft));
    move(position);
    setDisplayBoxesFromVariables();
    // A last folder that is gone leaves the selector where it is.
    if (steps.lastFolder)
        listLastFolder(*steps.lastFolder);
    // Each saved song is read once, by the check that restores it; its row
    // is built from that read.
    return restoreAndRebuild(state_, *this, displaySwitches(), read.playlistPaths);
}

// unload guards itself, so a repeated close stores nothing twice, though unloaded() is emitted
// each time.
void MainWindow::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
    Q_EMIT unloaded();
}

void MainWindow::unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    secondTimer_->stop();
    // While minimised, the last position recorded as good is kept.
    if (!isMinimized()) {
        state_.settings.GoodTop = pixelsToTwips(frameGeometry().top());
        state_.settings.GoodLeft = pixelsToTwips(frameGeometry().left());
    }

    ShutdownWindows windows;
    // Without a loaded Setup dialog, the boxes one loaded now would have.
    windows.setupBoxes = setupBoxesFromVariables(state_.settings);
    if (setupDialog_) {
        // Boxes of an open Setup dialog were not confirmed: shut-down
        // stores what its "Cancel" would leave, the variables.
        if (setupDialog_->isVisible())
            setupDialog_->setBoxesFromVariables();
        // Each option box's value is read from the dialog in the order of OptionKeys and replaces
        // the value taken from the variables.
        for (size_t i = 0; i < OptionKeys.size(); ++i)
            windows.setupBoxes[i] = checkValue(setupDialog_->check(OptionKeys[i].box));
    }
    windows.windowTop = pixelsToTwips(frameGeometry().top());
    windows.windowLeft = pixelsToTwips(frameGeometry().left());
    windows.selectorFolder = folderTree_->path();
    if (const QString file = settingsFileForWriting(); !file.isEmpty()) {
        storeSettingsFile(file, settingsFileValues(state_, windows), *this);
        storeExtrasFile(extrasFilePath(file), {state_.settings.ReadModernTags});
    }

    // The player is shut down only after the settings and extras have been written.
    playerCommands_->shutDown();
}

// Stores the settings for a session that ends without unload. It uses the position recorded at
// load and the tree's plain path, and writes through writeSettingsFile, which is not given the
// window as host. After unload it does nothing.
void MainWindow::saveForSessionEnd() {
    if (unloaded_)
        return;
    ShutdownWindows windows;
    windows.setupBoxes = setupBoxesFromVariables(state_.settings);
    windows.windowTop = loadedTop_;
    windows.windowLeft = loadedLeft_;
    // The tree's remembered path, a plain value: no window-system call.
    windows.selectorFolder = folderTree_->path();
    if (const QString file = settingsFileForWriting(); !file.isEmpty()) {
        writeSettingsFile(file, settingsFileValues(state_, windows));
        storeExtrasFile(extrasFilePath(file), {state_.settings.ReadModernTags});
    }
}

QString MainWindow::settingsFileForWriting() {
    // A window closed before it loaded has not looked for the file yet.
    if (settingsLocation_.filePath.isEmpty())
        settingsLocation_ = settingsLocation(configEnvironment());
    // Nowhere to keep them (start-up, when it ran, said so).
    if (settingsLocation_.filePath.isEmpty())
        return {};
    // A failure to make the folder shows as the write's failure.
    makeSettingsFolder(settingsLocation_);
    return settingsLocation_.filePath;
}

void MainWindow::recordWindowPosition() {
    // Only a visible window that is not minimised has its place kept as the good one.
    if (isMinimized() || !isVisible())
        return;
    // The frame geometry includes the title bar, so the outer corner is stored. At 96 dpi a top of
    // 20 pixels is stored as 300 twips.
    state_.settings.GoodTop = pixelsToTwips(frameGeometry().top());
    state_.settings.GoodLeft = pixelsToTwips(frameGeometry().left());
}

void MainWindow::changeEvent(QEvent* event) {
    // The base class handles the change first; only window state changes go further.
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised by its minimise box or by Escape. Hidden once the state
    // change is through: showMinimized() shows the window after it. Brought
    // back by the desktop (its taskbar entry) while minimised in view, it
    // no longer stands behind its tray icon.
    if (isMinimized())
        QMetaObject::invokeMethod(
            this, [this] { playerCommands_->mainWindowMinimised(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            this, [this] { playerCommands_->mainWindowUnminimised(); }, Qt::QueuedConnection);
}

// The filter is installed on the application in the constructor, so it sees the keys of every
// window. Only Escape inside this window minimises it, and the event still goes on to its target.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            showMinimized();
    }
    return QWidget::eventFilter(watched, event);
}

// These wrap the playlist module's functions; the two refreshes then redraw the playlist from the
// state.
void MainWindow::RefreshList2() {
    tm2::RefreshList2(state_, *this, displaySwitches());
    lists_->showPlaylist();
}

void MainWindow::RefreshCount() {
    tm2::RefreshCount(state_.playlist);
    lists_->showPlaylist();
}

void MainWindow::PlayStats() {
    tm2::PlayStats(state_, *this);
}

void MainWindow::BasicStats() {
    tm2::BasicStats(state_, *this);
}

void MainWindow::ShowPlayerIcon() {
    playerCommands_->ShowPlayerIcon();
}

void MainWindow::TrayIconCallback(int message) {
    playerCommands_->TrayIconCallback(message);
}

void MainWindow::TrayIcon2Callback(int message) {
    playerCommands_->TrayIcon2Callback(message);
}

void MainWindow::FlatButtons() {
    buttons_.hideAll();
}

void MainWindow::SetTop() {
    SetWindowTopmost(this, isOn(state_.settings.AlwaysOnTop) ? -1 : 0);
}

// Until the Options dialog exists, the switches come from the window's own copy of its boxes, so
// reading them never builds the dialog.
DisplaySwitches MainWindow::displaySwitches() const {
    if (displayOptionsDialog_)
        return displayOptionsDialog_->switches();
    return displaySwitchesOf(displayBoxes_);
}

// The dialog is built on first use and seeded from the boxes kept so far. From then on it is the
// only holder of the switches.
DisplayOptionsDialog& MainWindow::displayOptionsDialog() {
    if (!displayOptionsDialog_) {
        displayOptionsDialog_ = new DisplayOptionsDialog(
            state_.settings, [this] { RefreshList2(); }, [this] { SetTop(); }, this);
        displayOptionsDialog_->setBoxes(displayBoxes_);
    }
    return *displayOptionsDialog_;
}

void MainWindow::setDisplayBoxesFromVariables() {
    if (displayOptionsDialog_)
        displayOptionsDialog_->setBoxesFromVariables();
    else
        tm2::setDisplayBoxesFromVariables(displayBoxes_, state_.settings);
}

SetupDialog& MainWindow::setupDialog() {
    if (!setupDialog_)
        createSetupDialog(SetupDialog::LoadFrom::Variables);
    return *setupDialog_;
}

// Needs drives_ to be set. When the dialog finishes, setupDialogUnloaded removes it, and the next
// call builds a new one.
void MainWindow::createSetupDialog(SetupDialog::LoadFrom from) {
    setupDialog_ = new SetupDialog(state_.settings, *this, from, this);
    setupDialog_->setDrives(*drives_);
    connect(setupDialog_, &QDialog::finished, this, &MainWindow::setupDialogUnloaded);
}

// This runs while the dialog is still emitting finished, so the dialog is deleted only once
// control returns to the event loop. The window is then enabled, shown and set topmost again.
void MainWindow::setupDialogUnloaded() {
    setupDialog_->deleteLater();
    setupDialog_ = nullptr;
    setEnabled(true);
    show();
    SetTop();
}

void MainWindow::openOptions() {
    SetWindowTopmost(this, 0);
    DisplayOptionsDialog& options = displayOptionsDialog();
    options.exec();
    // Whatever the outcome of exec, the boxes are reset from the variables, so an unconfirmed
    // change does not stay in them.
    options.setBoxesFromVariables();
}

void MainWindow::openSetup() {
    SetWindowTopmost(this, 0);
    SetupDialog& setup = setupDialog();
    // The location box is set from EXENAME before every opening.
    setup.setPlayerLocation(state_.settings.EXENAME);
    setup.exec();
}

void MainWindow::openAbout() {
    SetWindowTopmost(this, 0);
    AboutBox about([this] { SetTop(); }, this);
    about.exec();
}

void MainWindow::setStatus(const QString& text) {
    statusLine_->setText(text);
    // repaint paints at once instead of waiting for the event loop, which a busy caller may not
    // reach for a while.
    statusLine_->repaint();
    // Restarting the clock makes showProgress wait 50 ms after any status text, including one set
    // directly.
    progressPaint_.restart();
}

void MainWindow::showProgress(const QString& text) {
    if (progressDue())
        setStatus(text);
}

// True before any status has been shown, and 50 ms or more after the last one. With progress texts
// every 10 ms, about one in five is shown.
bool MainWindow::progressDue() {
    // Painting every progress text would cost more than the work it reports.
    return !progressPaint_.isValid() || progressPaint_.elapsed() >= 50;
}

// Runs the work with input held and returns whether a close was asked for meanwhile. A nested call
// runs its work directly and returns false, because the outer call reports the close and shows the
// held messages.
bool MainWindow::holdingInput(const std::function<void()>& work) {
    // Under an outer hold, that one keeps the input, the close and the
    // messages.
    if (listingHold_) {
        work();
        return false;
    }
    bool closeRequested = false;
    {
        // In queued mode, clicks and keys wait in the window system's queue and act after the work
        // ends.
        GatherHold hold(this, HeldInput::Queued);
        // listingHold_ points to this stack object only while the work runs and is cleared before
        // the hold is destroyed.
        listingHold_ = &hold;
        listingEventsRun_.start();
        work();
        listingHold_ = nullptr;
        closeRequested = hold.closeRequested();
    }
    // The deferred messages are shown in the order they came. The list is emptied first, and
    // listingHold_ is already cleared, so a message shown now is not queued again.
    for (const auto& [text, title] : std::exchange(messagesAfterListing_, {}))
        showMessage(text, title);
    return closeRequested;
}

void MainWindow::run(const std::function<void()>& work) {
    const bool closeRequested = holdingInput([this, &work] {
        // The work runs on another thread while this thread polls every 5 ms and lets window
        // events run. The work must therefore not touch widgets itself.
        std::future<void> done = std::async(std::launch::async, work);
        while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            letEventsRun();
        // get() rethrows, on the window's thread, any exception the work threw.
        done.get();
    });
    // The close asked for meanwhile comes once the caller has finished.
    if (closeRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

bool MainWindow::letEventsRun() {
    // Outside a hold there are no held events to run, so the work goes on.
    if (!listingHold_)
        return true;
    // Often enough that the window answers within a glance, seldom enough
    // that the listing's own work dominates.
    if (listingEventsRun_.isValid() && listingEventsRun_.elapsed() < 20)
        return !listingHold_->closeRequested();
    // Events run at most once every 20 ms. Between runs, the answer comes from the close request
    // already recorded.
    const bool goOn = listingHold_->letEventsRun();
    listingEventsRun_.restart();
    return goOn;
}

void MainWindow::setPlaylistStatus(const QString& text) {
    playlistStatusLine_->setText(text);
}

void MainWindow::showMessage(const QString& text, const QString& title) {
    // A message box would take the user's input while the listing holds it
    // back; it waits for the listing's end.
    if (listingHold_) {
        // The message is shown by holdingInput once the listing ends.
        messagesAfterListing_.append({text, title});
        return;
    }
    // When a message sink is set, it takes messages in place of a message box.
    if (messageSink_)
        messageSink_(text, title);
    else
        showExclamation(messageParent(), text, title);
}

bool MainWindow::askYesNo(const QString& text, const QString& title) {
    return tm2::askYesNo(messageParent(), text, title);
}

QWidget* MainWindow::messageParent() {
    // Over the dialog that is up, so that the box is not stacked behind it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return this;
}

} // namespace tm2
