#pragma once
// A text written with CR LF after every line, rewritten with other line ends.

#include <string>

namespace nebw::test {

inline std::string WithLineEnds(const std::string& crlfText, const char* end) {
    std::string out;
    for (std::size_t at = 0; at < crlfText.size();) {
        std::size_t crlf = crlfText.find("\r\n", at);
        if (crlf == std::string::npos) crlf = crlfText.size();
        out += crlfText.substr(at, crlf - at) + end;
        at = crlf + 2;
    }
    return out;
}

}  // namespace nebw::test
