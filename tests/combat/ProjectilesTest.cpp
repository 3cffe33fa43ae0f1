// Fireballs on their own: the hang, the short flight, the fuse and the hit.
#include "PowersFixture.h"

#include "combat/FireBallHandler.h"

namespace cr::test {
namespace {

class Fireballs : public PowersWorld {
protected:
    void SetUp() override {
        PowersWorld::SetUp();
        Build();
    }
    FireBallHandler* Throw(const Vec3& at) {
        Entity* e = Instantiate(TemplateStore::Load("FireBall"), at, Quat{});
        return e ? e->GetComponent<FireBallHandler>() : nullptr;
    }
};

TEST_F(Fireballs, HangsForOneSecondThenFliesAndExplodesWithoutHittingAnything) {
    Health* near = Civilian({0, 0, 20});
    Health* far = Civilian({0, 0, 40});
    Run(0.1);
    const Vec3 start{0, 1.3f, 14};
    FireBallHandler* f = Throw(start);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->DelayMove, 1.f);
    Ref<Entity> ball(&f->entity());
    Run(0.95);
    EXPECT_LT(Distance(f->node().position(), start), 1e-3f);
    EXPECT_FALSE(f->Flag);
    Run(0.1);
    EXPECT_TRUE(f->Flag);
    EXPECT_GT(f->node().position().z, start.z + 0.5f);
    EXPECT_TRUE(near->IsAlive());
    Run(0.15);  // the fuse: 0.15 s of flight
    EXPECT_FALSE(near->IsAlive());
    EXPECT_TRUE(far->IsAlive());
    ASSERT_TRUE(ball.get());  // it flies on until its two seconds are up
    Run(0.85);
    EXPECT_FALSE(ball.get());
}

TEST_F(Fireballs, TouchingSomethingOnItsLayersBlowsUpThereAndEndsTheBallAtOnce) {
    Entity* wall = world.CreateEntity("Wall");
    wall->node().SetPosition({0, 1.3f, 2});
    wall->AddComponent<BoxCollider>()->SetSize({4, 3, 1});
    // Within the blast of the wall's node, out of the blast of where the ball touches it.
    Health* behindWall = Civilian({0, 0.3f, 5.2f});
    Run(0.1);
    FireBallHandler* f = Throw({0, 1.3f, 0});
    ASSERT_NE(f, nullptr);
    f->zSpeed = 20;
    f->radius = 3;
    Ref<Entity> ball(&f->entity());
    Run(1.1);  // 0.1 s of flight: the ball reaches the wall, its fuse has not burnt
    EXPECT_FALSE(ball.get());
    EXPECT_FALSE(behindWall->IsAlive());
}

}  // namespace
}  // namespace cr::test
