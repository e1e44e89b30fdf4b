#pragma once
// tmux's own client protocol, as far as a command client uses it: the messages
// that identify a client and run one command, and the server's answers to them.
// Each message is a 16-byte header (type, length with the header, flags, the
// protocol version, a process id; in the host's byte order) and its payload.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

constexpr std::uint32_t kTmuxProtocolVersion = 8;

// Who the client says it is, as tmux's own client tells the server.
struct TmuxClientIdentity {
    std::string term;                  // TERM
    std::string cwd;                   // the working folder
    bool utf8 = false;                 // the locale's character set is UTF-8
    int pid = 0;                       // the process that asks
    std::vector<std::string> environ;  // NAME=VALUE, as the process has them
};

// Bytes to send at once; carriesFd: the first of them carries a file descriptor
// (standard input, then standard output, as tmux's client passes them).
struct TmuxSend {
    std::string bytes;
    bool carriesFd = false;
};

// The messages that identify the client and run args (a command line of tmux
// commands, ";" between them), in the order tmux's client sends them.
std::vector<TmuxSend> tmuxCommandMessages(const TmuxClientIdentity& who,
                                          const std::vector<std::string>& args);

// The server's answers read so far.
struct TmuxReply {
    enum class State {
        running,     // more to come
        exited,      // the command ended with status 0
        failed,      // the command ended with another status
        unexpected,  // not what a tmux server of this protocol sends
    };
    State state = State::running;
    std::string output;                       // what the command wrote to its standard output
    std::string owed;                         // answers the client owes the server, to send
    std::string partial;                      // the start of a message not yet whole
    std::vector<std::int32_t> stdoutStreams;  // the server's streams onto standard output
    std::vector<std::int32_t> otherStreams;   // its streams onto standard error
};

// Takes the next bytes from the server; output beyond maxOutput is not kept.
void tmuxReplyTake(TmuxReply& reply, std::string_view bytes, std::size_t maxOutput);

}  // namespace lv
