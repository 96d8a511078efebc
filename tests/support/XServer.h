#pragma once

// An X server of the test's own (Xvfb, with openbox as the window manager
// where the test needs one), and a test's view of an X server on a
// connection of its own: window properties, the window manager's view of a
// window (WM_STATE, its client list, which is the taskbar) and what a user
// or a program asks of the window manager.
// Include it after every Qt header: Xlib defines macros (Bool, Status, None)
// that Qt's headers must not see.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtGlobal>

#include <initializer_list>
#include <optional>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tm2::test {

// An error handler for tests that look at windows which may be gone.
inline int quietXErrors(Display*, XErrorEvent*) {
    return 0;
}

// Xvfb on a free display with openbox on it when asked for, started as
// tests/support/run-with-x11.sh starts the server the window tests run on
// (the same screen, openbox without a session manager and started again
// when it gives up at once). It runs at 96 dots per inch, never resets
// when its last client leaves (a test's look-ups come and go), and goes
// with this object.
class XServer {
public:
    enum class WindowManager { Absent, Openbox };

    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        for (QProcess* process : {&windowManager_, &server_}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    // Empty when the server takes clients (and the window manager has
    // announced itself), else what failed.
    QString start(WindowManager windowManager) {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"),
                       QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-noreset")});
        if (!server_.waitForStarted(10000))
            return QStringLiteral("Xvfb does not start");
        QElapsedTimer clock;
        clock.start();
        while (!server_.canReadLine()) {
            if (clock.elapsed() > 20000 || server_.state() != QProcess::Running)
                return QStringLiteral("Xvfb names no display");
            server_.waitForReadyRead(200);
        }
        name_ = ':' + server_.readLine().trimmed();
        // Taking clients may lag behind naming the display.
        while (!takesClients()) {
            if (clock.elapsed() > 20000 || server_.state() != QProcess::Running)
                return QStringLiteral("Xvfb takes no clients");
            QThread::msleep(50);
        }
        if (windowManager == WindowManager::Absent)
            return {};
        // Started again when it gave up at once.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (startOpenbox())
                return {};
            windowManager_.kill();
            windowManager_.waitForFinished(5000);
        }
        return QStringLiteral("openbox does not manage the display");
    }

    // The display's name, ":<number>".
    QByteArray name() const { return name_; }

    // The environment for a program shown on this server.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name_));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // As a crashed server goes: at once, without a word to its clients.
    void kill() {
        server_.kill();
        server_.waitForFinished(5000);
    }

private:
    bool takesClients() const {
        Display* display = XOpenDisplay(name_.constData());
        if (display == nullptr)
            return false;
        XCloseDisplay(display);
        return true;
    }

    // True once openbox has announced itself on the root window.
    bool startOpenbox() {
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("SESSION_MANAGER"));
        windowManager_.setProcessEnvironment(env);
        windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!windowManager_.waitForStarted(10000))
            return false;
        Display* display = XOpenDisplay(name_.constData());
        if (display == nullptr)
            return false;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        bool announced = false;
        QElapsedTimer clock;
        clock.start();
        while (!announced && clock.elapsed() < 10000 &&
               windowManager_.state() == QProcess::Running) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            announced = XGetWindowProperty(display, XDefaultRootWindow(display), check, 0, 1, False,
                                           AnyPropertyType, &type, &format, &count, &after,
                                           &data) == Success &&
                        type != None;
            if (data != nullptr)
                XFree(data);
            if (!announced)
                QThread::msleep(50);
        }
        XCloseDisplay(display);
        return announced;
    }

    QProcess server_;
    QProcess windowManager_;
    QByteArray name_;
};

class XView {
public:
    // On `display` (by default the one DISPLAY names). Watches the root's
    // children from here on, so that it can tell a window that has been
    // managed from one its program has not yet shown.
    explicit XView(const QByteArray& display = {})
        : display_(XOpenDisplay(display.isEmpty() ? nullptr : display.constData())) {
        if (display_ == nullptr)
            return;
        XSelectInput(display_, root(), SubstructureNotifyMask);
        // In force from now on, not once a later request flushes it.
        XSync(display_, False);
    }
    ~XView() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    Window root() const { return XDefaultRootWindow(display_); }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // An 8-bit property as bytes.
    QByteArray bytes(Window window, const char* name) const {
        QByteArray value;
        readProperty(window, name, [&](int format, unsigned long count, unsigned char* data) {
            if (format == 8)
                value = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
        });
        return value;
    }
    // A 32-bit property's items, which Xlib hands over as longs.
    QList<unsigned long> items(Window window, const char* name) const {
        QList<unsigned long> list;
        readProperty(window, name, [&](int format, unsigned long count, unsigned char* data) {
            if (format != 32)
                return;
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                list.append(values[i]);
        });
        return list;
    }

