// A file named from outside (the console's `screenshot NAME.png`) is written without following a
// link and without replacing anything but an earlier picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app/SafeFile.h"

namespace cr {
namespace {
namespace fs = std::filesystem;
const std::string kPng = "\x89PNG\r\n\x1a\n";

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SafeFile, WritesNewFilesAndEarlierPicturesButNothingElse) {
    fs::path dir = fs::temp_directory_path() / ("cityrush-safefile-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string picture = kPng + "new picture";
    std::ofstream(dir / "old.png", std::ios::binary) << kPng << "old picture";
    std::ofstream(dir / "notes.png", std::ios::binary) << "the player's own notes";
    std::ofstream(dir / "target.txt") << "precious";
    fs::create_symlink(dir / "target.txt", dir / "link.png");
    fs::create_directory(dir / "folder.png");
    struct Case {
        std::string name;
        bool written;
        const char* why;
    };
    const Case cases[] = {
        {(dir / "new.png").string(), true, ""},
        {(dir / "old.png").string(), true, ""},
        {(dir / "link.png").string(), false, "symbolic link"},
        {(dir / "notes.png").string(), false, "holds something else"},
        {(dir / "folder.png").string(), false, "not a regular file"},
        {"/dev/null", false, "not a regular file"},
        {(dir / "missing-folder" / "x.png").string(), false, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why = SafeFile::Replace(c.name, picture, kPng);
        EXPECT_EQ(why.empty(), c.written) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        if (c.written) {
            EXPECT_EQ(Read(c.name), picture);
        }
    }
    EXPECT_EQ(Read(dir / "target.txt"), "precious") << "a link's target is never written";
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(Read(dir / "notes.png"), "the player's own notes");
    size_t leftovers = 0;
    for (auto& e : fs::directory_iterator(dir)) leftovers += e.path().filename().string()[0] == '.';
    EXPECT_EQ(leftovers, 0u) << "no temporary file left behind";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cr
