#include "core/TextFile.h"
#include "core/Crc32.h"
#include "core/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nebw {

namespace {

// Unicode code points of the bytes 0x80..0x9F in Windows-1252; the five unassigned bytes keep
// their own value so that every byte string survives a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ErrorText(int err) { return std::strerror(err); }

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) out += ch;
        else if (b < 0xA0) AppendUtf8(out, kHigh[b - 0x80]);
        else AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        std::size_t len;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
        else { out += '?'; ++i; continue; }
        if (i + len > utf8.size()) { out += '?'; break; }
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) { out += '?'; ++i; continue; }
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += static_cast<char>(cp); continue; }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == cp) { mapped = static_cast<char>(0x80 + k); break; }
        out += mapped;
    }
    return out;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Straight from the file buffer into the string, in large reads: copied through a string
    // stream in buffer-sized reads, a project file took as long to read as to decode. A read error
    // keeps what came before it, as copying the buffer into a stream does (a folder reads empty).
    std::string bytes;
    std::streambuf& file = *in.rdbuf();
    try {
        const std::streamoff size = file.pubseekoff(0, std::ios::end, std::ios::in);
        if (size > 0) {
            bytes.reserve(static_cast<std::size_t>(size));
            file.pubseekoff(0, std::ios::beg, std::ios::in);
        }
        char chunk[1 << 16];
        for (;;) {
            const std::streamsize got = file.sgetn(chunk, sizeof chunk);
            if (got <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
    } catch (...) {
        // What was read stays, as above.
    }
    return bytes;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    auto lines = SplitLines(*bytes);
    for (auto& l : lines) l = Cp1252ToUtf8(l);
    return lines;
}

namespace {

// The folders written to while a DeferredFileFlush lives on this thread (null: none lives).
thread_local std::unique_ptr<std::vector<std::string>> deferredFolders;
thread_local int deferredFlushes = 0;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// True when the flush of this file or folder is left to the thread's DeferredFileFlush.
bool FlushDeferred(const std::string& path) {
    if (!deferredFolders) return false;
    std::string folder = FolderOf(path);
    if (std::find(deferredFolders->begin(), deferredFolders->end(), folder) == deferredFolders->end())
        deferredFolders->push_back(std::move(folder));
    return true;
}

// Writes the bytes whole into `target` and flushes them to disk; a failed write removes it.
void WriteWholeFile(const std::string& target, std::string_view bytes, const std::string& named) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError(ErrorText(errno) + " [" + named + "]");
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(target.c_str());
            throw FileError(ErrorText(err) + " [" + named + "]");
        }
        done += static_cast<std::size_t>(n);
    }
    if ((!FlushDeferred(target) && ::fsync(fd) != 0) || ::close(fd) != 0) {
        int err = errno;
        ::unlink(target.c_str());
        throw FileError(ErrorText(err) + " [" + named + "]");
    }
}

// Renames are durable only once the folder that holds them is flushed.
void SyncFolderOf(const std::string& path) {
    if (FlushDeferred(path)) return;
    const std::string folder = FolderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

DeferredFileFlush::DeferredFileFlush() {
    if (deferredFolders) return;
    outermost_ = true;
    deferredFolders = std::make_unique<std::vector<std::string>>();
    deferredFlushes = 0;
}

DeferredFileFlush::~DeferredFileFlush() {
    if (!outermost_) return;
    std::vector<dev_t> flushed;
    for (const std::string& folder : *deferredFolders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && std::find(flushed.begin(), flushed.end(), st.st_dev) == flushed.end()) {
            ::syncfs(fd);
            flushed.push_back(st.st_dev);
        }
        ::close(fd);
    }
    deferredFlushes = static_cast<int>(flushed.size());
    deferredFolders.reset();
}

int DeferredFileFlush::FlushesOnThisThread() { return deferredFlushes; }

std::string WriteTemporaryFile(const std::string& path, std::string_view bytes) {
    const std::string tmp = path + ".~tmp";
    WriteWholeFile(tmp, bytes, path);
    return tmp;
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string tmp = WriteTemporaryFile(path, bytes);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw FileError(ErrorText(err) + " [" + path + "]");
    }
}

namespace {

constexpr const char* kJournalSuffix = ".~rep";
constexpr const char* kKeptSuffix = ".~old";
constexpr const char* kTemporarySuffix = ".~tmp";
// The head of a journal that records each new file's size and checksum; the older one's journals
// (without) are still read, and never finished unless every new file is known to be in place.
constexpr const char* kJournalHead = "NEBW file replacement 2";
constexpr const char* kOlderJournalHead = "NEBW file replacement";

// The journal of one replacement. Its stage says what a recovery does: Keeping (old files are
// being linked aside, nothing replaced yet) and Back (being undone) end with the old files,
// Forward (every old file kept aside) with the new ones when it can.
enum class Stage { Keeping, Forward, Back };

// A new file as it was written: its size and checksum.
struct Written {
    std::size_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const Written&) const = default;
};

