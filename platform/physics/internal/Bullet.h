#pragma once
// Bullet types for the physics layer's own sources only: never include this from a public
// header. Our math and Bullet's agree on every formula (quaternion rotation, cross products),
// so values convert one to one.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cassert>

#include "platform/math/Math.h"
#include "platform/threading/MainThread.h"

// Bullet (as Debian builds it) is not thread-safe; every physics call comes from the frame loop.
#define CR_PHYSICS_MAIN_THREAD()                                                          \
    assert(::cr::MainThread::IsMainThread() &&                                            \
           "physics: called off the main thread; send the call to the main thread with " \
           "MainThread::Send")

namespace cr::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeTransform(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace cr::physics_detail
