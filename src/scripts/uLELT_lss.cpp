#include "scripts/uLELT_lss.h"

namespace orvalis {

uLELT_lss::uLELT_lss(Engine& engine)
    : ghost_(engine, kStems, slots_, picker_, 150, 300, LeltPassDone) {}

} // namespace orvalis
