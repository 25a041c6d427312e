// Object lifetime: reference counts, the end-of-frame pool and RefVector.
#include <gtest/gtest.h>

#include "eng/node.h"
#include "eng/scenerunner.h"
#include "eng/vector.h"

namespace {

using eng::Node;

// Counts its own destruction through a pointer to the test's counter, so the result can still be
// read once the object is gone.
struct Tracked : Node {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

class RefTest : public ::testing::Test {
protected:
    void TearDown() override { eng::SceneRunner::instance().reset(); }
    void frame() { eng::SceneRunner::instance().mainLoop(1.0f / 60); }

    int deaths = 0;
};

TEST_F(RefTest, UnretainedObjectDiesAtFrameEndRetainedOneSurvives)
{
    auto* loose = eng::autoreleased(new Tracked(&deaths));
    auto* kept = eng::autoreleased(new Tracked(&deaths));
    // With this second reference the pool's release at frame end takes `kept` from 2 to 1, while
    // `loose` goes from 1 to 0.
    kept->retain();
    EXPECT_EQ(deaths, 0) << "nothing dies before the frame ends";
    frame();
    EXPECT_EQ(deaths, 1) << "only the unretained object is released";
    EXPECT_EQ(kept->referenceCount(), 1u);
    (void)loose;
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, ObjectAutoreleasedWhileDrainingWaitsForTheNextDrain)
{
    auto* outer = new Tracked(&deaths);
    auto* inner = new Tracked(&deaths);
    struct Releaser : Node {
        Releaser(Node* n) : n_(n) {}
        // Runs while the pool drains, so `inner` enters the pool in the middle of that drain.
        ~Releaser() override { n_->autorelease(); }
        Node* n_;
    };
    eng::autoreleased(new Releaser(inner));
    outer->autorelease();
    frame();
    // The one death is `outer`; Releaser is not a Tracked and is not counted.
    EXPECT_EQ(deaths, 1) << "the object handed to the pool during the drain is still alive";
    frame();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, RefVectorHoldsOneReferencePerElement)
{
    auto* node = new Tracked(&deaths);
    {
        eng::RefVector<Node> v;
        v.pushBack(node);
        v.insert(0, node);
        // One reference from new and one for each of the two slots: 1 + 2 = 3.
        EXPECT_EQ(node->referenceCount(), 3u);
        eng::RefVector<Node> copy = v;
        EXPECT_EQ(node->referenceCount(), 5u) << "a copy retains again";
        // The node fills two slots of `copy`, and one call empties just one of them.
        EXPECT_TRUE(copy.eraseObject(node));
        EXPECT_EQ(copy.size(), 1u);
        EXPECT_FALSE(eng::RefVector<Node>().eraseObject(node));
        v.erase(1);
        EXPECT_EQ(v.indexOf(node), 0);
    }
    EXPECT_EQ(node->referenceCount(), 1u) << "destruction releases what is left";
    node->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, KeepAliveHoldsAnObjectThatLosesItsLastOwner)
{
    auto* node = new Tracked(&deaths);
    {
        eng::KeepAlive keep(node);
        // Gives up the reference from new; `keep` holds the last one until the closing brace.
        node->release();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, FailedInitGivesNullAndDestroysTheObject)
{
    EXPECT_EQ(eng::autoreleasedOrNull(new Tracked(&deaths), false), nullptr);
    EXPECT_EQ(deaths, 1);
    Tracked* ok = eng::autoreleasedOrNull(new Tracked(&deaths), true);
    // No frame has run since, so the object is still waiting in the pool.
    EXPECT_TRUE(eng::AutoreleasePool::instance().contains(ok));
}

} // namespace
