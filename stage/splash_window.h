#pragma once
// 窗口_载入: the small window that says what the program is loading, with a progress bar
// under the text.
#include <QWidget>

class QProgressBar;

namespace toolkit {
class TransparentLabel;
}

namespace stage {

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    // Centred on the screen whose geometry is `screen`.
    explicit SplashWindow(const QRect& screen, QWidget* parent = nullptr);

    void setStatus(const QString& text);
    QString status() const;
    // `done` of about `total` items loaded; a total of 0 shows a busy bar.
    void setProgress(std::size_t done, std::size_t total);

  private:
    toolkit::TransparentLabel* label_; // 透明标签1
    QProgressBar* bar_;
};

} // namespace stage
