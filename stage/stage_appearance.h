#pragma once
// The stage's looks: titles, fonts and colours of the four text roles, the background, the
// music switch, the winners' alignment and the button faces. Every change is stored at once.
#include "settings/stored_values.h"

#include <QColor>
#include <QPixmap>

class QByteArray;
class QPainter;
class QSize;

namespace toolkit {
class TransparentLabel;
}

namespace stage {

class StageWindow;

enum class TextRole { MainTitle, Subtitle, WinnersText, CongratsText };

class StageAppearance {
  public:
    explicit StageAppearance(StageWindow& stage);

    // The operator's commands.
    void changeMainTitle();
    void changeSubtitle();
    void chooseBackgroundPicture();
    void removeBackgroundPicture();
    void chooseBackgroundColour();
    void chooseMusic();
    void setMusicEnabled(bool on);
    void chooseFont(TextRole role);
    // The menu's numbers: 0 left, 2 right, anything else centred.
    void setWinnerAlignment(int alignment);
    void minimizeStage();

    // What the start-up and the settings panel apply from the stored values.
    void applyStoredFont(TextRole role);
    void applyStoredAlignment();
    void applyButtonFaces(bool englishButtons);

    // The background: a colour, and over it a picture from bytes (none when they give none).
    void setBackgroundColour(const QColor& colour);
    QColor backgroundColour() const { return backgroundColour_; }
    bool setBackgroundPicture(const QByteArray& bytes);
    bool hasBackgroundPicture() const { return !background_.isNull(); }
    void paintBackground(QPainter& painter, const QSize& size);

    // The label of a text role, its height rule and its stored font (按屏幕排版 uses them).
    toolkit::TransparentLabel* labelOf(TextRole role) const;
    void applyHeightRule(TextRole role);
    void writeFontKeys(TextRole role);

  private:
    // The winners' alignment on the label and as the menu's mark.
    void showWinnerAlignment(settings::Alignment alignment);

    StageWindow& stage_;
    QColor backgroundColour_;
    QPixmap background_;
    QPixmap scaledBackground_; // the picture at the stage's size, made when it is painted
};

} // namespace stage
