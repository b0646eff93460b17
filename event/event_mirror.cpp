/*
 * Copies an event's files into a second folder on a thread of its own and leaves a manifest there
 * of what it wrote. update() opens the files on the caller's thread and puts them in the worker's
 * single pending slot, where a newer snapshot replaces one not yet started. run() takes the
 * snapshot and copy() checks the target, then commits only what differs. The worker's mutex guards
 * the slot, the target, the status and the listener.
 */
#include "event_mirror.h"

#include "audit_log.h"
#include "event/stage_files.h"
#include "platform/crypto.h"
#include "platform/file_commit.h"
#include "platform/files.h"
#include "platform/folder_handle.h"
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

// Compared as the whole first line. With any other header the manifest reads as empty, so copy()
// finds no file it may skip and none it may remove.
constexpr std::string_view kManifestHeader = "quorvane-mirror 1";
// The line naming the run directory served; the file lines' readers before it skip it.
constexpr std::string_view kServedLine = "served";
// The button pictures, the music and the fireworks pictures: the spare computer's stage looks
// and sounds as this one's.
constexpr std::string_view kStageFiles = settings::files::soundDirectory;
constexpr std::string_view kPrizePictures = settings::files::prizePictureDirectory;
// A folder that hangs (a network share gone) does not keep the program from ending.
constexpr auto kLastUpdateWait = std::chrono::seconds(15);

// An event file under its name relative to the run directory, with '/' after a subfolder. It is
// opened by update() and read later by the worker.
struct SnapshotFile {
    std::string name;
    platform::OpenedFile file;
};

// Everything one copy needs, so that the worker never looks at the EventMirror itself. The target
// travels along: a change of mirror during a copy does not redirect that copy.
struct Snapshot {
    std::string runDirectory;
    std::string mirror;
    // The run directory as the mirror records it; nothing when it cannot be told.
    std::optional<MirrorBinding> binding;
    // Filled in by update() under the mutex. When true, copy() skips the checks on whose mirror
    // this is and which records are newer.
    bool takeOver = false;
    std::vector<SnapshotFile> files;
};

// The top-level names that are mirrored. mirroredName() accepts exactly these outside the
// subfolders, so a name added here is both copied and recognised when a manifest is read back.
constexpr std::array<std::string_view, 6> kEventFiles = {
    settings::files::candidateList, settings::files::settingsFile, settings::files::results,
    settings::files::progress,      settings::files::auditLog,     settings::files::background};

// Path and identity together: another folder put at the same path has the same path but a
// different identity, and so counts as another run directory.
std::optional<MirrorBinding> bindingOf(const std::string& runDirectory) {
    const auto path = platform::canonicalPath(runDirectory);
    const auto identity = platform::folderIdentity(runDirectory);
    if (!path || !identity) {
        return std::nullopt;
    }
    return MirrorBinding{*path, identity->device, identity->inode};
}

