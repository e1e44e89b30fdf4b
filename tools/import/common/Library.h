#pragma once
// The help library: the folder the importers fill and `lv NAME` reads, with a
// record of what each card file was made from, so that a run imports only what
// changed since the last one.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/ImportStamp.h"
#include "tools/common/FileLock.h"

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
// stamp it was made from.
class ImportStamps {
public:
    explicit ImportStamps(std::string dir);

    // Up to date: made from sources with this stamp, and still there.
    bool unchanged(const std::string& cardFile, const std::string& stamp) const;
    // Made by this importer from `firstSource` and what its stamp names with it,
    // none of them changed since: one stat a source, nothing read. Whether the card
    // file is still there is the caller's to see (a run of many lists the library).
    bool upToDate(const std::string& cardFile, const std::string& importer,
                  const std::string& firstSource) const;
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
    std::string dir_;
    std::map<std::string, std::string> stamps_;
    std::map<std::string, std::string> changes_;   // empty stamp: forgotten
};

}  // namespace lv::import
