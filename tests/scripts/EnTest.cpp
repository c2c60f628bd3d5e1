#include <gtest/gtest.h>

#include "ThemeTestSupport.h"
#include "scripts/uVOLTAIC_lss.h"

namespace orvalis::testing {
namespace {

TEST(En, Dump) {
  TrackHarness h;
  h.AddAllStems();
  h.Play(22);
  h.RunSeconds(900);
  for (auto& l : h.events.Lines())
    std::printf("%s\n", l.c_str());
}

} // namespace
} // namespace orvalis::testing
