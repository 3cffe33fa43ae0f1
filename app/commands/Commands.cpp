// Every subsystem's console commands, registered in one place.
#include "app/GameApp.h"

namespace cr {

void RegisterEngineCommands(GameApp& app);
void RegisterInputUiCommands(GameApp& app);

void RegisterCoreCommands(GameApp& app) {
    RegisterEngineCommands(app);
    RegisterInputUiCommands(app);
}

}  // namespace cr
