/*
 * Builds the messages that ask a tmux server to run a command, as a client would, and takes its
 * answer apart; the caller does the socket work. tmuxCommandMessages yields three byte strings to
 * be sent in order. tmuxReplyTake is then fed bytes as they arrive, in pieces of whatever size,
 * and hands each whole message to takeMessage, which gathers the output and appends to owed what
 * the caller must send back. Once the state leaves running, no further message is looked at.
 */
#include "terminal/internal/TmuxProtocol.h"

#include <algorithm>
#include <cstring>

namespace lv {

namespace {

// Message types, as tmux numbers them.
enum : std::uint32_t {
    kMsgIdentifyFlags = 100,
    kMsgIdentifyTerm = 101,
    kMsgIdentifyTtyName = 102,
    kMsgIdentifyStdin = 104,
    kMsgIdentifyEnviron = 105,
    kMsgIdentifyDone = 106,
    kMsgIdentifyClientPid = 107,
    kMsgIdentifyCwd = 108,
    kMsgIdentifyFeatures = 109,
    kMsgIdentifyStdout = 110,
    kMsgIdentifyLongFlags = 111,
    kMsgCommand = 200,
    kMsgExit = 203,
    kMsgWriteOpen = 303,
    kMsgWrite = 304,
    kMsgWriteReady = 305,
    kMsgWriteClose = 306,
};

constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kMessageMax = 16384;  // the largest message either side sends
constexpr std::uint16_t kHasFd = 1;         // header flag: a descriptor comes with it
constexpr std::uint32_t kClientUtf8 = 0x10000;

// The type of the argument sets the width on the wire, so callers pass an exact one, as in
// std::int32_t{-1}. Bytes go out in the machine's own order, which suits a socket on the same
// host.
template <typename T>
void put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// Checks no bounds: the caller makes sure that at plus the size of T lies within bytes. The copy
// allows an offset that is not aligned for T.
template <typename T>
T get(std::string_view bytes, std::size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Lays out the header that tmuxReplyTake reads back: type at 0, length at 4, flags at 6, version
// at 8, then four more bytes. The length counts the header too, so a 4-byte payload gives 20.
void addMessage(std::string& out, std::uint32_t type, std::string_view payload,
                std::uint16_t flags = 0) {
    put(out, type);
    put(out, static_cast<std::uint16_t>(kHeaderBytes + payload.size()));
    put(out, flags);
    put(out, kTmuxProtocolVersion);
    put(out, std::int32_t{-1});
    out.append(payload);
}

std::string cString(std::string_view text) { return std::string(text) + '\0'; }

std::string int32Payload(std::int32_t value) {
    std::string payload;
    put(payload, value);
    return payload;
}

bool contains(const std::vector<std::int32_t>& streams, std::int32_t stream) {
    return std::find(streams.begin(), streams.end(), stream) != streams.end();
}

// One whole message from the server; false when it is not one the command's
// answer can hold.
bool takeMessage(TmuxReply& reply, std::uint32_t type, std::string_view payload,
                 std::size_t maxOutput) {
    switch (type) {
    case kMsgWriteOpen: {  // stream, descriptor, flags, then a path
        if (payload.size() < 12) return false;
        const auto stream = get<std::int32_t>(payload, 0);
        const auto fd = get<std::int32_t>(payload, 4);
        if (fd == 1) reply.stdoutStreams.push_back(stream);
        else if (fd == 2) reply.otherStreams.push_back(stream);
        else return false;
        // Queued rather than sent; collectServer polls for writing while owed holds anything.
        addMessage(reply.owed, kMsgWriteReady, int32Payload(stream) + int32Payload(0));
        return true;
    }
    case kMsgWrite: {  // stream, then the bytes
        if (payload.size() < 4) return false;
        const auto stream = get<std::int32_t>(payload, 0);
        if (contains(reply.stdoutStreams, stream)) {
            // Output past the limit is dropped without failing the reply, so the exit status is
            // still reached. With a limit of 10 and 8 bytes held, 5 more add 2; the min keeps the
            // subtraction from wrapping.
            const std::string_view data = payload.substr(4);
            reply.output.append(
                data.substr(0, maxOutput - std::min(maxOutput, reply.output.size())));
            return true;
        }
        // Bytes for descriptor 2 are accepted and discarded; a stream that was not opened makes
        // the answer unexpected.
        return contains(reply.otherStreams, stream);
    }
    case kMsgWriteClose: return payload.size() >= 4;
    case kMsgExit:  // the status, then perhaps a message
        if (payload.size() < 4) return false;
        // A failed command is still an understood answer, hence true: collectAnswer runs a client
        // in its place only for unexpected.
        reply.state = get<std::int32_t>(payload, 0) == 0 ? TmuxReply::State::exited
                                                         : TmuxReply::State::failed;
        return true;
    default:  // the version message (12) among them: the server speaks another protocol
        return false;
    }
}

}  // namespace

// The identity goes first, its done message closes it, and the command follows. carriesFd marks
// the strings that the caller must send with a descriptor attached.
std::vector<TmuxSend> tmuxCommandMessages(const TmuxClientIdentity& who,
                                          const std::vector<std::string>& args) {
    const std::uint32_t flags = who.utf8 ? kClientUtf8 : 0;
    std::vector<TmuxSend> sends(3);
    std::string& first = sends[0].bytes;
    addMessage(first, kMsgIdentifyFlags, int32Payload(static_cast<std::int32_t>(flags)));
    std::string longFlags;
    put(longFlags, std::uint64_t{flags});
    addMessage(first, kMsgIdentifyLongFlags, longFlags);
    addMessage(first, kMsgIdentifyTerm, cString(who.term.empty() ? "unknown" : who.term));
    addMessage(first, kMsgIdentifyFeatures, int32Payload(0));
    addMessage(first, kMsgIdentifyTtyName, cString(""));
    addMessage(first, kMsgIdentifyCwd, cString(who.cwd.empty() ? "/" : who.cwd));
    // Each descriptor in a send of its own: the server takes one a read.
    addMessage(first, kMsgIdentifyStdin, "", kHasFd);
    sends[0].carriesFd = true;
    addMessage(sends[1].bytes, kMsgIdentifyStdout, "", kHasFd);
    sends[1].carriesFd = true;
    std::string& rest = sends[2].bytes;
    addMessage(rest, kMsgIdentifyClientPid, int32Payload(who.pid));
    // An entry longer than 16367 characters is left out, since the header and the final NUL would
    // take it past kMessageMax.
    for (const std::string& entry : who.environ)
        if (kHeaderBytes + entry.size() + 1 <= kMessageMax)
            addMessage(rest, kMsgIdentifyEnviron, cString(entry));
    addMessage(rest, kMsgIdentifyDone, "");
    // The argument count, then each argument with its NUL: {"display-message", "-p"} gives 4 + 16
    // + 3 = 23 bytes.
    std::string command = int32Payload(static_cast<std::int32_t>(args.size()));
    for (const std::string& arg : args) command += cString(arg);
    addMessage(rest, kMsgCommand, command);
    return sends;
}

void tmuxReplyTake(TmuxReply& reply, std::string_view bytes, std::size_t maxOutput) {
    reply.partial.append(bytes);
    std::size_t at = 0;
    while (reply.state == TmuxReply::State::running && reply.partial.size() - at >= kHeaderBytes) {
        const std::string_view message = std::string_view(reply.partial).substr(at);
        const auto type = get<std::uint32_t>(message, 0);
        const std::size_t length = get<std::uint16_t>(message, 4);
        const auto version = get<std::uint32_t>(message, 8);
        // Tested before waiting for the body, so a bad header fails at once. A length under 16
        // would also wrap the payload size computed below.
        if (length < kHeaderBytes || length > kMessageMax || version != kTmuxProtocolVersion) {
            reply.state = TmuxReply::State::unexpected;
            break;
        }
        if (message.size() < length) break;
        // The payload is a view into partial, so takeMessage must not change partial while it
        // runs.
        if (!takeMessage(reply, type, message.substr(kHeaderBytes, length - kHeaderBytes),
                         maxOutput))
            reply.state = TmuxReply::State::unexpected;
        at += length;
    }
    // One erase for all the messages taken: 50 bytes holding messages of 20 and 24 leave 6 for the
    // next call.
    reply.partial.erase(0, at);
}

}  // namespace lv
