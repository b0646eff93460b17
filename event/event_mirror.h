#pragma once
// The event kept a second time in a folder of the operator's choice (a USB stick, a network
// share), so that a spare computer can carry the event on when this one dies.
//
// After every commit of the run directory, `update` opens the event's files on the calling
// thread (a few system calls: the records are replaced by renames, so an opened file keeps
// the committed content) and hands them to a thread of the mirror's own, which brings the
// folder up to date in one commit of its own: the folder always holds the whole state after
// some commit, never half of one. A file whose content the folder already holds is not copied
// again (the hidden note `kMirrorManifest` names the content of each file it holds). Updates
// that pile up behind a slow folder collapse into the newest one. The mirror only ever reads
// the run directory, and no failure of the folder reaches the draw: it only shows in the
// status.
//
// A mirror folder serves one run directory, named in its manifest by path and identity (a
// copy of the run directory is another directory), and only ever moves forward: it is written
// when the run directory's audit log extends the mirror's, never while a program runs on the
// mirror folder itself (its instance lock is held meanwhile). Below the mirror folder no link
// is followed, and only files the manifest names, with the content it names, are removed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace event {

inline constexpr std::string_view kMirrorManifest = ".quorvane-mirror";

// The manifest: the run directory the folder serves (canonical path, device and inode), and
// the size and SHA-256 of each file the folder holds, by its name. A folder written before
// mirrors were bound serves no directory yet.
struct HeldContent {
    std::uint64_t size = 0;
    std::string sha256;
    bool operator==(const HeldContent&) const = default;
};
struct MirrorBinding {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const MirrorBinding&) const = default;
};
struct MirrorManifest {
    std::optional<MirrorBinding> servedDirectory;
    std::map<std::string, HeldContent> files;
    bool operator==(const MirrorManifest&) const = default;
};

// A line that is not whole, or names a file the mirror never writes, is left out: what it
// stood for is copied again, and nothing outside the mirror's own files is ever removed.
MirrorManifest parseMirrorManifest(std::string_view text);
std::string mirrorManifestText(const MirrorManifest& manifest);
// A name the mirror writes: one of the event's files, or a file of 历史抽奖记录/, 奖品图片/
// or wav/ (not dot-named, one line).
bool mirroredName(std::string_view name);

struct MirrorStatus {
    enum class State { Off, Waiting, Done, Failed };
    State state = State::Off;
    int batches = 0;    // Done: the batches of the event the folder holds
    std::string reason; // Failed: why, in the operator's words (UTF-8)

    // "已备份（第 N 批）", "备份失败：reason", "未设置备份位置" or "正在备份…" (UTF-8).
    std::string text() const;
};

// Why `mirrorDirectory` cannot be the mirror of `runDirectory`, in a sentence for the operator
// (UTF-8): it is the run directory, lies inside it or holds it. Nothing when it can.
std::optional<std::string> mirrorPlacementProblem(const std::string& runDirectory,
                                                  const std::string& mirrorDirectory);
// Whether the folder holds the mirror of another run directory.
bool mirrorServesAnother(const std::string& runDirectory, const std::string& mirrorDirectory);

class EventMirror {
  public:
    // Told each new status, on the mirror's own thread.
    using Listener = std::function<void(const MirrorStatus&)>;

    // `mirrorDirectory` empty: no mirror until one is set.
    EventMirror(std::string runDirectory, std::string mirrorDirectory, Listener listener = {});
    // Waits for the update in hand (a folder that hangs is given up after a while).
    ~EventMirror();
    EventMirror(const EventMirror&) = delete;
    EventMirror& operator=(const EventMirror&) = delete;

    // Another folder (empty: none), brought up to date at once. `takeOver`: the operator chose
    // to make it this directory's mirror whatever it served and held before.
    void setMirrorDirectory(std::string mirrorDirectory, bool takeOver = false);
    std::string mirrorDirectory() const;

    // Takes the run directory's state now and copies it on the mirror's thread.
    void update();
    // Returns once every update handed over so far is done.
    void waitUntilIdle();
    MirrorStatus status() const;

  private:
    struct Worker;
    std::string runDirectory_;
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
};

// The call after each commit of a run directory: brings its mirror, if it has one, up to date.
void updateMirror(EventMirror* mirror);

} // namespace event
