/*
 * Turns a parsed info manual into a Document and looks up the names in other manuals that its
 * links are checked against. Builder fixes the node order first, then reads each node's text,
 * passing the reader a callback that turns references into link targets. Links that carry a line
 * number hold a source line at that stage. When the nodes have all been read, remapPlaces turns
 * those lines and the anchors into card lines, and addKeywords builds on the anchors stored there,
 * so the order of steps in run() is binding. One Catalog may serve Builders on several threads,
 * while a Builder is good for a single run.
 */
#include "tools/import/info/InfoDocument.h"

#include <algorithm>

#include "tools/import/common/Library.h"
#include "tools/import/info/InfoFiles.h"
#include "tools/import/info/internal/IndexEntries.h"
#include "tools/import/info/internal/NodeText.h"

namespace lv::import::info {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 7Fh may have.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class Builder {
public:
    // Both loops together put each manual node into order_ exactly once: nodes named "Top" first,
    // the rest in the manual's order. With nodes A, Top, B order_ becomes 1, 0, 2.
    Builder(const Manual& m, Catalog& catalog, const InfoDocumentOptions& options)
        : m_(m), catalog_(catalog), options_(options) {
        // Top opens the card file, wherever the manual has it.
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            if (m.nodes[i].header.node == "Top") order_.push_back(i);
        }
        for (std::size_t i = 0; i < m.nodes.size(); ++i) {
            if (m.nodes[i].header.node != "Top") order_.push_back(i);
        }
        // The index gives document positions, not manual ones. emplace keeps the first of several
        // nodes with the same name, so references by name lead to that one.
        for (std::size_t k = 0; k < order_.size(); ++k)
            nodeIndex_.emplace(m.nodes[order_[k]].header.node, k);
    }

    // Moves doc_ out at the end, so it can be called once per Builder.
    Document run() {
        doc_.title = title();
        std::vector<NodeText> texts;
        for (const std::size_t i : order_) {
            const RawNode& raw = m_.nodes[i];
            Node node;
            node.name = raw.header.node;
            node.head.push_back(headLine(raw.header));
            // The callback may name a node that has not been read yet. That works because
            // nodeIndex_ is already complete, and it is also why the line stays a source line
            // until remapPlaces.
            texts.push_back(
                readNodeText(raw.text, [this](const NodeId& id, std::optional<std::size_t> line) {
                    return resolve(id, line);
                }));
            // The lines move into the document, while the rest of the NodeText stays in texts,
            // whose lineOf tables are needed after the loop. texts and doc_.nodes grow together,
            // so one index fits both.
            node.body = std::move(texts.back().lines);
            doc_.nodes.push_back(std::move(node));
        }
        remapPlaces(texts);
        addKeywords(texts);
        return std::move(doc_);
    }

private:
    // The Top node's heading ("GNU Coreutils" over a line of stars), else the manual's name.
    std::string title() const {
        // The constructor puts Top at the front if there is one, so looking at the first node is
        // enough.
        if (order_.empty() || m_.nodes[order_[0]].header.node != "Top") return m_.name;
        const std::string& t = m_.nodes[order_[0]].text;
        std::size_t at = t.find_first_not_of("\n");
        if (at == std::string::npos) return m_.name;
        const auto nl = t.find('\n', at);
        if (nl == std::string::npos) return m_.name;
        const std::string heading = t.substr(at, nl - at);
        const auto nl2 = t.find('\n', nl + 1);
        const std::string rule =
            t.substr(nl + 1, nl2 == std::string::npos ? std::string::npos : nl2 - nl - 1);
        // The line below the heading must consist of stars or equals signs alone. An empty one,
        // other text, or a heading above 60 bytes makes the manual's name the title.
        if (rule.empty() || rule.find_first_not_of("*=") != std::string::npos ||
            heading.size() > 60)
            return m_.name;
        return heading;
    }

    // Joins the links that are present into one line, such as "Next: B   Prev: A   Up: (dir)". A
    // link that cannot be resolved stays as plain text, and resolve counts it. A node with none of
    // the three shows its own name, so the head line is never left without a span.
    Line headLine(const NodeHeader& h) {
        Line line;
        line.fit = Line::Fit::fields;
        const auto field = [&](const char* name, const NodeId& id) {
            if (id.empty()) return;
            if (!line.spans.empty()) line.text("   ");
            line.text(std::string(name) + ": ");
            const std::string shown = id.manual.empty() ? id.node : "(" + id.manual + ")" + id.node;
            if (auto t = resolve(id, std::nullopt)) line.link(shown, std::move(*t));
            else line.text(shown);
        };
        field("Next", h.next);
        field("Prev", h.prev);
        field("Up", h.up);
        if (line.spans.empty()) line.text(h.node);
        return line;
    }

    // Case is ignored, and folder and suffixes are dropped, so a reference to "Find.info" inside
    // the manual "find" stays a local link.
    bool thisManual(const std::string& manual) const {
        return manual.empty() || lower(manualName(manual)) == lower(m_.name);
    }