// A path on one line of the manifest: backslashes and line ends escaped.
std::string escapedPath(std::string_view path) {
    // Tabs need no escape, because the path is the last field and servedLine() takes all that
    // follows the second tab. A newline would end the line early, and a plain backslash would be
    // mistaken for an escape.
    std::string text;
    for (const char c : path) {
        text += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return text;
}

// Reverses escapedPath(). A backslash at the end, or one before anything but a backslash or 'n',
// rejects the whole text instead of yielding a different path.
std::optional<std::string> unescapedPath(std::string_view text) {
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            path += text[i];
        } else if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            path += text[++i] == 'n' ? '\n' : '\\';
        } else {
            return std::nullopt;
        }
    }
    return path;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty
    // text, a minus sign and a value beyond 64 bits.
    if (error != std::errc() || last != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "served\tDEVICE\tINODE\tPATH"; nothing for any other line.
std::optional<MirrorBinding> servedLine(std::string_view line) {
    const std::string prefix = std::string(kServedLine) + "\t";
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    line.remove_prefix(prefix.size());
    const auto tab1 = line.find('\t');
    const auto tab2 = tab1 == line.npos ? line.npos : line.find('\t', tab1 + 1);
    if (tab2 == line.npos) {
        return std::nullopt;
    }
    // Example: after the prefix, "5\t77\t/a" has its tabs at 1 and 4, so the device is the 1
    // character from 0, the inode the 2 characters from 2, and the path starts at 5.
    const auto device = number(line.substr(0, tab1));
    const auto inode = number(line.substr(tab1 + 1, tab2 - tab1 - 1));
    const auto path = unescapedPath(line.substr(tab2 + 1));
    if (!device || !inode || !path || !path->starts_with('/')) {
        return std::nullopt;
    }
    return MirrorBinding{*path, *device, *inode};
}

// Every file of the event that the spare computer needs, opened as it stands now.
Snapshot takeSnapshot(const std::string& runDirectory, std::string mirror) {
    std::vector<std::string> names(kEventFiles.begin(), kEventFiles.end());
    for (int level = 1; level <= 8; ++level) {
        names.push_back(event::prizePicture(level));
    }
    // Names that mirroredName() refuses are dropped here, since the manifest's reader would skip
    // their lines and a later copy would no longer know them as its own.
    for (const std::string_view directory : {kHistoryDirectory, kStageFiles}) {
        for (const std::string& name :
             platform::regularFilesIn(platform::joinPath(runDirectory, directory))) {
            if (mirroredName(std::string(directory) + "/" + name)) {
                names.push_back(std::string(directory) + "/" + name);
            }
        }
    }
    Snapshot snapshot{runDirectory, std::move(mirror), bindingOf(runDirectory), false, {}};
    for (std::string& name : names) {
        // A name that does not open is left out without an error, as event files may be absent.
        // copy() then treats it as no longer part of the event.
        if (auto file = platform::OpenedFile::open(platform::joinPath(runDirectory, name))) {
            snapshot.files.push_back({std::move(name), std::move(*file)});
        }
    }
    return snapshot;
}

// The press whose batch the log ends with, as the stage numbers it.
int batchesIn(std::string_view auditText) {
    return static_cast<int>(AuditLog(std::string(auditText)).lastBatchPress());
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
        // Reached when a write failed although the folder itself shows no problem; the general
        // reason below then serves.
        break;
    }
    return "无法写入备份位置";
}

MirrorStatus failed(std::string reason) {
    return {MirrorStatus::State::Failed, 0, std::move(reason)};
}

std::optional<std::string> lastRecordType(std::string_view log) {
    // Trailing line ends go first, or the last line would be empty. Example: "A\nB\n" becomes
    // "A\nB", the last '\n' is at 1, and the record is "B".
    while (!log.empty() && log.back() == '\n') {
        log.remove_suffix(1);
    }
    const auto start = log.rfind('\n');
    const auto record = parseAuditRecord(log.substr(start == log.npos ? 0 : start + 1));
    return record ? record->field("type") : std::nullopt;
}

// Why the run directory's state does not come after the mirror's, or nothing: the mirror's
// audit log must be the start of the run directory's, or of one that 软件初始化 closed and
// the history keeps.
std::optional<std::string> laterThanMirror(const platform::FolderHandle& folder,
                                           const Snapshot& snapshot) {
    // No log in the mirror, or an empty one further down, means that there are no records to
    // overwrite, so any state of the run directory may follow.
    if (!folder.exists(settings::files::auditLog)) {
        return std::nullopt;
    }
    const auto mirrored = folder.readFile(settings::files::auditLog);
    if (!mirrored) {
        return "无法读取备份位置里的 " + std::string(settings::files::auditLog);
    }
    if (mirrored->empty()) {
        return std::nullopt;
    }
    const std::string history = std::string(kHistoryDirectory) + "/";
    for (const auto& [name, file] : snapshot.files) {
        const bool current = name == settings::files::auditLog;
        const bool kept = name.starts_with(history) && name.ends_with(settings::files::auditLog);
        // A log shorter than the mirror's cannot begin with it, so it is passed over unread.
        // Example: against a mirrored log of 300 bytes, one of 200 is skipped and one of 500 is
        // compared over its first 300.
        if ((!current && !kept) || file.identity().size < mirrored->size()) {
            continue;
        }
        const auto bytes = file.readAll();
        // The current log needs only the matching start. A log in the history must also end with
        // an "initialize" record, which shows that the event was closed there and the current log
        // began afresh.
        if (bytes && bytes->starts_with(*mirrored) &&
            (current || lastRecordType(*bytes) == "initialize")) {
            return std::nullopt;
        }
    }
    return "备份位置里的记录比这里新";
}

} // namespace

