// Kept for the files of other groups that still include it: the repository functions they use
// are declared in repository.hpp.
#pragma once

#include "cmd/skelda/repository/repository.hpp"
