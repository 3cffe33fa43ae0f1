#pragma once
// A multicast event that passes a value (a slider's new value). Like cr::Event, listeners are
// added and removed by (object, member) identity or by owner, and raising copies the list
// first so a listener may remove itself. A member that takes no argument may listen too (the
// volume slider calls settingpanel.volumesetting(), which reads the slider itself).
#include "platform/scene/Event.h"

namespace cr::ui {

template <class T>
class ValueEvent : public cr::detail::Subscribers<T> {
    using Base = cr::detail::Subscribers<T>;

public:
    using Base::Add;

    template <class C>
    void Add(C* object, void (C::*member)(T)) {
        this->AddKeyed(object, Base::KeyOf(member), [object, member](T v) { (object->*member)(v); });
    }
    template <class C>
    void Add(C* object, void (C::*member)()) {
        this->AddKeyed(object, Base::KeyOf(member), [object, member](T) { (object->*member)(); });
    }
    template <class C>
    void Remove(C* object, void (C::*member)(T)) { this->RemoveKey(object, Base::KeyOf(member)); }
    template <class C>
    void Remove(C* object, void (C::*member)()) { this->RemoveKey(object, Base::KeyOf(member)); }
};

}  // namespace cr::ui
