// The block loops (common/parallel.hpp) and the line blocks of the text readers
// (common/textblocks.hpp), for the files that include both under this name.
#pragma once

#include "common/parallel.hpp"
#include "common/textblocks.hpp"
