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

// A level's winners as the stage shows them: masked when the stage masks. The whole entry
// never reaches the pages, so that nothing a visitor types can uncover a masked part.
struct LevelWinners {
    std::string level; // e.g. 一等奖
    std::vector<std::string> shown;
};

// The visitor's own name looked up, and what was found.
struct WinnersLookup {
    std::string typed;
    std::string finding;
};

// Matches the typed text (trimmed) against the shown winners as a check-in matches the list:
// a guess of masked characters finds nothing more than the visible part alone. Nothing when
// the typed text is blank.
std::optional<WinnersLookup> lookUpWinner(const std::vector<LevelWinners>& levels,
                                          std::string_view typed);

// The winners so far by level, refreshed every few seconds, with the visitor's look-up.
std::string winnersPage(const std::vector<LevelWinners>& levels,
                        const std::optional<WinnersLookup>& lookup);

// The short page of an error (404 and the like).
std::string errorPage(std::string_view message);

} // namespace checkin
