// The administrator's signing key file, read before an update package is published: a key it
// gives is whole, and what it signs passes the program's own update check.
#include "FuzzSupport.h"
#include "maintenance/UpdatePackage.h"
#include "startup/UpdateCheck.h"

#include <optional>
#include <utility>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FreshFolder("keyfile");
    const std::string path = fuzz::WriteScratch("keyfile/nebw.key", fuzz::Bytes(data, size));
    const std::optional<UpdateSigningKey> key = ReadUpdateKeyFile(path);
    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [&](const std::string& text) {
        fuzz::WriteScratch("keyfile/nebw.key", text);
        const std::optional<UpdateSigningKey> read = ReadUpdateKeyFile(path);
        return read ? std::optional(std::make_pair(read->publicKey, read->secretKey)) : std::nullopt;
    });
    if (!key) return 0;
    fuzz::Check(IsUpdatePublicKey(key->publicKey), "a key read has a usable public half");
    const std::string updater = "updater bytes";
    fuzz::Check(VerifyUpdaterSignature(updater, SignUpdater(updater, *key), key->publicKey),
                "what a key read signs passes the update check");
    return 0;
}
