/*
 * Carries out the info import command, for one manual or for all those along INFOPATH. Both ways
 * go through importOne, which reads a manual, builds its document, lays it out and writes the card
 * file, and hands back errors and warnings for the caller to print. importSingle then records the
 * file in the library unless -o named the output. importAll skips manuals whose stamp has not
 * changed, imports the others in parallel, and afterwards rebuilds the directory from new, kept
 * and dir file entries. Stamps are taken before the sources are read and saved after the card
 * files are written, so an interrupted run is made up for later.
 */
#include "tools/import/info/InfoImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <map>

#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/import/common/CardFileOut.h"
#include "tools/import/common/CardLayout.h"
#include "tools/import/common/CompressedFile.h"
#include "tools/import/common/Directory.h"
#include "tools/import/common/Library.h"
#include "tools/import/common/LibraryIndexUpdate.h"
#include "tools/import/common/Parallel.h"
#include "tools/import/info/InfoDocument.h"
#include "tools/import/info/InfoFiles.h"

namespace lv::import::info {

// The messages put "lvtool import " before this text, so the first line leaves it out and the
// second spells it out.
const char* const kInfoUsage = "info MANUAL|FILE [-o OUT.lvc | --into DIR]\n"
                               "  lvtool import info --all [--into DIR]";

namespace {

using tool::escapeControls;

// Changes with what the importer writes, so that a new lvtool imports again.
constexpr const char* kImporterVersion = "info 4";
constexpr const char* kDirPartName = "info";

struct Options {
    std::string manual;
    std::string output;
    std::string into;
    bool all = false;
};

// Reads the words into o, or prints a message and returns false. The word after -o or --into is
// taken as it is, even if it starts with a dash, and a repeated option keeps its last value.
bool parseOptions(const std::vector<std::string>& words, Options& o, std::ostream& err) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "-o" || w == "--into") {
            if (i + 1 == words.size()) {
                err << "lvtool import info: " << w << " wants "
                    << (w == "-o" ? "a file name" : "a folder") << '\n';
                return false;
            }
            (w == "-o" ? o.output : o.into) = words[++i];
        } else if (w == "--all") {
            // A single "-" does not count as an option, because of the size test below, and is
            // taken as the manual.
            o.all = true;
        } else if (w.size() > 1 && w[0] == '-') {
            err << "lvtool import info: unknown option " << escapeControls(w) << '\n';
            return false;
        } else if (o.manual.empty()) {
            o.manual = w;
        } else {
            err << "usage: lvtool import " << kInfoUsage << '\n';
            return false;
        }
    }
    // The first comparison is true when --all and a manual are both given or both absent, so
    // exactly one of them is required. -o names a single file and therefore goes with neither
    // --all nor --into.
    if (o.all == !o.manual.empty() || (o.all && !o.output.empty()) ||
        (!o.output.empty() && !o.into.empty())) {
        err << "usage: lvtool import " << kInfoUsage << '\n';
        return false;
    }
    return true;
}

// True for folders as well as files. A path that stat cannot reach counts as absent.
bool exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// What importOne hands back. Nothing is printed on the way, so that parallel imports do not mix
// their messages.
struct Result {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    ImportStats stats;
    std::vector<std::string> files;
    std::vector<DirSection> dirSections;
};

// Imports the manual at path into the card file target. It may run on several threads at once,
// each with its own target, as the catalog is the one object they share. With directory set,
// references to the dir node become links to dir.lvc. Unless ok is true, error says what went
// wrong.
Result importOne(const std::string& path, const std::string& target, Catalog& catalog,
                 bool directory) {
    Result r;
    Manual manual;
    if (!readManual(path, manual, r.error)) return r;
    r.files = manual.files;
    // Copied before the import goes on, so a failure further down still reports the warnings.
    r.warnings = manual.warnings;
    r.dirSections = manual.dirSections;
    try {
        Document doc = infoDocument(manual, catalog, {directory});
        // Swapping with an empty vector gives the memory back, while clear() would keep its
        // capacity. This has to wait until infoDocument has returned, since it reads the nodes by
        // reference.
        std::vector<RawNode>().swap(manual.nodes);  // the document holds their text
        auto laid = layOut(std::move(doc));
        r.stats = laid.stats;
        if (!writeCheckedCardFile(target, std::move(laid.layout.image), r.error)) {
            r.error = target + ": " + r.error;
            return r;
        }
    } catch (const std::exception& e) {
        // A layout the viewer cannot take, or a failure of the machine: this manual only.
        r.error = path + ": " + e.what();
        return r;
    }
    r.ok = true;
    return r;
}

// Without a slash rfind returns npos, and adding 1 wraps it to 0, so the whole path is returned.
std::string baseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A manual imported alone into the library: its stamp, then the index, under
// the library's lock as --all writes them.
bool recordInLibrary(const std::string& library, const std::string& cardFile,
                     const std::string& stamp, std::string& reason) {
    tool::FileLock lock;
    if (!lockLibrary(library, lock, reason)) return false;
    ImportStamps stamps(library);
    // An empty stamp cannot show later whether the source has changed, so an earlier stamp for the
    // card file is dropped rather than kept.
    if (stamp.empty()) stamps.forget(cardFile);
    else stamps.record(cardFile, stamp);
    // The index is rewritten only if the stamps could be saved; either failure leaves its reason
    // for the caller.
    return stamps.save(reason) && rewriteLibraryIndex(library, reason);
}

