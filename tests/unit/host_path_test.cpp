// Host paths as the outputs' checks see them: whether writing at one path writes into the file at
// another (by device and inode for files that are there, by the resolved path for one that is
// not there yet), and which names are disk images'.
#include "platform/host/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/temp_dir.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Each row builds its own files, names two paths and gives the expected answer. The rows cover
// both ways of comparing: files that exist, and names whose file is still to be made.
TEST(HostPathTest, SameFileByAnyNameTwoFilesNever) {
  const struct {
    const char* name;
    // Makes what the case needs in the folder and returns the two paths.
    std::function<std::pair<std::string, std::string>(const TempDir&)> paths;
    bool same;
  } cases[] = {
      {"the same path",
       [](const TempDir& d) {
         return std::pair{d.File("a.img"), d.path() + "/a.img"};
       },
       true},
      {"a hard link",
       [](const TempDir& d) {
         // Two directory entries lead to one inode here, so comparing resolved paths would call
         // them different files.
         fs::create_hard_link(d.File("a.img"), d.path() + "/out.pcl");
         return std::pair{d.path() + "/out.pcl", d.path() + "/a.img"};
       },
       true},
      {"a symbolic link to it",
       [](const TempDir& d) {
         fs::create_symlink(d.File("a.img"), d.path() + "/link.pcl");
         return std::pair{d.path() + "/link.pcl", d.path() + "/a.img"};
       },
       true},
      {"a relative and an absolute path",
       [](const TempDir& d) {
         const std::string file = d.File("a.img");
         return std::pair{fs::relative(file, fs::current_path()).string(), file};
       },
       true},
      {"./ and .. on the way",
       [](const TempDir& d) {
         // The folder has to be there, because the system walks into sub before it takes the ..
         // back out.
         d.Folder("sub");
         return std::pair{d.path() + "/./sub/../a.img", d.File("a.img")};
       },
       true},
      {"a missing file named twice",
       [](const TempDir& d) {
         // Unlike above, sub is never made, so .. has to be dropped from the path without the
         // folder's help.
         return std::pair{d.path() + "/new.pcl", d.path() + "/sub/../new.pcl"};
       },
       true},
      {"a missing file, once through a linked folder",
       [](const TempDir& d) {
         // Only the folders exist. The answer depends on resolving alias to real and then adding
         // the missing name.
         fs::create_directory_symlink(d.Folder("real"), d.path() + "/alias");
         return std::pair{d.path() + "/alias/new.csv", d.path() + "/real/new.csv"};
       },
       true},
      {"a missing file, relative and absolute",
       [](const TempDir& d) {
         return std::pair{fs::relative(d.path(), fs::current_path()).string() + "/new.csv",
                          d.path() + "/new.csv"};
       },
       true},
      {"two files of the same content",
       [](const TempDir& d) {
         // Equal bytes do not make one file: writing a.img leaves b.img as it was.
         return std::pair{d.File("a.img", "x"), d.File("b.img", "x")};
       },
       false},
      {"two missing files",
       [](const TempDir& d) {
         return std::pair{d.path() + "/x.pcl", d.path() + "/y.pcl"};
       },
       false},
      {"a missing file and a file",
       [](const TempDir& d) {
         return std::pair{d.path() + "/x.pcl", d.File("y.pcl")};
       },
       false},
      {"a file in a folder and the folder",
       [](const TempDir& d) {
         // The folder is there by the time of the comparison and LPT1.PCL is not. A missing name
         // must not be taken for the folder that would hold it.
         return std::pair{d.path() + "/box/LPT1.PCL", d.Folder("box")};
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so that names such as new.csv, which several rows need missing,
    // start out missing.
    TempDir dir;
    const auto [a, b] = c.paths(dir);
    EXPECT_EQ(SameHostFile(a, b), c.same) << a << " / " << b;
    // The order of the two paths must not matter, also when just one of them exists.
    EXPECT_EQ(SameHostFile(b, a), c.same) << b << " / " << a;
  }
}

}  // namespace
}  // namespace tagmora
