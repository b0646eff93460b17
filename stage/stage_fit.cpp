// 按屏幕排版: the stage laid out for the screen it stands on. The design places everything for
// 1024 × 768; here its places are scaled to the window and its sizes and fonts with them, the
// prize picture stands beside the winners' band instead of over it, and the result is stored
// through the keys of the drags, the font choices and the settings panel's picture size.
#include "core/number_text.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/draw_controller.h"
#include "stage/layout_rules.h"
#include "stage/qt_stage.h"
#include "stage/settings_panel_controller.h"
#include "stage/stage_appearance.h"
#include "stage/stage_layout.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/point_size.h"
#include "toolkit/transparent_label.h"

#include <QLineEdit>
#include <algorithm>

namespace stage {

namespace keys = settings::keys;

namespace {

// The design's sizes and fonts (see buildStageControls).
constexpr int kButtonWidth = 199;
constexpr int kButtonHeight = 70;
constexpr int kHandleWidth = 25;
constexpr int kHandleHeight = 64;
constexpr int kPictureWidth = 248;
constexpr int kPictureHeight = 240;
constexpr int kRowHeight = 30; // level box, its labels, the prize name
constexpr int kLevelBoxWidth = 108;
constexpr int kLevelLabelWidth = 125;
constexpr int kPrizeNameWidth = 248;
constexpr int kCongratsHeight = 127;
constexpr int kRowFont = 12;
constexpr int kPrizeNameFont = 14;
// The gap between the winners' band and the prize picture beside it, and the picture's margin
// from the window's right edge (the main title's margin on the left).
constexpr int kBandGap = 16;
constexpr int kRightMargin = 24;

void setPointSize(QWidget* widget, int design, double scale) {
    QFont font = widget->font();
    font.setPointSize(std::min(scaledPointSize(design, scale), toolkit::kLargestPointSize));
    widget->setFont(font);
}

} // namespace

void StageLayout::applyStoredScale() {
    const double stored = scaleFromThousandths(
        core::readInteger(stage_.settingsFile().readValue(keys::zbt, keys::screenFitScale)));
    laidOutForScreen_ = stored > 0;
    layoutScale_ = laidOutForScreen_ ? stored : 1;
    // Places stored before the stage kept whether they were dragged count as the operator's.
    const settings::SettingsFile& file = stage_.settingsFile();
    placesDragged_ =
        settings::decodeFlag(file.readValue(keys::zbt, keys::layoutDragged))
            .value_or(!laidOutForScreen_ &&
                      !file.readValue(keys::zweizhi, keys::startButtonPosition.left).empty());
    stage_.draw().stageView().setLayoutScale(layoutScale_);
    applyButtonHeight(stage_.session().options.hideButtons);
    if (laidOutForScreen_) {
        applyLayoutScale();
    }
}

void StageLayout::applyButtonHeight(bool hideButtons) {
    const StageControls& c = stage_.controls();
    const int height = hideButtons ? 0 : scaledLength(kButtonHeight, layoutScale_);
    c.start->resize(c.start->width(), height);
    c.stop->resize(c.stop->width(), height);
}

void StageLayout::applyLayoutScale() {
    const StageControls& c = stage_.controls();
    const double s = layoutScale_;
    const auto length = [s](int design) { return scaledLength(design, s); };
    // The rounded corners follow the buttons' full size, also while they are hidden.
    for (toolkit::PictureButton* button : {c.start, c.stop}) {
        button->resize(length(kButtonWidth), length(kButtonHeight));
        button->roundCorners();
    }
    applyButtonHeight(stage_.session().options.hideButtons);
    c.handle->resize(length(kHandleWidth), length(kHandleHeight));
    for (QWidget* row : std::initializer_list<QWidget*>{c.levelBox, c.levelLabel, c.progress}) {
        setPointSize(row, kRowFont, s);
    }
    c.levelBox->resize(length(kLevelBoxWidth), length(kRowHeight));
    c.levelLabel->resize(length(kLevelLabelWidth), length(kRowHeight));
    c.progress->resize(progressLabelWidth(toolkit::toGbk(c.progress->text()).size(), s),
                       length(kRowHeight));
    setPointSize(c.prizeName, kPrizeNameFont, s);
    c.prizeName->resize(length(kPrizeNameWidth), length(kRowHeight));
    c.congrats->resize(c.congrats->width(), length(kCongratsHeight));
    stage_.draw().stageView().setLayoutScale(s);
}

void StageLayout::fitWinnersBand() {
    if (!laidOutForScreen_) {
        return;
    }
    const StageControls& c = stage_.controls();
    const int right = !c.picture->isHidden() && c.picture->x() > c.winners->x()
                          ? c.picture->x() - scaledLength(kBandGap, layoutScale_)
                          : stage_.width();
    c.winners->resize(std::max(0, right - c.winners->x()), c.winners->height());
    c.prizeName->move(c.picture->x(), c.picture->y() - c.prizeName->height());
    // The main title keeps its margin on both sides, so that it stands centred.
    c.mainTitle->resize(std::max(0, stage_.width() - 2 * c.mainTitle->x()), c.mainTitle->height());
}

void StageLayout::followScreen() {
    applyDefaultLayoutBeforeSettings();
    applyInterfaceMode(InterfaceMode::FullScreen);
    applyDefaultLayoutAfterSettings();
    if (placesDragged_) {
        restoreSavedPositions();
    } else if (laidOutForScreen_) {
        layOutForScreen();
        return;
    }
    // The winners' room is the new window's.
    stage_.draw().stageView().refitWinners();
}

void StageLayout::layOutForScreen() {
    const int w = stage_.width();
    const int h = stage_.height();
    const DesignScale scale = designScale(w, h);
    const auto across = [&](int design) { return scaledLength(design, scale.across); };
    const auto down = [&](int design) { return scaledLength(design, scale.down); };
    const auto length = [&](int design) { return scaledLength(design, scale.sizes); };

    layoutScale_ = scale.sizes;
    laidOutForScreen_ = true;
    placesDragged_ = false;
    stage_.settingsFile().writeValue(keys::zbt, keys::screenFitScale,
                                     std::to_string(scaleInThousandths(scale.sizes)));

    // The four styled texts keep the operator's faces and colours at the design's sizes.
    const std::pair<TextRole, int> fonts[] = {{TextRole::MainTitle, 40},
                                              {TextRole::Subtitle, 24},
                                              {TextRole::WinnersText, 28},
                                              {TextRole::CongratsText, 32}};
    for (const auto& [role, design] : fonts) {
        StageAppearance& appearance = stage_.appearance();
        setPointSize(appearance.labelOf(role), design, scale.sizes);
        appearance.writeFontKeys(role);
        appearance.applyHeightRule(role);
    }
    applyLayoutScale();

    // The prize picture's size as the settings panel stores it.
    core::DrawOptions& o = stage_.session().options;
    o.pictureWidth = std::to_string(length(kPictureWidth));
    o.pictureHeight = std::to_string(length(kPictureHeight));
    stage_.settingsFile().writeValue(keys::zbt, keys::pictureWidth, o.pictureWidth);
    stage_.settingsFile().writeValue(keys::zbt, keys::pictureHeight, o.pictureHeight);
    stage_.settingsPanel().showSession();
    applyPictureSize();

    const StageControls& c = stage_.controls();
    c.mainTitle->move(across(24), down(20));
    c.subtitle->move(0, down(120));
    c.start->move(centredLeft(w, c.start->width()), down(190));
    c.stop->move(centredLeft(w, c.stop->width()), down(190));
    c.handle->move(c.start->x() + c.start->width(), c.start->y());
    c.congrats->move(0, down(248));
    c.winners->move(0, down(380));
    // Beside the winners' band, at its top, right of it.
    c.picture->move(w - across(kRightMargin) - c.picture->width(), c.winners->y());
    c.levelBox->move(across(180), h - c.levelBox->height() - down(60));
    c.levelLabel->move(across(43), h - c.levelLabel->height() - down(55));
    c.progress->move(across(312), h - c.progress->height() - down(55));
    c.winners->resize(w, c.winners->height());
    fitWinnersBand();
    saveAllPositions();
    // The batch on the stage, shown again in the new font and band: it must fit them too.
    stage_.draw().stageView().refitWinners();
}

} // namespace stage