std::optional<std::string> mirrorPlacementProblem(const std::string& runDirectory,
                                                  const std::string& mirrorDirectory) {
    const auto run = platform::canonicalPath(runDirectory);
    const auto mirror = platform::canonicalPath(mirrorDirectory);
    // A path that cannot be resolved is not reported as a placement problem; copy() asks about a
    // missing folder before it comes here.
    if (!run || !mirror) {
        return std::nullopt;
    }
    if (*run == *mirror) {
        return "备份位置就是活动文件夹";
    }
    if (platform::isWithin(*mirror, *run)) {
        return "备份位置在活动文件夹里面，备份会被复制进自己";
    }
    if (platform::isWithin(*run, *mirror)) {
        return "活动文件夹在备份位置里面，备份会和活动文件夹混在一起";
    }
    return std::nullopt;
}

bool mirrorServesAnother(const std::string& runDirectory, const std::string& mirrorDirectory) {
    const auto folder = platform::FolderHandle::open(mirrorDirectory);
    if (!folder) {
        return false;
    }
    const auto served =
        parseMirrorManifest(folder->readFile(kMirrorManifest).value_or(std::string()))
            .servedDirectory;
    // A mirror without a served line belongs to nobody, so the answer is false. If the run
    // directory's own binding cannot be told, a named owner counts as another.
    return served && served != bindingOf(runDirectory);
}

// Filters names in both directions: what takeSnapshot() collects from the folders and what a
// manifest may name. The second matters because copy() removes files on the manifest's word, so
// the names must stay inside the known folders.
bool mirroredName(std::string_view name) {
    const auto slash = name.find('/');
    if (slash == name.npos) {
        return std::find(kEventFiles.begin(), kEventFiles.end(), name) != kEventFiles.end();
    }
    const std::string_view directory = name.substr(0, slash);
    const std::string_view file = name.substr(slash + 1);
    // One level only: a second '/' is refused, and so is a leading dot, which rules out ".." too.
    // Tabs and line ends would break the manifest's line.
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
        // A last line without its '\n' may be cut short, so it is dropped, not half believed.
        if (end == text.npos) {
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Tried before the file fields, because a served line has tabs of its own.
        if (auto served = servedLine(line)) {
            manifest.servedDirectory = std::move(served);
            continue;
        }
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == line.npos ? line.npos : line.find('\t', tab1 + 1);
        if (tab2 == line.npos) {
            continue;
        }
        const std::string_view sha256 = line.substr(0, tab1);
        const auto bytes = number(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::string_view name = line.substr(tab2 + 1);
        // A SHA-256 is 32 bytes, hence 64 hex digits. A line that fails a test is skipped alone
        // and the rest still counts; its file is then written anew if the event has it.
        if (!bytes || sha256.size() != 64 ||
            sha256.find_first_not_of("0123456789abcdef") != sha256.npos || !mirroredName(name)) {
            continue;
        }
        manifest.files[std::string(name)] = {*bytes, std::string(sha256)};
    }
    return manifest;
}

// Writes what parseMirrorManifest() reads back. File names go in unescaped, which relies on their
// having no tab or line end.
std::string mirrorManifestText(const MirrorManifest& manifest) {
    std::string text = std::string(kManifestHeader) + "\n";
    if (const auto& served = manifest.servedDirectory) {
        text += std::string(kServedLine) + "\t" + std::to_string(served->device) + "\t" +
                std::to_string(served->inode) + "\t" + escapedPath(served->path) + "\n";
    }
    for (const auto& [name, held] : manifest.files) {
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

// The state shared by the EventMirror and its thread, owned by both, so that a thread stuck in a
// file call can outlive the mirror.
struct EventMirror::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<Snapshot> pending;
    // Until the folder chosen over another directory's mirror has been written once.
    bool takingOver = false;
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
    // Kept from copy to copy and used without the mutex, so only copy() on the worker's thread may
    // touch it. It describes the source files and stays valid when the target changes or a commit
    // fails.
    std::map<std::string, Known> known;

    void run();
    MirrorStatus copy(const Snapshot& snapshot);
    // The caller must hold the mutex. `busy` covers the time when the snapshot has left the slot
    // but is still being copied.
    bool idleNow() const { return !pending && !busy; }
};

void EventMirror::Worker::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return pending.has_value() || stopping; });
        // `pending` is tested, not `stopping`: a snapshot queued before the end is still copied,
        // and the thread leaves only with an empty slot.
        if (!pending) {
            return;
        }
        const Snapshot snapshot = std::move(*pending);
        // A moved-from optional still has a value; without the reset the loop would take the
        // emptied snapshot again.
        pending.reset();
        busy = true;
        // The copy runs without the mutex, so that update() and status() do not wait for a slow
        // disk.
        lock.unlock();
        const MirrorStatus done = copy(snapshot);
        lock.lock();
        status = done;
        busy = false;
        // The mirror may have been changed during the copy. The permission to take over then
        // belongs to the new folder and must not be used up by the old one's success.
        if (snapshot.takeOver && done.state == MirrorStatus::State::Done &&
            snapshot.mirror == mirror) {
            takingOver = false;
        }
        // Copied under the mutex and called outside it: a listener that calls status() or update()
        // would otherwise block on the mutex its own thread holds.
        const Listener tell = listener;
        lock.unlock();
        if (tell) {
            tell(done);
        }
        lock.lock();
        idle.notify_all();
    }
}

