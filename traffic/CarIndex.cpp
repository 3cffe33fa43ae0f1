/*
 * Hands the vehicle's entity and slot to the spawner on destruction.
 */
#include "traffic/CarIndex.h"

#include "traffic/MTSTrafficSpawner.h"

namespace cr {

void CarIndex::OnDestroy() { MTSTrafficSpawner::ForgetVehicle(entity(), myIndex); }

}  // namespace cr
