/*
 * Lists the machine's usable IPv4 addresses from the system's interface list and, separately,
 * scans the kernel's route table for the default route. The two functions share no state, but the
 * name the second returns can be looked up among the first one's interfaceName values. Neither
 * reports an error: a failure looks like an empty result.
 */
#include "network_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>

namespace platform {

std::vector<InterfaceAddress> interfaceAddresses() {
    std::vector<InterfaceAddress> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return found;
    }
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        // ifa_addr can be null, so it is tested before the family is read through it.
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET ||
            (item->ifa_flags & IFF_UP) == 0 || (item->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) {
            found.push_back({item->ifa_name, text});
        }
    }
    ::freeifaddrs(list);
    return found;
}

std::optional<std::string> defaultRouteInterface() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // the column titles
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        if (fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >>
                mask &&
            destination == "00000000" && mask == "00000000") {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace platform
