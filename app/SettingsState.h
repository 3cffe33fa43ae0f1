#pragma once
// The `settings` section of `state`: every stored setting as a JSON object of key to value.
// Keys and strings are the player's bytes as stored; DumpJson prints any that are no UTF-8.
#include "app/Console.h"

namespace cr {

Json SettingsJson();

}  // namespace cr
