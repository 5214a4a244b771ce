// The administrator's signing key file, read before an update package is published: a key it
// gives is whole, and what it signs passes the program's own update check.
#include "FuzzSupport.h"
#include "maintenance/UpdatePackage.h"
#include "startup/UpdateCheck.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FreshFolder("keyfile");
    const std::string path = fuzz::WriteScratch("keyfile/nebw.key", fuzz::Bytes(data, size));
    const std::optional<UpdateSigningKey> key = ReadUpdateKeyFile(path);
    if (!key) return 0;
    fuzz::Check(IsUpdatePublicKey(key->publicKey), "a key read has a usable public half");
    const std::string updater = "updater bytes";
    fuzz::Check(VerifyUpdaterSignature(updater, SignUpdater(updater, *key), key->publicKey),
                "what a key read signs passes the update check");
    return 0;
}
