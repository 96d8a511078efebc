#pragma once

// An X server of the test's own (Xvfb with openbox as the window manager),
// and the Xlib look-ups the main program makes of the player's window.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

namespace tm2::test {

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        for (QProcess* process : {&windowManager_, &server_}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    // Starts Xvfb on a free display and openbox on it; empty when all is
    // well, else what failed.
    QString start() {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1024x768x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return QStringLiteral("Xvfb does not start");
        QElapsedTimer clock;
        clock.start();
        while (!server_.canReadLine()) {
            if (clock.elapsed() > 20000 || server_.state() != QProcess::Running)
                return QStringLiteral("Xvfb names no display");
            server_.waitForReadyRead(200);
        }
        name_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());
        display_ = XOpenDisplay(name_.toLatin1().constData());
        if (display_ == nullptr)
            return QStringLiteral("cannot open ") + name_;
        // Windows may vanish between a look-up's calls; that is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        windowManager_.setProcessEnvironment(env);
        windowManager_.start(QStringLiteral("openbox"), {});
        if (!windowManager_.waitForStarted(10000))
            return QStringLiteral("openbox does not start");
        while (!property(root(), "_NET_SUPPORTING_WM_CHECK")) {
            if (clock.elapsed() > 20000)
                return QStringLiteral("openbox does not manage the display");
            QThread::msleep(50);
        }
        return {};
    }

    Display* display() const { return display_; }
    QString name() const { return name_; }
    Window root() const { return XDefaultRootWindow(display_); }

    // The environment for a program shown on this server.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // The raw bytes of a window property of any type, none when it is unset.
    std::optional<QByteArray> property(Window window, const char* name) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, atom(name), 0, 4096, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) != Success ||
            type == None) {
            if (data != nullptr)
                XFree(data);
            return std::nullopt;
        }
        // Xlib hands 32-bit items as longs.
        const qsizetype itemSize = format == 32 ? qsizetype(sizeof(long)) : format / 8;
        QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count) * itemSize);
        XFree(data);
        return bytes;
    }

    // WM_STATE's state: 1 normal, 3 iconic; 0 when unset.
    long wmState(Window window) const {
        const auto state = property(window, "WM_STATE");
        if (!state || state->size() < qsizetype(sizeof(long)))
            return 0;
        return *reinterpret_cast<const long*>(state->constData());
    }

    // The title as a window lookup reads it: _NET_WM_NAME, else WM_NAME.
    QByteArray title(Window window) const {
        if (const auto name = property(window, "_NET_WM_NAME"))
            return *name;
        return property(window, "WM_NAME").value_or(QByteArray());
    }

    // Top-level client windows titled `title` (letter case ignored): the
    // root's children from top to bottom, each the client itself when it
    // carries WM_STATE, else the client inside its frame.
    QList<Window> findWindows(const QByteArray& title) const {
        QList<Window> found;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XSync(display_, False);
        if (!XQueryTree(display_, root(), &rootReturn, &parent, &children, &count))
            return found;
        for (unsigned i = count; i-- > 0;) {
            const std::optional<Window> client = clientOf(children[i], 3);
            if (client && this->title(*client).compare(title, Qt::CaseInsensitive) == 0)
                found.append(*client);
        }
        if (children != nullptr)
            XFree(children);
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
    std::optional<Window> clientOf(Window window, int depth) const {
        if (property(window, "WM_STATE"))
            return window;
        if (depth == 0)
            return std::nullopt;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<Window> client;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !client; ++i)
                client = clientOf(children[i], depth - 1);
            if (children != nullptr)
                XFree(children);
        }
        return client;
    }

    QProcess server_;
    QProcess windowManager_;
    QString name_;
    Display* display_ = nullptr;
};

} // namespace tm2::test
