#pragma once
// A small UI scene: a world, a 1280x720 screen and helpers to build canvases and elements.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cr::ui::testing {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1280, 720); }
    void TearDown() override { Screen::SetSize(1280, 720); }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        Entity* e = world.CreateEntity(name);
        auto* c = e->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    /// An element of `size` centred at `pos` (anchored to the parent's centre).
    RectTransform* MakeElement(const std::string& name, Entity* parent, Vec2 pos = {0, 0},
                               Vec2 size = {100, 100}) {
        Entity* e = world.CreateEntity(name, &parent->node());
        auto* rt = e->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    World world;
};

}  // namespace cr::ui::testing