Written WrittenOf(std::string_view bytes) { return {bytes.size(), Crc32(bytes)}; }

struct ReplacedFile {
    std::string tmp;
    std::string path;
    bool existed = false;
    std::optional<Written> written;  // unknown in an older journal
    std::string Kept() const { return path + kKeptSuffix; }
};

struct Journal {
    std::string path;
    Stage stage = Stage::Keeping;
    std::vector<ReplacedFile> files;
};

const char* StageName(Stage s) { return s == Stage::Keeping ? "keeping" : s == Stage::Forward ? "forward" : "back"; }

namespace fs = std::filesystem;

// A file's name as the journal holds it: relative to the journal's folder, at or below it.
std::optional<std::string> NameInJournal(const std::string& journal, const std::string& path) {
    fs::path folder = fs::path(journal).parent_path().lexically_normal();
    if (folder.empty()) folder = ".";
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(folder);
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    return relative.generic_string();
}

// Why a file of this name could not have been replaced through the journal; nullopt when it
// could. The name stands for the file, its temporary file and its kept copy: each must be a
// plain file or missing, reached from the journal's folder through real folders, not links.
std::optional<std::string> UntrustedName(const std::string& journal, const std::string& name) {
    const std::string quoted = "\"" + name + "\"";
    if (name.empty() || name.find_first_of("\r\n\\") != std::string::npos || name.front() == '/')
        return "it names " + quoted + ", no name of a file beside it";
    const std::vector<std::string> parts = SplitText(name, '/');
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..") return "it names " + quoted + ", outside its folder";
    std::string at = fs::path(journal).parent_path().string();
    if (at.empty()) at = ".";
    struct stat st {};
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        at = JoinPath(at, parts[k]);
        if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return "it names " + quoted + ", reached through a link or no folder";
    }
    const std::string file = JoinPath(at, parts.back());
    for (const std::string& each : {file, file + kTemporarySuffix, file + kKeptSuffix})
        if (::lstat(each.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return "it names " + quoted + ", and " + fs::path(each).filename().string() + " is a link or folder";
    return std::nullopt;
}

std::optional<Written> ReadWritten(std::string_view line) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string size(line.substr(0, blank));
    const std::string crc(line.substr(blank + 1));
    if (size.empty() || size.size() > 15 || size.find_first_not_of("0123456789") != std::string::npos ||
        crc.empty() || crc.size() > 8 || crc.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return std::nullopt;
    return Written{static_cast<std::size_t>(std::stoull(size)), static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16))};
}

std::string WrittenText(const Written& w) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%X", w.crc);
    return std::to_string(w.size) + " " + crc;
}

void WriteJournal(const Journal& j) {
    std::string bytes = std::string(kJournalHead) + "\r\n" + StageName(j.stage) + "\r\n" +
                        std::to_string(j.files.size()) + "\r\n";
    for (const ReplacedFile& f : j.files) {
        const auto name = NameInJournal(j.path, f.path);
        if (!name) throw FileError(ErrorText(EINVAL) + " [" + f.path + "]");
        bytes += (f.existed ? "1\r\n" : "0\r\n") + *name + kTemporarySuffix + "\r\n" + *name + "\r\n" +
                 (f.written ? WrittenText(*f.written) : std::string("-")) + "\r\n";
    }
    ReplaceFileContents(j.path, bytes);
    SyncFolderOf(j.path);
}

