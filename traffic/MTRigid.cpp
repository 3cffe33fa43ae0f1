/*
 * Restarts its switch-off timer on each activation, so an earlier one cannot cut it short.
 */
#include "traffic/MTRigid.h"

#include "platform/scene/Entity.h"

namespace cr {

void MTRigid::OnEnable() {
    CancelInvoke("DeActivate");
    Invoke("DeActivate", kLifetime, [this] { DeActivate(); });
}

void MTRigid::DeActivate() { entity().SetActive(false); }

}  // namespace cr
