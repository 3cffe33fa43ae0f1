#pragma once
// Writing a file whose name came from outside (a console command, a command-line option) without
// letting the name reach further than meant: a symbolic link is never followed (its target is
// never overwritten), only a regular file that already holds the same kind of content is
// replaced, never a device, a folder or another kind of file, and the new content appears whole
// or not at all (written beside it, synced, renamed over it).
#include <string>
#include <string_view>

namespace cr::SafeFile {

/// Writes `bytes` to `path`. An existing file is replaced only when it starts with `signature`
/// (e.g. the PNG signature), so a typo never overwrites a document. "" on success, else why not.
std::string Replace(const std::string& path, std::string_view bytes, std::string_view signature);

}  // namespace cr::SafeFile
