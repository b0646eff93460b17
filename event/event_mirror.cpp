#include "event_mirror.h"

#include "audit_log.h"
#include "event/stage_files.h"
#include "platform/crypto.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/folder_snapshot.h"
#include "record_files.h"
#include "settings/file_names.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <vector>

namespace event {
namespace {

constexpr std::string_view kManifestHeader = "quorvane-mirror 1";
// The button pictures, the music and the fireworks pictures: the spare computer's stage looks
// and sounds as this one's.
constexpr std::string_view kStageFiles = settings::files::soundDirectory;
constexpr std::string_view kPrizePictures = settings::files::prizePictureDirectory;
// A folder that hangs (a network share gone) does not keep the program from ending.
constexpr auto kLastUpdateWait = std::chrono::seconds(15);

struct SnapshotFile {
    std::string name;
    platform::OpenedFile file;
};

struct Snapshot {
    std::string runDirectory;
    std::string mirror;
    std::vector<SnapshotFile> files;
};

constexpr std::array<std::string_view, 6> kEventFiles = {
    settings::files::candidateList, settings::files::settingsFile, settings::files::results,
    settings::files::progress,      settings::files::auditLog,     settings::files::background};

// Every file of the event that the spare computer needs, opened as it stands now.
Snapshot takeSnapshot(const std::string& runDirectory, std::string mirror) {
    std::vector<std::string> names(kEventFiles.begin(), kEventFiles.end());
    for (int level = 1; level <= 8; ++level) {
        names.push_back(event::prizePicture(level));
    }
    for (const std::string_view directory : {kHistoryDirectory, kStageFiles}) {
        for (const std::string& name :
             platform::regularFilesIn(platform::joinPath(runDirectory, directory))) {
            if (mirroredName(std::string(directory) + "/" + name)) {
                names.push_back(std::string(directory) + "/" + name);
            }
        }
    }
    Snapshot snapshot{runDirectory, std::move(mirror), {}};
    for (std::string& name : names) {
        if (auto file = platform::OpenedFile::open(platform::joinPath(runDirectory, name))) {
            snapshot.files.push_back({std::move(name), std::move(*file)});
        }
    }
    return snapshot;
}

int batchesIn(std::string_view auditText) {
    int batches = 0;
    while (!auditText.empty()) {
        const auto end = std::min(auditText.find('\n'), auditText.size());
        const auto record = parseAuditRecord(auditText.substr(0, end));
        batches += record && record->field("type") == "batch" ? 1 : 0;
        auditText.remove_prefix(std::min(end + 1, auditText.size()));
    }
    return batches;
}

std::string reasonOf(platform::FolderProblem problem) {
    switch (problem) {
    case platform::FolderProblem::Missing:
        return "找不到备份位置";
    case platform::FolderProblem::NotFolder:
        return "备份位置不是文件夹";
    case platform::FolderProblem::ReadOnly:
        return "备份位置只读";
    case platform::FolderProblem::Full:
        return "备份位置空间不足";
    case platform::FolderProblem::None:
        break;
    }
    return "无法写入备份位置";
}

MirrorStatus failed(std::string reason) {
    return {MirrorStatus::State::Failed, 0, std::move(reason)};
}

// A mirror per run directory of this process, for the call after a commit.
std::mutex registryMutex;
std::map<std::string, EventMirror*>& registry() {
    static std::map<std::string, EventMirror*> mirrors;
    return mirrors;
}

} // namespace

bool mirroredName(std::string_view name) {
    const auto slash = name.find('/');
    if (slash == name.npos) {
        return std::find(kEventFiles.begin(), kEventFiles.end(), name) != kEventFiles.end();
    }
    const std::string_view directory = name.substr(0, slash);
    const std::string_view file = name.substr(slash + 1);
    return (directory == kHistoryDirectory || directory == kPrizePictures ||
            directory == kStageFiles) &&
           !file.empty() && !file.starts_with('.') && file.find_first_of("/\t\n\r") == file.npos;
}

MirrorManifest parseMirrorManifest(std::string_view text) {
    MirrorManifest manifest;
    const std::string header = std::string(kManifestHeader) + "\n";
    if (!text.starts_with(header)) {
        return manifest;
    }
    text.remove_prefix(header.size());
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == text.npos) {
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == line.npos ? line.npos : line.find('\t', tab1 + 1);
        if (tab2 == line.npos) {
            continue;
        }
        const std::string_view sha256 = line.substr(0, tab1);
        const std::string_view size = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view name = line.substr(tab2 + 1);
        std::uint64_t bytes = 0;
        const auto [last, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
        if (error != std::errc() || last != size.data() + size.size() || sha256.size() != 64 ||
            sha256.find_first_not_of("0123456789abcdef") != sha256.npos || !mirroredName(name)) {
            continue;
        }
        manifest[std::string(name)] = {bytes, std::string(sha256)};
    }
    return manifest;
}

std::string mirrorManifestText(const MirrorManifest& manifest) {
    std::string text = std::string(kManifestHeader) + "\n";
    for (const auto& [name, held] : manifest) {
        text += held.sha256 + "\t" + std::to_string(held.size) + "\t" + name + "\n";
    }
    return text;
}

std::string MirrorStatus::text() const {
    switch (state) {
    case State::Off:
        return "未设置备份位置";
    case State::Waiting:
        return "正在备份…";
    case State::Done:
        return "已备份（第 " + std::to_string(batches) + " 批）";
    case State::Failed:
        return "备份失败：" + reason;
    }
    return {};
}

struct EventMirror::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<Snapshot> pending;
    bool busy = false;
    bool stopping = false;
    std::string mirror;
    MirrorStatus status;
    Listener listener;

