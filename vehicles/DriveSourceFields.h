#pragma once
// Every drive source answers the five questions of its contract from fields of the same names:
// m_VehicleEntity, m_VehicleNode, m_DriverLocation, m_AnimatorID and m_EnteringDelay. This base
// answers them once for all of them; the source names itself and its contract:
//
//   class CarDriveSource : public Component, public DriveSourceFields<CarDriveSource, IDriveSource> {
//
// The fields stay in the source itself, in its own order.
#include "platform/character/DriveSource.h"

namespace cr {

template <class Source, class Contract>
class DriveSourceFields : public Contract {
public:
    Entity* VehicleEntity() const override { return self().m_VehicleEntity.get(); }
    Node* VehicleNode() const override { return self().m_VehicleNode.get(); }
    Node* DriverLocation() const override { return self().m_DriverLocation.get(); }
    int AnimatorID() const override { return self().m_AnimatorID; }
    float EnteringDelay() const override { return self().m_EnteringDelay; }

private:
    const Source& self() const { return static_cast<const Source&>(*this); }
};

}  // namespace cr