// Returns the exit status: 0 when the card file is written and, without -o, recorded in the
// library, otherwise 1.
int importSingle(const Options& o, std::ostream& out, std::ostream& err) {
    const auto folders = infoPath();
    std::string path = o.manual;
    // A word with a slash is taken as a path, and so is the name of something in the current
    // folder, which thus wins over a manual of that name along INFOPATH.
    if (path.find('/') == std::string::npos && !exists(path)) {
        path = findManual(o.manual, folders);
        if (path.empty()) {
            err << "lvtool import info: no manual '" << escapeControls(o.manual)
                << "' along INFOPATH (";
            for (std::size_t i = 0; i < folders.size(); ++i)
                err << (i ? ":" : "") << escapeControls(folders[i]);
            err << ")\n";
            return 1;
        }
    }
    std::string reason, target = o.output;
    if (const std::string missing = tool::missingFolderMessage(target); !missing.empty()) {
        err << "lvtool import info: " << escapeControls(missing) << '\n';
        return 1;
    }
    if (target.empty()) {
        const std::string dir = libraryDir(o.into, reason);
        if (dir.empty() || !makeDirs(dir, reason)) {
            err << "lvtool import info: " << escapeControls(reason) << '\n';
            return 1;
        }
        target = dir + '/' + cardFileBase(manualName(path)) + ".lvc";
    }
    // Taken before the manual is read: a change while it is read shows next time.
    const std::string stamp =
        o.output.empty() ? sourceStamp(manualFiles(path), kImporterVersion) : "";
    Catalog catalog(folders);
    // Links to the directory are made only if a dir.lvc already lies beside the target, since
    // importing one manual does not write one.
    const Result r = importOne(path, target, catalog, exists(tool::folderOf(target) + "/dir.lvc"));
    // Warnings are printed before the result is checked, as they may help to explain a failure.
    for (const auto& w : r.warnings)
        err << "lvtool import info: " << escapeControls(path) << ": " << escapeControls(w) << '\n';
    if (!r.ok) {
        err << "lvtool import info: " << escapeControls(r.error) << '\n';
        return 1;
    }
    // A file written with -o is not recorded, even if it lies in a library folder; that is also
    // why no stamp was taken for it.
    if (o.output.empty() &&
        !recordInLibrary(tool::folderOf(target), baseOf(target), stamp, reason)) {
        err << "lvtool import info: " << escapeControls(reason) << '\n';
        return 1;
    }
    out << escapeControls(target) << ": " << describe(r.stats) << '\n';
    return 0;
}

// Every directory entry, of the dir files and of the manuals, in sections by
// title, each entry once and only when its manual is in the library; an entry
// naming a node its manual lacks opens the manual's first card.
DirPart directoryPart(const std::vector<std::vector<DirSection>>& found, const std::string& library,
                      Catalog& catalog) {
    // The outer map sorts the sections by title, the inner one the entries by label, file and
    // keyword. emplace keeps the first entry for a key, so lists earlier in found win.
    std::map<std::string, std::map<std::string, DirEntry>> sections;
    for (const auto& list : found) {
        for (const auto& s : list) {
            // A copy, because the file name and keyword are changed below while found stays as it
            // is.
            for (DirEntry e : s.entries) {
                // The names must be looked up before the next line replaces the manual's name with
                // that of its card file.
                const auto* names = catalog.names(e.file);
                e.file = cardFileBase(e.file);
                // The card files must already be in place when this runs, so importAll calls it
                // after the imports.
                if (!exists(library + '/' + e.file + ".lvc")) continue;
                // Clearing the keyword before the key is built also merges entries: two with the
                // label "Find" for the manual find, each naming a node it lacks, both get the key
                // "Find", "find" and an empty keyword, and one remains.
                if (!e.keyword.empty() && (!names || !names->count(e.keyword))) e.keyword.clear();
                const std::string title = s.title.empty() ? "Miscellaneous" : s.title;
                sections[title].emplace(e.label + '\t' + e.file + '\t' + e.keyword, e);
            }
        }
    }
    // keptEntries looks for this title when it reads the saved parts back, so the two strings must
    // stay the same.
    DirPart part{"Info manuals", {}};
    for (auto& [title, entries] : sections) {
        DirSection s{title, {}, false};
        for (auto& [key, e] : entries) s.entries.push_back(e);
        part.sections.push_back(std::move(s));
    }
    return part;
}

