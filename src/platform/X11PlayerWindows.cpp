#include "platform/X11PlayerWindows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <unistd.h>

// Last: Xlib defines macros (Bool, Status, None) that Qt's headers must not see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tm2 {

struct XConnection {
    Display* display = nullptr;
};

namespace {

// Catches the X errors of one connection while it lives: windows of other
// programs may vanish between any two requests, and Xlib's default handler
// would end the program. Errors of other connections go to the handler that
// was in place before, which is put back at the end.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        active_ = this;
        previous_ = XSetErrorHandler(&ErrorTrap::handle);
    }
    ~ErrorTrap() {
        // Errors of requests still in flight arrive before the handler goes.
        XSync(display_, False);
        XSetErrorHandler(previous_);
        active_ = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int handle(Display* display, XErrorEvent* event) {
        ErrorTrap* trap = active_;
        if (trap == nullptr || display == trap->display_)
            return 0;
        return trap->previous_ != nullptr ? trap->previous_(display, event) : 0;
    }

    static inline ErrorTrap* active_ = nullptr;
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

Atom atom(Display* display, const char* name) {
    // Xlib keeps interned atoms in a cache of its own.
    return XInternAtom(display, name, False);
}

// One window property as the server holds it; nothing when it is unset or
// the window is gone.
class Property {
public:
    Property(Display* display, Window window, Atom name) {
        unsigned long after = 0;
        if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type_,
                               &format_, &count_, &after, &data_) != Success) {
            data_ = nullptr;
            type_ = None;
            count_ = 0;
        }
    }
    ~Property() {
        if (data_ != nullptr)
            XFree(data_);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    bool exists() const { return type_ != None; }
    Atom type() const { return type_; }

    QByteArray bytes() const {
        if (format_ != 8 || data_ == nullptr)
            return {};
        return QByteArray(reinterpret_cast<const char*>(data_), static_cast<qsizetype>(count_));
    }

    // The items of a 32-bit property, which Xlib hands over as longs.
    QList<unsigned long> items() const {
        QList<unsigned long> list;
        if (format_ != 32 || data_ == nullptr)
            return list;
        const auto* values = reinterpret_cast<const unsigned long*>(data_);
        for (unsigned long i = 0; i < count_; ++i)
            list.append(values[i]);
        return list;
    }

private:
    Atom type_ = None;
    int format_ = 0;
    unsigned long count_ = 0;
    unsigned char* data_ = nullptr;
};

QList<Window> childrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    QList<Window> list;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return list;
    for (unsigned i = 0; i < count; ++i)
        list.append(children[i]);
    if (children != nullptr)
        XFree(children);
    return list;
}

bool carriesWmState(Display* display, Window window) {
    return Property(display, window, atom(display, "WM_STATE")).exists();
}

// The client window a window manager's frame holds: the first window below
// `frame` that carries WM_STATE, none when there is none within `depth`.
Window clientBelow(Display* display, Window frame, int depth) {
    if (depth == 0)
        return None;
    for (const Window child : childrenOf(display, frame)) {
        if (carriesWmState(display, child))
            return child;
        if (const Window client = clientBelow(display, child, depth - 1); client != None)
            return client;
    }
    return None;
}

// The client window of a child of the root: the child itself when it
// carries WM_STATE or holds no client (an unmanaged or withdrawn window).
Window clientOf(Display* display, Window rootChild) {
    if (carriesWmState(display, rootChild))
        return rootChild;
    const Window client = clientBelow(display, rootChild, 3);
    return client != None ? client : rootChild;
}

QString titleOf(Display* display, Window window) {
    const Property netName(display, window, atom(display, "_NET_WM_NAME"));
    if (netName.exists() && netName.type() == atom(display, "UTF8_STRING"))
        return QString::fromUtf8(netName.bytes());
    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr)
        return {};
    QString title;
    if (name.encoding == XA_STRING) {
        title = QString::fromLatin1(reinterpret_cast<const char*>(name.value),
                                    static_cast<qsizetype>(name.nitems));
    } else {
        char** lines = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display, &name, &lines, &count) >= Success &&
            lines != nullptr) {
            for (int i = 0; i < count; ++i)
                title += QString::fromUtf8(lines[i]);
            XFreeStringList(lines);
        }
    }
    XFree(name.value);
    return title;
}

