// What `make package` gives: a Debian package that holds what make install puts
// under /usr, says what it needs, passes lintian, and keeps a system help library
// through its trigger.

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

TEST_F(DebianPackage, WatchesTheFoldersOfManualsAndPages) {
    const std::string control = folder + "/control";
    shell("dpkg-deb -e " + quote(deb) + " " + quote(control));
    EXPECT_EQ(shell("grep -v '^#' " + quote(control + "/triggers")),
              "interest-noawait /usr/share/info\ninterest-noawait /usr/share/man\n");
    for (const char* script : {"postinst", "postrm"})
        EXPECT_EQ(shell("test -x " + quote(control + "/" + script) + " && echo yes"), "yes\n") << script;
}

TEST_F(DebianPackage, PassesLintianWithNoErrorOrWarning) {
    if (shell("command -v lintian").empty()) GTEST_SKIP() << "lintian is not installed";
    int status = -1;
    const std::string said = shell("lintian --fail-on error,warning " + quote(deb) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("E: "), std::string::npos) << said;
    EXPECT_EQ(said.find("W: "), std::string::npos) << said;
}

// dpkg installs the package into a throwaway root: a database of its own, the
// maintainer scripts run outside a chroot with DPKG_ROOT set (as for a
// bootstrap), so that this machine's own packages and folders are left alone.
TEST_F(DebianPackage, InAThrowawayRootItsTriggerKeepsTheSystemLibraryCurrentAndPurgeRemovesIt) {
    const std::string root = folder + "/root";
    const std::string library = root + "/var/cache/lanternview";
    // The library's owner (the user man, where there is one) goes through the folder.
    shell("chmod 755 " + quote(folder));
    shell("mkdir -p " + quote(root + "/var/lib/dpkg/info") + " " + quote(root + "/var/lib/dpkg/updates") + " " +
          quote(root + "/usr/share/man/man1") + " " + quote(root + "/usr/share/info") + " && touch " +
          quote(root + "/var/lib/dpkg/status") + " && cp " +
          quote(std::string(LV_SOURCE_DIR) + "/tests/import/info/other.info") + " " + quote(root + "/usr/share/info"));
    auto page = [](const std::string& name) {
        return ".TH " + name + " 1\n.SH NAME\n" + name + " \\\\- a page of the test\n.SH DESCRIPTION\nText.\n";
    };
    shell("printf '%s' " + quote(page("tiny")) + " > " + quote(root + "/usr/share/man/man1/tiny.1"));
    // The packages it depends on stand in the root's database as installed, so that
    // dpkg configures it and runs its trigger as on a real system.
    shell("for p in $(dpkg-deb -f " + quote(deb) + " Depends | tr , '\\n' | sed 's/^ *//; s/[ |(].*//'); do "
          "printf 'Package: %s\\nStatus: install ok installed\\nVersion: 9999:1\\nArchitecture: all\\n"
          "Maintainer: Test <test@example.org>\\nDescription: stand-in\\n\\n' $p >> " + quote(root + "/var/lib/dpkg/status") +
          "; touch " + quote(root + "/var/lib/dpkg/info") + "/$p.list; done");
    const std::string dpkg = "dpkg --root=" + quote(root) + " --force-script-chrootless --force-not-root --log=/dev/null ";
    int status = -1;
    std::string said = shell(dpkg + "-i " + quote(deb) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << said;
    for (const char* file : {"tiny.1.lvc", "other.lvc", "dir.lvc"})
        EXPECT_EQ(shell("test -f " + quote(library + "/" + file) + " && echo yes"), "yes\n") << file << "\n" << said;
    EXPECT_EQ(shell(quote(root + "/usr/bin/lvtool") + " check " + quote(library + "/tiny.1.lvc") + " >/dev/null; echo $?"),
              "0\n");

    // Another package brings a page: the trigger imports it.
    const std::string extra = folder + "/extra";
    shell("mkdir -p " + quote(extra + "/DEBIAN") + " " + quote(extra + "/usr/share/man/man1") + " && printf '%s' " +
          quote("Package: lanternview-test-page\nVersion: 1\nArchitecture: all\nMaintainer: Test <test@example.org>\n"
                "Description: a page for the test\n") +
          " > " + quote(extra + "/DEBIAN/control") + " && printf '%s' " + quote(page("extra")) + " > " +
          quote(extra + "/usr/share/man/man1/extra.1") + " && dpkg-deb -b " + quote(extra) + " " +
          quote(folder + "/extra.deb") + " >/dev/null");
    said = shell(dpkg + "-i " + quote(folder + "/extra.deb") + " 2>&1", &status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(shell("test -f " + quote(library + "/extra.1.lvc") + " && echo yes"), "yes\n") << said;
    // Removed, it takes its card file with it; the others stay.
    said = shell(dpkg + "-r lanternview-test-page 2>&1", &status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(shell("test -e " + quote(library + "/extra.1.lvc") + " || echo gone"), "gone\n") << said;
    EXPECT_EQ(shell("test -f " + quote(library + "/tiny.1.lvc") + " && echo yes"), "yes\n");

    said = shell(dpkg + "--purge lanternview 2>&1", &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(shell("test -e " + quote(library) + " || echo gone"), "gone\n");
    EXPECT_EQ(shell("test -e " + quote(root + "/usr/bin/lv") + " || echo gone"), "gone\n");
}

}  // namespace
}  // namespace lv::e2e
