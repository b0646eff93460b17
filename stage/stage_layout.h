#pragma once
// Where the stage's elements stand: the interface modes, the default layout, the saved places
// and the Ctrl-drags that move them (stage_layout.cpp); 按屏幕排版, the stage laid out for its
// screen from the 1024 × 768 design and stored like drags and font choices (stage_fit.cpp).
#include "settings/settings_keys.h"

#include <string_view>

class QWidget;

namespace stage {

class StageWindow;

enum class InterfaceMode { FullScreen, Windowed };

class StageLayout {
  public:
    explicit StageLayout(StageWindow& stage);

    // The Ctrl-drags of the movable elements, each stored where it is dropped.
    void installDrags();
    // The winners and 恭喜 labels lie above the prize picture; presses there reach the picture.
    void installPressThrough();

    void applyInterfaceMode(InterfaceMode mode);
    InterfaceMode interfaceMode() const { return mode_; }
    void applyDefaultLayoutBeforeSettings();
    void applyDefaultLayoutAfterSettings();
    void restoreSavedPositions();
    void saveAllPositions();
    // The prize picture's size from the draw options.
    void applyPictureSize();
    // The Start and Stop buttons' height: none while 隐藏按钮 hides them.
    void applyButtonHeight(bool hideButtons);

    // 按屏幕排版: the stage laid out for the window's present size.
    void layOutForScreen();
    // The stage's sizes against the design: 1 unless 按屏幕排版 laid it out.
    double layoutScale() const { return layoutScale_; }
    // Start-up: 按屏幕排版's stored scale, with the sizes that have no keys of their own.
    void applyStoredScale();
    // Whether 按屏幕排版 laid the stage out, and whether the operator Ctrl-dragged an element
    // since the stage was last laid out (a default layout or 按屏幕排版's).
    bool laidOutForScreen() const { return laidOutForScreen_; }
    bool placesDragged() const { return placesDragged_; }
    // The stage's screen changed size, or the stage stands on another screen: a default or
    // 按屏幕排版 layout is laid out afresh for the window's new size, dragged places are scaled.
    void followScreen();

    // After 按屏幕排版 the winners' band ends beside the prize picture while it is shown, the
    // prize name stands above it and the main title is centred.
    void fitWinnersBand();

  private:
    void applyLayoutScale();
    void afterStartButtonDrag();
    void writePosition(const QWidget* element, std::string_view leftKey, std::string_view topKey);
    // A place the operator dragged: kept, and the layout marked as dragged from now on.
    void writeDraggedPosition(const QWidget* element, settings::keys::PositionKeys k);

    StageWindow& stage_;
    InterfaceMode mode_ = InterfaceMode::FullScreen;
    double layoutScale_ = 1;
    bool laidOutForScreen_ = false; // 按屏幕排版 has laid the stage out (its scale is stored)
    bool placesDragged_ = false;
};

} // namespace stage
