// Natural order of names, as --images folders and an archive's images are given in.
#include "platform/dos/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tagmora {
namespace {

TEST(NaturalOrderTest, RunsOfDigitsByTheirValueTheRestByBytes) {
  std::vector<std::string> names = {"disk10.img", "disk2.img", "disk1.img", "disk02.img", "disk2b.img",
                                    "disk.img",   "DISK3.IMG", "2",         "10",         "007"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"2", "007", "10", "DISK3.IMG", "disk.img", "disk1.img",
                                             "disk02.img", "disk2.img", "disk2b.img", "disk10.img"}));
  // Names equal but for leading zeros still have an order of their own: by their bytes.
  EXPECT_NE(NaturalLess("disk02", "disk2"), NaturalLess("disk2", "disk02"));
  EXPECT_FALSE(NaturalLess("same", "same"));
}

}  // namespace
}  // namespace tagmora
