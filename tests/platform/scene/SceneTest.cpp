/*
 * Checks how a World drives its entities and components: when callbacks run, when destruction and
 * scene loads take effect, and how lookups and messages treat the hierarchy. Probe components
 * write each callback into the fixture's trace through gTrace, and a test compares what Take
 * returns with the exact order it expects. Time moves only through world.Step, so whatever is
 * deferred to the end of a frame shows up after the next Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Debug.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {
// Records every callback of the components in a test, in order.
std::vector<std::string>* gTrace = nullptr;
// Does nothing while gTrace is null, which is the case outside a running test.
void Trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override { Trace(id + ".Awake"); }
    void Start() override { Trace(id + ".Start"); }
    void OnEnable() override { Trace(id + ".OnEnable"); }
    void OnDisable() override { Trace(id + ".OnDisable"); }
    void Update() override { Trace(id + ".Update"); }
    void OnDestroy() override { Trace(id + ".OnDestroy"); }
};

// Overrides nothing, so it stands for components that have no per-frame work.
struct Quiet : Component {};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    // The fixture's trace is declared after world and so is destroyed before it. With gTrace
    // cleared here, a callback that runs while the world is torn down cannot write into a dead
    // vector.
    void TearDown() override { gTrace = nullptr; }
    // Empties the trace as it returns it, so each expectation covers only the callbacks since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
    World world;
    std::vector<std::string> trace;
};
}  // namespace

TEST_F(SceneTest, LifecycleOrderAcrossCreationActivationAndDestruction) {
    Entity* e = world.CreateEntity("a");
    e->AddComponent<Probe>("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update"}));

    e->SetActive(false);
    world.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable"}));
    // Start ran in the first frame and does not run again: reactivation brings back only OnEnable
    // and then Update.
    e->SetActive(true);
    world.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Update"}));

    world.Destroy(e);
    EXPECT_EQ(Take(), std::vector<std::string>{});  // deferred to the end of the frame
    // The entity still gets its Update in the frame that destroys it, and OnDisable comes before
    // OnDestroy.
    world.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(SceneTest, DisabledComponentAwakesButDoesNotStartUntilEnabled) {
    Entity* e = world.CreateEntity("a");
    // The build holds Awake and OnEnable back until EndBuild. Without it AddComponent would run
    // both at once, before SetEnabled(false) could have its say.
    world.BeginBuild();
    auto* p = e->AddComponent<Probe>("a");
    p->SetEnabled(false);
    world.EndBuild();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake"}));
    world.Step(1.f / 60);
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    world.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(SceneTest, InactiveParentKeepsChildAsleepAndWakesIt) {
    Entity* parent = world.CreateEntity("parent");
    parent->SetActive(false);
    Entity* child = world.CreateEntity("child", &parent->node());
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(Take().empty());  // not active in the hierarchy: no Awake yet
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Only the parent's own flag changes. The child is disabled through the hierarchy, while its
    // activeSelf stays true.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(SceneTest, DestroyingParentDestroysChildrenAndNullsRefs) {
    Entity* parent = world.CreateEntity("parent");
    Entity* child = world.CreateEntity("child", &parent->node());
    auto* p = child->AddComponent<Probe>("c");
    Ref<Entity> refChild(child);
    Ref<Probe> refProbe(p);
    Take();
    world.Destroy(parent);
    world.Destroy(parent);  // twice is fine
    // Destroy only schedules the removal, so the reference holds until the frame ends; after the
    // Step both the entity's and the component's references read as null.
    EXPECT_TRUE(refChild);
    world.Step(1.f / 60);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refProbe);
    EXPECT_EQ(refProbe.get(), nullptr);
    EXPECT_EQ(world.EntityCount(), 0u);
}

TEST_F(SceneTest, DelayedDestroyWaitsGameTime) {
    Entity* e = world.CreateEntity("a");
    Ref<Entity> ref(e);
    world.Destroy(e, 0.5f);
    // 25 frames of 1/60 s make about 0.42 s, short of the 0.5 s delay; the 10 below bring it to
    // about 0.58 s, past it.
    for (int i = 0; i < 25; ++i) world.Step(1.f / 60);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 10; ++i) world.Step(1.f / 60);
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, TemplatesNameClonesAndWakeAfterTheWholeBuild) {
    // The builder's AddComponent calls wake nothing by themselves: "built" is traced first, then
    // the root wakes, then the lid. A component's Awake can therefore rely on the whole tree being
    // there.
    const Template* t = TemplateStore::Register("Crate", [](Entity& root) {
        root.AddComponent<Probe>("root");
        Entity* lid = root.world().CreateEntity("Lid", &root.node());
        lid->AddComponent<Probe>("lid");
        Trace("built");
    });
    Entity* e = Instantiate(t, {1, 2, 3});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "Crate(Clone)");
    EXPECT_EQ(e->node().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"built", "root.Awake", "root.OnEnable",
                                                "lid.Awake", "lid.OnEnable"}));
    LogCapture log;
    EXPECT_EQ(TemplateStore::Load("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchThing"));
    EXPECT_EQ(Instantiate(nullptr), nullptr);
}

TEST_F(SceneTest, SceneLoadKeepsSurvivorsAndReplacesTheRest) {
    World::RegisterScene("TestA", [](World& w) { w.CreateEntity("fromA")->AddComponent<Probe>("A"); });
    World::RegisterScene("TestB", [](World& w) { w.CreateEntity("fromB"); });
    // LoadSceneNow switches at once, so entities made from here on join TestA; LoadScene below
    // waits for the end of the frame.
    ASSERT_TRUE(world.LoadSceneNow("TestA"));
    Entity* keeper = world.CreateEntity("keeper");
    // This flag alone separates keeper from fromA, which the switch to TestB removes.
    keeper->keepOnSceneLoad = true;
    Take();
    EXPECT_TRUE(world.LoadScene("TestB"));
    EXPECT_EQ(world.sceneName(), "TestA");  // at the end of the frame
    world.Step(1.f / 60);
    EXPECT_EQ(world.sceneName(), "TestB");
    EXPECT_EQ(world.Find("fromA"), nullptr);
    EXPECT_NE(world.Find("fromB"), nullptr);
    EXPECT_NE(world.Find("keeper"), nullptr);
    LogCapture log;
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SceneTest, MessagesReachEntityAndAncestorsAndNobodyAnsweringIsFine) {
    struct Listener : Component {
        std::string id;
        explicit Listener(std::string i) : id(std::move(i)) {}
        void OnMessage(const Message& m) override { Trace(id + ":" + std::string(m.name)); }
    };
    Entity* root = world.CreateEntity("root");
    Entity* mid = world.CreateEntity("mid", &root->node());
    Entity* leaf = world.CreateEntity("leaf", &mid->node());
    root->AddComponent<Listener>("root");
    leaf->AddComponent<Listener>("leaf");
    // The message starts at the leaf itself and climbs. The middle entity has no listener, and
    // that does not stop it from reaching the root.
    leaf->SendMessageUpwards("ImmediateDeath");
    EXPECT_EQ(Take(), (std::vector<std::string>{"leaf:ImmediateDeath", "root:ImmediateDeath"}));
    mid->SendMessage("Nobody");  // no component answers: nothing happens
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneTest, ComponentsWithoutUpdateAreNotInTheFrame) {
    Entity* e = world.CreateEntity("a");
    for (int i = 0; i < 100; ++i) e->AddComponent<Quiet>();
    auto* p = e->AddComponent<Probe>("a");
    // The first frame also runs Start, so its trace is thrown away and the second shows only what
    // repeats every frame.
    world.Step(1.f / 60);
    Take();
    world.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update"}));
    EXPECT_EQ(e->GetComponent<Probe>(), p);
    EXPECT_EQ(e->GetComponents<Quiet>().size(), 100u);
}

TEST_F(SceneTest, FindSkipsInactiveAndTagsCompare) {
    Entity* a = world.CreateEntity("car");
    a->tag = "TrafficCar";
    Entity* b = world.CreateEntity("car");
    b->tag = "Player";
    // Both entities are named "car"; with the first one inactive, Find must pass over it and
    // return the second.
    a->SetActive(false);
    EXPECT_EQ(world.Find("car"), b);
    EXPECT_EQ(world.FindWithTag("TrafficCar"), nullptr);
    EXPECT_EQ(world.FindWithTag("Player"), b);
    // Layers end at 31, so a larger value is clamped: 40 is stored as 31.
    a->SetLayer(40);
    EXPECT_EQ(a->layer(), 31);
}

TEST_F(SceneTest, ReparentingUnderAnEntityOfTheSameBuildDoesNotBlink) {
    // A component that, on activation, seats an existing entity under a child built with it.
    struct Seater : Component {
        Ref<Entity> passenger;
        // Runs at EndBuild, by which time the Seat created after this component exists and Find
        // can reach it.
        void OnEnable() override {
            if (Node* seat = node().Find("Seat")) passenger->node().SetParent(seat, false);
        }
    };
    Entity* passenger = world.CreateEntity("Passenger");
    passenger->AddComponent<Probe>("p");
    Take();
    world.BeginBuild();
    Entity* car = world.CreateEntity("Car");
    car->AddComponent<Seater>()->passenger = passenger;
    world.CreateEntity("Seat", &car->node());
    // Seater's OnEnable moves the already active passenger under Seat during this call. Seat has
    // to count as active by then, or the passenger would be disabled and enabled again.
    world.EndBuild();
    EXPECT_TRUE(Take().empty());  // no OnDisable/OnEnable pair for the passenger
    EXPECT_TRUE(passenger->activeInHierarchy());
    EXPECT_EQ(passenger->node().parent()->entity().name, "Seat");
}
