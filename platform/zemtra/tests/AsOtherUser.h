#pragma once

// AsOtherUser lives with the other ways of running a test body in a child process.
#include "InChild.h"
