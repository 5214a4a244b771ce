#pragma once
// Fetching one file over HTTP. Model code (the update check, the map exports' logo) asks this
// interface; core/ui/HttpDownload.h implements it with the Qt network client, and tests put a
// stand-in of their own in its place.

#include <string>

namespace nebw {

class Downloader {
public:
    virtual ~Downloader() = default;

    // Fetches url with a GET and, for a status 200 answer, stores the body in path byte for byte,
    // replacing the file only once the whole body is there; true when it was stored. The call
    // blocks until the answer is complete or the transfer times out. Failures are shown to the
    // user and return false with path left as it was:
    //  - any status other than 200: "Errore: HTTP status <n>" (warning);
    //  - an address that is not http(s), an unreachable server, a broken or timed-out transfer,
    //    a file that cannot be written: "Errore durante il download: <reason>" (error).
    // formName, barName and labelName name a loaded window and, in it, a progress bar and a label
    // that show 100% after a successful download; empty names leave them out.
    virtual bool Download(const std::string& url, const std::string& path, const std::string& formName = {},
                          const std::string& barName = {}, const std::string& labelName = {}) = 0;
};

}  // namespace nebw
