#include "frontend/UiAnimations.h"

#include "platform/log/Debug.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cr {

void MAlphaAnimation::OnEnable() {
    ui::RectTransform* r = rect.get();
    if (!r) {
        Debug::LogWarning("ui: " + entity().name + " has no element to fade");
        return;
    }
    if (auto* group = r->GetComponent<ui::CanvasGroup>())
        fade_ = tween::Alpha(group, to, time);
    else if (auto* graphic = r->GetComponent<ui::Graphic>())
        fade_ = tween::Alpha(graphic, to, time);
    else {
        Debug::LogWarning("ui: " + r->entity().name + " has nothing that fades");
        return;
    }
    fade_.SetLoops(-1, LoopType::PingPong);
}

// The element may belong to someone else: only this animation's own fade is stopped, so
// switching it on again never stacks two endless fades on one alpha.
void MAlphaAnimation::OnDisable() { fade_.Kill(); }

void MUpDownAnimation::OnEnable() {
    if (auto* r = GetComponent<ui::RectTransform>())
        tween::AnchorPosY(r, yValue, tTime).SetLoops(-1, LoopType::PingPong);
    else
        tween::LocalMoveY(&entity(), yValue, tTime).SetLoops(-1, LoopType::PingPong);
}

void MUpDownAnimation::OnDisable() { tween::Kill(&entity()); }

void ScaleAnimation::OnEnable() {
    tween::Scale(&entity(), Vec3{scaleUp, scaleUp, scaleUp}, animTime).SetLoops(-1, LoopType::PingPong);
}

void ScaleAnimation::OnDisable() {
    tween::Kill(&entity());
    node().SetLocalScale({1, 1, 1});
}

}  // namespace cr
