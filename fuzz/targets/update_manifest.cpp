// The update check's readers: update.ini, the version manifest and its targets, the public key and
// the package's detached signature.
#include "FuzzSupport.h"
#include "startup/UpdateCheck.h"

#include <utility>

#include <fuzzer/FuzzedDataProvider.h>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string whole = fuzz::Bytes(data, size);
    (void)ManifestVersion(whole);
    for (const std::string& target : ManifestTargets(whole)) (void)UpdateTargetInProgramFolder(target);
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch(std::string("app/") + kUpdateSettingsFileName, whole);
    const UpdateSettings settings = ReadUpdateSettings(app);
    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(whole, [&](const std::string& text) {
        fuzz::WriteScratch(std::string("app/") + kUpdateSettingsFileName, text);
        const UpdateSettings read = ReadUpdateSettings(app);
        return std::make_pair(read.server, read.publickey);
    });
    if (!settings.server.empty()) (void)UpdateAreaAddress(settings.server);
    (void)IsUpdatePublicKey(settings.publickey);

    FuzzedDataProvider in(data, size);
    const std::string signature = in.ConsumeRandomLengthString(200);
    const std::string key = in.ConsumeRandomLengthString(100);
    const std::string updater = in.ConsumeRemainingBytesAsString();
    (void)IsUpdatePublicKey(key);
    (void)VerifyUpdaterSignature(updater, signature, key);
    (void)VerifyUpdatePackage(whole, updater, signature, key);
    return 0;
}
