#pragma once
// The help library: the folder the importers fill and `lv NAME` reads, with a
// record of what each card file was made from, so that a run imports only what
// changed since the last one.

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/ImportStamp.h"
#include "cardfile/MappedFile.h"
#include "tools/common/FileLock.h"
#include "tools/import/common/NameSet.h"

namespace lv::import {

// --into DIR when given, else the user's help library that lv searches
// ($XDG_DATA_HOME/lanternview, else $HOME/.local/share/lanternview). Empty with a
// reason when there is no home.
std::string libraryDir(const std::string& into, std::string& reason);

// The name of the card file a manual or page NAME gets, without ".lvc": NAME
// where it is letters, digits and "._+-:@~", any other byte (a blank, a tab, a
// comma the viewer would end the name at, '%' itself) as %HH; "dir", the name of
// the directory, as "%64ir". One name, one file, and a name a link can give.
std::string cardFileBase(std::string_view name);

// Makes dir and its missing parents. False with a reason.
bool makeDirs(const std::string& dir, std::string& reason);

// Takes the library's lock (the file .lock in it, made when missing): whoever
// holds it is the only one rewriting the files the library shares. False with a
// reason.
bool lockLibrary(const std::string& dir, tool::FileLock& lock, std::string& reason);

// The record of the library (cardfile/ImportStamp.h): for each card file the
// stamp it was made from. The record is read whole once and its lines are
// looked up where they lie; a lookup may run on several threads at once.
class ImportStamps {
public:
    explicit ImportStamps(std::string dir);
    // The lines are views of the record: a copy would point into the first.
    ImportStamps(const ImportStamps&) = delete;
    ImportStamps& operator=(const ImportStamps&) = delete;

    // Up to date: made from sources with this stamp, and still there.
    bool unchanged(const std::string& cardFile, const std::string& stamp) const;
    // Made by this importer from `firstSource` and what its stamp names with it,
    // none of them changed since: one stat a source, nothing read. Whether the card
    // file is still there is the caller's to see (a run of many lists the library).
    bool upToDate(const std::string& cardFile, const std::string& importer,
                  const std::string& firstSource) const;
    // The same with the first source as stat gave it just now.
    bool upToDate(const std::string& cardFile, const std::string& importer,
                  const std::string& firstSource, const struct stat& now) const;
    void record(const std::string& cardFile, const std::string& stamp);
    void forget(const std::string& cardFile);
    // The card files made from a source that is no longer there (a package that
    // brought it was removed). A stamp it cannot read names none.
    std::vector<std::string> withSourcesGone() const;
    // Writes the record as it is in the library now with this run's records and
    // forgets applied, so that imports running together keep each other's lines.
    // Under the library's lock, which the caller holds. Writes nothing when the
    // run changed nothing. False with a reason when the record cannot be written.
    bool save(std::string& reason) const;

private:
    // The stamp of a card file, this run's record first; `scratch` holds it when
    // the record had to unescape it.
    std::optional<std::string_view> stampOf(const std::string& cardFile,
                                            std::string& scratch) const;

    std::string dir_;
    MappedFile record_;  // as it was when the run began
    // Each line's card file and stamp as written, and where each card file's line is.
    std::vector<std::pair<std::string_view, std::string_view>> lines_;
    NameSet byName_;
    std::map<std::string, std::string> changes_;  // empty stamp: forgotten
};

}  // namespace lv::import
