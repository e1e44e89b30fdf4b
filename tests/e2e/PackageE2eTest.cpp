// What `make package` gives: a Debian package that holds what make install puts
// under /usr, says what it needs, and passes lintian.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Tmux.h"

namespace lv::e2e {
namespace {

// The package is built once, by CPack from this build, as make package does.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        useTestEnvironment();
        char tmpl[] = "/tmp/lv-e2e-package-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        int status = -1;
        buildLog = shell("cpack -G DEB --config " + quote(std::string(LV_BINARY_DIR) + "/CPackConfig.cmake") +
                             " -B " + quote(folder) + " 2>&1",
                         &status);
        const std::string found = shell("ls " + quote(folder) + "/lanternview_*.deb 2>/dev/null | head -1");
        if (status == 0 && !found.empty()) deb = found.substr(0, found.size() - 1);
    }
    static void TearDownTestSuite() { shell("rm -rf " + quote(folder)); }

    void SetUp() override { ASSERT_FALSE(deb.empty()) << buildLog; }

    static std::string field(const char* name) { return shell("dpkg-deb -f " + quote(deb) + " " + name); }

    static std::string folder, deb, buildLog;
};

std::string DebianPackage::folder, DebianPackage::deb, DebianPackage::buildLog;

TEST_F(DebianPackage, HoldsWhatMakeInstallInstallsAndTheLintianOverride) {
    const std::string staged = folder + "/staged";
    int status = -1;
    shell("DESTDIR=" + quote(staged) + " cmake --install " + quote(LV_BINARY_DIR) + " --prefix /usr >/dev/null", &status);
    ASSERT_EQ(status, 0);
    const std::string installed = shell("cd " + quote(staged) + " && find . -type f | sort");
    const std::string packaged = shell("dpkg-deb --fsys-tarfile " + quote(deb) + " | tar -t | grep -v '/$' | sort");
    EXPECT_EQ(packaged, shell("printf '%s\\n' " + quote(installed) +
                              " ./usr/share/lintian/overrides/lanternview | grep . | sort"));
    const std::string unpacked = folder + "/unpacked";
    shell("dpkg-deb -x " + quote(deb) + " " + quote(unpacked));
    for (const char* program : {"lv", "lvtool"}) {
        const std::string type = shell("file -b " + quote(unpacked + "/usr/bin/" + program));
        EXPECT_NE(type.find(", stripped"), std::string::npos) << program << ": " << type;
    }
}

TEST_F(DebianPackage, SaysWhatItNeeds) {
    EXPECT_EQ(field("Package"), "lanternview\n");
    EXPECT_EQ(field("Version"), shell(std::string(LV_PROGRAM) + " --version | sed 's/.* //'"));
    EXPECT_NE(field("Maintainer").find('@'), std::string::npos);
    // As built: what dpkg-shlibdeps finds in the programs.
    const std::string depends = field("Depends");
    EXPECT_NE(depends.find("libc6 (>="), std::string::npos) << depends;
    if (shell("ldd " + quote(LVTOOL_PROGRAM)).find("libz.so") != std::string::npos) {
        EXPECT_NE(depends.find("zlib1g"), std::string::npos) << depends;
    }
    EXPECT_EQ(field("Recommends"), "groff-base | mandoc\n");
    EXPECT_EQ(field("Suggests"), "tmux\n");
    const std::string description = field("Description");
    for (std::size_t at = 0, end; at < description.size(); at = end + 1) {
        end = description.find('\n', at);
        EXPECT_LE(end - at, 80u) << description.substr(at, end - at);
    }
}

TEST_F(DebianPackage, PassesLintianWithNoErrorOrWarning) {
    if (shell("command -v lintian").empty()) GTEST_SKIP() << "lintian is not installed";
    int status = -1;
    const std::string said = shell("lintian --fail-on error,warning " + quote(deb) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("E: "), std::string::npos) << said;
    EXPECT_EQ(said.find("W: "), std::string::npos) << said;
}

}  // namespace
}  // namespace lv::e2e
