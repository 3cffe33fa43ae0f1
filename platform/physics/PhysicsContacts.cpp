// Who collides with whom (layers, ignored pairs), and the contact and trigger callbacks.
//
// After each step we read Bullet's contact manifolds, map every point to the two colliders it
// joins, and compare the touching pairs with those of the step before: new pairs begin, missing
// ones end, triggers that still touch stay. A trigger pair touches while a point has distance
// <= 0. A solid pair begins at (almost) zero distance and ends once its points have drifted a
// centimetre apart, so a resting body does not flicker between touching and not.
#include <algorithm>
#include <string>

#include "platform/log/Debug.h"

#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace physics_detail {
namespace {

constexpr float kBeginDistance = 1e-3f;  // m: a solid pair begins touching at this distance
constexpr float kEndDistance = 1e-2f;    // m: ... and stops touching beyond this one

bool Immovable(const btCollisionObject* o) { return o->isStaticOrKinematicObject(); }

}  // namespace

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    bool solid = a->hasContactResponse() && b->hasContactResponse();
    // Two things nothing can push (static, kinematic) have nothing to say to each other,
    // unless one of them is a trigger.
    if (solid && Immovable(a) && Immovable(b)) return false;
    bool aLone = a->getUserIndex() == kColliderObject, bLone = b->getUserIndex() == kColliderObject;
    if (aLone && bLone)
        return impl_->ShouldCollide(*static_cast<const ColliderSlot*>(a->getUserPointer()),
                                    *static_cast<const ColliderSlot*>(b->getUserPointer()));
    // A body and one of its own followers (its triggers) never meet; children are checked one
    // by one inside the compound.
    if (aLone != bLone) {
        auto* lone = static_cast<const ColliderSlot*>((aLone ? a : b)->getUserPointer());
        auto* body = static_cast<const BodySlot*>((aLone ? b : a)->getUserPointer());
        if (lone->owner == body) return false;
    }
    return true;
}

bool Impl::Ignored(const ColliderSlot& a, const ColliderSlot& b) const {
    return a.ignoreCount > 0 && b.ignoreCount > 0 && ignoredPairs.count(PairKey(a.id, b.id)) > 0;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (!oa || !ob) return true;
    return !(oa->hasContactResponse() && ob->hasContactResponse() && Immovable(oa) && Immovable(ob));
}

bool Impl::ShouldCollide(const ColliderSlot& a, const ColliderSlot& b) const {
    if (a.owner && a.owner == b.owner) return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    if ((a.exclude & Physics::LayerBit(b.layer)) || (b.exclude & Physics::LayerBit(a.layer))) return false;
    return !Ignored(a, b);
}

void Impl::CleanPairsOf(btCollisionObject* o) {
    if (!o || !o->getBroadphaseHandle()) return;
    WakeNeighbours(o);  // contacts gone: what they held up must move again
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
}

void Impl::CleanPairsOf(ColliderSlot& s) {
    if (s.role == Role::Child) CleanPairsOf(s.owner->body.get());
    else if (s.role == Role::Own) CleanPairsOf(s.object.get());
}

void Impl::ForgetIgnores(const Collider& c) {
    uint32_t id = c.id();
    if (!id) return;
    for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();) {
        uint32_t a = uint32_t(*it >> 32), b = uint32_t(*it);
        if (a != id && b != id) {
            ++it;
            continue;
        }
        for (uint32_t x : {a, b})
            if (auto f = byId.find(x); f != byId.end()) --f->second->ignoreCount;
        it = ignoredPairs.erase(it);
    }
}

ColliderSlot* Impl::SlotOfPoint(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer());
    auto* b = static_cast<BodySlot*>(o->getUserPointer());
    if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[childIndex];
    return b->children.size() == 1 ? b->children[0] : nullptr;
}

// ---------------------------------------------------------------- contacts of a step