    // The raw bytes of a property of any type (32-bit items as longs, as
    // Xlib hands them over); none when it is unset.
    std::optional<QByteArray> property(Window window, const char* name) const {
        std::optional<QByteArray> value;
        readProperty(window, name, [&](int format, unsigned long count, unsigned char* data) {
            if (format == 0)
                return;
            const qsizetype itemSize = format == 32 ? qsizetype(sizeof(long)) : format / 8;
            value = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count) * itemSize);
        });
        return value;
    }

    // The title as a window look-up reads it: _NET_WM_NAME, else WM_NAME.
    QByteArray title(Window window) const {
        if (const auto name = property(window, "_NET_WM_NAME"))
            return *name;
        return property(window, "WM_NAME").value_or(QByteArray());
    }

    // The managed window of process `pid`, from the window manager's list.
    Window windowOf(qint64 pid) const {
        for (const unsigned long window : items(root(), "_NET_CLIENT_LIST")) {
            if (items(window, "_NET_WM_PID").value(0) == static_cast<unsigned long>(pid))
                return window;
        }
        return None;
    }

    // The window titled `title`: a child of the root or of a window
    // manager's frame, shown or withdrawn.
    std::optional<Window> titled(const QByteArray& title) const {
        sync();
        std::optional<Window> found;
        for (const Window top : children(root())) {
            for (const Window candidate : QList<Window>{top} + children(top)) {
                QByteArray name = bytes(candidate, "_NET_WM_NAME");
                if (name.isEmpty())
                    name = bytes(candidate, "WM_NAME");
                if (name == title)
                    found = candidate;
            }
        }
        return found;
    }

    // Top-level client windows titled `title` (letter case ignored): the
    // root's children from top to bottom, each the client itself when it
    // carries WM_STATE, else the client inside its frame.
    QList<Window> findWindows(const QByteArray& title) const {
        sync();
        QList<Window> found;
        const QList<Window> tops = children(root());
        for (auto top = tops.crbegin(); top != tops.crend(); ++top) {
            const std::optional<Window> client = clientOf(*top, 3);
            if (client && this->title(*client).compare(title, Qt::CaseInsensitive) == 0)
                found.append(*client);
        }
        return found;
    }

    // Waits up to `ms` for exactly one window titled `title`.
    std::optional<Window> waitForWindow(const QByteArray& title, int ms) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            const QList<Window> found = findWindows(title);
            if (found.size() == 1)
                return found[0];
            QThread::msleep(20);
        }
        return std::nullopt;
    }

    // Whether process `pid` shows a window titled `title` as a child of the
    // root, where it stands on a server without a window manager.
    bool showsUnframed(qint64 pid, const QByteArray& title) const {
        sync();
        for (const Window top : children(root())) {
            if (viewable(top) && this->title(top) == title &&
                items(top, "_NET_WM_PID").value(0) == static_cast<unsigned long>(pid))
                return true;
        }
        return false;
    }

    // 1 normal, 3 iconic, 0 withdrawn.
    unsigned long wmState(Window window) const { return items(window, "WM_STATE").value(0); }
    bool inTaskbar(Window window) const {
        return items(root(), "_NET_CLIENT_LIST").contains(window);
    }
    bool viewable(Window window) const { return mapState(window) == IsViewable; }
    bool unmapped(Window window) const { return mapState(window) == IsUnmapped; }
    bool exists(Window window) const { return mapState(window).has_value(); }
    bool maximised(Window window) const {
        const QList<unsigned long> states = items(window, "_NET_WM_STATE");
        return states.contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               states.contains(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    // Hidden as the window control hides: taken out of the window manager's
    // hands after it had them, unmapped, withdrawn, out of the taskbar. A
    // window its program has made but not yet mapped looks the same but for
    // the window manager's frame it has never been in.
    bool withdrawn(Window window) const {
        return wasFramed(window) && parentOf(window) == root() && unmapped(window) &&
               wmState(window) == 0 && !inTaskbar(window);
    }

    // Tray icons shown in a tray: viewable XEmbed clients embedded into
    // another window. Qt marks every window of its own as an XEmbed client,
    // so the ones a window manager has framed (they carry WM_STATE) are not
    // icons.
    QList<Window> embeddedIcons() const {
        QList<Window> found;
        sync();
        collectIcons(root(), root(), found);
        return found;
    }

    // What a user's click on the maximise or minimise box asks of the
    // window manager.
    void maximise(Window window) const {
        constexpr long add = 1;
        constexpr long fromPager = 2;
        sendToWindowManager(window, atom("_NET_WM_STATE"),
                            {add, long(atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                             long(atom("_NET_WM_STATE_MAXIMIZED_HORZ")), fromPager});
    }
    void minimise(Window window) const {
        XIconifyWindow(display_, window, XDefaultScreen(display_));
        XFlush(display_);
    }

    // What the main program sends to close the player: WM_DELETE_WINDOW.
    void sendDeleteRequest(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Hides a window as the main program does: Iconic as its initial state,
    // then withdrawn.
    void withdraw(Window window) const {
        if (XWMHints* hints = XGetWMHints(display_, window)) {
            hints->flags |= StateHint;
            hints->initial_state = IconicState;
            XSetWMHints(display_, window, hints);
            XFree(hints);
        }
        XWithdrawWindow(display_, window, XDefaultScreen(display_));
        XFlush(display_);
    }

private:
    // Requests reach the server, and the root's events that came meanwhile
    // are taken in.
    void sync() const {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type == ReparentNotify && event.xreparent.parent != root())
                framed_.insert(event.xreparent.window);
        }
    }

    bool wasFramed(Window window) const {
        sync();
        return framed_.contains(window);
    }

    template <typename Use> void readProperty(Window window, const char* name, Use&& use) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        sync();
        if (XGetWindowProperty(display_, window, atom(name), 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr)
            use(format, count, data);
        if (data != nullptr)
            XFree(data);
    }

    std::optional<int> mapState(Window window) const {
        XWindowAttributes attributes{};
        sync();
        if (XGetWindowAttributes(display_, window, &attributes) == 0)
            return std::nullopt;
        return attributes.map_state;
    }

    Window parentOf(Window window) const {
        Window rootReturn = None;
        Window parent = None;
        Window* list = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &rootReturn, &parent, &list, &count) == 0)
            parent = None;
        if (list != nullptr)
            XFree(list);
        return parent;
    }

    QList<Window> children(Window window) const {
        Window rootReturn = None;
        Window parent = None;
        Window* list = nullptr;
        unsigned count = 0;
        QList<Window> found;
        if (XQueryTree(display_, window, &rootReturn, &parent, &list, &count) != 0) {
            for (unsigned i = 0; i < count; ++i)
                found.append(list[i]);
        }
        if (list != nullptr)
            XFree(list);
        return found;
    }

    // The client window at or below `window`, looking `depth` levels down:
    // the first that carries WM_STATE.
    std::optional<Window> clientOf(Window window, int depth) const {
        if (property(window, "WM_STATE"))
            return window;
        if (depth == 0)
            return std::nullopt;
        for (const Window child : children(window)) {
            if (const std::optional<Window> client = clientOf(child, depth - 1))
                return client;
        }
        return std::nullopt;
    }

    void collectIcons(Window window, Window parent, QList<Window>& found) const {
        if (parent != root() && viewable(window) && !items(window, "_XEMBED_INFO").isEmpty() &&
            items(window, "WM_STATE").isEmpty())
            found.append(window);
        for (const Window child : children(window))
            collectIcons(child, window, found);
    }

    void sendToWindowManager(Window window, Atom type, std::initializer_list<long> data) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        int i = 0;
        for (const long item : data)
            event.xclient.data.l[i++] = item;
        XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display_);
    }

    Display* display_;
    // Windows seen reparented from the root into a window manager's frame.
    mutable QSet<Window> framed_;
};

} // namespace tm2::test
