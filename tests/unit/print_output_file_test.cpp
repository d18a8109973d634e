// Where the PDF and PNG files go, with real files in temporary folders: through the user's own
// links (the file the link names gets the new content, the link stays), with the old file's
// mode and owner, straight into a FIFO, and never through another user's link in a shared
// folder. Each case runs for every writer: the PDF and PNG sinks and --render's outputs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/dos_errors.h"
#include "print_pages_fixture.h"
#include "proof/render_command.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const std::string kPage = "HELLO\r\x0C";

// Writes a drawn page to the path: 0, or the DOS error code (--render: 1 when it failed).
struct Writer {
  const char* what;
  const char* extension;
  std::function<int(const std::string& path)> write;
};

int ThroughSink(std::unique_ptr<PrinterSink> sink, const std::string& error) {
  EXPECT_NE(sink, nullptr) << error;
  return sink ? RunThrough(*sink, kPage, DiskSize::Size525) : -1;
}

const Writer kWriters[] = {
    {"the PDF sink", ".pdf",
     [](const std::string& path) {
       std::string error;
       return ThroughSink(MakePdfSink(CairoDrawing(), path, error), error);
     }},
    {"the PNG sink", ".png",
     [](const std::string& path) {
       std::string error;
       return ThroughSink(MakePngSink(CairoDrawing(), path, error), error);
     }},
    {"--render to a PDF", ".pdf",
     [](const std::string& path) {
       TempDir input;
       return RenderCommand({input.File("in.pcl", kPage), path}, Linked()).status;
     }},
    {"--render to a PNG", ".png",
     [](const std::string& path) {
       TempDir input;
       return RenderCommand({input.File("in.pcl", kPage), path}, Linked()).status;
     }},
};

bool IsDrawn(const std::string& bytes, const char* extension) {
  return bytes.starts_with(std::string(extension) == ".pdf" ? "%PDF" : "\x89PNG");
}

// The document ends as its format ends one: a PDF's end-of-file marker, a PNG's IEND chunk.
bool IsWhole(const std::string& bytes, const char* extension) {
  return std::string(extension) == ".pdf" ? bytes.ends_with("%%EOF\n")
                                          : bytes.ends_with(std::string("IEND\xAE\x42\x60\x82"));
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(OutputFileTest, TheUsersOwnLinkIsFollowedAndKept) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const std::string target = std::string("real/labels") + w.extension;
    dir.File(target, "old");
    const std::string link = dir.path() + "/link" + w.extension;
    fs::create_symlink(target, link);
    ASSERT_EQ(w.write(link), 0);
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_TRUE(IsDrawn(dir.Read(target), w.extension)) << "the file the link names has the page";
    EXPECT_EQ(FilesIn(dir.path() + "/real"), 1u) << "no temporary file is left beside it";
    EXPECT_EQ(FilesIn(dir.path()), 2u);
  }
}

TEST(OutputFileTest, TheOldFilesModeIsKeptAndANewFileIsNotPrivate) {
  const mode_t mask = umask(022);
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const std::string old = dir.File(std::string("private") + w.extension, "old");
    ASSERT_EQ(chmod(old.c_str(), 0600), 0);
    const std::string shared = dir.File(std::string("shared") + w.extension, "old");
    ASSERT_EQ(chmod(shared.c_str(), 0664), 0);
    const std::string fresh = dir.path() + "/new" + w.extension;
    for (const std::string& path : {old, shared, fresh}) ASSERT_EQ(w.write(path), 0) << path;
    EXPECT_EQ(StatOf(old).st_mode & 07777, 0600u);
    EXPECT_EQ(StatOf(shared).st_mode & 07777, 0664u);
    EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0644u) << "a new file as the umask says";
    EXPECT_TRUE(IsDrawn(dir.Read(std::string("private") + w.extension), w.extension));
  }
  umask(mask);
}

TEST(OutputFileTest, TheOldFilesOwnerIsKeptWherePermitted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const std::string old = dir.File(std::string("theirs") + w.extension, "old");
    ASSERT_EQ(chown(old.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    ASSERT_EQ(w.write(old), 0);
    const struct stat info = StatOf(old);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

TEST(OutputFileTest, AFifoIsWrittenInPlace) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const std::string fifo = dir.path() + "/pipe" + w.extension;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody reads it: not ready, and nothing in its place.
    const int failed = w.write(fifo);
    EXPECT_EQ(failed, std::string(w.what).starts_with("--render") ? 1 : kDeviceNotReady);
    // A reader waits on it (a page fits in the pipe's buffer, so the writer never waits).
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(w.write(fifo), 0);
    std::string got(256 * 1024, '\0');
    const ssize_t n = read(reader, got.data(), got.size());
    close(reader);
    ASSERT_GT(n, 0);
    got.resize(static_cast<size_t>(n));
    EXPECT_TRUE(IsDrawn(got, w.extension));
    EXPECT_TRUE(IsWhole(got, w.extension));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(FilesIn(dir.path()), 1u);
  }
}

TEST(OutputFileTest, AnotherUsersLinkInASharedFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    const std::string victim = dir.File("victim.txt", "precious");
    const std::string shared = dir.Folder("shared");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string planted = shared + "/out" + w.extension;
    fs::create_symlink(victim, planted);
    ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(w.write(planted), std::string(w.what).starts_with("--render") ? 1 : kAccessDenied);
    EXPECT_EQ(dir.Read("victim.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(FilesIn(shared), 1u);
  }
}

// (Run as a user without privileges: root may write any file.)
TEST(OutputFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    TempDir dir;
    // A folder anyone may write in: only the file's own mode stands in the way.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string old = dir.File(std::string("locked") + w.extension, "old");
    ASSERT_EQ(chmod(old.c_str(), 0444), 0);
    EXPECT_GT(AsUnprivilegedUser([&] { return w.write(old); }), 0) << "refused (-1: could not give up root)";
    EXPECT_EQ(dir.Read(std::string("locked") + w.extension), "old");
  }
}

TEST(OutputFileTest, RenderSaysWhyAnOutputCannotBeWritten) {
  TempDir dir;
  const std::string input = dir.File("in.pcl", kPage);
  const std::string fifo = dir.path() + "/pipe.pdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(RenderCommand({input, fifo}, Linked()).error,
            "tagmora: " + fifo + ": cannot be written (not ready, nothing reads it)\n");
  const std::string folder = dir.Folder("folder.pdf");
  EXPECT_EQ(RenderCommand({input, folder}, Linked()).error,
            "tagmora: " + folder + ": cannot be written (access denied)\n");
}

}  // namespace
}  // namespace tagmora::testing
