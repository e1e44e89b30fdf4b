#pragma once
// An info manual as a document: each node a run of cards headed by its
// Next/Prev/Up links, menus, cross references and index entries as links, node
// names, anchors and index words as keywords. References into other manuals
// become links into their card files when those manuals are installed.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/import/common/Document.h"
#include "tools/import/info/InfoManual.h"

namespace lv::import::info {

// The other manuals a reference may name: installed or not, and their node
// and anchor names, each read once (from its tag table) when first asked for.
// Safe to use from several threads.
class Catalog {
public:
    explicit Catalog(std::vector<std::string> folders) : folders_(std::move(folders)) {}

    // The names of the manual's nodes and anchors; nullptr when it is not installed.
    const std::set<std::string>* names(const std::string& manual);

private:
    struct Entry {
        std::once_flag once;
        bool installed = false;
        std::set<std::string> names;
    };
    std::vector<std::string> folders_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

struct InfoDocumentOptions {
    bool directory = false;  // links to (dir) lead to dir.lvc
};

Document infoDocument(const Manual& manual, Catalog& catalog, const InfoDocumentOptions& options);

}  // namespace lv::import::info
