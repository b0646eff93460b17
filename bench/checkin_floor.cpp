// The floor of bench/checkin_load.sh: libmicrohttpd with the stage's threading, answering
// every check-in at once with a fixed answer (no matching, no record, no sync): what the
// HTTP round trip alone costs on this machine.
// Usage: checkin_floor PORT   (runs until killed)
#include <microhttpd.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

MHD_Result answer(void*, MHD_Connection* connection, const char*, const char*, const char*,
                  const char*, std::size_t* uploadSize, void** state) {
    static int marker;
    if (*state == nullptr) {
        *state = &marker;
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    static const std::string body = "{\"ok\": true, \"entry\": \"\", \"message\": \"签到成功\"}";
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_PERSISTENT);
    const MHD_Result queued = MHD_queue_response(connection, 200, response);
    MHD_destroy_response(response);
    return queued;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    MHD_Daemon* daemon =
        MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL_INTERNAL_THREAD,
                         static_cast<std::uint16_t>(std::stoi(argv[1])), nullptr, nullptr, &answer,
                         nullptr, MHD_OPTION_CONNECTION_LIMIT, 1000U, MHD_OPTION_THREAD_STACK_SIZE,
                         static_cast<std::size_t>(256 * 1024), MHD_OPTION_END);
    if (daemon == nullptr) {
        return 1;
    }
    for (;;) {
        ::pause();
    }
}
