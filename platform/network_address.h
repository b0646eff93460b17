#pragma once
// The laptop's IPv4 addresses, for the address phones reach the check-in pages at.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct InterfaceAddress {
    std::string interfaceName; // e.g. "wlp2s0"
    std::string address;       // dotted, e.g. "192.168.1.23"
};

// Every IPv4 address of an interface that is up, loopback left out.
std::vector<InterfaceAddress> interfaceAddresses();

// The name of the interface that carries the default route (from /proc/net/route), or
// nothing when there is no default route.
std::optional<std::string> defaultRouteInterface();

} // namespace platform
