// Waits, without polling, until a top-level window with the given title is mapped (and,
// optionally, none with another title is), then prints the wall clock in nanoseconds and ends.
// It prints "ready" once it listens, so that the program under test is started after that.
// The start-up bench uses it instead of running xdotool every few milliseconds, which took the
// CPU from the start it was timing.
// Usage: window_shown TITLE [--prefix] [--absent TITLE]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// The condition the event loop waits for. An empty `absent` sets no second condition; `prefix`
// loosens the match of `title` alone, while `absent` is compared whole.
struct Wanted {
    std::string title;
    bool prefix = false;
    std::string absent;
};

// Asks for _NET_WM_NAME first and falls back to WM_NAME. The length of 256 counts 32-bit units, so
// up to 1024 bytes of a title are read. Each lookup is a round trip to the server; the result is
// empty when neither property gives text.
std::string titleOf(xcb_connection_t* x, xcb_window_t window, xcb_atom_t netWmName) {
    for (xcb_atom_t atom : {netWmName, static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        // No reply comes when the request failed, as when the window was destroyed after its event
        // was sent.
        if (reply == nullptr) {
            continue;
        }
        std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        // A property that is not set still gets a reply, only with no bytes, so emptiness is what
        // leads on to the next atom.
        if (!title.empty()) {
            return title;
        }
    }
    return {};
}

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

struct Window {
    std::string title;
    bool mapped = false;
};

// With `prefix`, "FloorStage" finds a window titled "FloorStage 3000". A match does not end the
// search, because a mapped window titled `absent` may come later in the map and overrules it.
bool isShown(const std::map<xcb_window_t, Window>& windows, const Wanted& wanted) {
    bool found = false;
    for (const auto& [id, window] : windows) {
        if (!window.mapped) {
            continue;
        }
        if (!wanted.absent.empty() && window.title == wanted.absent) {
            return false;
        }
        found = found || (wanted.prefix ? window.title.starts_with(wanted.title)
                                        : window.title == wanted.title);
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shown TITLE [--prefix] [--absent TITLE]\n");
        return 2;
    }
    Wanted wanted;
    wanted.title = argv[1];
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prefix") == 0) {
            wanted.prefix = true;
        } else if (std::strcmp(argv[i], "--absent") == 0 && i + 1 < argc) {
            wanted.absent = argv[++i];
        }
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for.
    if (xcb_connection_has_error(x) != 0) {
        std::fprintf(stderr, "window_shown: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t netWmName = atomNamed(x, "_NET_WM_NAME");
    // On the root window this mask reports the creation, mapping, unmapping and destruction of its
    // direct children.
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checking the request waits for the server to handle it, so the events are selected before
    // "ready" goes out.
    xcb_request_check(
        x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &rootEvents));
    std::printf("ready\n");
    // Into a pipe stdout is block-buffered; unflushed, the reader would wait for "ready" while
    // this program waits for a window.
    std::fflush(stdout);

    // Windows made before the program under test started do not count: only what is created
    // from now on.
    std::map<xcb_window_t, Window> windows;
    const uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        // The top bit marks events sent by another client; masked off, both kinds reach the same
        // case.
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            // Selected before the title is read: a title set in between is either read or
            // announced by a property event.
            xcb_change_window_attributes(x, created->window, XCB_CW_EVENT_MASK, &windowEvents);
            windows[created->window].title = titleOf(x, created->window, netWmName);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Indexing alone would insert an unknown window, and one made before "ready" would
            // then count.
            if (windows.contains(mapped->window)) {
                windows[mapped->window].mapped = true;
                windows[mapped->window].title = titleOf(x, mapped->window, netWmName);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmapped = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
            if (windows.contains(unmapped->window)) {
                windows[unmapped->window].mapped = false;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            windows.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (windows.contains(changed->window) &&
                (changed->atom == netWmName || changed->atom == XCB_ATOM_WM_NAME)) {
                windows[changed->window].title = titleOf(x, changed->window, netWmName);
            }
            break;
        }
        default:
            break;
        }
        free(event);
        // Tested after every event, since the unmapping, closing or renaming of the `absent`
        // window can fulfil the condition as well as a new window can.
        if (isShown(windows, wanted)) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            xcb_disconnect(x);
            return 0;
        }
    }
    xcb_disconnect(x);
    // Reached when the connection breaks and the wait returns null before the condition was met;
    // no time has been printed.
    return 1;
}
