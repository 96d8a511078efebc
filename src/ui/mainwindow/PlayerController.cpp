/*
 * Connects the main window's player buttons, the "Play Now" action and the two tray icons' pop-up
 * menus to the player commands, running each command through the song lists. Every command works
 * on one PlayerControl. setSeams rebuilds that control over the given desktop services, and the
 * No* members fill in for any service left null. Because the control can be replaced, the tray
 * callbacks are set again on each new control once connectTrayForms has run. Minimising hides the
 * window behind the main tray icon when a tray exists, and restoring or closing takes the icon
 * down again.
 */
#include "ui/mainwindow/PlayerController.h"

#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/MainWindowView.h"
#include "ui/mainwindow/SongLists.h"
#include "ui/mainwindow/WindowOrder.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTime>
#include <QWidget>

namespace tm2 {

PlayerController::PlayerController(AppState& state, Host& host, SongLists& lists,
                                   const MainWindowButtons& buttons, MainWindowView& window,
                                   QAction* playNow)
    : state_(state), host_(host), lists_(lists), window_(window), playNow_(playNow) {
    // Builds the control first, because the menus and connections below use it. No tray callbacks
    // are set yet, since trayFormsConnected_ is still false.
    setSeams({});
    buildTrayMenus(buttons);
    connect(buttons.button(Control::Single), &QPushButton::clicked, this,
            &PlayerController::single);
    connect(buttons.button(Control::Play), &QPushButton::clicked, this, &PlayerController::play);
    connect(buttons.button(Control::Tumblemix), &QPushButton::clicked, this,
            &PlayerController::shuffleAndPlay);
    connect(playNow_, &QAction::triggered, this, &PlayerController::playNow);
}

PlayerController::~PlayerController() = default;

void PlayerController::setSeams(const PlayerSeams& seams) {
    // Destroys the old control before the new one is built, so two controls never exist at once.
    control_.reset();
    control_ = std::make_unique<PlayerControl>(
        seams.windows ? *seams.windows : noWindows_, seams.launcher ? *seams.launcher : noLauncher_,
        seams.mainIcon ? *seams.mainIcon : noMainIcon_,
        seams.playerIcon ? *seams.playerIcon : noPlayerIcon_);
    // A control built after start-up gets the caption and tray callbacks again; without this its
    // icons would report to no one.
    if (trayFormsConnected_)
        connectTrayForms(caption_);
}

void PlayerController::buildTrayMenus(const MainWindowButtons& buttons) {
    // Both menus are children of the window, so Qt deletes them with it.
    traymenu = makePopUpMenu(window_.widget(), "traymenu", "you can't see me");
    QAction* playItem = addMenuItem(traymenu, "play", "&Play");
    QAction* tumblemixItem = addMenuItem(traymenu, "Tumblemix", "&Tumblemix");
    QAction* aboutItem = addMenuItem(traymenu, "About", "&About");
    QAction* restoreItem = addMenuItem(traymenu, "restore", "&Restore");
    QAction* closeItem = addMenuItem(traymenu, "close", "&Close");
    // A menu closes before its command runs.
    const auto closingMenu = [this](QMenu* menu, void (PlayerController::*command)()) {
        return [this, menu, command] {
            menu->hide();
            (this->*command)();
        };
    };
    connect(playItem, &QAction::triggered, this, closingMenu(traymenu, &PlayerController::play));
    connect(tumblemixItem, &QAction::triggered, this,
            closingMenu(traymenu, &PlayerController::shuffleAndPlay));
    QPushButton* help = buttons.button(Control::Help);
    // "&About" presses the Help button, so it does whatever that button is connected to.
    connect(aboutItem, &QAction::triggered, this, [this, help] {
        traymenu->hide();
        help->click();
    });
    connect(restoreItem, &QAction::triggered, this,
            closingMenu(traymenu, &PlayerController::restoreMainWindow));
    connect(closeItem, &QAction::triggered, this,
            closingMenu(traymenu, &PlayerController::closeProgram));

    playmenu = makePopUpMenu(window_.widget(), "playmenu", "PlayMenu");
    QAction* restorePlayer = addMenuItem(playmenu, "RestorePlayer", "Restore");
    QAction* closePlayer = addMenuItem(playmenu, "ClosePlayer", "Close");
    connect(restorePlayer, &QAction::triggered, this, [this] {
        playmenu->hide();
        RestorePlayer(state_, *control_);
    });
    connect(closePlayer, &QAction::triggered, this, [this] {
        playmenu->hide();
        ClosePlayer(*control_);
    });
}

void PlayerController::connectTrayForms(const QString& caption) {
    caption_ = caption;
    trayFormsConnected_ = true;
    control_->frmTrayIcon.setCaption(caption);
    // The callbacks capture this and are stored in the control, which this object owns, so they
    // cannot outlive it.
    control_->frmTrayIcon.SetCallback([this](int message) { TrayIconCallback(message); });
    control_->Winplay3Icon.SetCallback([this](int message) { TrayIcon2Callback(message); });
}

void PlayerController::tick() {
    followPlayerWindow(state_, *control_);
}

void PlayerController::mainWindowMinimised() {
    QWidget* window = window_.widget();
    // A window hidden with no icon to bring it back would be lost.
    if (!window->isMinimized() || !window->isVisible() || !control_->frmTrayIcon.trayAvailable())
        return;
    // With its icon up the window is shown minimised on purpose: a dialog
    // opened from the tray menu shows it as it was.
    if (control_->frmTrayIcon.iconInTray)
        return;
    // Reached only when the window is minimised and visible, a tray is available, and the icon is
    // not yet up.
    hideMinimised(window);
    control_->frmTrayIcon.setIconInTray(true);
}

void PlayerController::mainWindowUnminimised() {
    const QWidget* window = window_.widget();
    if (window->isMinimized() || !window->isVisible())
        return;
    control_->frmTrayIcon.setIconInTray(false);
}

void PlayerController::restoreMainWindow() {
    QWidget* window = window_.widget();
    showNormalAgain(window);
    window->raise();
    window->activateWindow();
    control_->frmTrayIcon.setIconInTray(false);
}

void PlayerController::shutDown() {
    shutDownPlayerControl(*control_);
}

void PlayerController::ShowPlayerIcon() {
    tm2::ShowPlayerIcon(state_, *control_);
}

void PlayerController::TrayIconCallback(int message) {
    // A left press restores the main window. A right press opens the tray menu at the cursor and
    // blocks in QMenu::exec until the menu closes. Any other message is ignored.
    if (message == TrayMessage::LeftButtonDown)
        restoreMainWindow();
    else if (message == TrayMessage::RightButtonDown)
        traymenu->exec(QCursor::pos());
}

void PlayerController::TrayIcon2Callback(int message) {
    if (message == TrayMessage::LeftButtonDown)
        RestorePlayer(state_, *control_);
    else if (message == TrayMessage::RightButtonDown)
        playmenu->exec(QCursor::pos());
}

void PlayerController::play() {
    lists_.run([this] { Play(state_, host_, *this, *control_); });
}

void PlayerController::shuffleAndPlay() {
    // Seeded at the press, before anything else.
    const UniformRandom random = timeOfDayRandom(QTime::currentTime());
    // random is captured by reference, so this holds only as long as run calls the lambda before
    // it returns.
    lists_.run([this, &random] { ShuffleAndPlay(state_, host_, *this, *control_, random); });
}

void PlayerController::single() {
    lists_.run([this] { Single(state_, host_, *control_); });
}

void PlayerController::playNow() {
    // When the action sits in a menu, that menu is closed first. The selections are read before
    // PlayNow so it sees the rows as the user left them.
    if (auto* menu = qobject_cast<QMenu*>(playNow_->parent()))
        menu->hide();
    lists_.readSelections();
    PlayNow(state_, host_, *control_);
}

void PlayerController::closeProgram() {
    // The icon is taken down before the close, so the tray keeps no icon for a window that is
    // closing.
    control_->frmTrayIcon.setIconInTray(false);
    window_.widget()->close();
}

void PlayerController::minimizeMainWindow() {
    // Hidden behind its icon it is minimised already; showMinimized() would
    // bring it back into the taskbar.
    if (!window_.widget()->isVisible())
        return;
    window_.widget()->showMinimized();
    // With a tray available, this hides the window behind its icon, just as a minimise by the user
    // does.
    mainWindowMinimised();
}

bool PlayerController::mainWindowMinimized() const {
    // Behind its tray icon the window is hidden and no longer minimised.
    const QWidget* window = window_.widget();
    // A hidden window counts as minimised, so one behind its icon still reads as minimised to the
    // player commands.
    return window->isMinimized() || !window->isVisible();
}

void PlayerController::showPlaylist() {
    lists_.showPlaylist();
}

} // namespace tm2