// The whole journal, or DamagedJournal when it is not one this program could have written for
// these files.
Journal ReadJournal(const std::string& path, const JournalNames& mayName) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw DamagedJournal(path, "it cannot be read");
    if (bytes->empty()) throw DamagedJournal(path, "it is empty");
    const auto damaged = [&path](const std::string& fault) { return DamagedJournal(path, fault); };
    const DamagedJournal unreadable = damaged("it is cut short or not one this program writes");
    const std::vector<std::string_view> lines = SplitCrLf(*bytes);
    if (lines.size() < 4 || !lines.back().empty()) throw unreadable;
    const bool older = lines[0] == kOlderJournalHead;
    if (!older && lines[0] != kJournalHead) throw unreadable;
    const std::size_t perFile = older ? 3 : 4;
    Journal j{path, {}, {}};
    if (lines[1] == "keeping") j.stage = Stage::Keeping;
    else if (lines[1] == "forward") j.stage = Stage::Forward;
    else if (lines[1] == "back") j.stage = Stage::Back;
    else throw unreadable;
    const std::string count(lines[2]);
    if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos) throw unreadable;
    const std::size_t n = std::stoul(count);
    if (n == 0 || lines.size() != 4 + perFile * n) throw unreadable;
    const std::string own = fs::path(path.substr(0, path.size() - std::string_view(kJournalSuffix).size())).filename();
    std::vector<std::string> names;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = 3 + perFile * k;
        const std::string_view existed = lines[at];
        const std::string tmp(lines[at + 1]);
        const std::string name(lines[at + 2]);
        if (existed != "0" && existed != "1") throw unreadable;
        if (const auto why = UntrustedName(path, name)) throw damaged(*why);
        if (tmp != name + kTemporarySuffix)
            throw damaged("it names \"" + tmp + "\" as the new \"" + name + "\", which its save does not write");
        if (!mayName(name) && name != own) throw damaged("it names \"" + name + "\", a file its save does not write");
        if (std::find(names.begin(), names.end(), name) != names.end()) throw damaged("it names \"" + name + "\" twice");
        names.push_back(name);
        ReplacedFile f{JoinPath(fs::path(path).parent_path().string(), tmp),
                       JoinPath(fs::path(path).parent_path().string(), name), existed == "1", std::nullopt};
        if (!older && lines[at + 3] != "-") {
            f.written = ReadWritten(lines[at + 3]);
            if (!f.written) throw unreadable;
        }
        j.files.push_back(std::move(f));
    }
    if (names.back() != own) throw damaged("its last file is \"" + names.back() + "\", not \"" + own + "\"");
    return j;
}

void RemoveJournal(const Journal& j) {
    for (const ReplacedFile& f : j.files) {
        ::unlink(f.tmp.c_str());
        ::unlink(f.Kept().c_str());
    }
    ::unlink(j.path.c_str());
    SyncFolderOf(j.path);
}

// Each old file back in its place (a file that did not exist removed); ends the journal.
void RollBack(Journal& j) {
    if (j.stage != Stage::Back) {
        j.stage = Stage::Back;
        WriteJournal(j);
    }
    for (const ReplacedFile& f : j.files) {
        if (!f.existed) ::unlink(f.path.c_str());
        else if (Exists(f.Kept()) && ::rename(f.Kept().c_str(), f.path.c_str()) != 0)
            throw FileError(ErrorText(errno) + " [" + f.path + "]");
    }
    RemoveJournal(j);
}

bool IsWritten(const std::string& path, const std::optional<Written>& written) {
    if (!written) return false;
    const auto bytes = ReadFileBytes(path);
    return bytes && WrittenOf(*bytes) == *written;
}

// Whether the new file is waiting whole in its temporary file or already in place, as the journal
// recorded it when it was written. An older journal recorded nothing: only a file already in
// place counts, told apart from the old one it replaced.
bool NewFileWhole(const ReplacedFile& f) {
    if (f.written) return IsWritten(Exists(f.tmp) ? f.tmp : f.path, f.written);
    if (Exists(f.tmp) || !Exists(f.path)) return false;
    return !f.existed || !Exists(f.Kept()) || ReadFileBytes(f.Kept()) != ReadFileBytes(f.path);
}

// Whether a recovery can finish the replacement.
bool NewFilesWhole(const Journal& j) { return std::all_of(j.files.begin(), j.files.end(), NewFileWhole); }

// Whether a recovery can undo it: every old file is kept aside or not yet replaced.
bool OldFilesThere(const Journal& j) {
    return std::all_of(j.files.begin(), j.files.end(),
                       [](const ReplacedFile& f) { return !f.existed || Exists(f.Kept()) || Exists(f.tmp); });
}

// Each new file still waiting put in place; ends the journal. A file that cannot be put in place
// turns it into a roll back. A recovery takes a missing temporary file as one already in place
// (it has checked that it is); the replacement itself, which knows, puts every one.
void RollForward(Journal& j, const std::function<void(int)>& afterStep, int& step, bool recovery) {
    for (const ReplacedFile& f : j.files) {
        if (recovery && !Exists(f.tmp)) continue;  // already in place
        if (::rename(f.tmp.c_str(), f.path.c_str()) != 0) {
            const int err = errno;
            RollBack(j);
            throw FileError(ErrorText(err) + " [" + f.path + "]");
        }
        if (afterStep) afterStep(step++);
    }
    SyncFolderOf(j.path);
    for (const ReplacedFile& f : j.files) {
        ::unlink(f.Kept().c_str());
        if (afterStep) afterStep(step++);
    }
    ::unlink(j.path.c_str());
    SyncFolderOf(j.path);
}

// Keeps the old file under a second name: a hard link, or a copy where the file system has none.
void KeepAside(const ReplacedFile& f) {
    ::unlink(f.Kept().c_str());
    if (::link(f.path.c_str(), f.Kept().c_str()) == 0) return;
    const auto bytes = ReadFileBytes(f.path);
    if (!bytes) throw FileError("cannot read [" + f.path + "]");
    WriteWholeFile(f.Kept(), *bytes, f.path);
}

}  // namespace

