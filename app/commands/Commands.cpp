// Every subsystem's console commands, registered in one place.
#include "app/GameApp.h"

namespace cr {

// Gathers the separate groups of console commands behind one function, which the GameApp
// constructor calls after creating the world because groups such as RegisterEngineCommands take
// references to it.
void RegisterEngineCommands(GameApp& app);
void RegisterInputUiCommands(GameApp& app);
void RegisterPlayerCommands(GameApp& app);
void RegisterServiceCommands(GameApp& app);
void RegisterGameplayCommands(GameApp& app);
void RegisterLookCommands(GameApp& app);
void RegisterTargetCommands(GameApp& app);
void RegisterGangCommands(GameApp& app);
void RegisterRocketCommands(GameApp& app);
void RegisterHudCommands(GameApp& app);
void RegisterControlsCommands(GameApp& app);

// A new group needs a declaration above and a call here; without the call its commands are not
// registered.
void RegisterCoreCommands(GameApp& app) {
    RegisterEngineCommands(app);
    RegisterInputUiCommands(app);
    RegisterPlayerCommands(app);
    RegisterServiceCommands(app);
    RegisterGameplayCommands(app);
    RegisterLookCommands(app);
    RegisterTargetCommands(app);
    RegisterGangCommands(app);
    RegisterRocketCommands(app);
    RegisterHudCommands(app);
    RegisterControlsCommands(app);
}

}  // namespace cr