bool belongsToThisProcess(Display* display, Window window) {
    const QList<unsigned long> pid =
        Property(display, window, atom(display, "_NET_WM_PID")).items();
    return !pid.isEmpty() && pid.first() == static_cast<unsigned long>(::getpid());
}

// Toolkits' client-leader windows (Qt makes one per program): never mapped,
// and named as their own leader.
bool isClientLeader(Display* display, Window window) {
    const QList<unsigned long> leader =
        Property(display, window, atom(display, "WM_CLIENT_LEADER")).items();
    return !leader.isEmpty() && leader.first() == window;
}

long wmState(Display* display, Window window) {
    const QList<unsigned long> state = Property(display, window, atom(display, "WM_STATE")).items();
    return state.isEmpty() ? WithdrawnState : static_cast<long>(state.first());
}

bool hasNetState(const QList<unsigned long>& states, Atom state) {
    return states.contains(state);
}

void setInitialState(Display* display, Window window, int state) {
    XWMHints* hints = XGetWMHints(display, window);
    if (hints == nullptr)
        hints = XAllocWMHints();
    if (hints == nullptr)
        return;
    hints->flags |= StateHint;
    hints->initial_state = state;
    XSetWMHints(display, window, hints);
    XFree(hints);
}

int initialState(Display* display, Window window) {
    int state = NormalState;
    if (XWMHints* hints = XGetWMHints(display, window)) {
        if ((hints->flags & StateHint) != 0)
            state = hints->initial_state;
        XFree(hints);
    }
    return state;
}

bool supportsDeleteWindow(Display* display, Window window) {
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0 && protocols != nullptr) {
        const Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
        for (int i = 0; i < count && !found; ++i)
            found = protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return found;
}

// A client message about `window`: to the window itself, or, for the
// window manager, to the root.
void sendMessage(Display* display, Window window, Atom type, std::initializer_list<long> data,
                 bool toWindowManager) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (const long item : data)
        event.xclient.data.l[i++] = item;
    if (toWindowManager)
        XSendEvent(display, XDefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    else
        XSendEvent(display, window, False, NoEventMask, &event);
}

long asLong(Atom value) {
    return static_cast<long>(value);
}

// Whether `window` still exists, with its attributes.
bool attributesOf(Display* display, Window window, XWindowAttributes& attributes) {
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

WindowPlacement placementOf(Display* display, Window window, const XWindowAttributes& attributes) {
    const QList<unsigned long> states =
        Property(display, window, atom(display, "_NET_WM_STATE")).items();
    if (wmState(display, window) == IconicState ||
        hasNetState(states, atom(display, "_NET_WM_STATE_HIDDEN")))
        return WindowPlacement::Minimised;
    // Withdrawn (hidden): the state it comes back in.
    if (attributes.map_state == IsUnmapped)
        return initialState(display, window) == IconicState ? WindowPlacement::Minimised
                                                            : WindowPlacement::Normal;
    if (hasNetState(states, atom(display, "_NET_WM_STATE_MAXIMIZED_VERT")) &&
        hasNetState(states, atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ")))
        return WindowPlacement::Maximised;
    return WindowPlacement::Normal;
}

// Runs `action(window, attributes)` on the window `handle` names while its
// errors are caught; nothing runs without an X server, for handle 0 or for
// a window that is gone.
template <typename Action> void onWindow(Display* display, WindowHandle handle, Action&& action) {
    if (display == nullptr || handle == 0)
        return;
    const auto window = static_cast<Window>(handle);
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (attributesOf(display, window, attributes))
        action(window, attributes);
}

// Marks a window that hide() withdrew. Only such a window is mapped again
// by show(): a window that its own program has made but not yet mapped is
// withdrawn as well, and mapping it would show it before its program could
// ask for it to start minimised. The mark lives on the window, so it holds
// across a restart of this program.
Atom hiddenMark(Display* display) {
    return atom(display, "_TUMBLEMIX2_HIDDEN");
}

bool carriesHiddenMark(Display* display, Window window) {
    return Property(display, window, hiddenMark(display)).exists();
}

void setHiddenMark(Display* display, Window window) {
    const unsigned long set = 1;
    XChangeProperty(display, window, hiddenMark(display), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&set), 1);
}

void clearHiddenMark(Display* display, Window window) {
    XDeleteProperty(display, window, hiddenMark(display));
}

} // namespace

X11PlayerWindows::X11PlayerWindows() : connection_(std::make_unique<XConnection>()) {
    connection_->display = XOpenDisplay(nullptr);
}

X11PlayerWindows::~X11PlayerWindows() {
    if (connection_->display != nullptr)
        XCloseDisplay(connection_->display);
}

bool X11PlayerWindows::connected() const {
    return connection_->display != nullptr;
}

WindowHandle X11PlayerWindows::find(const QString& title) {
    Display* const display = connection_->display;
    if (display == nullptr)
        return 0;
    ErrorTrap trap(display);
    const QList<Window> children = childrenOf(display, XDefaultRootWindow(display));
    // XQueryTree lists bottom to top; the topmost match wins.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        XWindowAttributes attributes{};
        if (!attributesOf(display, *child, attributes) || attributes.override_redirect)
            continue;
        const Window client = clientOf(display, *child);
        if (titleOf(display, client).compare(title, Qt::CaseInsensitive) != 0)
            continue;
        if (client == *child && attributes.map_state == IsUnmapped &&
            isClientLeader(display, client))
            continue;
        if (!belongsToThisProcess(display, client))
            return static_cast<WindowHandle>(client);
    }
    return 0;
}

