#include "checkin_desk.h"

#include "platform/gbk.h"

namespace checkin {
namespace {

constexpr std::size_t kLatestShown = 8;
constexpr std::size_t kMaxRegistrationCharacters = 32;

// "19:05:07" out of "2026-12-15T19:05:07+08:00"; the whole text when it is of another form.
std::string clockTime(const std::string& timestamp) {
    const std::size_t t = timestamp.find('T');
    if (t == std::string::npos || timestamp.size() < t + 9) {
        return timestamp;
    }
    return timestamp.substr(t + 1, 8);
}

// Code points of well-formed UTF-8, for counting and for control characters.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

} // namespace

std::optional<std::string> registrationProblem(std::string_view text) {
    if (text.empty()) {
        return std::string("请输入姓名或手机号");
    }
    if (!platform::isUtf8(text)) {
        return std::string("姓名中有无法识别的字符");
    }
    const std::vector<char32_t> points = codePoints(text);
    if (points.size() > kMaxRegistrationCharacters) {
        return std::string("姓名最多 32 个字");
    }
    for (const char32_t cp : points) {
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
            return std::string("姓名中有无法识别的字符");
        }
    }
    if (platform::utf8(platform::gbk(text)) != text) {
        return std::string("姓名中有无法识别的字符");
    }
    return std::nullopt;
}

CheckInDesk::CheckInDesk(Roster roster, CheckInLog& log, bool openRegistration,
                         std::function<std::string()> now)
    : roster_(std::move(roster)), log_(log), openRegistration_(openRegistration),
      now_(std::move(now)) {}

void restoreCheckIns(Roster& roster, const std::vector<RecordedCheckIn>& recorded,
                     bool openRegistration) {
    for (const RecordedCheckIn& r : recorded) {
        // A line of another list, or one written twice by hand, marks nobody.
        if (!roster.markFirstUnchecked(r.entry, r.time) && openRegistration) {
            roster.markCheckedIn(roster.add(r.entry), r.time);
        }
    }
}

void CheckInDesk::restore(const std::vector<RecordedCheckIn>& recorded) {
    std::lock_guard lock(mutex_);
    restoreCheckIns(roster_, recorded, openRegistration_);
    for (const RecordedCheckIn& r : recorded) {
        noteLatest(r.entry);
    }
}

Answer CheckInDesk::checkIn(std::string_view typed, How how, const Device& device) {
    const std::string text = trimmed(typed);
    std::unique_lock lock(mutex_);
    Match match = roster_.find(text);
    if (match.kind == Match::Kind::Several) {
        return {false, {}, "有多位同名，请输入工号"};
    }
    if (match.kind == Match::Kind::None) {
        if (!openRegistration_ || text.empty()) {
            return {false, {}, "名单中没有找到，请联系工作人员"};
        }
        if (const auto problem = registrationProblem(text)) {
            return {false, {}, *problem};
        }
        if (how == How::Phone && registeredBy_.contains(device.address)) {
            return {false, {}, "这部手机已经登记过了，每部手机只能登记一人"};
        }
        match = {Match::Kind::Found, roster_.add(text)};
        if (how == How::Phone) {
            registeredBy_.emplace(device.address, match.index);
        }
    }
    const std::string entry = roster_.entry(match.index);
    if (const auto& at = roster_.checkedInAt(match.index)) {
        return {true, entry, "您已签到（" + clockTime(*at) + "）"};
    }
    // Marked before the write, so that a second phone typing the same name at this moment
    // does not record it twice; taken back if the record cannot be written.
    const std::string time = now_();
    roster_.markCheckedIn(match.index, time);
    lock.unlock();
    const bool durable = log_.write(recordLine({time, entry, how}));
    lock.lock();
    if (!durable) {
        roster_.unmark(match.index);
        return {false, {}, "签到没有保存成功，请再试一次或联系工作人员"};
    }
    noteLatest(entry);
    return {true, entry, "签到成功"};
}

void CheckInDesk::noteLatest(const std::string& entry) {
    latest_.push_front(entry);
    if (latest_.size() > kLatestShown) {
        latest_.pop_back();
    }
    ++version_;
}

WallStatus CheckInDesk::status() const {
    std::lock_guard lock(mutex_);
    return {roster_.checkedInCount(), roster_.size(), {latest_.begin(), latest_.end()}, version_};
}

std::vector<std::string> CheckInDesk::checkedInEntries() const {
    std::lock_guard lock(mutex_);
    return roster_.checkedInEntries();
}

} // namespace checkin
