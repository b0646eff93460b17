// A power cut at a chosen moment, for the end-to-end tests. Loaded with LD_PRELOAD into the
// program, it counts the changes the program makes to the files of one directory (files
// created, renamed, linked or removed, directories made) and kills the process with SIGKILL
// right before the N-th, so that a test can stop the program at every such point in turn.
//
//   QUORVANE_CUT_DIR  the directory watched (absolute path)
//   QUORVANE_CUT_AT   the change to stop before, from 1; unset or 0: never
//   QUORVANE_CUT_ARM  a file; counting starts once it exists (unset: from the start)
//   QUORVANE_CUT_LOG  a file that gets one line per counted change: "N operation path"
//   QUORVANE_CUT_ERRNO  an errno value (28: the disk is full, 5: a device error): the N-th change
//                     fails with it instead of killing the process, as a full or failing disk
//                     would refuse it
//
// A program the process starts runs without it.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Settings {
    std::string directory;
    long cutAt = 0;
    std::string armFile;
    std::string logFile;
    int failWith = 0;
};

Settings& settings() {
    static Settings s = [] {
        Settings read;
        if (const char* v = std::getenv("QUORVANE_CUT_DIR")) {
            read.directory = v;
            if (!read.directory.empty() && read.directory.back() != '/') {
                read.directory += '/';
            }
        }
        if (const char* v = std::getenv("QUORVANE_CUT_AT")) {
            read.cutAt = std::strtol(v, nullptr, 10);
        }
        if (const char* v = std::getenv("QUORVANE_CUT_ARM")) {
            read.armFile = v;
        }
        if (const char* v = std::getenv("QUORVANE_CUT_LOG")) {
            read.logFile = v;
        }
        if (const char* v = std::getenv("QUORVANE_CUT_ERRNO")) {
            read.failWith = static_cast<int>(std::strtol(v, nullptr, 10));
        }
        return read;
    }();
    return s;
}

__attribute__((constructor)) void onLoad() {
    settings();
    unsetenv("LD_PRELOAD");
}

std::atomic<long> counted{0};
std::atomic<bool> armed{false};
thread_local bool inside = false;

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::string absolute(int dirfd, const char* path) {
    if (path == nullptr) {
        return {};
    }
    if (path[0] == '/') {
        return path;
    }
    char base[PATH_MAX] = {};
    if (dirfd == AT_FDCWD) {
        if (getcwd(base, sizeof base) == nullptr) {
            return path;
        }
    } else {
        const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
        const ssize_t n = readlink(link.c_str(), base, sizeof base - 1);
        if (n <= 0) {
            return path;
        }
        base[n] = '\0';
    }
    return std::string(base) + "/" + path;
}

void append(const std::string& line) {
    static const auto realOpen = real<int (*)(const char*, int, ...)>("open");
    const int fd =
        realOpen(settings().logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const ssize_t ignored = write(fd, line.data(), line.size());
        (void)ignored;
        close(fd);
    }
}

// Called before each change; does not return when this is the change to stop before, or
// returns true when it is the change to fail (errno set).
bool changing(const char* operation, int dirfd, const char* path, int dirfd2 = AT_FDCWD,
              const char* path2 = nullptr) {
    const Settings& s = settings();
    if (inside || s.directory.empty()) {
        return false;
    }
    inside = true;
    const std::string first = absolute(dirfd, path);
    const std::string second = absolute(dirfd2, path2);
    const bool watched =
        first.rfind(s.directory, 0) == 0 || (!second.empty() && second.rfind(s.directory, 0) == 0);
    if (watched && !armed) {
        armed = s.armFile.empty() || access(s.armFile.c_str(), F_OK) == 0;
    }
    if (watched && armed) {
        const long n = ++counted;
        const bool cut = s.cutAt > 0 && n == s.cutAt;
        if (!s.logFile.empty()) {
            append((cut ? "cut " : "") + std::to_string(n) + " " + operation + " " + first +
                   (second.empty() ? "" : " " + second) + "\n");
        }
        if (cut && s.failWith != 0) {
            inside = false;
            errno = s.failWith;
            return true;
        }
        if (cut) {
            raise(SIGKILL);
        }
    }
    inside = false;
    return false;
}

mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// The real open function `name`, after counting a file it creates; without a directory
// descriptor (AT_FDCWD) the function is one of those that take none.
int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) && changing("create", dirfd, path)) {
        return -1;
    }
    if (std::strncmp(name, "openat", 6) == 0) {
        return real<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode);
    }
    return real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

} // namespace

extern "C" {

// open, open64, openat and openat64 take a mode only when they create a file.
#define QUORVANE_WATCH_OPEN(name)                                                                  \
    int name(const char* path, int flags, ...) {                                                   \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        return opened(#name, AT_FDCWD, path, flags, mode);                                         \
    }
#define QUORVANE_WATCH_OPENAT(name)                                                                \
    int name(int dirfd, const char* path, int flags, ...) {                                        \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        return opened(#name, dirfd, path, flags, mode);                                            \
    }

QUORVANE_WATCH_OPEN(open)
QUORVANE_WATCH_OPEN(open64)
QUORVANE_WATCH_OPENAT(openat)
QUORVANE_WATCH_OPENAT(openat64)

int rename(const char* from, const char* to) {
    if (changing("rename", AT_FDCWD, from, AT_FDCWD, to)) {
        return -1;
    }
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
    if (changing("rename", fromfd, from, tofd, to)) {
        return -1;
    }
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
    if (changing("rename", fromfd, from, tofd, to)) {
        return -1;
    }
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
        fromfd, from, tofd, to, flags);
}

int link(const char* from, const char* to) {
    if (changing("link", AT_FDCWD, from, AT_FDCWD, to)) {
        return -1;
    }
    return real<int (*)(const char*, const char*)>("link")(from, to);
}

int unlink(const char* path) {
    if (changing("unlink", AT_FDCWD, path)) {
        return -1;
    }
    return real<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    if (changing("unlink", dirfd, path)) {
        return -1;
    }
    return real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    if (changing("mkdir", AT_FDCWD, path)) {
        return -1;
    }
    return real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
    if (changing("mkdir", dirfd, path)) {
        return -1;
    }
    return real<int (*)(int, const char*, mode_t)>("mkdirat")(dirfd, path, mode);
}

} // extern "C"
