/*
 * Checks the path functions and the file calls against the real file system. normalisePath works
 * on text alone, while PosixFiles::fullPath starts at the current directory and follows links as
 * far as the path exists. The file tests run in a folder of their own, and PosixFiles keeps track
 * of the handles it opened: it refuses others and closes what is left when it is destroyed.
 */
#include "pc/PosixFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {
namespace {

struct NormaliseCase {
    const char* dir;
    const char* name;
    const char* expected;   // null: refused
};

// Dots and repeated slashes are worked off from the left, and ".." at the root stays at the root.
// "../x/../y/Z.LVC" from /home/u goes up to /home, into x and out again, then into y; upper and
// lower case are kept. An absolute name does not use the folder, so that may be null, but a
// relative name needs an absolute folder.
TEST(NormalisePath, Cases) {
    const NormaliseCase cases[] = {
        {"/home/u", "help.lvc", "/home/u/help.lvc"},
        {"/home/u", "./a/./b.lvc", "/home/u/a/b.lvc"},
        {"/home/u", "../x/../y/Z.LVC", "/home/y/Z.LVC"},
        {"/home/u", "a//b///c", "/home/u/a/b/c"},
        {"/home/u", "dir/", "/home/u/dir"},
        {"/home/u", "/abs/../../..", "/"},
        {"/", "..", "/"},
        {"/home/u", "/", "/"},
        {"/home/u/", "x", "/home/u/x"},
        {"/home/u", ".", "/home/u"},
        {"/home/u", "", nullptr},
        {"relative", "x", nullptr},
        {nullptr, "x", nullptr},
        {nullptr, "/x", "/x"},
    };
    for (const auto& c : cases) {
        char out[256];
        bool ok = normalisePath(c.dir, c.name, out, sizeof out);
        // The null check is needed because a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(c.dir ? c.dir : "(null)") + " + " + c.name);
        if (c.expected) {
            ASSERT_TRUE(ok);
            EXPECT_STREQ(out, c.expected);
        } else {
            EXPECT_FALSE(ok);
        }
    }
}

TEST(NormalisePath, RefusesAResultThatDoesNotFit) {
    char out[8];
    // Seven characters and the closing zero fill the eight bytes exactly; one more letter is
    // refused rather than cut off.
    EXPECT_TRUE(normalisePath("/", "abcdef", out, 8));   // "/abcdef" and its zero
    EXPECT_STREQ(out, "/abcdef");
    EXPECT_FALSE(normalisePath("/", "abcdefg", out, 8));
    EXPECT_FALSE(normalisePath("/", "a", out, 0));
}

TEST(PosixFullPath, RelativeNamesStartAtTheCurrentDirectory) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    char out[kPathMax];
    ASSERT_TRUE(PosixFiles::fullPath("no/such/../File.lvc", out, sizeof out));
    // At the root the current directory is "/" itself and would give a double slash, so it counts
    // as empty. The file need not exist, and ".." still removes "such".
    EXPECT_EQ(std::string(out), (std::string(cwd) == "/" ? "" : std::string(cwd)) + "/no/File.lvc");
    EXPECT_FALSE(PosixFiles::fullPath("", out, sizeof out));
    EXPECT_FALSE(PosixFiles::fullPath("x", out, 2));
}

// Each test has a folder of its own, named by process id and test name, so tests running at the
// same time do not meet.
class PosixFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("lv-posixfiles-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

// The part of a name that exists is resolved by the file system, symbolic links
// followed, so ".." after a link leads where it leads for every other program; the
// rest, which does not exist, is tidied as text.
TEST_F(PosixFilesTest, FullPathFollowsLinksInThePartThatExists) {
    std::filesystem::create_directories(dir / "real" / "inner");
    std::ofstream(dir / "real" / "help.lvc") << "x";
    // The link target is relative, so it is looked up from the folder the link stands in.
    std::filesystem::create_directory_symlink("real/inner", dir / "link");
    // The temporary folder may itself be reached through a link, and the results come with links
    // resolved, so the expected paths must start from the resolved form.
    const std::string real = std::filesystem::canonical(dir).string();
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"link/../help.lvc", real + "/real/help.lvc"},
        {"link/../missing.lvc", real + "/real/missing.lvc"},
        {"link/new/../file", real + "/real/inner/file"},
        {"link/missing/../../help.lvc", real + "/real/help.lvc"},
        {"link", real + "/real/inner"},
    };
    // For "link/../help.lvc" the link leads to real/inner and ".." then to real, not back to the
    // folder holding the link. In "link/missing/../../help.lvc" the existing part ends at
    // real/inner; as text, the first ".." removes missing and the second inner, which again gives
    // real/help.lvc.
    for (const auto& c : cases) {
        char out[kPathMax];
        ASSERT_TRUE(PosixFiles::fullPath(file(c.name).c_str(), out, sizeof out)) << c.name;
        EXPECT_EQ(std::string(out), c.expected) << c.name;
    }
}

