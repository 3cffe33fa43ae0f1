#include <gtest/gtest.h>
#include "NavTestWorld.h"
