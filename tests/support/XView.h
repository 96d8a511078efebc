#pragma once

// A test's own view of the X server, on a connection of its own: window
// properties, the window manager's view of a window (WM_STATE, its client
// list, which is the taskbar) and what a user asks of the window manager.
// Include it after every Qt header: Xlib defines macros (Bool, Status, None)
// that Qt's headers must not see.

#include <QByteArray>
#include <QList>
#include <QSet>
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

class XView {
public:
    // Watches the root's children from here on, so that it can tell a
    // window that has been managed from one its program has not yet shown.
    XView() : display_(XOpenDisplay(nullptr)) {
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
