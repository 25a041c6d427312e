// The device environment: the storage directory's slash rule and the factors
// that undo the stretching of the design area.
#include <gtest/gtest.h>

#include "enviroment.h"
#include "tempdir.h"

#include "eng/fileutils.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path that doesn't exist counts as no directory.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class EnviromentTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, because members are initialised in that order and this one reads from
    // it.
    const std::string& root = dir.path();
    CEnviroment* env = CEnviroment::Instance();
};

TEST_F(EnviromentTest, StorageDirectoryGetsExactlyOneFinalSlash)
{
    struct Case {
        std::string given, expected;
    };
    // "/a" gains a slash and "/b/" keeps its own. Neither directory exists yet, so Init has to
    // create the parent along with the private directory.
    const Case cases[] = {{root + "/a", root + "/a/"}, {root + "/b/", root + "/b/"}};
    for (const Case& c : cases) {
        env->Init(c.given.c_str(), "org.pond", "user7", "app9");
        EXPECT_EQ(env->GetExternalStorageDir(), c.expected) << c.given;
        EXPECT_EQ(env->GetSelfStorageDir(), c.expected + "org.pond/") << c.given;
        EXPECT_TRUE(IsDirectory(c.expected + "org.pond")) << "private directory created for " << c.given;
    }
    EXPECT_EQ(env->GetPackageName(), "org.pond");
    EXPECT_EQ(env->GetUserID(), "user7");
    EXPECT_EQ(env->GetAppID(), "app9");
}

TEST_F(EnviromentTest, EmptyStorageDirectoryGivesARelativePrivateDirectory)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The private directory becomes relative, so the process moves into the temporary directory
    // first. The working directory belongs to the whole process and is put back at the end.
    ASSERT_EQ(chdir(root.c_str()), 0);
    env->Init("", "org.pond", "", "");
    EXPECT_EQ(env->GetExternalStorageDir(), "");
    EXPECT_EQ(env->GetSelfStorageDir(), "org.pond/");
    EXPECT_TRUE(IsDirectory(root + "/org.pond"));
    ASSERT_EQ(chdir(cwd), 0);
}

// One process, one environment: the cases run in sequence, as each call keeps
// the factor it does not compute.
TEST_F(EnviromentTest, ScreenSizeSetsOnlyTheFactorOfTheLongerSide)
{
    // These starting values hold only while nothing in the process has set a screen size.
    EXPECT_EQ(env->GetScale(), 1);
    EXPECT_EQ(env->GetScaleX(), 1.0f);
    EXPECT_EQ(env->GetScaleY(), 1.0f);

    // This size leaves both factors at 1, so it serves as the design area for the numbers below.
    env->SetScreenSize(800, 1280);
    EXPECT_EQ(env->GetScale(), 2);
    EXPECT_EQ(env->GetResourcePath(), "Resources/");
    EXPECT_FLOAT_EQ(env->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(env->GetScaleY(), 1.0f);

    // Width shrinks to 600/800 = 0.75 and height to 1024/1280 = 0.8. The vertical factor becomes
    // 0.75/0.8 = 0.9375 and evens the two out.
    env->SetScreenSize(600, 1024);
    EXPECT_FLOAT_EQ(env->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(env->GetScaleY(), 0.9375f);

    // Now width is the less shrunken side, 768/800 = 0.96 against 0.8, so the horizontal factor
    // becomes 0.8/0.96 = 0.8333. The 0.9375 is left over from the call before, so swapping the
    // calls would change the result.
    env->SetScreenSize(768, 1024);
    EXPECT_NEAR(env->GetScaleX(), 0.8333f, 1e-4);
    EXPECT_FLOAT_EQ(env->GetScaleY(), 0.9375f) << "the vertical factor stays as it was";

    const auto& paths = eng::FileUtils::instance().searchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "Resources/"), paths.end());
}

} // namespace
