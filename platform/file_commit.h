#pragma once
// Several changes to the files of one directory that land together or not at all, so that a
// power cut never leaves records that disagree with each other.
//
// Every new content is first written beside its target under a staged name and synced. Then
// a commit note listing every step (rename staged file over target, move, remove) is written
// in one atomic write: from that moment the commit has happened. The steps run, and the note
// goes. Each step can be repeated safely, so the next start finishes a note it finds
// (`finishInterruptedCommit`); staged files without a note are discarded.
//
// Names are relative to the directory and may reach one subdirectory down ("历史抽奖记录/x").
// Every file below the directory is reached through the directory's descriptor without
// following links: a link in the directory is replaced or removed itself, never its target.
#include "platform/folder_handle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileCommit {
  public:
    explicit FileCommit(const std::string& directory);
    // The changes to a folder already held open.
    explicit FileCommit(const FolderHandle& folder);
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;
    // Staged files of a commit that was never applied are removed.
    ~FileCommit();

    // The file's whole new content, written aside now.
    void write(std::string_view name, std::string_view bytes);
    // Renames `from` over `to`; nothing when `from` does not exist.
    void move(std::string_view from, std::string_view to);
    // Deletes the file; a missing file is no error.
    void remove(std::string_view name);

    // Publishes every change. True once the commit note is written: the commit has happened,
    // and a step that fails after it is finished by the next commit or start. False when a
    // change could not be prepared or the note not written: nothing changed, and `error()`
    // says why.
    bool apply();
    // The errno of the first failure; 0 when there was none.
    int error() const { return error_; }

  private:
    struct Step {
        enum class Kind { Move, Remove } kind;
        std::string from;
        std::string to;
    };

    void prepare();
    void discardStaged();

    std::optional<FolderHandle> folder_;
    std::vector<Step> steps_;
    std::vector<std::string> staged_;
    bool prepared_ = true;
    bool applied_ = false;
    int error_ = 0;
};

// Start-up: carries out the steps of a commit note left by a cut-short commit, then removes
// the note; without a note, removes staged files that no commit got to publish.
void finishInterruptedCommit(const std::string& directory);

// A file's content as the next start will find it once it has finished a pending commit note
// (the file itself when there is none), without changing anything. For readers that must not
// write, such as the check of the records.
std::optional<std::string> readAsCommitted(const std::string& directory, std::string_view name);

// The name of the note in the directory (dot-named, so that a file manager hides it).
inline constexpr std::string_view kCommitNote = ".quorvane-commit";

} // namespace platform