WindowPlacement X11PlayerWindows::placement(WindowHandle handle) {
    Display* const display = connection_->display;
    WindowPlacement placement = WindowPlacement::NoWindow;
    onWindow(display, handle, [&](Window window, const XWindowAttributes& attributes) {
        placement = placementOf(display, window, attributes);
    });
    return placement;
}

void X11PlayerWindows::show(WindowHandle handle) {
    Display* const display = connection_->display;
    onWindow(display, handle, [display](Window window, const XWindowAttributes& attributes) {
        // A mapped window is shown already, and mapping a minimised one would
        // bring it up: only a window hidden here is mapped again, in the
        // state its hints remember.
        if (attributes.map_state != IsUnmapped || wmState(display, window) == IconicState ||
            !carriesHiddenMark(display, window))
            return;
        clearHiddenMark(display, window);
        XMapWindow(display, window);
    });
}

void X11PlayerWindows::hide(WindowHandle handle) {
    Display* const display = connection_->display;
    onWindow(display, handle, [display](Window window, const XWindowAttributes&) {
        // Withdrawing forgets the window's state; its hints keep it, so that
        // it reads as minimised while hidden and comes back minimised.
        setInitialState(display, window, IconicState);
        setHiddenMark(display, window);
        XWithdrawWindow(display, window, XDefaultScreen(display));
    });
}

void X11PlayerWindows::restore(WindowHandle handle) {
    Display* const display = connection_->display;
    onWindow(display, handle, [display](Window window, const XWindowAttributes&) {
        setInitialState(display, window, NormalState);
        clearHiddenMark(display, window);
        XMapRaised(display, window);
        constexpr long removeState = 0;
        constexpr long fromPager = 2;
        sendMessage(display, window, atom(display, "_NET_WM_STATE"),
                    {removeState, asLong(atom(display, "_NET_WM_STATE_MAXIMIZED_VERT")),
                     asLong(atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ")), fromPager},
                    true);
        sendMessage(display, window, atom(display, "_NET_ACTIVE_WINDOW"),
                    {fromPager, CurrentTime, 0}, true);
    });
}

void X11PlayerWindows::close(WindowHandle handle) {
    Display* const display = connection_->display;
    onWindow(display, handle, [display](Window window, const XWindowAttributes&) {
        // The window's own program gets WM_DELETE_WINDOW also while the
        // window is withdrawn, when no window manager knows it.
        if (supportsDeleteWindow(display, window)) {
            sendMessage(display, window, atom(display, "WM_PROTOCOLS"),
                        {asLong(atom(display, "WM_DELETE_WINDOW")), CurrentTime}, false);
        } else {
            constexpr long fromPager = 2;
            sendMessage(display, window, atom(display, "_NET_CLOSE_WINDOW"),
                        {CurrentTime, fromPager}, true);
        }
    });
}

} // namespace tm2