    // The mirror's thread alone: the content of each file version read so far.
    struct Known {
        platform::FileIdentity identity;
        std::string sha256;
        int batches = 0;
    };
    std::map<std::string, Known> known;

    void run();
    MirrorStatus copy(const Snapshot& snapshot);
    bool idleNow() const { return !pending && !busy; }
};

void EventMirror::Worker::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return pending.has_value() || stopping; });
        if (!pending) {
            return;
        }
        const Snapshot snapshot = std::move(*pending);
        pending.reset();
        busy = true;
        lock.unlock();
        const MirrorStatus done = copy(snapshot);
        lock.lock();
        status = done;
        busy = false;
        const Listener tell = listener;
        lock.unlock();
        if (tell) {
            tell(done);
        }
        lock.lock();
        idle.notify_all();
    }
}

MirrorStatus EventMirror::Worker::copy(const Snapshot& snapshot) {
    const std::string& mirror = snapshot.mirror;
    if (platform::sameFolder(snapshot.runDirectory, mirror)) {
        return failed("备份位置就是活动文件夹");
    }
    if (const auto problem = platform::folderProblem(mirror, 0);
        problem != platform::FolderProblem::None) {
        return failed(reasonOf(problem));
    }
    const MirrorManifest held = parseMirrorManifest(
        platform::readFile(platform::joinPath(mirror, kMirrorManifest)).value_or(std::string()));
    MirrorManifest now;
    platform::FileCommit commit(mirror);
    std::uint64_t needed = 0;
    int batches = 0;
    for (const auto& [name, file] : snapshot.files) {
        Known& seen = known[name];
        std::optional<std::string> bytes;
        if (seen.sha256.empty() || !(seen.identity == file.identity())) {
            bytes = file.readAll();
            if (!bytes) {
                return failed("无法读取活动文件夹里的 " + name);
            }
            seen = {file.identity(), platform::sha256Hex(*bytes),
                    name == settings::files::auditLog ? batchesIn(*bytes) : 0};
        }
        if (name == settings::files::auditLog) {
            batches = seen.batches;
        }
        const HeldContent content{file.identity().size, seen.sha256};
        now[name] = content;
        const auto it = held.find(name);
        if (it != held.end() && it->second == content &&
            platform::regularFileSize(platform::joinPath(mirror, name)) == content.size) {
            continue;
        }
        if (!bytes && !(bytes = file.readAll())) {
            return failed("无法读取活动文件夹里的 " + name);
        }
        if (const auto slash = name.find('/'); slash != name.npos) {
            platform::makeDirectory(platform::joinPath(mirror, name.substr(0, slash)));
        }
        commit.write(name, *bytes);
        needed += content.size;
    }
    for (const auto& [name, content] : held) {
        if (!now.contains(name)) {
            commit.remove(name);
        }
    }
    commit.write(kMirrorManifest, mirrorManifestText(now));
    if (!commit.apply()) {
        return failed(reasonOf(platform::folderProblem(mirror, needed)));
    }
    return {MirrorStatus::State::Done, batches, {}};
}

EventMirror::EventMirror(std::string runDirectory, std::string mirrorDirectory, Listener listener)
    : runDirectory_(std::move(runDirectory)), worker_(std::make_shared<Worker>()) {
    worker_->mirror = std::move(mirrorDirectory);
    worker_->listener = std::move(listener);
    worker_->status.state =
        worker_->mirror.empty() ? MirrorStatus::State::Off : MirrorStatus::State::Waiting;
    thread_ = std::thread([worker = worker_] { worker->run(); });
    const std::lock_guard lock(registryMutex);
    registry()[runDirectory_] = this;
}

EventMirror::~EventMirror() {
    {
        const std::lock_guard lock(registryMutex);
        if (registry()[runDirectory_] == this) {
            registry().erase(runDirectory_);
        }
    }
    std::unique_lock lock(worker_->mutex);
    worker_->stopping = true;
    worker_->wake.notify_all();
    if (worker_->idle.wait_for(lock, kLastUpdateWait, [this] { return worker_->idleNow(); })) {
        lock.unlock();
        thread_.join();
    } else {
        // The thread holds its own share of the worker; it must not tell anyone any more.
        worker_->listener = nullptr;
        lock.unlock();
        thread_.detach();
    }
}

void EventMirror::setMirrorDirectory(std::string mirrorDirectory) {
    {
        const std::lock_guard lock(worker_->mutex);
        worker_->mirror = std::move(mirrorDirectory);
        worker_->status = {worker_->mirror.empty() ? MirrorStatus::State::Off
                                                   : MirrorStatus::State::Waiting,
                           0,
                           {}};
    }
    update();
}

std::string EventMirror::mirrorDirectory() const {
    const std::lock_guard lock(worker_->mutex);
    return worker_->mirror;
}

void EventMirror::update() {
    const std::string mirror = mirrorDirectory();
    if (mirror.empty()) {
        return;
    }
    Snapshot snapshot = takeSnapshot(runDirectory_, mirror);
    const std::lock_guard lock(worker_->mutex);
    worker_->pending = std::move(snapshot);
    worker_->wake.notify_all();
}

void EventMirror::waitUntilIdle() {
    std::unique_lock lock(worker_->mutex);
    worker_->idle.wait(lock, [this] { return worker_->idleNow(); });
}

MirrorStatus EventMirror::status() const {
    const std::lock_guard lock(worker_->mutex);
    return worker_->status;
}

void EventMirror::afterCommit(const std::string& runDirectory) {
    const std::lock_guard lock(registryMutex);
    const auto it = registry().find(runDirectory);
    if (it != registry().end()) {
        it->second->update();
    }
}

} // namespace event
