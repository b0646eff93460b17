/*
 * Builds the check-in, winners and error pages and the JSON answer as strings, with no state
 * between calls. A page starts from the shared head, gets its title and body appended in order and
 * is returned whole. A check-in answer can reach the visitor in two ways: rendered into the page
 * by answerBlock, or sent by answerJson and put into the same box by the page's script, so the
 * element ids, class names and JSON keys must agree across all three. For the winners page,
 * lookUpWinner runs first and its result is handed to winnersPage.
 */
#include "web_pages.h"

#include "roster.h"

#include <cstdio>

namespace checkin {
namespace {

// Leaves the head element open: each page adds its own title and then closes it. The declared
// charset requires that the texts put into a page are UTF-8.
constexpr std::string_view kHead =
    "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">";

// The classes ok, no and answer are set both by answerBlock and by the script in checkInPage;
// renaming one here means changing both.
constexpr std::string_view kStyle =
    "<style>body{font-family:sans-serif;margin:0;padding:1.2em;background:#fff7f0;color:#222}"
    "h1{font-size:1.6em;color:#b3001b;margin:.2em 0 .8em}"
    "input{font-size:1.3em;padding:.5em;width:100%;box-sizing:border-box;margin:.3em 0}"
    "button{font-size:1.3em;padding:.6em;width:100%;border:0;border-radius:.3em;"
    "background:#c8102e;color:#fff;margin-top:.5em}"
    ".ok{background:#e6f4ea;border-left:.3em solid #1e8e3e}"
    ".no{background:#fdecea;border-left:.3em solid #c5221f}"
    ".answer{padding:.8em;margin:.8em 0;font-size:1.2em;white-space:pre-wrap;word-break:break-all}"
    "table{border-collapse:collapse;width:100%}td{padding:.3em;border-bottom:1px solid #ddd;"
    "word-break:break-all}h2{font-size:1.2em;color:#b3001b;margin:1em 0 .3em}</style>";

// Has the same ids as the hidden box in checkInPage, so the script can overwrite an answer that
// was rendered here.
std::string answerBlock(const Answer& answer) {
    std::string html = "<div id=\"answer\" class=\"answer ";
    html += answer.ok ? "ok" : "no";
    html += "\"><div id=\"message\">" + htmlEscaped(answer.message) + "</div>";
    html += "<div id=\"entry\">" + htmlEscaped(answer.entry) + "</div></div>";
    return html;
}

} // namespace

// One pass over the input, so the ampersand of an inserted entity is not escaped again: <a>
// becomes &lt;a&gt;. Both kinds of quote are replaced because winnersPage also puts the result
// inside an attribute value. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string jsonEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text) {
        // Where char is signed, the bytes of a Chinese character are negative and would pass the
        // test for control characters below; as unsigned they are 0x80 and above and are copied as
        // they are.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '<' || c == '>' || c == '&' || u < 0x20) {
            // Escaped also where JSON allows them, so that the answer is harmless anywhere.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string answerJson(const Answer& answer) {
    // The page's script reads exactly these three keys. The leading std::string makes the chain a
    // string concatenation rather than arithmetic on literals.
    return std::string("{\"ok\": ") + (answer.ok ? "true" : "false") + ", \"entry\": \"" +
           jsonEscaped(answer.entry) + "\", \"message\": \"" + jsonEscaped(answer.message) + "\"}";
}

