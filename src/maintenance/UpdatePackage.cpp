#include "maintenance/UpdatePackage.h"

#include "core/TextFile.h"
#include "startup/ProgramRevision.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace nebw {

namespace fs = std::filesystem;

namespace {

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t v = 0; v < 256; ++v) {
            std::uint32_t c = v;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[v] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t CrcUpdate(std::uint32_t reg, const char* data, std::size_t size) {
    const auto& table = CrcTable();
    for (std::size_t i = 0; i < size; ++i)
        reg = table[(static_cast<unsigned char>(data[i]) ^ reg) & 0xFF] ^ (reg >> 8);
    return reg;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return s;
}

std::string Three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

std::string Trim(const std::string& s) { return std::string(TrimBlanks(s, " \t")); }

}  // namespace

std::uint32_t Crc32(std::string_view bytes) { return ~CrcUpdate(0xFFFFFFFFu, bytes.data(), bytes.size()); }

std::uint32_t Crc32File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("cannot open " + path);
    std::uint32_t reg = 0xFFFFFFFFu;
    char block[4096];
    while (in) {
        in.read(block, sizeof block);
        reg = CrcUpdate(reg, block, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw FileError("cannot read " + path);
    return ~reg;
}

std::string CrcText(std::uint32_t crc) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", crc);
    return buf;
}

PublishedFile PublishedNameOf(const std::string& source) {
    const std::size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    PublishedFile p;
    if (dot == std::string::npos) {
        p.name = Lower(name);
        p.target = Lower(source);
        return p;
    }
    const std::string ext = Lower(name.substr(dot + 1));
    const bool package = ext == "zip";
    p.name = Lower(name.substr(0, dot)) + "." + (package ? "upz" : ext);
    p.target = package ? Lower(slash == std::string::npos ? "" : source.substr(0, slash)) : Lower(source);
    return p;
}

bool UpdatePackage::AddNote(const std::string& note, UserInteraction& ui) {
    const std::string t = Trim(note);
    if (t.empty()) return false;
    if (static_cast<int>(notes_.size()) >= kMostUpdateNotes) {
        ui.Message("At most " + std::to_string(kMostUpdateNotes) + " notes", "Crea File Aggiornamento");
        return false;
    }
    notes_.push_back(t);
    return true;
}

bool UpdatePackage::AddFile(const std::string& path, UserInteraction& ui) {
    const std::string t = Trim(path);
    if (t.empty()) return false;
    if (static_cast<int>(files_.size()) >= kMostUpdateFiles) {
        ui.Message("At most " + std::to_string(kMostUpdateFiles) + " files", "Crea File Aggiornamento");
        return false;
    }
    const std::string name = PublishedNameOf(t).name;
    for (const std::string& earlier : files_) {
        if (PublishedNameOf(earlier).name != name) continue;
        ui.Message(t + " would be published as " + name + ", as " + earlier + " already is", "Crea File Aggiornamento");
        return false;
    }
    files_.push_back(t);
    return true;
}

bool UpdatePackage::Publish(const std::string& appPath, const std::string& date, UserInteraction& ui) const {
    if (notes_.empty() || files_.empty()) return false;
    const std::string folder = JoinPath(appPath, "nebuser");
    struct Done {
        PublishedFile published;
        std::string crc;
    };
    std::vector<Done> done;
    std::string step;
    try {
        step = "nebuser folder " + folder;
        fs::create_directories(folder);
        for (const std::string& source : files_) {
            Done d{PublishedNameOf(source), {}};
            const std::string copy = JoinPath(folder, d.published.name);
            step = "copy of " + source + " to " + copy;
            const std::string temporary = copy + ".~tmp";
            fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
            fs::rename(temporary, copy);
            step = "checksum of " + copy;
            d.crc = CrcText(Crc32File(copy));
            done.push_back(d);
        }
        const std::string revision = std::to_string(ProgramRevision);
        std::vector<std::string> manifest{"Ver|" + revision + "||", "UpdateTime|" + date + "||",
                                          "NoFile|" + Three(static_cast<int>(done.size())) + "||"};
        for (std::size_t i = 0; i < done.size(); ++i) {
            const std::string n = Three(static_cast<int>(i) + 1);
            manifest.push_back("SF" + n + "|" + done[i].published.name + "||TF" + n + "|" + done[i].published.target +
                               "||CS" + n + "|" + done[i].crc + "||");
        }
        manifest.push_back("NoNote|" + Three(static_cast<int>(notes_.size())) + "||");
        for (std::size_t i = 0; i < notes_.size(); ++i)
            manifest.push_back("Note" + Three(static_cast<int>(i) + 1) + "|" + notes_[i] + "||");
        const std::string manifestPath = JoinPath(folder, "nebwupd.txt");
        step = "manifest " + manifestPath;
        WriteTextLines(manifestPath, manifest);

        std::string block;
        auto line = [&block](const std::string& l) { block += Utf8ToCp1252(l) + "\r\n"; };
        line(std::string(48, '-') + " ");
        line("Ver: " + revision);
        line("Date: " + date);
        line("Updated " + std::to_string(done.size()) + " File:");
        for (std::size_t i = 0; i < done.size(); ++i)
            line(Three(static_cast<int>(i) + 1) + ": Source: " + done[i].published.name + " - Target: " +
                 done[i].published.target + " - Cksum: " + done[i].crc);
        line("Update Description");
        for (const std::string& note : notes_) line(note);
        const std::string logPath = JoinPath(folder, "log_update.txt");
        step = "log " + logPath;
        std::string old;
        if (FileExists(logPath)) {
            auto bytes = ReadFileBytes(logPath);
            if (!bytes) throw FileError("cannot read it");
            old = std::move(*bytes);
        }
        ReplaceFileContents(logPath, old + block);
        ui.OpenWithDefaultProgram(manifestPath);
    } catch (const std::exception& e) {
        ui.Message("SALVA: " + step + " failed: " + e.what(), "Crea File Aggiornamento", MessageIcon::Critical);
        return false;
    }
    return true;
}

}  // namespace nebw
