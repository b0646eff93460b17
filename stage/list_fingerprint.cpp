#include "list_fingerprint.h"

// Before the draw the audience sees which list it is drawn from. The fingerprint is the start
// of the list's SHA-256 as the audit log records it, grouped for reading aloud; anyone can
// later check the log and the list against it.

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace stage {
namespace {

// Covers the stage until the operator clicks or presses a key.
class FingerprintBanner : public QLabel {
  public:
    FingerprintBanner(const QString& text, QWidget* stage) : QLabel(text, stage) {
        setObjectName(QStringLiteral("标签_名单指纹"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0, 0, 0, 215));
        colours.setColor(QPalette::WindowText, Qt::white);
        setPalette(colours);
        setGeometry(stage->rect());
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
    void keyPressEvent(QKeyEvent*) override { close(); }
};

} // namespace

void showListFingerprint(QWidget& stage, const event::AuditLog& log, int screenHeight) {
    const std::string& sha = log.listHash();
    const std::string& commitment = log.commitment();
    const int height = std::max(screenHeight, 240);
    QString text =
        sha.empty()
            ? QStringLiteral("<p style='font-size:%1px'>抽奖名单尚未载入</p>").arg(height / 12)
            : QStringLiteral("<p style='font-size:%1px'>抽奖名单指纹</p>"
                             "<p style='font-size:%2px; font-weight:bold'>%3</p>"
                             "<p style='font-size:%4px'>SHA-256 %5</p>")
                  .arg(height / 16)
                  .arg(height / 8)
                  .arg(QString::fromStdString(event::fingerprintOf(sha)))
                  .arg(height / 40)
                  .arg(QString::fromStdString(sha));
    // In notary mode the notary's commitment stands beside it, for the same photo.
    if (!commitment.empty()) {
        text += QStringLiteral("<p style='font-size:%1px'>公证承诺 SHA-256 %2</p>")
                    .arg(height / 40)
                    .arg(QString::fromStdString(commitment).toHtmlEscaped());
    }
    auto* banner = new FingerprintBanner(text, &stage);
    banner->show();
    banner->raise();
    banner->setFocus(Qt::OtherFocusReason);
}

} // namespace stage
