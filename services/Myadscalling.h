#pragma once
// Button forwarding for screens that put ad requests straight on a button: each operation
// passes the press on to the live ad manager. The app-open button is kept for the layout and
// requests nothing.
#include "platform/scene/Component.h"

namespace cr {

class Myadscalling : public Component {
public:
    void showIntertital();
    void showbanner();
    void hidebanner();
    void showrewarded();
    void showbigbanner();
    void showappOpen();
};

}  // namespace cr
