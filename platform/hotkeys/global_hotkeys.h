#pragma once
// The stage's three system-wide hotkeys: F1, Ctrl+Shift+K and Ctrl+Shift+L. On X11 they are
// key grabs on the root window, so they work whichever program has the focus; where no grab
// is possible (no X11, or a key another client holds) they fall back to shortcuts of this
// application.
#include <QObject>
#include <array>
#include <memory>

class QWidget;

namespace platform {

// The values are the identifiers the hotkeys are reported with.
enum class Hotkey { F1 = 1, CtrlShiftK = 2, CtrlShiftL = 3 };

class GlobalHotkeys : public QObject {
    Q_OBJECT
  public:
    // Registers the three hotkeys for `window`; they live as long as this object.
    explicit GlobalHotkeys(QWidget* window);
    ~GlobalHotkeys() override;

    // Whether the hotkey is grabbed system-wide (false: an application shortcut).
    bool systemWide(Hotkey hotkey) const;

  signals:
    void activated(platform::Hotkey hotkey);

  private:
    class X11Grabs;
    std::unique_ptr<X11Grabs> grabs_;
    std::array<bool, 3> systemWide_{};
};

} // namespace platform
