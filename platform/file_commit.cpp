#include "file_commit.h"

#include "files.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace platform {
namespace {

constexpr std::string_view kNoteHeader = "quorvane-commit 1";
constexpr std::string_view kNoteEnd = "end";
constexpr std::string_view kStagedSuffix = ".staged";

using NoteStep = std::pair<std::string, std::string>; // {from, to}; no `to` removes `from`

// A name the note may carry: relative, inside the directory, one line, one field.
bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find_first_of("\t\n\r") != name.npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string subdirectoryOf(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == name.npos ? std::string() : std::string(name.substr(0, slash));
}

// The steps of a complete note; nothing when the note is missing, torn or foreign.
std::optional<std::vector<NoteStep>> readNote(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::vector<std::string_view> lines;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        if (end == rest.npos) {
            return std::nullopt; // every line of a whole note ends with a line end
        }
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (lines.size() < 2 || lines.front() != kNoteHeader || lines.back() != kNoteEnd) {
        return std::nullopt;
    }
    std::vector<NoteStep> steps;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto tab = line.find('\t');
        const std::string_view verb = line.substr(0, tab);
        const std::string_view args = tab == line.npos ? std::string_view() : line.substr(tab + 1);
        const auto tab2 = args.find('\t');
        if (verb == "move" && tab2 != args.npos && safeName(args.substr(0, tab2)) &&
            safeName(args.substr(tab2 + 1))) {
            steps.emplace_back(args.substr(0, tab2), args.substr(tab2 + 1));
        } else if (verb == "remove" && safeName(args)) {
            steps.emplace_back(args, std::string());
        } else {
            return std::nullopt;
        }
    }
    return steps;
}

// Each step may already have happened: a move whose source is gone and a removal of a
// missing file are done.
bool runSteps(const FolderHandle& folder, const std::vector<NoteStep>& steps) {
    bool done = true;
    std::set<std::string> touched{std::string()};
    for (const auto& [from, to] : steps) {
        if (to.empty()) {
            done = folder.remove(from) && done;
            touched.insert(subdirectoryOf(from));
        } else if (!folder.rename(from, to)) {
            done = errno == ENOENT && !folder.exists(from) && done;
        } else {
            touched.insert(subdirectoryOf(to));
        }
    }
    for (const std::string& name : touched) {
        folder.sync(name);
    }
    return done;
}

void removeStagedFiles(const FolderHandle& folder) {
    for (const std::string& name : folder.entries()) {
        if (name.starts_with('.') && name.ends_with(kStagedSuffix)) {
            folder.remove(name);
        }
    }
}

// True when no note is left: there was none, or its steps are done and it is gone.
bool finishNote(const FolderHandle& folder) {
    if (!folder.exists(kCommitNote)) {
        return true;
    }
    const auto steps = readNote(folder.readFile(kCommitNote));
    if (steps && !runSteps(folder, *steps)) {
        return false;
    }
    // A note that is not whole was never published: its staged files are discarded below.
    if (!folder.remove(kCommitNote)) {
        return false;
    }
    folder.sync();
    return true;
}

} // namespace

FileCommit::FileCommit(const std::string& directory) : folder_(FolderHandle::open(directory)) {
    prepare();
}

FileCommit::FileCommit(const FolderHandle& folder) : folder_(folder.duplicate()) {
    prepare();
}

void FileCommit::prepare() {
    // A commit that an earlier failure left half done lands first, so that this one builds
    // on it and never publishes its staged files by accident.
    prepared_ = folder_ && finishNote(*folder_);
    if (!prepared_) {
        error_ = errno;
    }
}

FileCommit::~FileCommit() {
    if (!applied_) {
        discardStaged();
    }
}

void FileCommit::discardStaged() {
    for (const std::string& name : staged_) {
        folder_->remove(name);
    }
    staged_.clear();
}

void FileCommit::write(std::string_view name, std::string_view bytes) {
    const std::string file(name.substr(name.rfind('/') + 1));
    std::string staged =
        "." + file + "." + std::to_string(staged_.size()) + std::string(kStagedSuffix);
    if (!prepared_) {
        return;
    }
    if (!safeName(name)) {
        prepared_ = false;
        error_ = EINVAL;
        return;
    }
    if (!folder_->writeSynced(staged, bytes, name)) {
        prepared_ = false;
        error_ = errno;
        return;
    }
    staged_.push_back(staged);
    steps_.push_back({Step::Kind::Move, std::move(staged), std::string(name)});
}

void FileCommit::move(std::string_view from, std::string_view to) {
    if (prepared_ && !(safeName(from) && safeName(to))) {
        prepared_ = false;
        error_ = EINVAL;
    }
    steps_.push_back({Step::Kind::Move, std::string(from), std::string(to)});
}

void FileCommit::remove(std::string_view name) {
    if (prepared_ && !safeName(name)) {
        prepared_ = false;
        error_ = EINVAL;
    }
    steps_.push_back({Step::Kind::Remove, std::string(name), std::string()});
}

bool FileCommit::apply() {
    if (applied_) {
        return false;
    }
    if (!prepared_) {
        discardStaged();
        return false;
    }
    std::string note(kNoteHeader);
    note += '\n';
    std::vector<NoteStep> steps;
    for (const Step& step : steps_) {
        if (step.kind == Step::Kind::Move) {
            note += "move\t" + step.from + "\t" + step.to + "\n";
            steps.emplace_back(step.from, step.to);
        } else {
            note += "remove\t" + step.from + "\n";
            steps.emplace_back(step.from, std::string());
        }
    }
    note += kNoteEnd;
    note += '\n';
    if (!folder_->writeFile(kCommitNote, note)) {
        error_ = errno;
        discardStaged();
        return false;
    }
    applied_ = true;
    if (runSteps(*folder_, steps) && folder_->remove(kCommitNote)) {
        folder_->sync();
    }
    return true;
}

std::optional<std::string> readAsCommitted(const std::string& directory, std::string_view name) {
    const auto steps = readNote(readFile(joinPath(directory, kCommitNote)));
    if (!steps) {
        return readFile(joinPath(directory, name));
    }
    // The steps replayed on names only: where each name's content will come from.
    std::map<std::string, std::optional<std::string>> source;
    const auto current = [&](const std::string& file) -> std::optional<std::string> {
        const auto known = source.find(file);
        if (known != source.end()) {
            return known->second;
        }
        const std::string path = joinPath(directory, file);
        return fileExists(path) ? std::optional(path) : std::nullopt;
    };
    for (const auto& [from, to] : *steps) {
        if (to.empty()) {
            source[from] = std::nullopt;
        } else if (const auto moved = current(from)) {
            source[to] = moved; // a source already gone was moved before the cut
            source[from] = std::nullopt;
        }
    }
    const auto path = current(std::string(name));
    return path ? readFile(*path) : std::nullopt;
}

void finishInterruptedCommit(const std::string& directory) {
    const auto folder = FolderHandle::open(directory);
    if (folder && finishNote(*folder)) {
        removeStagedFiles(*folder);
    }
}

} // namespace platform
