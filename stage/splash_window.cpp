#include "splash_window.h"

#include "toolkit/stage_font.h"
#include "toolkit/transparent_label.h"

#include <QProgressBar>
#include <algorithm>

namespace stage {

SplashWindow::SplashWindow(const QRect& screen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("窗口_载入"));
    setWindowTitle(QStringLiteral("QuorvaneV4.6"));
    // Closing it must never end the program: it closes while the stage is not yet shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(500, 60);
    move(screen.x() + std::max(0, (screen.width() - width()) / 2),
         screen.y() + std::max(0, (screen.height() - height()) / 2));

    label_ = new toolkit::TransparentLabel(this);
    label_->setObjectName(QStringLiteral("透明标签1"));
    label_->setGeometry(0, 5, 500, 48);
    label_->setFont(toolkit::stageFont(12));
    label_->setAlignment(Qt::AlignHCenter);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("进度条_载入"));
    bar_->setGeometry(20, 36, 460, 14);
    bar_->setTextVisible(false);
    bar_->setRange(0, 0);
}

void SplashWindow::setStatus(const QString& text) {
    label_->setText(text);
}

QString SplashWindow::status() const {
    return label_->text();
}

void SplashWindow::setProgress(std::size_t done, std::size_t total) {
    if (total == 0) {
        bar_->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths, so that lists of any length fit its int range.
    bar_->setRange(0, 1000);
    bar_->setValue(static_cast<int>(std::min<std::size_t>(1000, done * 1000 / total)));
}

} // namespace stage
