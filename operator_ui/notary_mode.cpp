/*
 * Takes the notary's commitment through a chain of checks, each of which can end the dialogue with
 * nothing stored: no draw yet, an answer given, a well-formed hash, a successful save. The event
 * folder supplies both the present commitment and the record files that keep the new one.
 */
#include "notary_mode.h"

#include "event/draw_started.h"
#include "event/notary.h"
#include "toolkit/gbk_text.h"

namespace operator_ui {

void enterNotaryCommitment(toolkit::QtPrompt& prompt, event::EventFolder& folder) {
    event::RecordFiles& records = folder.records;
    const QString title = QStringLiteral("公证模式");
    if (event::drawStarted(folder.directory)) {
        prompt.message(toolkit::gbkFromUtf8("公证模式只能在第一次抽奖之前开启。"),
                       toolkit::toGbk(title));
        return;
    }
    // Prefilled with the commitment now in the settings, so a second visit shows what is in force.
    const auto typed = prompt.askText(
        toolkit::gbkFromUtf8("请输入公证员公证码表的 SHA-256（64 位十六进制数，"
                             "即 sha256sum 公证码表.txt 的结果）。\r\n\r\n开启后，每次停止时需要"
                             "公证员输入公证码表上的下一个公证码，才会抽出中奖者。"),
        toolkit::toGbk(title), event::notaryCommitment(folder.settings));
    if (!typed) {
        return;
    }
    // Normalised before the check, so a pasted hash with spaces around it or capitals such as
    // "AB12" passes and is stored as "ab12".
    const std::string commitment = toolkit::fromGbk(*typed).trimmed().toLower().toStdString();
    if (!event::isCommitment(commitment)) {
        prompt.message(toolkit::gbkFromUtf8("公证承诺应是 64 位十六进制数，公证模式没有开启。"),
                       toolkit::toGbk(title));
        return;
    }
    const core::SaveResult saved = records.recordNotaryCommitment(commitment);
    if (!saved.saved) {
        prompt.ask(saved.reason, toolkit::toGbk(title), core::Buttons::Ok, core::Icon::Error);
        return;
    }
    prompt.message(toolkit::gbkFromUtf8("公证模式已开启。公证承诺会和名单指纹一起显示（抽奖结果 › "
                                        "显示名单指纹）。"),
                   toolkit::toGbk(title));
}

} // namespace operator_ui