// Checks come first and writes last: placement, the lock, the owner and the order of the records
// are settled before a file is committed. The first failure ends the copy with its reason.
MirrorStatus EventMirror::Worker::copy(const Snapshot& snapshot) {
    const std::string& mirror = snapshot.mirror;
    if (platform::sameFolder(snapshot.runDirectory, mirror)) {
        return failed("备份位置就是活动文件夹");
    }
    // Asks for 0 bytes, since the amount to write is not known yet; a shortage is looked for after
    // a failed commit.
    if (const auto problem = platform::folderProblem(mirror, 0);
        problem != platform::FolderProblem::None) {
        return failed(reasonOf(problem));
    }
    if (const auto problem = mirrorPlacementProblem(snapshot.runDirectory, mirror)) {
        return failed(*problem);
    }
    const auto folder = platform::FolderHandle::open(mirror);
    if (!folder || !snapshot.binding) {
        return failed(!folder ? "无法打开备份位置" : "无法读取活动文件夹");
    }
    // Held to the end of the copy: a program started on the mirror folder meanwhile waits. A
    // missing lock file is made only once the folder is to be written.
    constexpr auto kBusy = platform::FolderHandle::LockState::HeldElsewhere;
    constexpr std::string_view kBusyReason = "备份位置正被另一个抽奖程序使用";
    auto lock = folder->tryLock(settings::files::instanceLock, std::nullopt);
    if (lock.state == kBusy) {
        return failed(std::string(kBusyReason));
    }
    const MirrorManifest held =
        parseMirrorManifest(folder->readFile(kMirrorManifest).value_or(std::string()));
    // Without permission to take over, a mirror bound to another directory is refused, and so is
    // one whose log this event does not continue. A manifest with no served line passes the first
    // test but still faces the second.
    if (!snapshot.takeOver) {
        if (held.servedDirectory && held.servedDirectory != snapshot.binding) {
            return failed("备份位置属于另一个活动文件夹");
        }
        if (const auto refusal = laterThanMirror(*folder, snapshot)) {
            return failed(*refusal);
        }
    }
    // No lock file was there at the first try. Another program may have made and locked one since,
    // so the busy test is repeated.
    if (!lock.file &&
        (lock = folder->tryLock(settings::files::instanceLock, "config")).state == kBusy) {
        return failed(std::string(kBusyReason));
    }
    MirrorManifest now{snapshot.binding, {}};
    platform::FileCommit commit(*folder);
    std::uint64_t needed = 0;
    int batches = 0;
    for (const auto& [name, file] : snapshot.files) {
        Known& seen = known[name];
        std::optional<std::string> bytes;
        // A name seen for the first time has an empty hash and is read. Later an unchanged
        // identity lets the stored hash stand, so large music or picture files are not read again
        // at each update.
        if (seen.sha256.empty() || !(seen.identity == file.identity())) {
            bytes = file.readAll();
            if (!bytes) {
                return failed("无法读取活动文件夹里的 " + name);
            }
            // Stored only after a successful read. The batch number is kept beside the hash, so an
            // unchanged log still gives the status its number without being parsed again.
            seen = {file.identity(), platform::sha256Hex(*bytes),
                    name == settings::files::auditLog ? batchesIn(*bytes) : 0};
        }
        if (name == settings::files::auditLog) {
            batches = seen.batches;
        }
        const HeldContent content{file.identity().size, seen.sha256};
        now.files[name] = content;
        const auto it = held.files.find(name);
        const auto there = folder->openFile(name);
        // Skipped only if the manifest records this content and the mirror's file is there at the
        // same size. That notices a deleted or shortened copy without reading it; a change that
        // keeps the size is not noticed.
        if (it != held.files.end() && it->second == content && there &&
            there->identity().size == content.size) {
            continue;
        }
        // The bytes are still missing when the hash came from `known` but the mirror lacks this
        // content, as after a change of mirror.
        if (!bytes && !(bytes = file.readAll())) {
            return failed("无法读取活动文件夹里的 " + name);
        }
        if (const auto slash = name.find('/'); slash != name.npos) {
            const std::string subfolder = name.substr(0, slash);
            if (!folder->makeSubfolder(subfolder)) {
                // An existing entry that cannot serve as the subfolder is something other than a
                // folder; otherwise the reason is sought in the mirror folder.
                return failed(folder->exists(subfolder)
                                  ? "备份位置里的 " + subfolder + " 不是文件夹"
                                  : reasonOf(platform::folderProblem(mirror, content.size)));
            }
        }
        commit.write(name, *bytes);
        // The sum of the sizes to be written, used to recognise a full disk if the commit fails:
        // files of 3 and 5 MB ask for 8 MB.
        needed += content.size;
    }
    // Only what this mirror wrote goes: a file the manifest names, still with that content.
    for (const auto& [name, content] : held.files) {
        if (now.files.contains(name)) {
            continue;
        }
        const auto there = folder->readFile(name);
        // Size first, so that the hash is computed only for a possible match. A file that was
        // replaced or edited in the mirror is left alone.
        if (there && there->size() == content.size &&
            platform::sha256Hex(*there) == content.sha256) {
            commit.remove(name);
        }
    }
    // Goes into the same commit as the files it describes, and is written even when no file
    // changed, so that the served directory is up to date.
    commit.write(kMirrorManifest, mirrorManifestText(now));
    if (!commit.apply()) {
        return failed(reasonOf(platform::folderProblem(mirror, needed)));
    }
    return {MirrorStatus::State::Done, batches, {}};
}

