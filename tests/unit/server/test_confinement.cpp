// The replays' confinement, tried in a child process: writing beneath the
// folder works, writing anywhere else and opening a TCP connection do not,
// and reading stays open.
#include <gtest/gtest.h>

#include "confinement.h"
#include "tempdir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `attempt` confined to `folder` in a child; its exit status (0: all it tried went as expected).
int confinedChild(const std::string& folder, const std::function<int()>& attempt)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(confineTo(folder.c_str(), landlockVersion()) ? attempt() : 99);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool canWrite(const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

TEST(Confinement, WritesOnlyBeneathItsFolderAndNoTcp)
{
    if (landlockVersion() < 4)
        GTEST_SKIP() << "this kernel has no Landlock with network rights";
    TempDir dir;
    std::filesystem::create_directories(dir.file("scratch/deep"));
    std::string outside = dir.put("outside.txt", "kept");
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    int status = confinedChild(dir.file("scratch"), [&] {
        int connection = socket(AF_INET, SOCK_STREAM, 0);
        bool connected = connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        return (canWrite(dir.file("scratch/deep/new.txt")) ? 0 : 1) | (canWrite(dir.file("new.txt")) ? 2 : 0) |
               (canWrite(outside) ? 4 : 0) | (open(outside.c_str(), O_RDONLY) >= 0 ? 0 : 8) | (connected ? 16 : 0);
    });
    close(listener);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("scratch/deep/new.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.txt")));
}

} // namespace
