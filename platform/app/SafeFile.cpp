/*
 * Replaces a file in one step: it vets whatever already bears the name, writes the bytes to a
 * temporary file, syncs that and renames it over the target. A failure on the way returns its
 * reason as text and leaves the old file as it was.
 */
#include "platform/app/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cr::SafeFile {

std::string Replace(const std::string& path, std::string_view bytes, std::string_view signature) {
    if (path.empty()) return "no file name";
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return "it is a symbolic link (not followed)";
        if (!S_ISREG(st.st_mode)) return "it exists and is not a regular file";
        // O_NOFOLLOW refuses a link that took the file's place after the lstat above.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        std::string head(signature.size(), '\0');
        ssize_t got = fd >= 0 ? ::read(fd, head.data(), head.size()) : -1;
        if (fd >= 0) ::close(fd);
        // A file shorter than the signature fails here too, as the read returns fewer bytes.
        if (got != static_cast<ssize_t>(signature.size()) || head != signature)
            return "it exists and holds something else (not overwritten)";
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    std::filesystem::path target(path);
    std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // For "shots/a.png" the pattern is "shots/.a.png.XXXXXX", whose X's mkstemp fills in.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    std::string why;
    if (done != bytes.size() || ::fsync(fd) != 0) why = std::strerror(errno ? errno : EIO);
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    // rename replaces the name itself: a link put there meanwhile is replaced, not followed.
    if (why.empty() && std::rename(temp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) ::unlink(temp.c_str());
    return why;
}

}  // namespace cr::SafeFile
