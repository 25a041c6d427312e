// The shared run-time state: who is told of which change, in what order.
#include <gtest/gtest.h>

#include "gdata.h"

#include <string>
#include <vector>

namespace {

// One log shared by the recorders, so that the order between listeners shows as well as what each
// was told.
std::vector<std::string> calls;

/// Logs every notification as "<name>:<what>=<value>" and leaves when destroyed.
class Recorder : public CGDataCallBack {
public:
    explicit Recorder(std::string name) : Name_(std::move(name)) {}
    // The shared data outlives the test and refers to its listeners by pointer, so a recorder on
    // the stack must leave before it goes.
    ~Recorder() override { CGData::Instance()->Leave(this); }

    void OnFirstPlayChanged(int v) override { Log("first", v); }
    void OnEnterBackGroundChanged(bool v) override { Log("bg", v); }
    void OnGraphicsRestored() override { Log("gl", 1); }

private:
    // Flags arrive here converted to int, so true is logged as 1, as in "a:bg=1".
    void Log(const char* what, int v) { calls.push_back(Name_ + ":" + what + "=" + std::to_string(v)); }
    std::string Name_;
};

class GDataTest : public ::testing::Test {
protected:
    // The log is global; without this a test would also see the entries of the one before.
    void SetUp() override { calls.clear(); }
    CGData* data = CGData::Instance();
};

TEST_F(GDataTest, JoiningTwiceNotifiesOnce)
{
    Recorder a("a");
    data->Join(&a);
    data->Join(&a);
    data->SetFirstPlay(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:first=1"}));
}

TEST_F(GDataTest, LeavingTheMiddleKeepsTheOthersInOrder)
{
    // The stranger never joins, so its Leave must change nothing. That call comes again from its
    // destructor, and b also leaves twice.
    Recorder a("a"), b("b"), c("c"), stranger("x");
    data->Join(&a);
    data->Join(&b);
    data->Join(&c);
    data->Leave(&stranger);
    data->Leave(&b);
    data->SetEnterBackGround(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:bg=0", "c:bg=0"}));
}

TEST_F(GDataTest, SettersNotifyEvenWithoutAChange)
{
    Recorder a("a");
    data->Join(&a);
    data->SetEnterBackGround(true);
    data->SetEnterBackGround(true);
    EXPECT_TRUE(data->GetEnterBackGround());
    EXPECT_EQ(calls, (std::vector<std::string>{"a:bg=1", "a:bg=1"}));
}

TEST_F(GDataTest, EveryGraphicsRestoreReachesEveryListener)
{
    Recorder a("a");
    Recorder b("b");
    data->Join(&a);
    data->Join(&b);
    data->GraphicsRestored();
    data->GraphicsRestored();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:gl=1", "b:gl=1", "a:gl=1", "b:gl=1"}));
}

TEST_F(GDataTest, ModesAreStoredUnchecked)
{
    data->SetMode(-3);
    data->SetPlayMode(42);
    EXPECT_EQ(data->GetMode(), -3);
    EXPECT_EQ(data->GetPlayMode(), 42);
    EXPECT_TRUE(calls.empty());
}

} // namespace
