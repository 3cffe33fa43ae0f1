/*
 * Stores the input and settings of a mesh build in one binary file, and bakes a mesh from such a
 * file without the scene that produced it. The layout is a header, vertices, indices, areas, boxes
 * and a closing checksum, all in the machine's own byte order. SaveNavMeshInput and
 * LoadNavMeshInput must agree on every size and on the order of the sections. BakeNavMesh chains
 * loading, NavMeshData::Build and Save.
 */
#include "platform/navigation/NavMeshInputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/internal/Hash.h"
#include "platform/navigation/internal/SettingsFields.h"

namespace cr {
namespace {

// Eight characters without a terminating zero, so it is copied and compared by size and never as a
// C string.
constexpr char kMagic[8] = {'C', 'R', 'N', 'A', 'V', 'G', 'E', 'O'};
constexpr uint32_t kVersion = 1;

// Written to disk as raw memory, so changing, adding or moving a field changes the format and
// calls for a new kVersion.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t reserved;
    uint64_t vertexCount, indexCount, areaCount, boxCount;
    float cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope;
    float maxSimplificationError;
    int32_t tileSize, maxThreads;
};

// Appends raw object bytes, so T must be plain data without pointers.
template <class T>
void Put(std::vector<uint8_t>& out, const T* data, size_t count) {
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + count * sizeof(T));
}

}  // namespace

bool SaveNavMeshInput(const std::string& path, const NavMeshBuildInput& in, const NavMeshSettings& s) {
    Header h;
    // Clears the padding and the reserved field too; these bytes are written and hashed, and the
    // same input should give the same file.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.vertexCount = in.vertices.size();
    h.indexCount = in.indices.size();
    h.areaCount = in.areas.size();
    h.boxCount = in.boxes.size();
    nav::WriteSettings(h, s);
    h.maxThreads = s.maxThreads;
    std::vector<uint8_t> out;
    Put(out, &h, 1);
    // Relies on x, y and z being three consecutive floats; the loader reads them back the same
    // way, 12 bytes at a time.
    for (const Vec3& v : in.vertices) Put(out, &v.x, 3);
    for (int i : in.indices) {
        int32_t v = i;
        Put(out, &v, 1);
    }
    Put(out, in.areas.data(), in.areas.size());
    for (const NavMeshBox& b : in.boxes) {
        const float f[7] = {b.center.x, b.center.y, b.center.z, b.halfExtents.x,
                            b.halfExtents.y, b.halfExtents.z, b.yawDegrees};
        Put(out, f, 7);
    }
    // Hashed before the sum itself is appended, so it covers every byte ahead of it.
    uint64_t sum = nav::Hash64(out.data(), out.size());
    Put(out, &sum, 1);

    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered data may only reach the disk on closing, so a failed fclose counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) Debug::LogError("navigation: cannot write the geometry file " + path + ": " + std::strerror(errno));
    return ok;
}

// Checks go from cheap to thorough: minimum length, magic, version, counts, exact size, then
// checksum. Only after that are the sections copied out. Each failure logs one error and returns
// an empty optional.
std::optional<NavMeshInputFile> LoadNavMeshInput(const std::string& path) {
    auto fail = [&](const std::string& why) {
        Debug::LogError("navigation: cannot read the geometry file " + path + ": " + why);
        return std::nullopt;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    std::vector<uint8_t> bytes;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell returns -1 on failure, which would become a huge size if cast.
    bool readOk = size >= 0;
    if (readOk) {
        bytes.resize(static_cast<size_t>(size));
        readOk = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!readOk) return fail("unreadable");
    if (bytes.size() < sizeof(Header) + sizeof(uint64_t)) return fail("too short");
    Header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return fail("not a geometry file");
    if (h.version != kVersion) return fail("format version " + std::to_string(h.version));
    const uint64_t limit = bytes.size();
    // Every element takes at least one byte, so no valid count exceeds the file size. Checking
    // this first keeps the products below from overflowing: a vertexCount of 2^62 times 12 would
    // wrap to 0 in 64 bits.
    if (h.vertexCount > limit || h.indexCount > limit || h.areaCount > limit || h.boxCount > limit)
        return fail("damaged counts");
    // One quad without boxes takes the header plus 4 * 12 + 6 * 4 + 2 + 0 + 8 = 82 bytes. Because
    // the match is exact, the reads below stay inside the buffer and need no checks of their own.
    const uint64_t expected = sizeof(Header) + h.vertexCount * 12 + h.indexCount * 4 + h.areaCount +
                              h.boxCount * 28 + sizeof(uint64_t);
    if (expected != bytes.size())
        return fail("size " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected));
    uint64_t sum;
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    if (sum != nav::Hash64(bytes.data(), bytes.size() - sizeof sum)) return fail("checksum mismatch");

    NavMeshInputFile file;
    NavMeshSettings& s = file.settings;
    nav::ReadSettings(h, s);
    s.maxThreads = h.maxThreads;
    const uint8_t* p = bytes.data() + sizeof(Header);
    NavMeshBuildInput& in = file.input;
    in.vertices.resize(h.vertexCount);
    for (auto& v : in.vertices) {
        // Copied with memcpy because p need not be aligned; after the one-byte areas, the boxes
        // can start at an odd address.
        std::memcpy(&v.x, p, 12);
        p += 12;
    }
    in.indices.resize(h.indexCount);
    for (auto& i : in.indices) {
        int32_t v;
        std::memcpy(&v, p, 4);
        i = v;
        p += 4;
    }
    in.areas.assign(p, p + h.areaCount);
    p += h.areaCount;
    in.boxes.resize(h.boxCount);
    for (auto& b : in.boxes) {
        float v[7];
        std::memcpy(v, p, 28);
        p += 28;
        b.center = {v[0], v[1], v[2]};
        b.halfExtents = {v[3], v[4], v[5]};
        b.yawDegrees = v[6];
    }
    return file;
}

// The mesh carries the key computed from the loaded input and settings, and LoadOrBuild accepts
// the baked file only if it arrives at the same key.
bool BakeNavMesh(const std::string& inputPath, const std::string& cachePath, NavMeshStats* stats) {
    auto file = LoadNavMeshInput(inputPath);
    if (!file) return false;
    auto mesh = NavMeshData::Build(file->input, file->settings);
    if (!mesh) return false;
    // Copied before saving, so the figures are available even when the write fails and the result
    // is false.
    if (stats) *stats = mesh->stats();
    return mesh->Save(cachePath);
}

}  // namespace cr