// The directory entries an earlier run found in the manuals that did not change.
std::vector<DirSection> keptEntries(const std::string& library,
                                    const std::vector<std::string>& unchanged) {
    std::vector<DirSection> out;
    for (const auto& part : loadDirParts(library)) {
        if (part.title != "Info manuals") continue;
        for (const auto& s : part.sections) {
            DirSection kept{s.title, {}, false};
            for (const auto& e : s.entries) {
                const auto same = [&](const std::string& name) {
                    // Saved entries hold the card file's name, so the manual's name is converted
                    // in the same way before comparing. Entries of manuals imported again are left
                    // out here, as their results bring them afresh.
                    return cardFileBase(name) == e.file;
                };
                if (std::any_of(unchanged.begin(), unchanged.end(), same))
                    kept.entries.push_back(e);
            }
            // A section may be left without entries. That does no harm, since directoryPart
            // creates a section only when it has an entry to put in.
            out.push_back(std::move(kept));
        }
    }
    return out;
}

// Returns 1 if the library cannot be set up, locked or updated, or if any manual failed; in the
// last case the others are still imported and recorded.
int importAll(const Options& o, std::ostream& out, std::ostream& err) {
    std::string reason;
    const std::string library = libraryDir(o.into, reason);
    if (library.empty() || !makeDirs(library, reason)) {
        err << "lvtool import info: " << escapeControls(reason) << '\n';
        return 1;
    }
    const auto folders = infoPath();
    const auto manuals = listManuals(folders);
    ImportStamps stamps(library);
    std::vector<std::string> todo, unchanged;
    std::vector<std::string> stampOf(manuals.size());
    for (std::size_t i = 0; i < manuals.size(); ++i) {
        const std::string name = manualName(manuals[i]);
        stampOf[i] = sourceStamp(manualFiles(manuals[i]), kImporterVersion);
        if (stamps.unchanged(cardFileBase(name) + ".lvc", stampOf[i])) unchanged.push_back(name);
        else todo.push_back(manuals[i]);
    }

    Catalog catalog(folders);
    std::vector<Result> results(todo.size());
    {
        // The block ends the progress display before the warnings and errors below go to the same
        // stream.
        Progress progress(err, stderrIsTerminal(), "importing", todo.size());
        runParallel(todo.size(), defaultJobs(), [&](std::size_t i) {
            const std::string name = manualName(todo[i]);
            // Directory links are always on here, because this run writes the directory itself
            // further down.
            results[i] =
                importOne(todo[i], library + '/' + cardFileBase(name) + ".lvc", catalog, true);
            progress.done(name);
        });
    }

    int status = 0;
    std::size_t imported = 0;
    ImportStats total;
    std::vector<std::vector<DirSection>> entries;
    for (std::size_t i = 0; i < todo.size(); ++i) {
        const std::string name = manualName(todo[i]);
        for (const auto& w : results[i].warnings)
            err << "lvtool import info: " << escapeControls(name) << ": " << escapeControls(w)
                << '\n';
        if (!results[i].ok) {
            err << "lvtool import info: " << escapeControls(results[i].error) << '\n';
            // Without a stamp the manual is tried again next time, even if its source stays the
            // same.
            stamps.forget(cardFileBase(name) + ".lvc");
            status = 1;
            continue;
        }
        const auto at = std::find(manuals.begin(), manuals.end(), todo[i]) - manuals.begin();
        stamps.record(cardFileBase(name) + ".lvc", stampOf[static_cast<std::size_t>(at)]);
        total += results[i].stats;
        ++imported;
        const ImportStats& st = results[i].stats;
        if (st.indexTerms > 0) {
            out << escapeControls(name) << ": index entries: " << st.indexKeywords << " of "
                << st.indexTerms << '\n';
        }
        entries.push_back(results[i].dirSections);
    }
    // Taken after the imports, so the library is not locked during the long part of the work.
    tool::FileLock lock;
    if (!lockLibrary(library, lock, reason)) {
        err << "lvtool import info: " << escapeControls(reason) << '\n';
        return 1;
    }
    // The order sets precedence, as directoryPart keeps the first of equal entries: newly imported
    // manuals, then unchanged ones, then the dir files.
    entries.push_back(keptEntries(library, unchanged));
    for (const auto& dirFile : listDirFiles(folders)) {
        std::string text;
        // A dir file that cannot be read is passed over, and the run goes on without its entries.
        if (readMaybeCompressed(dirFile, text, reason))
            entries.push_back(readDirEntries(text, true));
    }
    ImportStats dirStats;
    // Each step runs only if the one before it succeeded, and the stamps come last. If the
    // directory cannot be written, the new stamps are not saved, so the next run does not take
    // these manuals as done.
    if (!saveDirPart(library, kDirPartName, directoryPart(entries, library, catalog), reason) ||
        !writeDirectory(library, dirStats, reason) || !stamps.save(reason)) {
        err << "lvtool import info: " << escapeControls(library) << ": " << escapeControls(reason)
            << '\n';
        return 1;
    }
    out << escapeControls(library) << ": " << imported << " manuals imported, "
        << unchanged.size() << " unchanged; " << describe(total) << '\n';
    return status;
}

}  // namespace

// Returns 2 for a wrong command line, which parseOptions has already reported, and otherwise the
// status of the import.
int importInfoCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    Options o;
    if (!parseOptions(words, o, err)) return 2;
    return o.all ? importAll(o, out, err) : importSingle(o, out, err);
}

}  // namespace lv::import::info