// The thread starts last, when target, listener and status are set, so these need no lock here. It
// captures the shared worker and not `this`. Nothing is copied until update() is called.
EventMirror::EventMirror(std::string runDirectory, std::string mirrorDirectory, Listener listener)
    : runDirectory_(std::move(runDirectory)), worker_(std::make_shared<Worker>()) {
    worker_->mirror = std::move(mirrorDirectory);
    worker_->listener = std::move(listener);
    worker_->status.state =
        worker_->mirror.empty() ? MirrorStatus::State::Off : MirrorStatus::State::Waiting;
    thread_ = std::thread([worker = worker_] { worker->run(); });
}

EventMirror::~EventMirror() {
    std::unique_lock lock(worker_->mutex);
    worker_->stopping = true;
    worker_->wake.notify_all();
    // Gives a queued or running copy its time to finish. The mutex is released before join(),
    // because run() needs it to return.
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

// The inner block releases the mutex before update(), which locks it again; std::mutex is not
// recursive, so holding it would deadlock. The old folder's status is cleared so that it is not
// shown for the new one.
void EventMirror::setMirrorDirectory(std::string mirrorDirectory, bool takeOver) {
    {
        const std::lock_guard lock(worker_->mutex);
        worker_->mirror = std::move(mirrorDirectory);
        worker_->takingOver = takeOver;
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
    // Files are listed and opened before the mutex is taken, so the worker and readers of the
    // status are not held up by the disk.
    Snapshot snapshot = takeSnapshot(runDirectory_, mirror);
    const std::lock_guard lock(worker_->mutex);
    snapshot.takeOver = worker_->takingOver;
    // Overwrites a snapshot still waiting. Three quick updates during a long copy thus cause one
    // more copy, of the latest state.
    worker_->pending = std::move(snapshot);
    worker_->wake.notify_all();
}

// Waits without a limit, unlike the destructor, so a folder that hangs blocks the caller too.
void EventMirror::waitUntilIdle() {
    std::unique_lock lock(worker_->mutex);
    worker_->idle.wait(lock, [this] { return worker_->idleNow(); });
}

MirrorStatus EventMirror::status() const {
    const std::lock_guard lock(worker_->mutex);
    return worker_->status;
}

// Lets callers that may have no mirror report a change without a test of their own; null does
// nothing.
void updateMirror(EventMirror* mirror) {
    if (mirror != nullptr) {
        mirror->update();
    }
}

} // namespace event
