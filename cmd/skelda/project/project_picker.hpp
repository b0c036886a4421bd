// Kept for the files of other groups that still include it: the project functions they use are
// declared in project.hpp.
#pragma once

#include "cmd/skelda/project/project.hpp"
