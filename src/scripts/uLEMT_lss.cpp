#include "scripts/uLEMT_lss.h"

namespace orvalis {

uLEMT_lss::uLEMT_lss(Engine& engine)
    : ghost_(engine, kStems, slots_, picker_, 450, 1800, LemtPassDone) {}

} // namespace orvalis
