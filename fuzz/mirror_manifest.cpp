// A mirror folder's manifest from arbitrary bytes (a stick may hold anything): reading never
// fails, keeps only names the mirror writes and an absolute path for the run directory served,
// and what it keeps reads back the same.
#include "event/event_mirror.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const event::MirrorManifest manifest = event::parseMirrorManifest(text);
    if (manifest.servedDirectory && !manifest.servedDirectory->path.starts_with('/')) {
        std::abort();
    }
    for (const auto& [name, held] : manifest.files) {
        if (!event::mirroredName(name) || held.sha256.size() != 64) {
            std::abort();
        }
    }
    if (event::parseMirrorManifest(event::mirrorManifestText(manifest)) != manifest) {
        std::abort();
    }
    return 0;
}