DamagedJournal::DamagedJournal(std::string journal, std::string fault)
    : FileError("damaged replacement journal [" + journal + "]: " + fault), journal_(std::move(journal)),
      fault_(std::move(fault)) {}

void ReplaceFilesTogether(const std::vector<std::pair<std::string, std::string>>& files,
                          const std::function<void(int)>& afterStep) {
    if (files.empty()) return;
    Journal j{files.back().second + kJournalSuffix, Stage::Keeping, {}};
    const auto removeTemporaries = [&] {
        for (const auto& f : files) ::unlink(f.first.c_str());
    };
    for (const auto& [tmp, path] : files) {
        // A missing temporary file, or one its journal could not be trusted with (outside the last
        // file's folder, through a link), fails before anything moves.
        const auto name = NameInJournal(j.path, path);
        const bool unusable = !name || tmp != path + kTemporarySuffix || UntrustedName(j.path, *name);
        struct stat st {};
        const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        const auto bytes = unusable || folder ? std::nullopt : ReadFileBytes(tmp);
        if (unusable || folder || !bytes || ::lstat(tmp.c_str(), &st) != 0) {
            const int err = unusable ? EINVAL : folder ? EISDIR : ENOENT;
            removeTemporaries();
            throw FileError(ErrorText(err) + " [" + path + "]");
        }
        j.files.push_back({tmp, path, Exists(path), WrittenOf(*bytes)});
    }
    int step = 0;
    try {
        WriteJournal(j);
        if (afterStep) afterStep(step++);
        for (const ReplacedFile& f : j.files) {
            if (!f.existed) continue;
            KeepAside(f);
            if (afterStep) afterStep(step++);
        }
        j.stage = Stage::Forward;
        WriteJournal(j);
        if (afterStep) afterStep(step++);
    } catch (const FileError&) {
        RemoveJournal(j);
        throw;
    }
    RollForward(j, afterStep, step, false);
}

void ReplaceFilesTogether(const std::vector<std::pair<std::string, std::string>>& files) {
    ReplaceFilesTogether(files, {});
}

bool FinishInterruptedReplacement(const std::string& lastPath, const JournalNames& mayName) {
    const std::string journal = lastPath + kJournalSuffix;
    // A journal cut short while it was being written: nothing had moved yet.
    ::unlink((journal + kTemporarySuffix).c_str());
    if (!Exists(journal)) {
        ::unlink((lastPath + kTemporarySuffix).c_str());
        return false;
    }
    Journal j = ReadJournal(journal, mayName);
    if (j.stage == Stage::Forward && NewFilesWhole(j)) {
        int step = 0;
        RollForward(j, {}, step, true);
    } else if (j.stage == Stage::Forward && !OldFilesThere(j)) {
        throw DamagedJournal(journal, "neither every new file nor every old one is there whole");
    } else if (j.stage != Stage::Keeping) {
        RollBack(j);  // a new file missing or cut short: the old ones come back
    } else {
        RemoveJournal(j);  // nothing was replaced yet
    }
    return true;
}

std::vector<std::string> FinishInterruptedReplacementsIn(const std::string& folder, const JournalNames& mayName) noexcept {
    std::vector<std::string> problems;
    try {
        const std::string suffix = kJournalSuffix;
        std::vector<std::string> journals;  // listed first: finishing one removes files of the folder
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().string();
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                journals.push_back(name);
        }
        for (const std::string& name : journals) {
            try {
                FinishInterruptedReplacement(name.substr(0, name.size() - suffix.size()), mayName);
            } catch (const std::exception& e) {
                problems.push_back(e.what());
            }
        }
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    return problems;
}

bool KeptCopiesMatch(const std::vector<std::string>& files) {
    return std::all_of(files.begin(), files.end(), [](const std::string& file) {
        const std::string kept = file + kKeptSuffix;
        return !Exists(kept) || ReadFileBytes(kept) == ReadFileBytes(file);
    });
}

std::string PutJournalAside(const std::string& journal) {
    std::string aside = journal + ".damaged";
    for (int k = 2; Exists(aside); ++k) aside = journal + ".damaged" + std::to_string(k);
    if (::rename(journal.c_str(), aside.c_str()) != 0) throw FileError(ErrorText(errno) + " [" + journal + "]");
    SyncFolderOf(journal);
    return aside;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) {
        bytes += Utf8ToCp1252(l);
        bytes += "\r\n";
    }
    ReplaceFileContents(path, bytes);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::vector<std::string_view> SplitCrLf(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

std::string_view TrimBlanks(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace nebw
