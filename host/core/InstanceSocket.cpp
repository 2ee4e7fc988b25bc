/*
 * Picks the socket path from the arguments alone, so a second start given the same ones arrives at
 * the same path.
 */
#include "InstanceSocket.h"

#include <sodium.h>

#include <cstdio>

namespace mossle {

std::string instanceSocketPath(const std::string& dataDirectory, const std::string& tempDirectory, unsigned userId) {
    std::string inData = dataDirectory + "/mossle.socket";
    if (inData.size() <= kMaxSocketPathBytes) return inData;
    // 16 bytes become 32 hex digits, so the hash part keeps its length however long the data
    // directory's path is.
    unsigned char hash[crypto_generichash_BYTES_MIN];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(dataDirectory.data()), dataDirectory.size(),
                       nullptr, 0);
    std::string name = "/mossle-" + std::to_string(userId) + "-";
    for (unsigned char byte : hash) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        name += hex;
    }
    return tempDirectory + name + ".socket";
}

}  // namespace mossle
