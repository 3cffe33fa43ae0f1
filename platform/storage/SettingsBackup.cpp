/*
 * Turns the settings map into one checksummed run of bytes and back, and moves those bytes to and
 * from disk. Writing goes from EncodeBackup through a temporary file to a rename; reading goes
 * from a size-checked read into DecodeBackup, which verifies the checksum before it parses. The
 * row checksum shares ValueBytes and Fnv1a with the encoder, so a change to either one breaks both
 * the sums already stored in rows and the backups already written.
 */
#include "platform/storage/SettingsBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace cr::storage {
namespace {
namespace fs = std::filesystem;

constexpr char kMagic[8] = {'C', 'R', 'S', 'E', 'T', 'B', 'K', '1'};
// A backup of the game's few dozen keys is a few kilobytes; this is far past any real one.
constexpr size_t kMaxBackupBytes = 64u << 20;

// Passing an earlier result as h continues the hash, so several pieces hash as if they were
// joined; EntrySum relies on this.
uint64_t Fnv1a(const void* data, size_t n, uint64_t h = 0xcbf29ce484222325ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}

// SQLite gives a NaN back as NULL and its original bits are lost, so every NaN maps to one
// pattern; otherwise a row's sum would not match after a reload.
uint32_t FloatBits(float f) {
    if (std::isnan(f)) return 0x7fc00000u;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::string ValueBytes(const StoredSettings::Entry& e) {
    std::string v;
    switch (e.type) {
        // Widening through int64_t keeps the sign: -1 becomes eight 0xff bytes, which DecodeBackup
        // narrows back to -1.
        case StoredSettings::Entry::Int: PutU64(v, static_cast<uint64_t>(static_cast<int64_t>(e.i))); break;
        case StoredSettings::Entry::Float: PutU32(v, FloatBits(e.f)); break;
        case StoredSettings::Entry::String: v = e.s; break;
    }
    return v;
}

// Reads little-endian numbers and byte runs from the front of a view; any read past its end
// sets `ok` false and returns zeros.
struct Reader {
    std::string_view rest;
    bool ok = true;
    uint64_t Number(int bytes) {
        // A failed read consumes nothing and ok never returns to true, so callers can make several
        // reads and test once.
        if (rest.size() < static_cast<size_t>(bytes)) return ok = false, 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<unsigned char>(rest[i])) << (8 * i);
        rest.remove_prefix(static_cast<size_t>(bytes));
        return v;
    }
    std::string_view Bytes(uint64_t n) {
        if (rest.size() < n) return ok = false, std::string_view();
        std::string_view v = rest.substr(0, n);
        rest.remove_prefix(n);
        return v;
    }
};

bool SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

int64_t EntrySum(const StoredSettings::Entry& e) {
    std::string head = "row1";
    head += static_cast<char>(e.type);
    // The key length keeps key and value apart: without it, key "ab" with value "c" would hash the
    // same as key "a" with value "bc".
    PutU64(head, e.key.size());
    uint64_t h = Fnv1a(head.data(), head.size());
    h = Fnv1a(e.key.data(), e.key.size(), h);
    const std::string v = ValueBytes(e);
    return static_cast<int64_t>(Fnv1a(v.data(), v.size(), h));
}

std::string EncodeBackup(const EntryMap& values) {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, e] : values) {
        out += static_cast<char>(e.type);
        PutU32(out, static_cast<uint32_t>(key.size()));
        out += key;
        const std::string v = ValueBytes(e);
        PutU32(out, static_cast<uint32_t>(v.size()));
        out += v;
    }
    // Must come last: the hash is computed over everything appended so far, before its own eight
    // bytes are added.
    PutU64(out, Fnv1a(out.data(), out.size()));
    return out;
}

std::optional<EntryMap> DecodeBackup(std::string_view bytes, std::string& reason) {
    // The smallest backup, an empty map, is 8 + 4 + 8 = 20 bytes. Testing the size first keeps the
    // memcmp and the subtractions of 8 below in range.
    if (bytes.size() < sizeof kMagic + 4 + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        reason = "not a settings backup";
        return std::nullopt;
    }
    Reader tail{bytes.substr(bytes.size() - 8)};
    if (tail.Number(8) != Fnv1a(bytes.data(), bytes.size() - 8)) {
        reason = "checksum mismatch";
        return std::nullopt;
    }
    Reader r{bytes.substr(sizeof kMagic, bytes.size() - sizeof kMagic - 8)};
    const uint64_t count = r.Number(4);
    EntryMap out;
    for (uint64_t n = 0; n < count && r.ok; ++n) {
        StoredSettings::Entry e;
        const uint64_t type = r.Number(1);
        // The inner Number reads the length before Bytes takes that many; if the length is cut off
        // it reads as 0 and r.ok stays false.
        e.key = std::string(r.Bytes(r.Number(4)));
        const std::string_view v = r.Bytes(r.Number(4));
        Reader value{v};
        switch (type) {
            case StoredSettings::Entry::Int:
                e.type = StoredSettings::Entry::Int;
                e.i = static_cast<int>(static_cast<int64_t>(value.Number(8)));
                break;
            case StoredSettings::Entry::Float: {
                e.type = StoredSettings::Entry::Float;
                const auto bits = static_cast<uint32_t>(value.Number(4));
                std::memcpy(&e.f, &bits, sizeof bits);
                break;
            }
            case StoredSettings::Entry::String:
                e.type = StoredSettings::Entry::String;
                e.s = std::string(v);
                break;
            default: value.ok = false; break;
        }
        // A number must use up its value exactly: an int of 7 bytes fails in Number, one of 9
        // leaves a byte over. A string is copied from v whole, so value.rest is not checked for
        // it.
        if (!value.ok || (e.type != StoredSettings::Entry::String && !value.rest.empty())) {
            reason = "a bad entry";
            return std::nullopt;
        }
        std::string key = e.key;
        // Should a key occur twice, the later entry wins.
        out.insert_or_assign(std::move(key), std::move(e));
    }
    if (!r.ok || !r.rest.empty()) {
        reason = "its entries do not fill it";
        return std::nullopt;
    }
    return out;
}

bool WriteBackup(const std::string& path, const EntryMap& values, std::string& reason) {
    const std::string bytes = EncodeBackup(values);
    // Beside the target, so the rename stays within one directory and can replace the old copy in
    // one step.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write just advances done; a return of 0 ends the loop instead of spinning.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // incomplete contents.
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    if (!ok) reason = std::strerror(errno ? errno : EIO);
    // close can still report a write error; an earlier reason is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable. Its result does not affect the return value, since the new
    // copy is already in place.
    SyncDirectory(fs::path(path).parent_path().string());
    return true;
}

std::optional<EntryMap> ReadBackup(const std::string& path, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        reason = errno == ENOENT ? "none" : std::strerror(errno);
        return std::nullopt;
    }
    struct stat st{};
    // Checked before the buffer is allocated, so the file's size cannot demand more than 64 MiB.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxBackupBytes) {
        ::close(fd);
        reason = "not a settings backup";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Fewer bytes than fstat reported means a read error or a file that shrank meanwhile. An empty
    // file passes here and is refused by DecodeBackup.
    if (done != bytes.size()) {
        reason = "cannot be read";
        return std::nullopt;
    }
    return DecodeBackup(bytes, reason);
}

}  // namespace cr::storage
