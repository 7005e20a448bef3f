#pragma once

// The wildcard matcher now lives in lxUtils.
#include "engine/lxUtils.h"
