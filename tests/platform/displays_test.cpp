/*
 * Checks whether a Wayland or X display counts as reachable, using real Unix sockets in a
 * temporary directory in place of a compositor. A display must be answered by a listening socket:
 * a plain file or a socket file whose owner has closed is not enough. The Wayland tests pass the
 * runtime directory as an argument, so the session running them does not matter.
 */
#include "platform/displays.h"
#include "platform/files.h"
#include "temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testing_support::TempDir;

// A socket listening at `path`, as a compositor's; closed with the object.
class ListeningSocket {
  public:
    explicit ListeningSocket(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed first, and the copy below stops one byte short, so the path stays terminated even
        // when it is too long and gets cut.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        // Records the outcome instead of failing, because a constructor cannot use ASSERT; each
        // test asserts listening() before relying on the socket.
        listening_ =
            fd_ >= 0 &&
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(fd_, 4) == 0;
    }
    // Closing does not remove the socket file from the directory, which the closed-socket test
    // relies on.
    ~ListeningSocket() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool listening() const { return listening_; }

  private:
    int fd_ = -1;
    bool listening_ = false;
};

TEST(WaylandDisplay, AnsweredByAListeningSocketByNameOrPath) {
    TempDir runtime;
    ListeningSocket compositor(runtime.file("wayland-1"));
    ASSERT_TRUE(compositor.listening());
    EXPECT_TRUE(platform::waylandDisplayReachable("wayland-1", runtime.path()));
    // A full path is used as it stands, so the empty runtime directory does not matter here.
    EXPECT_TRUE(platform::waylandDisplayReachable(runtime.file("wayland-1"), ""));
    EXPECT_FALSE(platform::waylandDisplayReachable("wayland-2", runtime.path()));
    // A name needs the runtime directory to be found in.
    EXPECT_FALSE(platform::waylandDisplayReachable("wayland-1", ""));
}

TEST(WaylandDisplay, NoNameMeansWayland0) {
    TempDir runtime;
    // Asked before the socket exists, so the later success can only come from wayland-0.
    EXPECT_FALSE(platform::waylandDisplayReachable("", runtime.path()));
    ListeningSocket compositor(runtime.file("wayland-0"));
    ASSERT_TRUE(compositor.listening());
    EXPECT_TRUE(platform::waylandDisplayReachable("", runtime.path()));
}

TEST(WaylandDisplay, NotAnsweredByAFileOrAClosedSocket) {
    TempDir runtime;
    ASSERT_TRUE(platform::writeFile(runtime.file("wayland-0"), "not a socket"));
    EXPECT_FALSE(platform::waylandDisplayReachable("wayland-0", runtime.path()));
    {
        ListeningSocket gone(runtime.file("wayland-9"));
        ASSERT_TRUE(gone.listening());
    }
    // The socket file stays behind a compositor that ended.
    EXPECT_FALSE(platform::waylandDisplayReachable("wayland-9", runtime.path()));
    // 200 characters do not fit into sun_path, which holds 108 bytes on Linux; the answer has to
    // be no, not a connection to a shortened path.
    EXPECT_FALSE(platform::waylandDisplayReachable(std::string(200, 'w'), runtime.path()));
}

TEST(XDisplay, NoNameOrNoServerIsUnreachable) {
    EXPECT_FALSE(platform::xDisplayReachable(""));
    // Relies on no X server running as display 65000 on the test machine.
    EXPECT_FALSE(platform::xDisplayReachable(":65000"));
    EXPECT_FALSE(platform::xDisplayReachable("not a display"));
}

} // namespace