    // Finds the target of a reference, or returns nullopt when it should stay plain text. With a
    // line number, the result is a place holding the document node and the source line, which
    // remapPlaces must still convert. A missing node name means Top.
    std::optional<LinkTarget> resolve(const NodeId& id, std::optional<std::size_t> line) {
        if (thisManual(id.manual)) {
            const std::string node = id.node.empty() ? "Top" : id.node;
            if (line) {
                const auto it = nodeIndex_.find(node);
                if (it == nodeIndex_.end()) return unresolved();
                return LinkTarget::at({it->second, *line});
            }
            return LinkTarget::local(node);  // the layout counts a name that names nothing
        }
        const std::string other = manualName(id.manual);
        // "dir" is handled before the catalog is asked: it is the directory, and the option
        // decides whether it can be linked to.
        if (lower(other) == "dir") {
            if (options_.directory) return LinkTarget::other("dir");
            return unresolved();
        }
        const auto* names = catalog_.names(other);
        if (!names) return unresolved();
        const std::string file = cardFileBase(other);
        if (id.node.empty() || id.node == "Top") return LinkTarget::other(file);
        if (names->count(id.node)) return LinkTarget::other(file, id.node);
        ++doc_.unresolved;  // a node the manual lacks: its first card at least
        return LinkTarget::other(file);
    }

    // Lets a caller count a failed reference and return from resolve in one step.
    std::optional<LinkTarget> unresolved() {
        ++doc_.unresolved;
        return std::nullopt;
    }

    // Lines of the node's text to lines of its card text, which joined
    // references have shortened.
    Place outPlace(const std::vector<NodeText>& texts, Place p) const {
        const auto& map = texts[p.node].lineOf;
        if (map.empty()) return {p.node, 0};
        return {p.node, map[std::min(p.line, map.size() - 1)]};
    }

    // Must run exactly once, after the texts are all read: a second pass would take card lines for
    // source lines. Links of other kinds hold names and need no change.
    void remapPlaces(const std::vector<NodeText>& texts) {
        for (auto& node : doc_.nodes) {
            for (auto& line : node.body) {
                for (auto& span : line.spans) {
                    if (span.link && span.link->kind == LinkTarget::Kind::place)
                        span.link->place = outPlace(texts, span.link->place);
                }
            }
        }
        for (const auto& a : m_.anchors) {
            // An anchor holds the manual's node index, and its position in order_ is the
            // document's node index. The search relies on a.node being a valid index into the
            // manual's nodes, since order_ holds each of those.
            const auto k = std::find(order_.begin(), order_.end(), a.node) - order_.begin();
            doc_.anchors.push_back(
                {a.name, outPlace(texts, {static_cast<std::size_t>(k), a.line})});
        }
    }

    // Node names and anchors (which other manuals link to) first, so that they
    // win over index terms; then every term of every index node, exactly as printed
    // but for its " <N>" suffix, landing on the line the entry names.
    void addKeywords(const std::vector<NodeText>& texts) {
        for (std::size_t k = 0; k < doc_.nodes.size(); ++k)
            doc_.keywords.push_back({doc_.nodes[k].name, {k, 0}, {}, true});
        for (const auto& [name, place] : doc_.anchors)
            doc_.keywords.push_back({name, place, {}, true});
        // Built from the remapped anchors, so these places are already card lines and must not go
        // through outPlace again. For a repeated name the first anchor stays.
        std::map<std::string, Place> anchors(doc_.anchors.begin(), doc_.anchors.end());
        const KnownNode known = [&](const std::string& name) {
            return nodeIndex_.count(name) != 0 || anchors.count(name) != 0;
        };
        // The raw node text is read here, not the card text, because the index marker and the
        // "(line N)" parts are looked for in it.
        for (const std::size_t i : order_) {
            for (const IndexEntry& e : readIndexEntries(m_.nodes[i].text, known)) {
                std::string word = indexWord(e.label);
                // The term is recorded before any check, so indexTerms also holds terms that get
                // no keyword because their target is in another manual or cannot be found.
                doc_.indexTerms.push_back(word);
                if (!thisManual(e.target.manual)) continue;
                const std::string node = e.target.node.empty() ? "Top" : e.target.node;
                // A node name wins over an anchor of the same name. With a node, the entry's line
                // is counted from that node's text and is converted. With an anchor, the anchor's
                // own place is used and the entry's line plays no part.
                if (const auto it = nodeIndex_.find(node); it != nodeIndex_.end()) {
                    doc_.keywords.push_back(
                        {std::move(word), outPlace(texts, {it->second, e.line}), it->first, false});
                } else if (const auto a = anchors.find(node); a != anchors.end()) {
                    doc_.keywords.push_back({std::move(word), a->second, node, false});
                }
            }
        }
    }

    // A reference, so the manual must outlive the Builder and keep its nodes until run() returns.
    const Manual& m_;
    Catalog& catalog_;
    InfoDocumentOptions options_;
    std::vector<std::size_t> order_;  // document node k is manual node order_[k]
    std::map<std::string, std::size_t> nodeIndex_;
    Document doc_;
};

}  // namespace

// The mutex guards just the map, so one slow read does not hold up threads asking for other
// manuals. Threads asking for the same manual wait in call_once until its names are there. If
// reading throws, the flag stays unset and the next call tries again. The returned set is not
// changed afterwards and lives as long as the Catalog.
const std::set<std::string>* Catalog::names(const std::string& manual) {
    Entry* e = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The entry is held by pointer, so its address remains good after the lock is released,
        // whatever is added to the map.
        auto& slot = entries_[manual];
        if (!slot) slot = std::make_unique<Entry>();
        e = slot.get();
    }
    std::call_once(e->once, [&] {
        const std::string path = findManual(manual, folders_);
        e->installed = !path.empty();
        if (e->installed) e->names = readNodeNames(path);
    });
    return e->installed ? &e->names : nullptr;
}

Document infoDocument(const Manual& manual, Catalog& catalog, const InfoDocumentOptions& options) {
    return Builder(manual, catalog, options).run();
}

}  // namespace lv::import::info