TEST_F(PosixFilesTest, CreateWriteSeekReadBack) {
    PosixFiles files;
    std::string name = file("new.bin");
    int fd = files.open(name.c_str(), OpenMode::create);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(files.write(fd, "hello world", 11), 11);
    // The same handle reads back what it wrote, so create must open the file for reading as well.
    EXPECT_EQ(files.seek(fd, 6, SeekOrigin::start), 6);
    // Zero-filled, so the five bytes read are followed by a zero and can be compared as a string.
    char buf[16] = {};
    EXPECT_EQ(files.read(fd, buf, 16), 5);   // short at the end of the file
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(files.read(fd, buf, 16), 0);
    // Five back from the end of 11 bytes is 6, and two further is 8. From there, 20 back would be
    // before the start, which fails.
    EXPECT_EQ(files.seek(fd, -5, SeekOrigin::end), 6);
    EXPECT_EQ(files.seek(fd, 2, SeekOrigin::current), 8);
    EXPECT_EQ(files.seek(fd, -20, SeekOrigin::current), -1);
    EXPECT_TRUE(files.close(fd));
    EXPECT_EQ(std::filesystem::file_size(name), 11u);
    EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::owner_write);
}

TEST_F(PosixFilesTest, CreateTruncatesAndReadOnlyCannotWrite) {
    std::string name = file("old.bin");
    std::ofstream(name) << "old contents";
    PosixFiles files;
    int fd = files.open(name.c_str(), OpenMode::readOnly);
    ASSERT_GE(fd, 0);
    // The handle is valid, but its mode does not allow writing.
    EXPECT_EQ(files.write(fd, "x", 1), -1);
    EXPECT_TRUE(files.close(fd));
    fd = files.open(name.c_str(), OpenMode::create);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(files.close(fd));
    // Nothing was written after create, so a size of 0 shows that opening alone emptied the old
    // file.
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

TEST_F(PosixFilesTest, RefusesMissingFilesDirectoriesAndForeignHandles) {
    PosixFiles files;
    EXPECT_EQ(files.open(file("missing").c_str(), OpenMode::readOnly), -1);
    EXPECT_EQ(files.open(file("missing").c_str(), OpenMode::readWrite), -1);
    EXPECT_EQ(files.open(dir.string().c_str(), OpenMode::readOnly), -1);
    // A named pipe is refused at once rather than waited on for a writer.
    const std::string fifo = file("pipe.lvc");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(files.open(fifo.c_str(), OpenMode::readOnly), -1);
    // A device is refused like the folder and the pipe, although the system itself would open it.
    EXPECT_EQ(files.open("/dev/null", OpenMode::readOnly), -1);
    EXPECT_EQ(files.open("", OpenMode::readOnly), -1);
    char buf[4];
    // 0, 1 and 2 are normally open in the process, so the refusal rests on the object's own record
    // of its handles.
    EXPECT_EQ(files.read(0, buf, 4), -1);   // standard input was not opened here
    EXPECT_EQ(files.write(1, "x", 1), -1);
    EXPECT_FALSE(files.close(2));
    // None of the refused opens may leave a handle behind.
    EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(PosixFilesTest, CloseTwiceFailsAndDestructorClosesTheRest) {
    std::string name = file("a.bin");
    std::ofstream(name) << "a";
    // Declared outside the block so that the number outlives the object and can be tested
    // afterwards.
    int left = -1;
    {
        PosixFiles files;
        int fd = files.open(name.c_str(), OpenMode::readOnly);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(files.close(fd));
        EXPECT_FALSE(files.close(fd));
        left = files.open(name.c_str(), OpenMode::readOnly);
        ASSERT_GE(left, 0);
        EXPECT_EQ(files.openCount(), 1u);
    }
    // fcntl asks the system itself about the descriptor and gives -1 once it is closed.
    EXPECT_EQ(::fcntl(left, F_GETFD), -1);   // closed with its owner
}

}  // namespace
}  // namespace lv
