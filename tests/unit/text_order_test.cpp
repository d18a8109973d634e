// Natural order of names, as an archive's images are given in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"

namespace tagmora {
namespace {

TEST(NaturalOrderTest, NumbersByValueLettersWithoutCase) {
  std::vector<std::string> names = {"disk10.ima", "DISK2.IMA", "disk1.ima", "Disk02.ima", "disk2b.ima",
                                    "disk.ima",   "DISK2.IMA", "a/disk3",   "b",          "B10",
                                    "b9",         "2",         "10",        "007"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  EXPECT_EQ(names,
            (std::vector<std::string>{"2", "007", "10", "a/disk3", "b", "b9", "B10", "disk.ima", "disk1.ima",
                                      "DISK2.IMA", "DISK2.IMA", "Disk02.ima", "disk2b.ima", "disk10.ima"}));
  // Names equal but for case or leading zeros still have an order of their own: by their bytes.
  EXPECT_TRUE(NaturalLess("DISK2", "disk2") != NaturalLess("disk2", "DISK2"));
  EXPECT_TRUE(NaturalLess("disk02", "disk2") != NaturalLess("disk2", "disk02"));
  EXPECT_FALSE(NaturalLess("same", "same"));
}

}  // namespace
}  // namespace tagmora
