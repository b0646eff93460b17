#pragma once
// The pages a phone sees: small, in Chinese, no external resource and no framework. The
// check-in form works without script; with script it answers in place. Every text from the
// list or from a visitor is escaped.
#include "checkin_desk.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace checkin {

std::string htmlEscaped(std::string_view text);
std::string jsonEscaped(std::string_view text);

// {"ok": true, "entry": "…", "message": "…"}
std::string answerJson(const Answer& answer);

// The check-in page; with an answer (the form posted without script) it shows it above the
// form.
std::string checkInPage(const std::optional<Answer>& answer);

struct Winner {
    std::string shown; // as the stage shows it (masked)
    std::string entry; // the whole entry, only for looking one's own name up
};
struct LevelWinners {
    std::string level; // e.g. 一等奖
    std::vector<Winner> winners;
};

// The winners so far by level, refreshed every few seconds; `lookup` is the visitor's own
// name looked up with its finding.
struct WinnersLookup {
    std::string typed;
    std::string finding;
};
std::string winnersPage(const std::vector<LevelWinners>& levels,
                        const std::optional<WinnersLookup>& lookup);

// The short page of an error (404 and the like).
std::string errorPage(std::string_view message);

} // namespace checkin
