/*
 * Turns installed manual pages into card files, either one page or, with --all, whole sections.
 * The command settles what all pages share (formatter, page lookup, stamp tag) in a Run, then
 * hands it to the single or the bulk path, and both send each page through the same steps: read
 * the source, format it, build a document, lay it out, write the card file. A page reports back by
 * value and no exception leaves it, so bulk workers share only a Run they read. Stamps, directory
 * and index are touched afterwards, under the library lock.
 */
#include "tools/import/man/ManImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <set>

#include "cardfile/Path.h"
#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/import/common/CardFileOut.h"
#include "tools/import/common/CardLayout.h"
#include "tools/import/common/FolderListing.h"
#include "tools/import/common/Library.h"
#include "tools/import/common/LibraryIndexUpdate.h"
#include "tools/import/common/Parallel.h"
#include "tools/import/man/internal/ManDirectory.h"
#include "tools/import/man/internal/ManDocument.h"
#include "tools/import/man/internal/ManFormatter.h"
#include "tools/import/man/internal/ManSource.h"

namespace lv::import::man {
namespace {

constexpr const char* kCommand = "lvtool import man";
// The widest text a card window shows: 80 columns less the frame.
constexpr int kCardWidth = 78;
// Part of every stamp: a new version of this importer makes the next run
// import everything again.
constexpr const char* kImporterVersion = "man-3";

struct Options {
    bool all = false;
    std::vector<std::string> words;  // the page, or the sections
    // File named by -o. While it is empty the card goes into the library; otherwise importOne
    // leaves the library, its stamps and its index alone.
    std::string output;
    std::string into;
};

// What is needed to import a page, the same for every page of a run.
struct Run {
    ManFormatter formatter;
    // Points at a local of importManCommand, which outlives the import. linkFile follows it
    // unchecked, so it must be set before any page is imported.
    const ManLookup* lookup = nullptr;
    // Importer version, formatter path and card width, such as "man-3 /usr/bin/groff width 78". A
    // change in any of them changes the tag given to every stamp.
    std::string stampTag;
    // Pages whose card files a link may name: --all links only to the
    // sections it imports and to pages already in the library.
    std::set<std::string> sections;  // empty: every installed page
    // Filled by importAll before the first page is imported and not updated as cards are written.
    // importOne leaves it as constructed, which linkFile never notices because sections is empty
    // then.
    FolderNames libraryFiles;
};

struct PageResult {
    // Starts as failed, so an early return from importPage needs to set no more than the reason.
    enum class Outcome { imported, empty, failed } outcome = Outcome::failed;
    std::string reason;
    // Set as soon as the sources are read, so a page that fails later carries one too; importAll
    // records it only for an imported page.
    std::string stamp;
    std::string description;
    ImportStats stats;
    std::vector<std::string> refused;  // inclusions outside the page's tree, left out
};

// "NAME(S): .so /etc/passwd is outside the page's manual tree; left out"
std::string refusedMessage(const ManPage& page, const std::string& name) {
    return std::string(kCommand) + ": " + tool::escapeControls(page.title()) + ": .so " +
           tool::escapeControls(name) + " is outside the page's manual tree; left out";
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string baseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A page file given by its path: its name and section from the file name, its
// tree the folder above manN (else its own folder).
ManPage pageOfFile(const std::string& path) {
    // For man3/printf.3posix.gz under /usr/share/man: name printf, ext 3posix, section 3, root
    // /usr/share/man. The split is at the last dot, so git.conf.5 is page git.conf of section 5.
    ManPage p;
    p.path = path;
    std::string file = baseOf(path);
    if (file.ends_with(".gz")) file.resize(file.size() - 3);
    const auto dot = file.rfind('.');
    p.name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
    p.ext = dot == std::string::npos || dot == 0 ? "" : file.substr(dot + 1);
    // An extension that does not begin with a digit belongs to the name: notes.txt becomes page
    // notes.txt with ext 1. The .gz is already gone by then.
    if (p.ext.empty() || !(p.ext[0] >= '0' && p.ext[0] <= '9')) {
        p.name = file;
        p.ext = "1";  // formatted like a page of commands when it does not say
    }
    p.section = p.ext.substr(0, 1);
    const std::string folder = tool::folderOf(path);
    // The root goes to readManSource with the path; inclusions outside that tree are left out and
    // reported.
    p.root = baseOf(folder).starts_with("man") ? tool::folderOf(folder) : folder;
    return p;
}

// Gives the base name of the card a reference leads to, or an empty string when there is to be no
// link. With --all 1 8, a reference to a section 3 page is linked only if its card was in the
// library when the run began. Workers call this at the same time, so it must only read the Run.
std::string linkFile(const Run& run, std::string_view name, std::string_view section) {
    const auto p = run.lookup->find(name, section);
    if (!p) return {};
    if (!run.sections.empty() && !run.sections.count(p->section) &&
        !run.libraryFiles.contains(p->cardFile()))
        return {};
    return p->base();
}

// Reads, formats, lays out and writes one page, and gives its stamp.
PageResult importPage(const Run& run, const ManPage& page, const std::string& outPath) {
    PageResult r;
    try {
        ManSource src;
        if (!readManSource(page.path, page.root, src, r.reason)) return r;
        // Tested before formatting, since formatManPage treats empty output as a failure, and a
        // blank page is to be counted apart from failed ones.
        if (src.text.find_first_not_of(" \t\r\n") == std::string::npos) {
            r.outcome = PageResult::Outcome::empty;  // installed without text: nothing to show
            return r;
        }
        r.stamp = sourceStamp(src.files, run.stampTag);
        r.refused = src.refused;
        std::vector<std::string> lines;
        if (!formatManPage(run.formatter, src.text, kCardWidth, lines, r.reason)) return r;
        // Swapping with a temporary gives the memory back, where clear() would keep the capacity;
        // with --all several pages are in work at once. The lines are released the same way below.
        std::string().swap(src.text);  // the formatted lines hold what is needed
        const std::string self = page.base();
        ManDocument md = manDocument(
            page.title(), self, lines,
            [&](std::string_view n, std::string_view s) { return linkFile(run, n, s); });
        std::vector<std::string>().swap(lines);
        LaidOutFile laid = layOut(std::move(md.doc));
        if (!writeCheckedCardFile(outPath, std::move(laid.layout.image), r.reason)) return r;
        r.stats = laid.stats;
        r.description = std::move(md.description);
        // Set last, so that only a page whose card file was written counts as imported.
        r.outcome = PageResult::Outcome::imported;
    } catch (const std::exception& e) {
        // An exception becomes this page's failure, and the other pages of a bulk run go on.
        r.reason = e.what();
    }
    return r;
}

// Returns the exit status for wrong usage, 2. An empty message prints the usage line alone.
int usageError(std::ostream& err, const std::string& what) {
    if (!what.empty()) err << kCommand << ": " << what << '\n';
    err << "usage: lvtool import " << kImportManUsage << '\n';
    return 2;
}

// On false the message is already printed. The word after -o or --into is taken as its value even
// if it begins with a dash, a repeated option keeps its last value, and a lone "-" counts as a
// word.
bool parse(const std::vector<std::string>& args, Options& o, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--all") {
            o.all = true;
        } else if (a == "-o" || a == "--into") {
            if (++i == args.size()) {
                usageError(err, a + " wants a name");
                return false;
            }
            (a == "-o" ? o.output : o.into) = args[i];
        } else if (a.size() > 1 && a[0] == '-') {
            usageError(err, "unknown option " + tool::escapeControls(a));
            return false;
        } else {
            o.words.push_back(a);
        }
    }
    if (o.all && !o.output.empty()) {
        usageError(err, "--all writes into the library; -o names the file of one page");
        return false;
    }
    if (!o.all && o.words.size() != 1) {
        usageError(err, "");
        return false;
    }
    return true;
}

// "1 8" or "1,8"; default 1 and 8.
std::vector<std::string> sectionsOf(const std::vector<std::string>& words) {
    // Keeps the order of first mention and drops empty pieces: "1,,8" and "8" give 1 and 8.
    // Duplicates must go, because importAll appends the pages of each section named here and would
    // import them twice.
    std::vector<std::string> out;
    for (const auto& w : words) {
        std::size_t at = 0;
        while (at <= w.size()) {
            auto comma = w.find(',', at);
            if (comma == std::string::npos) comma = w.size();
            const std::string s = w.substr(at, comma - at);
            if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
            at = comma + 1;
        }
    }
    if (out.empty()) out = {"1", "8"};
    return out;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

int importOne(const Options& o, Run& run, std::ostream& out, std::ostream& err) {
    const std::string& word = o.words[0];
    ManPage page;
    // A slash or an existing file of that name makes the word a path, so a file "ls" in the
    // current folder is taken before the installed page ls.
    if (word.find('/') != std::string::npos || tool::isFile(word)) {
        if (!tool::isFile(word)) {
            err << kCommand << ": " << tool::escapeControls(word) << ": no such file\n";
            return 1;
        }
        page = pageOfFile(word);
    } else {
        std::string name, section;
        splitPageName(word, name, section);
        const auto p = run.lookup->find(name, section);
        if (!p) {
            err << kCommand << ": no manual page " << tool::escapeControls(word)
                << " is installed\n";
            return 1;
        }
        page = *p;
    }
    std::string library, reason;
    std::string target = o.output;
    if (const std::string missing = tool::missingFolderMessage(target); !missing.empty()) {
        err << kCommand << ": " << tool::escapeControls(missing) << '\n';
        return 1;
    }
    if (target.empty()) {
        // Stays empty when -o is given, and that is what skips the library update further down.
        library = libraryDir(o.into, reason);
        if (library.empty() || !makeDirs(library, reason)) {
            err << kCommand << ": " << tool::escapeControls(reason) << '\n';
            return 1;
        }
        target = library + '/' + page.cardFile();
    }
    const PageResult r = importPage(run, page, target);
    // Reported before the outcome is looked at, so refused inclusions show even if formatting or
    // writing then failed.
    for (const auto& name : r.refused) err << refusedMessage(page, name) << '\n';
    if (r.outcome == PageResult::Outcome::empty) {
        err << kCommand << ": " << tool::escapeControls(page.title())
            << ": the page is empty; nothing written\n";
        return 1;
    }
    if (r.outcome != PageResult::Outcome::imported) {
        err << kCommand << ": " << tool::escapeControls(page.title()) << ": "
            << tool::escapeControls(r.reason) << '\n';
        return 1;
    }
    if (!library.empty()) {
        tool::FileLock lock;
        if (!lockLibrary(library, lock, reason)) {
            err << kCommand << ": " << tool::escapeControls(reason) << '\n';
            return 1;
        }
        ImportStamps stamps(library);
        // Without a new stamp the old one must go too, or it would stand for a card file that has
        // just been replaced.
        if (r.stamp.empty()) stamps.forget(page.cardFile());
        else stamps.record(page.cardFile(), r.stamp);
        bool written = false;
        // The order matters: stamps, then the directory, then the index, which is rewritten here
        // only if saveManDirectory succeeded without writing anything.
        if (!stamps.save(reason) ||
            !saveManDirectory(library, {}, {}, {{&page, r.description}}, written, reason) ||
            (!written && !rewriteLibraryIndex(library, reason))) {
            err << kCommand << ": " << tool::escapeControls(reason) << '\n';
            return 1;
        }
    }
    out << tool::escapeControls(target) << ": " << describe(r.stats) << '\n';
    return 0;
}

int importAll(const Options& o, Run& run, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    std::string reason;
    const std::string library = libraryDir(o.into, reason);
    if (library.empty() || !makeDirs(library, reason)) {
        err << kCommand << ": " << tool::escapeControls(reason) << '\n';
        return 1;
    }
    const auto sections = sectionsOf(o.words);
    // Must be set before the parallel reads, one of which takes it, and before any page is
    // imported, since linkFile depends on it.
    run.sections = {sections.begin(), sections.end()};
    // What there is now, read side by side: the pages, the library, its record.
    std::optional<ManIndex> index;
    // Optional, so that each can be constructed inside its own task. Every task fills a different
    // object, so they need no lock among themselves.
    std::optional<ImportStamps> stamps;
    std::optional<ManDirectoryListing> listedBefore;  // what a run that imports nothing compares
    const std::function<void()> reads[] = {
        [&] { index.emplace(run.lookup->roots(), sections); },
        [&] { run.libraryFiles = FolderNames(library); },
        [&] { stamps.emplace(library); },
        [&] { listedBefore.emplace(library, run.sections); },
    };
    runParallel(std::size(reads), defaultJobs(), [&](std::size_t i) { reads[i](); });
    std::vector<std::size_t> pages;  // their numbers in the index
    for (const auto& s : sections) {
        // A section without pages is reported but does not stop the run or change its exit status.
        const auto list = index->section(s);
        if (list.empty())
            err << kCommand << ": no pages of section " << tool::escapeControls(s)
                << " are installed\n";
        pages.insert(pages.end(), list.begin(), list.end());
    }

    // A page whose card file is there and whose sources are as its stamp says
    // is not opened: one stat a source, side by side.
    std::vector<std::string> cardFiles(pages.size());
    // char and not bool: vector<bool> packs its elements into shared words, and jobs writing
    // neighbouring ones would race.
    std::vector<char> inLibrary(pages.size()), upToDate(pages.size());
    // Pages are checked in batches, the job count rounded up: 600 pages make 3 jobs, for 0-255,
    // 256-511 and 512-599.
    constexpr std::size_t kPagesAJob = 256;
    runParallel((pages.size() + kPagesAJob - 1) / kPagesAJob, defaultJobs(), [&](std::size_t job) {
        std::string path;
        for (std::size_t i = job * kPagesAJob; i < std::min(pages.size(), (job + 1) * kPagesAJob);
             ++i) {
            cardFiles[i] = index->cardFile(pages[i]);
            inLibrary[i] = run.libraryFiles.contains(cardFiles[i]);
            struct stat st {};
            path.clear();
            index->appendPath(path, pages[i]);
            // A page without a card file is not even looked up on disk; it is imported in any
            // case. A stat that fails also sends the page to import, where the reason comes out.
            upToDate[i] = inLibrary[i] && index->stat(pages[i], st) &&
                          stamps->upToDate(cardFiles[i], run.stampTag, path, st);
        }
    });
    // Holds positions in pages, not index numbers: cardFiles is reached through changed[k], the
    // index through pages[changed[k]].
    std::vector<std::size_t> changed;  // the pages to import, and what came of each
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!upToDate[i]) changed.push_back(i);
    // Sized beforehand, so each worker writes only its own element and the vector never moves
    // under the others.
    std::vector<PageResult> results(changed.size());
    {
        Progress progress(err, stderrIsTerminal(), "importing", changed.size());
        runParallel(changed.size(), defaultJobs(), [&](std::size_t k) {
            const ManPage page = index->page(pages[changed[k]]);
            results[k] = importPage(run, page, library + '/' + cardFiles[changed[k]]);
            for (const auto& name : results[k].refused)
                progress.message(refusedMessage(page, name));
            if (results[k].outcome == PageResult::Outcome::failed) {
                progress.message(std::string(kCommand) + ": " + tool::escapeControls(page.title()) +
                                 ": " + tool::escapeControls(results[k].reason));
            }
            progress.done(page.title());
        });
    }
    std::size_t imported = 0, empty = 0, failed = 0, refused = 0;
    const std::size_t unchanged = pages.size() - changed.size();
    ImportStats total;
    for (std::size_t k = 0; k < changed.size(); ++k) {
        const PageResult& r = results[k];
        const std::string& cardFile = cardFiles[changed[k]];
        refused += r.refused.size();
        switch (r.outcome) {
        case PageResult::Outcome::imported:
            ++imported;
            total += r.stats;
            stamps->record(cardFile, r.stamp);
            break;
        case PageResult::Outcome::empty:
            ++empty;
            // With no record kept, a later run reads the page again even if an older card file of
            // it is still there. Failed pages are treated alike.
            stamps->forget(cardFile);
            break;
        case PageResult::Outcome::failed:
            ++failed;
            stamps->forget(cardFile);
            break;
        }
    }
    // With nothing imported and the directory listing what it did, nothing is written.
    const auto listedAsBefore = [&] {
        // The views point into cardFiles, which no longer changes. inLibrary dates from before the
        // import, which is enough because this is asked only when nothing was imported.
        std::vector<std::string_view> files;  // without .lvc
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (inLibrary[i])
                files.push_back(
                    std::string_view(cardFiles[i])
                        .substr(0, cardFiles[i].size() - std::string_view(kCardFileExt).size()));
        }
        return listedBefore->listsExactly(files);
    };
    // The directory lists every page of the sections, with the line of each imported now.
    std::vector<ManPage> listedPages;
    // To be called once: it appends to listedPages and moves the descriptions out of results.
    // Pages not imported now get an empty description.
    const auto listed = [&] {
        for (const std::size_t n : pages) listedPages.push_back(index->page(n));
        std::vector<ListedPage> all;
        // Takes addresses of elements, so listedPages must be complete by now and must outlive the
        // list; that is why it is declared outside the lambda.
        for (const ManPage& p : listedPages) all.push_back({&p, {}});
        for (std::size_t k = 0; k < changed.size(); ++k)
            all[changed[k]].description = std::move(results[k].description);
        return all;
    };
    tool::FileLock lock;
    bool written = false;
    // Stamps are saved even if nothing was imported, since some may have been forgotten. With 0
    // imported and the same listing it ends there; with 0 imported and another listing the
    // directory is saved; with some imported the index is rewritten too, unless the directory was
    // written.
    if (!lockLibrary(library, lock, reason) || !stamps->save(reason) ||
        (!(imported == 0 && listedAsBefore()) &&
         (!saveManDirectory(library, run.libraryFiles, run.sections, listed(), written, reason) ||
          (!written && imported > 0 && !rewriteLibraryIndex(library, reason))))) {
        err << kCommand << ": " << tool::escapeControls(reason) << '\n';
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    out << "sections " << tool::escapeControls(joined(sections)) << ": " << pages.size()
        << " pages, " << imported << " imported, " << unchanged << " unchanged, " << empty
        << " empty, " << failed << " failed, "
        << (refused ? std::to_string(refused) + " inclusions refused, " : "") << "in " << time
        << " s\n";
    if (imported > 0) out << "imported: " << describe(total) << '\n';
    out << "library: " << tool::escapeControls(library) << '\n';
    // One failed page makes the status 1 although the others are in the library; empty pages and
    // refused inclusions do not.
    return failed > 0 ? 1 : 0;
}

}  // namespace

int importManCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (!parse(args, o, err)) return 2;
    Run run;
    std::string reason;
    const char* path = std::getenv("PATH");
    if (!findManFormatter(path ? path : "/usr/bin:/bin", run.formatter, reason)) {
        err << kCommand << ": " << tool::escapeControls(reason) << '\n';
        return 1;
    }
    run.stampTag = std::string(kImporterVersion) + ' ' + run.formatter.program + " width " +
                   std::to_string(kCardWidth);
    const ManLookup lookup(manPath(std::getenv("MANPATH")));
    run.lookup = &lookup;
    return o.all ? importAll(o, run, out, err) : importOne(o, run, out, err);
}

}  // namespace lv::import::man
