/*
 * Settles which text a forfeit records. The winners holding a place of the selected level are read
 * from the session's results and offered in an input box; a text equal to one of them is returned
 * at once. Other text, even none, leads to a second question, and nothing in the session is
 * changed here.
 */
#include "forfeit_choice.h"

#include "platform/gbk.h"
#include "result_reading.h"

#include <algorithm>

namespace core {

std::optional<std::string> askWhoForfeits(const DrawSession& session, Prompt& prompt) {
    static const std::string question =
        platform::gbk("如确定某人放弃领奖，请输入此人名单(或号码),然后点【确定】\r\n\r\n"
                      "否则，请点击【取消】");
    static const std::string title = platform::gbk("确定当前某人放弃领奖吗？");
    const std::vector<std::string> winners = currentWinners(session.results, session.levelBoxText);
    std::optional<std::string> typed = prompt.askTextOffering(question, title, winners);
    // The match is exact, byte for byte, so a name typed with an extra space goes on to the
    // question below.
    if (!typed || std::find(winners.begin(), winners.end(), *typed) != winners.end()) {
        return typed;
    }
    const std::string& level = session.levelBoxText;
    // The question says what is odd about the text: either nothing was typed, or it names no
    // present winner of this level.
    const std::string who = typed->empty() ? platform::gbk("没有输入姓名或号码")
                                           : platform::gbk("“") + *typed + platform::gbk("”不是") +
                                                 level + platform::gbk("现在的中奖人");
    const std::string count = level + platform::gbk(" 已抽取") +
                              std::to_string(session.nextOrdinal - 1) + platform::gbk("名");
    const std::string text = who + platform::gbk("（") + count + platform::gbk("）。\r\n\r\n") +
                             platform::gbk("仍要记为放弃领奖，让") + level +
                             platform::gbk("空出一个名额吗？");
    static const std::string confirmTitle = platform::gbk("请确认放弃领奖");
    // Anything but Yes counts as a cancel, and Return declines by default.
    if (prompt.ask(text, confirmTitle, Buttons::YesNoDefaultNo, Icon::Question) != Answer::Yes) {
        return std::nullopt;
    }
    return typed;
}

} // namespace core
