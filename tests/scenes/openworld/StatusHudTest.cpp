// The aim reticle in the assembled open world, judged by the UI's draw list: bare-handed on foot
// there is none; the gun cycle's first gun brings it to the middle of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/MGameManager.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/ScreenProjection.h"
#include "platform/ui/UiSystem.h"
#include "scenes/openworld/OpenWorld.h"

namespace cr {
namespace {

class StatusHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cityrush-statushud-XXXXXX";
        dataDir = mkdtemp(tmpl);
        StoredSettings::Open(dataDir);
        World::RegisterScene("OpenWorld", BuildOpenWorld);
    }
    void TearDown() override {
        MGameManager::Instance().GunNumber = startGun;
        world.reset();
        StoredSettings::Close();
        std::filesystem::remove_all(dataDir);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) world->Step(1.f / 60);
    }
    // The reticle's drawn rectangle, or nothing when none is drawn.
    const ui::DrawItem* Reticle(std::vector<ui::DrawItem>& items) const {
        for (const ui::DrawItem& i : items)
            if (i.image && i.image->sprite == "reticle") return &i;
        return nullptr;
    }

    std::string dataDir;
    int startGun = MGameManager::Instance().GunNumber;
    std::unique_ptr<World> world;
};

TEST_F(StatusHudTest, NoReticleBareHandedAndOneInTheMiddleOnceAGunIsInHand) {
    MGameManager::Instance().GunNumber = 0;  // the fists
    world = std::make_unique<World>();
    ASSERT_TRUE(world->LoadSceneNow("OpenWorld"));
    Run(1);
    std::vector<ui::DrawItem> items = ui::BuildDrawList(*world);
    EXPECT_EQ(Reticle(items), nullptr) << "bare-handed";

    ASSERT_TRUE(ui::PressButton(*world, "GunButton"));
    Run(0.5f);
    items = ui::BuildDrawList(*world);
    const ui::DrawItem* mark = Reticle(items);
    ASSERT_NE(mark, nullptr) << "with the pistol";
    EXPECT_NEAR(mark->screenRect.center().x, Screen::width() / 2.f, 1);
    EXPECT_NEAR(mark->screenRect.center().y, Screen::height() / 2.f, 1);
}

}  // namespace
}  // namespace cr