namespace {

// One contact point, tagged with the colliders it joins.
struct PointRef {
    uint64_t key;
    int manifold;
    ColliderSlot* a;  // lower id
    ColliderSlot* b;
    float distance;
    bool trigger;
};

Vec3 VelocityOf(const ColliderSlot* s) {
    return s->owner ? FromBt(s->owner->preStepVelocity) : Vec3{};
}

PendingEvent MakeEvent(PendingEvent::Type type, ColliderSlot& self, ColliderSlot& other) {
    PendingEvent e;
    e.type = type;
    e.self = self.collider;
    e.other = other.collider;
    e.selfBody = self.owner ? self.owner->rb : nullptr;
    e.otherBody = other.owner ? other.owner->rb : nullptr;
    return e;
}

}  // namespace

void Impl::ProcessContacts() {
    std::vector<PointRef> points;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // Contacts need something that moves by itself; triggers something with a body.
        if (!trigger && Immovable(o0) && Immovable(o1)) continue;
        if (trigger && o0->isStaticObject() && o1->isStaticObject()) continue;
        // Distances as the bodies stand after the step, not as they stood before it.
        m->refreshContactPoints(o0->getWorldTransform(), o1->getWorldTransform());
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderSlot* s0 = SlotOfPoint(o0, pt.m_index0);
            ColliderSlot* s1 = SlotOfPoint(o1, pt.m_index1);
            if (!s0 || !s1 || s0 == s1) continue;
            if (s0->id > s1->id) std::swap(s0, s1);
            points.push_back({PairKey(s0->id, s1->id), i, s0, s1, pt.getDistance(), trigger});
        }
    }
    // Fast bodies stopped at a touch in this step touch what they met (manifold -1: the point
    // is the sweep's, kept in sweptTouches).
    for (const SweptTouch& st : sweptTouches) {
        ColliderSlot* s0 = st.self;
        ColliderSlot* s1 = st.other;
        if (!s0 || !s1 || s0 == s1) continue;
        if (s0->id > s1->id) std::swap(s0, s1);
        points.push_back({PairKey(s0->id, s1->id), -1, s0, s1, 0.f, false});
    }
    // By pair, then by manifold: the order Bullet keeps its manifolds in is itself repeatable.
    std::sort(points.begin(), points.end(), [](const PointRef& x, const PointRef& y) {
        return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });

    std::vector<PairState> now;
    now.reserve(pairs.size() + 8);
    size_t old = 0;
    auto endOld = [&](const PairState& p) {
        auto ia = byId.find(p.a), ib = byId.find(p.b);
        if (ia == byId.end() || ib == byId.end()) return;
        ColliderSlot& a = *ia->second;
        ColliderSlot& b = *ib->second;
        auto type = p.trigger ? PendingEvent::TriggerExit : PendingEvent::CollisionExit;
        PendingEvent ea = MakeEvent(type, a, b), eb = MakeEvent(type, b, a);
        ea.relativeVelocity = VelocityOf(&b) - VelocityOf(&a);
        eb.relativeVelocity = -ea.relativeVelocity;
        events.push_back(std::move(ea));
        events.push_back(std::move(eb));
    };
    for (size_t first = 0, last; first < points.size(); first = last) {
        last = first;
        float minDistance = points[first].distance;
        while (last < points.size() && points[last].key == points[first].key)
            minDistance = std::min(minDistance, points[last++].distance);
        const PointRef& t = points[first];
        while (old < pairs.size() && pairs[old].key < t.key) endOld(pairs[old++]);
        const PairState* prev = old < pairs.size() && pairs[old].key == t.key ? &pairs[old] : nullptr;
        if (prev) ++old;
        bool was = prev && prev->trigger == t.trigger;
        if (prev && !was) endOld(*prev);  // the pair changed kind (a collider became a trigger)
        float limit = t.trigger ? 0.f : (was ? kEndDistance : kBeginDistance);
        if (minDistance > limit) {
            if (was) endOld(*prev);
            continue;
        }
        now.push_back({t.key, t.a->id, t.b->id, t.trigger});
        if (t.trigger) {
            auto type = was ? PendingEvent::TriggerStay : PendingEvent::TriggerEnter;
            events.push_back(MakeEvent(type, *t.a, *t.b));
            events.push_back(MakeEvent(type, *t.b, *t.a));
        } else if (!was) {
            PendingEvent ea = MakeEvent(PendingEvent::CollisionEnter, *t.a, *t.b);
            PendingEvent eb = MakeEvent(PendingEvent::CollisionEnter, *t.b, *t.a);
            ea.relativeVelocity = VelocityOf(t.b) - VelocityOf(t.a);
            eb.relativeVelocity = -ea.relativeVelocity;
            // Gather the pair's points from every manifold that joins them.
            for (size_t k = first; k < last; ++k) {
                if (k > first && points[k].manifold == points[k - 1].manifold) continue;
                if (points[k].manifold < 0) {
                    for (const SweptTouch& st : sweptTouches) {
                        if (!((st.self == t.a && st.other == t.b) || (st.self == t.b && st.other == t.a))) continue;
                        const Vec3 nA = st.self == t.a ? st.normal : -st.normal;
                        ea.contacts.push_back({st.point, nA, 0.f, t.a->collider, t.b->collider});
                        eb.contacts.push_back({st.point, -nA, 0.f, t.b->collider, t.a->collider});
                        ea.normal += nA;
                        break;
                    }
                    continue;
                }
                btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(points[k].manifold);
                for (int p = 0; p < m->getNumContacts(); ++p) {
                    const btManifoldPoint& pt = m->getContactPoint(p);
                    if (pt.getDistance() > kEndDistance) continue;
                    ColliderSlot* s0 = SlotOfPoint(m->getBody0(), pt.m_index0);
                    ColliderSlot* s1 = SlotOfPoint(m->getBody1(), pt.m_index1);
                    bool aIs0 = s0 == t.a && s1 == t.b;
                    if (!aIs0 && !(s0 == t.b && s1 == t.a)) continue;
                    // Bullet's normal points from body 1 toward body 0.
                    Vec3 nA = FromBt(pt.m_normalWorldOnB) * (aIs0 ? 1.f : -1.f);
                    Vec3 onA = FromBt(aIs0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
                    Vec3 onB = FromBt(aIs0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                    float imp = pt.getAppliedImpulse();
                    ea.contacts.push_back({onB, nA, pt.getDistance(), t.a->collider, t.b->collider});
                    eb.contacts.push_back({onA, -nA, pt.getDistance(), t.b->collider, t.a->collider});
                    ea.normal += nA;
                    ea.impulse += nA * imp;
                }
            }
            ea.normal = ea.normal.Normalized();
            eb.normal = -ea.normal;
            eb.impulse = -ea.impulse;
            events.push_back(std::move(ea));
            events.push_back(std::move(eb));
        }
    }
    while (old < pairs.size()) endOld(pairs[old++]);
    pairs = std::move(now);
    sweptTouches.clear();
}

void Impl::EndPairsOf(ColliderSlot& s, bool ownSideHears) {
    for (size_t i = 0; i < pairs.size();) {
        const PairState& p = pairs[i];
        if (p.a != s.id && p.b != s.id) {
            ++i;
            continue;
        }
        auto f = byId.find(p.a == s.id ? p.b : p.a);
        if (f != byId.end()) {
            ColliderSlot& other = *f->second;
            auto type = p.trigger ? PendingEvent::TriggerExit : PendingEvent::CollisionExit;
            events.push_back(MakeEvent(type, other, s));
            if (ownSideHears) events.push_back(MakeEvent(type, s, other));
        }
        pairs.erase(pairs.begin() + long(i));
    }
}

// ---------------------------------------------------------------- delivery

namespace {

void Call(Component& c, const PendingEvent& e, Collider& other) {
    switch (e.type) {
        case PendingEvent::TriggerEnter: c.OnTriggerEnter(other); return;
        case PendingEvent::TriggerStay: c.OnTriggerStay(other); return;
        case PendingEvent::TriggerExit: c.OnTriggerExit(other); return;
        default: break;
    }
    Collision col;
    col.collider = &other;
    col.rigidbody = e.otherBody.get();
    col.thisCollider = e.self.get();
    col.contacts = e.contacts;
    col.normal = e.normal;
    col.relativeVelocity = e.relativeVelocity;
    col.impulse = e.impulse;
    if (e.type == PendingEvent::CollisionEnter) c.OnCollisionEnter(col);
    else c.OnCollisionExit(col);
}

void DeliverTo(Entity& entity, const PendingEvent& e) {
    std::vector<Ref<Component>> receivers;
    receivers.reserve(entity.components().size());
    for (auto& c : entity.components()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Collider* other = e.other.get();
        if (!other || !e.self) return;  // either side went away during an earlier callback
        Component* c = r.get();
        if (c && c->isActiveAndEnabled()) Call(*c, e, *other);
    }
}

}  // namespace

void Impl::Deliver() {
    if (draining) return;  // a callback started this: the outer loop delivers it
    draining = true;
    while (!events.empty()) {
        PendingEvent e = std::move(events.front());
        events.pop_front();
        Collider* self = e.self.get();
        if (!self || !e.other) continue;
        Ref<Entity> own(&self->entity());
        Rigidbody* body = e.selfBody.get();
        Ref<Entity> bodyEntity(body && &body->entity() != own.get() ? &body->entity() : nullptr);
        DeliverTo(*own, e);
        if (Entity* be = bodyEntity.get()) DeliverTo(*be, e);
    }
    draining = false;
}

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld settings

using physics_detail::Impl;
using physics_detail::PairKey;

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    CR_PHYSICS_MAIN_THREAD();
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError("physics: IgnoreLayerCollision(" + std::to_string(a) + ", " +
                        std::to_string(b) + "): layers are 0..31");
        return;
    }
    Impl& m = *impl_;
    uint32_t before[2] = {m.layerRows[a], m.layerRows[b]};
    if (ignore) {
        m.layerRows[a] &= ~Physics::LayerBit(b);
        m.layerRows[b] &= ~Physics::LayerBit(a);
    } else {
        m.layerRows[a] |= Physics::LayerBit(b);
        m.layerRows[b] |= Physics::LayerBit(a);
    }
    if (before[0] == m.layerRows[a] && before[1] == m.layerRows[b]) return;
    // New filters on everything on those layers; their old pairs go with the old proxies.
    for (auto& s : m.colliders)
        if (s->role == physics_detail::Role::Own && (s->layer == a || s->layer == b))
            m.RefreshFilter(s->object.get(), int(Physics::LayerBit(s->layer)), int(m.MaskOf(*s)));
    for (auto& body : m.bodies) {
        bool touched = false;
        for (auto* c : body->children) touched |= c->layer == a || c->layer == b;
        if (!touched) continue;
        body->group = -1;  // force the refresh even if the union is unchanged
        m.UpdateBodyFilter(*body);
        m.CleanPairsOf(body->body.get());
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !impl_->LayersCollide(a, b);
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const { return impl_->Row(layer); }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    CR_PHYSICS_MAIN_THREAD();
    if (&a == &b) return;
    Impl& m = *impl_;
    // Ids are handed out on first entry to the world; hand them out now if need be.
    for (Collider* c : {&a, &b})
        if (!c->id_) c->id_ = m.nextColliderId++;
    uint64_t key = PairKey(a.id_, b.id_);
    bool had = m.ignoredPairs.count(key) > 0;
    if (had == ignore) return;
    if (ignore) m.ignoredPairs.insert(key);
    else m.ignoredPairs.erase(key);
    for (Collider* c : {&a, &b})
        if (c->slot_) {
            c->slot_->ignoreCount += ignore ? 1 : -1;
            // Drop the contacts they already have; new ones come (or not) from the new rule.
            m.CleanPairsOf(*c->slot_);
        }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    if (!a.id_ || !b.id_) return false;
    return impl_->ignoredPairs.count(PairKey(a.id_, b.id_)) > 0;
}

}  // namespace cr