std::string checkInPage(const std::optional<Answer>& answer) {
    std::string html(kHead);
    html += "<title>签到</title>";
    html += kStyle;
    html += "</head><body><h1>欢迎参加，请签到</h1>";
    // Without an answer the box is still written, hidden and empty: the script looks its elements
    // up once and would otherwise hold null when it fills them in.
    html += answer ? answerBlock(*answer)
                   : "<div id=\"answer\" class=\"answer\" hidden><div id=\"message\"></div>"
                     "<div id=\"entry\"></div></div>";
    // The script follows the elements it looks up, so they exist when it runs. It cancels the
    // normal submit and posts the same field itself; a reply that does not parse as JSON is turned
    // into a failed answer. Texts are set through textContent, which never reads them as markup,
    // so the JSON carries them without HTML escaping.
    html += "<form id=\"form\" method=\"post\" action=\"checkin\" accept-charset=\"utf-8\">"
            "<label for=\"who\">请输入工号或姓名</label>"
            "<input id=\"who\" name=\"who\" autocomplete=\"off\" maxlength=\"64\" required>"
            "<button type=\"submit\">签到</button></form>"
            "<p><a href=\"winners\">查看中奖名单</a></p>"
            "<script>"
            "var f=document.getElementById('form'),a=document.getElementById('answer'),"
            "m=document.getElementById('message'),e=document.getElementById('entry');"
            "f.addEventListener('submit',function(ev){ev.preventDefault();"
            "var x=new XMLHttpRequest();x.open('POST','checkin');"
            "x.setRequestHeader('Content-Type','application/x-www-form-urlencoded');"
            "x.setRequestHeader('Accept','application/json');"
            "x.onload=function(){var r;try{r=JSON.parse(x.responseText)}catch(err){"
            "r={ok:false,entry:'',message:'网络繁忙，请再试一次'}}"
            "a.hidden=false;a.className='answer '+(r.ok?'ok':'no');"
            "m.textContent=r.message;e.textContent=r.entry;};"
            "x.onerror=function(){a.hidden=false;a.className='answer no';"
            "m.textContent='网络不通，请再试一次';e.textContent='';};"
            "x.send('who='+encodeURIComponent(document.getElementById('who').value));});"
            "</script></body></html>";
    return html;
}

std::optional<WinnersLookup> lookUpWinner(const std::vector<LevelWinners>& levels,
                                          std::string_view typed) {
    WinnersLookup lookup{trimmed(typed), {}};
    if (lookup.typed.empty()) {
        return std::nullopt;
    }
    // Two parallel lists, so that one index gives both the winner and the level: with one winner
    // in the first level and two in the second, index 2 is the second level's second winner. The
    // pointers refer into `levels`, which stays unchanged during the call.
    std::vector<std::string> shown;
    std::vector<const std::string*> levelOf;
    for (const LevelWinners& level : levels) {
        for (const std::string& winner : level.shown) {
            shown.push_back(winner);
            levelOf.push_back(&level.level);
        }
    }
    // The Roster is gone after this statement; what is used later is the index, which counts in
    // `shown` and is read only when the kind is Found.
    const Match match = Roster(shown).find(lookup.typed);
    switch (match.kind) {
    case Match::Kind::Found:
        lookup.finding = "恭喜！" + shown[match.index] + " 中了 " + *levelOf[match.index];
        break;
    case Match::Kind::Several:
        lookup.finding = "有多位同名，请输入工号";
        break;
    case Match::Kind::None:
        lookup.finding = "暂时没有找到您的名字";
        break;
    }
    return lookup;
}

std::string winnersPage(const std::vector<LevelWinners>& levels,
                        const std::optional<WinnersLookup>& lookup) {
    std::string html(kHead);
    // A refresh without an address reloads the current one. The form below uses GET, so the query
    // stays in that address and the look-up is repeated with each reload.
    html += "<meta http-equiv=\"refresh\" content=\"5\"><title>中奖名单</title>";
    html += kStyle;
    html += "</head><body><h1>中奖名单</h1>"
            "<form method=\"get\" action=\"winners\" accept-charset=\"utf-8\">"
            "<input name=\"q\" placeholder=\"输入工号或姓名，查我是否中奖\" maxlength=\"64\"";
    // The input tag is still open here, so the value can be added as an attribute; the next append
    // after this block closes it.
    if (lookup) {
        html += " value=\"" + htmlEscaped(lookup->typed) + "\"";
    }
    html += "><button type=\"submit\">查询</button></form>";
    if (lookup) {
        html += "<div id=\"finding\" class=\"answer\">" + htmlEscaped(lookup->finding) + "</div>";
    }
    if (levels.empty()) {
        html += "<p>还没有开奖，请稍候。</p>";
    }
    for (const LevelWinners& level : levels) {
        html += "<h2>" + htmlEscaped(level.level) + "</h2><table>";
        for (const std::string& shown : level.shown) {
            html += "<tr><td>" + htmlEscaped(shown) + "</td></tr>";
        }
        html += "</table>";
    }
    html += "</body></html>";
    return html;
}

std::string errorPage(std::string_view message) {
    std::string html(kHead);
    // The message stands in both the title and the body, and is escaped for each.
    html += "<title>" + htmlEscaped(message) + "</title></head><body><p>" + htmlEscaped(message) +
            "</p></body></html>";
    return html;
}

} // namespace checkin
