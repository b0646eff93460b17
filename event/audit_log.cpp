#include "audit_log.h"

#include "platform/crypto.h"
#include "platform/gbk.h"

#include <algorithm>
#include <charconv>

namespace event {
namespace {

const std::string kNoHash(64, '0');

std::string quoted(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string textField(std::string_view name, const std::string& gbkValue) {
    return ",\"" + std::string(name) + "\":" + quoted(platform::utf8(gbkValue));
}

std::string number(std::string_view name, std::uint64_t value) {
    return ",\"" + std::string(name) + "\":" + std::to_string(value);
}

std::string flag(std::string_view name, bool value) {
    return ",\"" + std::string(name) + "\":" + (value ? "true" : "false");
}

std::string seedSourceFields(const core::DrawnBatch& batch) {
    switch (batch.seedSource) {
    case core::SeedSource::Hand:
        return ",\"seedBy\":\"hand\"";
    case core::SeedSource::Notary: {
        const core::NotaryPart part = batch.notary.value_or(core::NotaryPart{});
        return ",\"seedBy\":\"notary\"" + number("press", part.press) +
               number("stopMs", part.stopMillisecond) + ",\"code\":" + quoted(part.code);
    }
    case core::SeedSource::Random:
        break;
    }
    return ",\"seedBy\":\"random\"";
}

// A reader for exactly the JSON the log writes: one flat object of strings, integers and
// booleans, plus the array of winner objects.
class Reader {
  public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool literal(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }

    std::optional<std::string> string() {
        if (!literal('"')) {
            return std::nullopt;
        }
        std::string out;
        while (!rest_.empty()) {
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') {
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return std::nullopt;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (rest_.empty()) {
                return std::nullopt;
            }
            const char escaped = rest_.front();
            rest_.remove_prefix(1);
            if (escaped == '"' || escaped == '\\' || escaped == '/') {
                out += escaped;
            } else if (escaped == 'u' && rest_.size() >= 4 && rest_.substr(0, 2) == "00") {
                unsigned value = 0;
                const auto [end, ec] =
                    std::from_chars(rest_.data() + 2, rest_.data() + 4, value, 16);
                if (ec != std::errc() || end != rest_.data() + 4) {
                    return std::nullopt;
                }
                out += static_cast<char>(value);
                rest_.remove_prefix(4);
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // An unsigned integer, true or false, kept as its text.
    std::optional<std::string> scalar() {
        std::size_t length = 0;
        while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9') {
            ++length;
        }
        if (length == 0 && !rest_.starts_with("true") && !rest_.starts_with("false")) {
            return std::nullopt;
        }
        if (length == 0) {
            length = rest_.starts_with("true") ? 4 : 5;
        } else if (length > 19) {
            return std::nullopt;
        }
        std::string out(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return out;
    }

    std::optional<std::vector<std::string>> strings() {
        std::vector<std::string> list;
        if (!literal('[')) {
            return std::nullopt;
        }
        if (literal(']')) {
            return list;
        }
        do {
            auto text = string();
            if (!text) {
                return std::nullopt;
            }
            list.push_back(std::move(*text));
        } while (literal(','));
        return literal(']') ? std::optional(std::move(list)) : std::nullopt;
    }

    std::optional<std::vector<core::DrawnWinner>> winners() {
        std::vector<core::DrawnWinner> list;
        if (!literal('[')) {
            return std::nullopt;
        }
        if (literal(']')) {
            return list;
        }
        do {
            core::DrawnWinner winner;
            const auto positionKey = literal('{') ? string() : std::nullopt;
            const auto position =
                positionKey == "position" && literal(':') ? scalar() : std::nullopt;
            const auto entryKey = position && literal(',') ? string() : std::nullopt;
            const auto entry = entryKey == "entry" && literal(':') ? string() : std::nullopt;
            if (!entry || !literal('}') ||
                std::from_chars(position->data(), position->data() + position->size(),
                                winner.position)
                        .ec != std::errc()) {
                return std::nullopt;
            }
            winner.entry = *entry;
            list.push_back(std::move(winner));
        } while (literal(','));
        return literal(']') ? std::optional(std::move(list)) : std::nullopt;
    }

    bool atEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

} // namespace

std::vector<std::string> progressLines(std::string_view progress) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < progress.size()) {
        std::size_t end = progress.find("\r\n", start);
        if (end == std::string_view::npos) {
            end = progress.size();
        }
        lines.emplace_back(progress.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::optional<std::string> AuditRecord::field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<AuditRecord> parseAuditRecord(std::string_view line) {
    AuditRecord record;
    record.line = std::string(line);
    Reader reader(line);
    if (!reader.literal('{')) {
        return std::nullopt;
    }
    do {
        auto key = reader.string();
        if (!key || !reader.literal(':')) {
            return std::nullopt;
        }
        if (*key == "progress") {
            auto lines = reader.strings();
            if (!lines) {
                return std::nullopt;
            }
            record.progress = std::move(*lines);
            record.fields.emplace_back(std::move(*key), std::string());
            continue;
        }
        if (*key == "winners") {
            auto winners = reader.winners();
            if (!winners) {
                return std::nullopt;
            }
            record.winners = std::move(*winners);
            record.fields.emplace_back(std::move(*key), std::string());
            continue;
        }
        auto value = reader.string();
        if (!value) {
            value = reader.scalar();
        }
        if (!value) {
            return std::nullopt;
        }
        record.fields.emplace_back(std::move(*key), std::move(*value));
    } while (reader.literal(','));
    if (!reader.literal('}') || !reader.atEnd() || !record.field("prev") || !record.field("type")) {
        return std::nullopt;
    }
    return record;
}

std::string fingerprintOf(std::string_view sha256Hex) {
    std::string grouped;
    for (std::size_t i = 0; i < 16 && i < sha256Hex.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            grouped += ' ';
        }
        grouped += sha256Hex[i];
    }
    return grouped;
}

std::string pressCodeOf(std::string_view sha256Hex) {
    std::string code;
    for (std::size_t i = 0; i < 8 && i < sha256Hex.size(); ++i) {
        if (i == 4) {
            code += '-';
        }
        const char c = sha256Hex[i];
        code += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return code;
}

AuditLog::AuditLog(std::string text) : text_(std::move(text)), lastHash_(kNoHash) {
    // The chain continues from the last whole line; a torn tail cannot exist (the log is
    // always written whole) but would be kept and break the chain visibly.
    std::string_view rest = text_;
    if (!rest.empty() && rest.back() == '\n') {
        rest.remove_suffix(1);
        lastHash_ = platform::sha256Hex(rest.substr(rest.rfind('\n') + 1));
    }
    // Each line begins {"prev":"<64 digits>","type":"…
    static constexpr std::string_view kBatchType = "\",\"type\":\"batch\"";
    static constexpr std::string_view kNotaryType = "\",\"type\":\"notary\"";
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        if (line.size() > 73 && line.substr(73).starts_with(kBatchType)) {
            ++batchCount_;
            lastBatchHash_ = platform::sha256Hex(line);
        } else if (line.size() > 73 && line.substr(73).starts_with(kNotaryType)) {
            const auto record = parseAuditRecord(line);
            commitment_ = record ? record->field("commitment").value_or("") : std::string();
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

void AuditLog::append(std::string_view type, const std::string& time, const std::string& fields) {
    const std::string line = "{\"prev\":\"" + lastHash_ + "\",\"type\":\"" + std::string(type) +
                             "\",\"time\":" + quoted(time) + fields + "}";
    text_ += line;
    text_ += '\n';
    lastHash_ = platform::sha256Hex(line);
}

void AuditLog::appendList(const std::string& sha256Hex, std::size_t entries,
                          const std::string& time) {
    listHash_ = sha256Hex;
    append("list", time, ",\"sha256\":\"" + sha256Hex + "\"" + number("entries", entries));
}

void AuditLog::appendResume(const std::string& progress, std::size_t removed, std::size_t poolSize,
                            bool allowRepeats, const std::string& time) {
    std::string lines;
    for (const std::string& line : progressLines(progress)) {
        lines += (lines.empty() ? "" : ",") + quoted(platform::utf8(line));
    }
    append("resume", time,
           ",\"progress\":[" + lines + "]" + number("removed", removed) +
               number("poolSize", poolSize) + flag("repeats", allowRepeats));
}

void AuditLog::appendBatch(const core::DrawnBatch& batch, const std::string& time) {
    std::string fields = textField("level", batch.level) + textField("perDraw", batch.perDraw) +
                         flag("repeats", batch.allowRepeats) +
                         ",\"seed\":" + std::to_string(static_cast<std::uint32_t>(batch.seed)) +
                         seedSourceFields(batch) + number("poolSize", batch.poolSize) +
                         ",\"winners\":[";
    for (std::size_t i = 0; i < batch.winners.size(); ++i) {
        fields += (i == 0 ? "{\"position\":" : ",{\"position\":") +
                  std::to_string(batch.winners[i].position) +
                  ",\"entry\":" + quoted(platform::utf8(batch.winners[i].entry)) + "}";
    }
    append("batch", time, fields + "]");
    ++batchCount_;
    lastBatchHash_ = lastHash_;
}

void AuditLog::appendForfeit(const std::string& typedText, const std::string& level,
                             const std::string& time) {
    append("forfeit", time, textField("text", typedText) + textField("level", level));
}

void AuditLog::appendNotary(const std::string& commitment, const std::string& time) {
    append("notary", time, ",\"commitment\":" + quoted(commitment));
    commitment_ = commitment;
}

void AuditLog::appendExit(bool keepProgress, const std::string& time) {
    append("exit", time, flag("keepProgress", keepProgress));
}

void AuditLog::appendInitialize(const std::string& time) {
    append("initialize", time, {});
}

std::string latestPressLine(const AuditLog& log) {
    if (log.batchCount() == 0) {
        return {};
    }
    return "第 " + std::to_string(log.batchCount()) + " 批 · 校验码 " +
           pressCodeOf(log.lastBatchHash());
}

} // namespace event
