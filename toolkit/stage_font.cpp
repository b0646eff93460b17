/*
 * Builds the two CJK fonts from a point size, which Qt wants above 0. Qt tries the families in
 * order, so the second serves where the first is not installed.
 */
#include "toolkit/stage_font.h"

#include <QStringList>

namespace toolkit {

QFont stageFont(int pointSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QFont panelFont(int pointSize) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Zen Hei Mono")});
    font.setPointSize(pointSize);
    return font;
}

} // namespace toolkit
