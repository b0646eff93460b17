/*
 * Grabs a fixed table of keys on the X11 root window and turns their key presses into the
 * activated signal, with a Qt shortcut for each key that could not be grabbed. The constructor
 * tries the grabs first, then asks key by key which are held, so a hotkey is served by one route
 * only. Grabbed presses arrive through a native event filter, the others through QShortcut, and
 * both end in the same signal.
 */
#include "global_hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

// One hotkey in both forms: keysym and modifiers for the X11 grab, the Qt combination for the
// shortcut.
struct HotkeyKey {
    Hotkey hotkey;
    unsigned long keysym;
    std::uint16_t modifiers;
    QKeyCombination fallback;
};

// The order must follow the Hotkey values, because systemWide finds a key's entry by its value
// minus one.
constexpr std::array<HotkeyKey, 3> kHotkeys = {{
    {Hotkey::F1, XK_F1, 0, QKeyCombination(Qt::Key_F1)},
    {Hotkey::CtrlShiftK, XK_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K)},
    {Hotkey::CtrlShiftL, XK_l, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L)},
}};

// CapsLock and NumLock must not stop a hotkey: each key is grabbed with every combination.
constexpr std::array<std::uint16_t, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The modifiers that tell hotkeys apart; the lock modifiers are ignored.
constexpr std::uint16_t kCountedModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

// Holds the grabs for its own lifetime: the constructor takes them and installs the filter, the
// destructor undoes both.
class GlobalHotkeys::X11Grabs : public QAbstractNativeEventFilter {
  public:
    X11Grabs(GlobalHotkeys& owner, xcb_connection_t* connection, Display* display)
        : owner_(owner), connection_(connection), root_(DefaultRootWindow(display)) {
        for (const HotkeyKey& key : kHotkeys) {
            // A keysym that the keyboard layout lacks gives keycode 0; such a key is recorded as
            // not held and is never grabbed.
            const auto keycode = static_cast<xcb_keycode_t>(XKeysymToKeycode(display, key.keysym));
            grabs_.push_back(
                {key.hotkey, keycode, key.modifiers, keycode != 0 && grab(keycode, key.modifiers)});
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11Grabs() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        for (const Grab& g : grabs_) {
            if (g.held) {
                for (std::uint16_t lock : kLockVariants) {
                    xcb_ungrab_key(connection_, g.keycode, root_, g.modifiers | lock);
                }
            }
        }
        // Ungrab requests are only queued by xcb; the flush sends them.
        xcb_flush(connection_);
    }

    bool held(Hotkey hotkey) const {
        for (const Grab& g : grabs_) {
            if (g.hotkey == hotkey) {
                return g.held;
            }
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client and is masked off before the type is
        // compared.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
            return false;
        }
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        for (const Grab& g : grabs_) {
            // Lock bits are dropped before comparing: Ctrl+Shift with NumLock arrives as 4 + 1 +
            // 16 = 21 and is reduced to 5, the table's value. A further counted modifier, such as
            // Mod1, makes the match fail.
            if (g.held && press->detail == g.keycode &&
                (press->state & kCountedModifiers) == g.modifiers) {
                emit owner_.activated(g.hotkey);
                // Returning true ends the event here, so Qt does not handle the press as well.
                return true;
            }
        }
        return false;
    }

  private:
    struct Grab {
        Hotkey hotkey;
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
        bool held;
    };

    // All four lock variants, or none: a key another client holds answers BadAccess.
    bool grab(xcb_keycode_t keycode, std::uint16_t modifiers) {
        std::vector<std::uint16_t> grabbed;
        for (std::uint16_t lock : kLockVariants) {
            // The checked request lets xcb_request_check wait for the server's answer to this very
            // grab, so a refusal is known before the next variant is tried.
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(connection_, 0, root_, modifiers | lock, keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                free(error);
                // Gives back the variants already taken, so that a key falling back to a shortcut
                // is not left half grabbed.
                for (std::uint16_t done : grabbed) {
                    xcb_ungrab_key(connection_, keycode, root_, modifiers | done);
                }
                xcb_flush(connection_);
                return false;
            }
            grabbed.push_back(lock);
        }
        return true;
    }

    GlobalHotkeys& owner_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::vector<Grab> grabs_;
};

GlobalHotkeys::GlobalHotkeys(QWidget* window) : QObject(window) {
    auto* application = qGuiApp;
    // The interface exists whenever Qt was built for X11; only on the xcb platform does it
    // hand out a display.
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    // Without a display and a connection no grabs object exists, and every hotkey becomes a
    // shortcut.
    if (x11 != nullptr && x11->display() != nullptr && x11->connection() != nullptr) {
        grabs_ = std::make_unique<X11Grabs>(*this, x11->connection(), x11->display());
    }
    for (std::size_t i = 0; i < kHotkeys.size(); ++i) {
        const HotkeyKey& key = kHotkeys[i];
        systemWide_[i] = grabs_ && grabs_->held(key.hotkey);
        if (systemWide_[i]) {
            continue;
        }
        auto* shortcut = new QShortcut(QKeySequence(key.fallback), window);
        // Application context lets the shortcut fire in whichever of the program's windows is
        // active.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, hotkey = key.hotkey] { emit activated(hotkey); });
    }
}

// Defined here because unique_ptr needs the complete X11Grabs to delete it, and the header only
// declares that class.
GlobalHotkeys::~GlobalHotkeys() = default;

bool GlobalHotkeys::systemWide(Hotkey hotkey) const {
    // Hotkey values start at 1 and the array at 0: CtrlShiftL, 3, is entry 2.
    return systemWide_[static_cast<std::size_t>(hotkey) - 1];
}

} // namespace platform
