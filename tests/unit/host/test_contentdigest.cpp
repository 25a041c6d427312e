// The content digest: one per set of files, whatever changes among them.
#include <gtest/gtest.h>

#include "contentdigest.h"
#include "tempdir.h"

#include <filesystem>
#include <map>

namespace {

using Files = std::map<std::string, std::string>;

std::string digestOf(const Files& files)
{
    TempDir dir;
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        dir.put(name, bytes);
    }
    return contentDigest(dir.path());
}

TEST(ContentDigest, TheSameFilesGiveTheSameDigestAndEveryChangeAnother)
{
    const Files base = {{"a.png", "picture"}, {"sub/b.txt", "text"}};
    const std::string digest = digestOf(base);
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(digestOf(base), digest);
    const std::vector<std::pair<const char*, Files>> changes = {
        {"a byte changed", {{"a.png", "picturE"}, {"sub/b.txt", "text"}}},
        {"a file renamed", {{"c.png", "picture"}, {"sub/b.txt", "text"}}},
        {"a file moved to another folder", {{"a.png", "picture"}, {"b.txt", "text"}}},
        {"a byte moved between files", {{"a.png", "picturet"}, {"sub/b.txt", "ext"}}},
        {"a file added", {{"a.png", "picture"}, {"sub/b.txt", "text"}, {"z", ""}}},
    };
    for (const auto& [change, files] : changes)
        EXPECT_NE(digestOf(files), digest) << change;
}

TEST(ContentDigest, AFolderThatCannotBeReadHasNone)
{
    EXPECT_EQ(contentDigest("/nonexistent/pondaria-resources"), "");
    EXPECT_EQ(digestOf({}), "");
}

} // namespace
