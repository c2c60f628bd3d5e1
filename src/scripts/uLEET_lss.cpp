#include "scripts/uLEET_lss.h"

namespace orvalis {

uLEET_lss::uLEET_lss(Engine& engine)
    : ghost_(engine, kStems, slots_, picker_, 150, 450, LeetPassDone) {}

} // namespace orvalis
