#include "checkin_desk.h"

#include "platform/gbk.h"

#include <algorithm>

namespace checkin {
namespace {

constexpr std::size_t kLatestShown = 8;
constexpr std::size_t kMaxRegistrationCharacters = 32;
// More entries than this sharing the typed text are not people of one name.
constexpr std::size_t kSameNameAtMost = 5;
// A phone's misses before its pause, and the pause between its tries after them.
constexpr int kFreeMisses = 5;
constexpr std::int64_t kPauseMs = 10'000;
const std::string kTooManyTries = "尝试次数太多，请 10 秒后再试";

// A phone's keys: its mark and its address, each enough to know it again.
std::vector<std::string> keysOf(const Device& device) {
    std::vector<std::string> keys;
    if (!device.mark.empty()) {
        keys.push_back("mark:" + device.mark);
    }
    if (!device.address.empty()) {
        keys.push_back("address:" + device.address);
    }
    return keys;
}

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

CheckInDesk::CheckInDesk(Roster roster, CheckInLog& log, CheckInLog& phones, DeskRules rules,
                         DeskClock clock)
    : roster_(std::move(roster)), listed_(roster_.size()), log_(log), phones_(phones),
      rules_(rules), clock_(std::move(clock)) {}

void restoreCheckIns(Roster& roster, const std::vector<RecordedCheckIn>& recorded,
                     bool openRegistration) {
    for (const RecordedCheckIn& r : recorded) {
        // A line of another list, or one written twice by hand, marks nobody.
        if (!roster.markFirstUnchecked(r.entry, r.time) && openRegistration) {
            roster.markCheckedIn(roster.add(r.entry), r.time);
        }
    }
}

void CheckInDesk::restore(const std::vector<RecordedCheckIn>& recorded,
                          const std::vector<PhoneCheckIn>& phones) {
    std::lock_guard lock(mutex_);
    restoreCheckIns(roster_, recorded, rules_.openRegistration);
    for (const RecordedCheckIn& r : recorded) {
        noteLatest(r.entry);
    }
    for (const PhoneCheckIn& phone : phones) {
        // A phone's line whose check-in did not reach the record binds the phone to nobody.
        const Match match = roster_.find(phone.entry);
        if (match.kind != Match::Kind::Found || !roster_.checkedInAt(match.index)) {
            continue;
        }
        for (const std::string& key : keysOf({phone.mark, phone.address})) {
            personBy_.emplace(key, roster_.entry(match.index));
            if (match.index >= listed_) {
                registeredBy_.emplace(key, match.index);
            }
        }
    }
}

void CheckInDesk::setShownEntry(ShownEntry shown) {
    std::lock_guard lock(mutex_);
    shown_ = std::move(shown);
}

Answer CheckInDesk::checkIn(std::string_view typed, How how, const Device& device) {
    const std::string text = trimmed(typed);
    const bool phone = how == How::Phone;
    const std::vector<std::string> keys = phone ? keysOf(device) : std::vector<std::string>{};
    std::unique_lock lock(mutex_);
    auto shown = [this, phone](const std::string& entry) {
        return phone && shown_ ? shown_(entry) : entry;
    };
    if (phone && rules_.slowAfterMisses && paused(keys)) {
        return {false, {}, kTooManyTries, {}};
    }
    Match match = roster_.find(text);
    if (phone && rules_.onePhoneOnePerson) {
        // Whatever else the phone types gets the same answer: it tells nothing of the list.
        if (const std::string* earlier = personOf(keys);
            earlier != nullptr &&
            (match.kind != Match::Kind::Found || roster_.entry(match.index) != *earlier)) {
            return {false, {}, "这部手机已经为 " + shown(*earlier) + " 签到", {}};
        }
    }
    if (match.kind == Match::Kind::Several) {
        if (phone) {
            noteMiss(keys);
        }
        return severalAnswer(text, match.several, how);
    }
    bool registering = false;
    if (match.kind == Match::Kind::None) {
        if (text.empty()) {
            return {false, {}, "请输入工号或姓名", {}};
        }
        if (!rules_.openRegistration) {
            if (phone) {
                noteMiss(keys);
                return {false, {}, "名单中没有找到，请联系工作人员", {}};
            }
            return {false, {}, "名单中没有：" + text, {}};
        }
        if (const auto problem = registrationProblem(text)) {
            return {false, {}, *problem, {}};
        }
        if (phone && registered(keys)) {
            return {false, {}, "这部手机已经登记过了，每部手机只能登记一人", {}};
        }
        if (roster_.sharesAPart(text)) {
            // Told apart from a new name, this tells that a part is on the list: a miss.
            if (phone) {
                noteMiss(keys);
            }
            return {false,
                    {},
                    phone ? "这个名字与名单中的人重名，不能登记，请到签到台登记"
                          : "不能登记：“" + text + "”与名单中的人重名，请换一种写法",
                    {}};
        }
        match = {Match::Kind::Found, roster_.add(text), {}};
        registering = true;
    }
    const std::size_t index = match.index;
    const std::string entry = roster_.entry(index);
    if (const auto& at = roster_.checkedInAt(index)) {
        return {
            true, shown(entry), (phone ? "您已签到（" : "已签到过（") + clockTime(*at) + "）", {}};
    }
    // Marked before the write, so that a second phone typing the same name at this moment
    // does not record it twice; everything the attempt added is taken back if a line cannot
    // be written.
    const std::string time = clock_.timestamp();
    roster_.markCheckedIn(index, time);
    std::vector<std::string> bound;
    std::vector<std::string> registeredNow;
    for (const std::string& key : keys) {
        if (personBy_.emplace(key, entry).second) {
            bound.push_back(key);
        }
        if (registering && registeredBy_.emplace(key, index).second) {
            registeredNow.push_back(key);
        }
    }
    lock.unlock();
    const bool durable =
        (!phone || phones_.write(phoneLine({device.mark, device.address, entry}))) &&
        log_.write(recordLine({time, entry, how}));
    lock.lock();
    if (!durable) {
        roster_.unmark(index);
        if (registering) {
            roster_.withdraw(index);
        }
        for (const std::string& key : bound) {
            personBy_.erase(key);
        }
        for (const std::string& key : registeredNow) {
            registeredBy_.erase(key);
        }
        return {false,
                {},
                phone ? "签到没有保存成功，请再试一次或联系工作人员"
                      : "签到没有保存成功，请检查磁盘后再试一次",
                {}};
    }
    noteLatest(entry);
    return {true, shown(entry), "签到成功", {}};
}

// A text that a few entries share is a name several people have: the desk offers them. One
// that many share is rather a department or a title: nobody is offered, whole names are asked.
Answer CheckInDesk::severalAnswer(std::string_view text, const std::vector<std::size_t>& found,
                                  How how) const {
    const bool sameName = found.size() <= kSameNameAtMost;
    if (how == How::Phone) {
        return {false, {}, sameName ? "有多位同名，请输入工号" : "有多人符合，请输入工号", {}};
    }
    if (!sameName) {
        return {false,
                {},
                "“" + std::string(text) + "”有 " + std::to_string(found.size()) +
                    " 人，请输入工号或姓名",
                {}};
    }
    Answer answer{false, {}, "有 " + std::to_string(found.size()) + " 位同名，请选择：", {}};
    for (const std::size_t i : found) {
        answer.candidates.push_back(roster_.entry(i));
    }
    return answer;
}

const std::string* CheckInDesk::personOf(const std::vector<std::string>& keys) const {
    for (const std::string& key : keys) {
        if (const auto it = personBy_.find(key); it != personBy_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

bool CheckInDesk::registered(const std::vector<std::string>& keys) const {
    return std::any_of(keys.begin(), keys.end(),
                       [this](const std::string& key) { return registeredBy_.contains(key); });
}

bool CheckInDesk::paused(const std::vector<std::string>& keys) const {
    const std::int64_t now = clock_.monotonicMs();
    return std::any_of(keys.begin(), keys.end(), [this, now](const std::string& key) {
        const auto it = missesBy_.find(key);
        return it != missesBy_.end() && it->second.count >= kFreeMisses &&
               now - it->second.lastMs < kPauseMs;
    });
}

void CheckInDesk::noteMiss(const std::vector<std::string>& keys) {
    ++phoneMisses_;
    if (!rules_.slowAfterMisses) {
        return;
    }
    const std::int64_t now = clock_.monotonicMs();
    for (const std::string& key : keys) {
        Misses& misses = missesBy_[key];
        ++misses.count;
        misses.lastMs = now;
    }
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

std::uint64_t CheckInDesk::phoneMisses() const {
    std::lock_guard lock(mutex_);
    return phoneMisses_;
}

} // namespace checkin
