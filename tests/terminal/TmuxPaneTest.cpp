/*
 * Checks how the cursor and contents of a tmux pane are fetched, first as bytes and then over real
 * sockets. The helpers build and split messages in tmux's format, and the protocol tests feed them
 * to the code that writes a client's messages and reads the server's. The later tests call
 * tmuxPaneAsk and then tmuxPaneAnswer on the same query, against a real tmux server or a scripted
 * one. A fake tmux program on PATH counts its runs, which shows whether the code fell back to
 * starting a client. A real tmux must be installed.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/pc/ScopedEnv.h"
#include "support/pc/TempFiles.h"
#include "terminal/internal/TmuxPane.h"
#include "terminal/internal/TmuxProtocol.h"

namespace lv {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Numbers go in the machine's own byte order, since both ends of the local socket are on one
// machine.
std::string int32(std::int32_t value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// A message as tmux's server sends it.
std::string message(std::uint32_t type, const std::string& payload,
                    std::uint32_t version = kTmuxProtocolVersion) {
    // The header is 16 bytes: type at 0, length at 4, flags at 6, version at 8, pid at 12. The
    // flags stay 0, as no descriptor goes with these messages.
    std::string bytes(16, '\0');
    // The length counts the header too and has 16 bits, so a payload may have at most 65519 bytes.
    const auto length = static_cast<std::uint16_t>(16 + payload.size());
    const std::int32_t pid = -1;
    std::memcpy(&bytes[0], &type, 4);
    std::memcpy(&bytes[4], &length, 2);
    std::memcpy(&bytes[8], &version, 4);
    std::memcpy(&bytes[12], &pid, 4);
    return bytes + payload;
}

// Says that the server will write to a stream, and which of the client's descriptors that stream
// stands for.
std::string writeOpen(std::int32_t stream, std::int32_t fd) {
    return message(303, int32(stream) + int32(fd) + int32(0));
}
std::string write(std::int32_t stream, const std::string& data) {
    return message(304, int32(stream) + data);
}
std::string exitWith(std::int32_t status) { return message(203, int32(status)); }

struct Message {
    std::uint32_t type = 0;
    // Bit 0 is set when a descriptor is sent along with the message.
    std::uint16_t flags = 0;
    std::uint32_t version = 0;
    std::string payload;
};

// The messages in bytes; a length that does not fit ends the list.
std::vector<Message> messagesIn(const std::string& bytes) {
    std::vector<Message> out;
    for (std::size_t at = 0; at + 16 <= bytes.size();) {
        Message m;
        std::uint16_t length = 0;
        std::memcpy(&m.type, &bytes[at], 4);
        std::memcpy(&length, &bytes[at + 4], 2);
        std::memcpy(&m.flags, &bytes[at + 6], 2);
        std::memcpy(&m.version, &bytes[at + 8], 4);
        // A length under 16 could not even cover the header, and a length of 0 would keep the loop
        // at the same place for ever. A message still incomplete at the end is left out, so a
        // caller may try again when it has more bytes.
        if (length < 16 || at + length > bytes.size()) break;
        m.payload = bytes.substr(at + 16, length - 16);
        out.push_back(m);
        at += length;
    }
    return out;
}

TEST(TmuxProtocol, TheClientIdentifiesItselfWholeBeforeItsCommand) {
    // tmux's server takes a client that leaves out any of these (its tty name among
    // them) for whole and can fail on it: each is sent, in the order tmux's client
    // sends them, the two descriptors each in a send of its own.
    TmuxClientIdentity who;
    who.term = "screen-256color";
    who.cwd = "/home/me";
    who.utf8 = true;
    who.pid = 4242;
    // The middle entry is too long on purpose: only the two others may appear, as the two messages
    // of type 105.
    who.environ = {"TMUX_PANE=%3", "HUGE=" + std::string(20000, 'x'), "LANG=C.UTF-8"};
    const std::vector<TmuxSend> sends =
        tmuxCommandMessages(who, {"display-message", "-p", "#{cursor_x}", ";", "capture-pane"});
    std::vector<std::uint32_t> types;
    std::vector<Message> all;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        const std::vector<Message> part = messagesIn(sends[i].bytes);
        // Adds up what was parsed. If a send ended inside a message, the sum would fall short of
        // its size.
        std::size_t bytes = 0;
        for (const Message& m : part) bytes += 16 + m.payload.size();
        EXPECT_EQ(bytes, sends[i].bytes.size()) << "send " << i << " is whole messages";
        ASSERT_FALSE(part.empty());
        // A descriptor goes with the send whose last message is the one it belongs to.
        EXPECT_EQ(sends[i].carriesFd, (part.back().flags & 1) != 0) << i;
        all.insert(all.end(), part.begin(), part.end());
    }
    for (const Message& m : all) {
        types.push_back(m.type);
        EXPECT_EQ(m.version, kTmuxProtocolVersion);
    }
    const std::vector<std::uint32_t> expected = {100, 111, 101, 109, 102, 108, 104,
                                                 110, 107, 105, 105, 106, 200};
    EXPECT_EQ(types, expected);
    EXPECT_EQ(all[0].payload, int32(0x10000)) << "UTF-8, as tmux's client says it";
    // The lengths given here and below take in the closing zero byte: 15 letters and the zero make
    // 16.
    EXPECT_EQ(all[2].payload, std::string("screen-256color", 16));
    EXPECT_EQ(all[4].payload, std::string(1, '\0')) << "no tty name";
    EXPECT_EQ(all[5].payload, std::string("/home/me", 9));
    EXPECT_EQ(all[8].payload, int32(4242));
    EXPECT_EQ(all[9].payload, std::string("TMUX_PANE=%3", 13));
    EXPECT_EQ(all[10].payload, std::string("LANG=C.UTF-8", 13))
        << "an entry too long for a message is left out";
    EXPECT_EQ(all[12].payload,
              int32(5) + std::string("display-message\0-p\0#{cursor_x}\0;\0capture-pane\0", 46));
}

// Each answer is fed in once whole and once a byte at a time. Both must end alike, so the reader
// has to keep an incomplete header or payload between calls.
TEST(TmuxProtocol, TheServersAnswer) {
    using State = TmuxReply::State;
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        std::string output;
        std::size_t maxOutput = 1 << 20;
    };
    std::string shortHeader = message(304, "");
    // On a little-endian machine this is the low byte of the length, which goes from 16 to 8, less
    // than the header itself.
    shortHeader[4] = 8;
    // With a limit of 4, "12345" is cut to "1234" and "678" is dropped, but reading goes on to the
    // status. The write that is not yet whole has 30 bytes, of which 20 are given: the header and
    // the stream number, without any data.
    const Case cases[] = {
        {"the command's output, then its status",
         writeOpen(1, 1) + write(1, "1 2 80 25\n") + write(1, "rows\n") + message(306, int32(1)) +
             exitWith(0),
         State::exited, "1 2 80 25\nrows\n"},
        {"its errors on a stream of their own, then a failure",
         writeOpen(2, 2) + write(2, "can't find pane: %9") + exitWith(1), State::failed, ""},
        {"output past the limit is not kept",
         writeOpen(1, 1) + write(1, "12345") + write(1, "678") + exitWith(0), State::exited, "1234",
         4},
        {"not yet whole", writeOpen(1, 1) + write(1, "1 2 80 25\n").substr(0, 20), State::running,
         ""},
        {"another protocol's version message", message(12, int32(0), 7), State::unexpected, ""},
        {"a message of another kind", writeOpen(1, 1) + message(210, ""), State::unexpected, ""},
        {"a write to a stream never opened", write(3, "x") + exitWith(0), State::unexpected, ""},
        {"a stream onto another descriptor", writeOpen(1, 7) + exitWith(0), State::unexpected, ""},
        {"a length shorter than its header", shortHeader + exitWith(0), State::unexpected, ""},
        {"nothing after the status is read", writeOpen(1, 1) + exitWith(0) + write(1, "late"),
         State::exited, ""},
    };
    for (const Case& c : cases) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", a byte at a time" : ", at once"));
            TmuxReply reply;
            if (byteByByte) {
                for (char b : c.bytes) tmuxReplyTake(reply, std::string_view(&b, 1), c.maxOutput);
            } else {
                tmuxReplyTake(reply, c.bytes, c.maxOutput);
            }
            EXPECT_EQ(reply.state, c.state);
            EXPECT_EQ(reply.output, c.output);
        }
    }
    // Each stream the server opens is answered as ready, as tmux's client does.
    TmuxReply reply;
    // The reader does no sending itself: it gathers the answers in owed. Each is of type 305 and
    // holds the stream's number and a 0 for no error.
    tmuxReplyTake(reply, writeOpen(1, 1) + writeOpen(2, 2), 100);
    const std::vector<Message> owed = messagesIn(reply.owed);
    ASSERT_EQ(owed.size(), 2u);
    EXPECT_EQ(owed[0].type, 305u);
    EXPECT_EQ(owed[0].payload, int32(1) + int32(0));
    EXPECT_EQ(owed[1].payload, int32(2) + int32(0));
}

TEST(TmuxPane, TheServersSocketIsTmuxUpToItsFirstComma) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/tmux-1000/default,4321,0", "/tmp/tmux-1000/default"},
        {"/run/user/1000/tmux-1000/work,99,$3", "/run/user/1000/tmux-1000/work"},
        {"/tmp/odd", "/tmp/odd"},
    };
    for (auto [tmux, socket] : cases) {
        // Set for one round only, and read by fromEnvironment while it is in force.
        ScopedEnv set("TMUX", tmux);
        const TerminalEnv env = TerminalEnv::fromEnvironment();
        EXPECT_TRUE(env.inTmux) << tmux;
        EXPECT_EQ(env.tmuxSocket, socket) << tmux;
    }
    ScopedEnv unset("TMUX", "");
    EXPECT_FALSE(TerminalEnv::fromEnvironment().inTmux);
}

// A tmux program on PATH that logs each run and answers as the real one would.
class FakeTmuxClient {
public:
    // The old PATH is read before path_ replaces it, and the directory goes in front so that this
    // script is found first. The TempDir must outlive the object.
    explicit FakeTmuxClient(const TempDir& dir)
        : log_(dir.file("runs")), path_("PATH", dir.path() + ":" + oldPath()) {
        const std::string script = dir.file("tmux");
        FILE* f = std::fopen(script.c_str(), "w");
        EXPECT_NE(f, nullptr);
        // An EXPECT does not stop the constructor, so a null file has to be caught here.
        if (!f) return;
        std::fprintf(f, "#!/bin/sh\necho \"$*\" >> %s\nprintf '3 4 80 25\\nfrom the client\\n'\n",
                     log_.c_str());
        std::fclose(f);
        chmod(script.c_str(), 0755);
    }
    // The script adds one line for each run. A log that does not exist means that it was never
    // started, and counts as 0.
    int runs() const {
        int lines = 0;
        if (FILE* f = std::fopen(log_.c_str(), "r")) {
            for (int ch; (ch = std::fgetc(f)) != EOF;) lines += ch == '\n';
            std::fclose(f);
        }
        return lines;
    }

private:
    static std::string oldPath() { return std::getenv("PATH") ? std::getenv("PATH") : ""; }
    std::string log_;
    ScopedEnv path_;
};

// Runs a shell command; its output.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

TEST(TmuxPane, TheServerIsAskedOnItsSocketWithNoTmuxClientRun) {
    TempDir dir;
    const std::string tmux = shell("command -v tmux");
    ASSERT_FALSE(tmux.empty()) << "the tests need tmux";
    const std::string socket = dir.file("server");
    // The last character is the line end of the shell's output. A socket of its own and an empty
    // configuration keep the user's own tmux server and settings out of the test.
    const std::string run = tmux.substr(0, tmux.size() - 1) + " -S " + socket + " -f /dev/null ";
    shell(run + "new-session -d -x 80 -y 25 \"printf 'hello there'; sleep 60\"");
    // Stops the server even when an ASSERT leaves the test early. Being declared after dir, it
    // runs before the directory with the socket goes.
    struct Stop {
        std::string command;
        ~Stop() { shell(command); }
    } stop{run + "kill-server"};
    const std::string pane = shell(run + "display-message -p '#{pane_id}'");
    ASSERT_FALSE(pane.empty());
    // The pane's shell needs a moment to print, so the capture is tried up to 100 times, 20 ms
    // apart.
    for (int i = 0;
         i < 100 && shell(run + "capture-pane -p").find("hello there") == std::string::npos; ++i)
        usleep(20000);

    // Put on PATH only now, after the real tmux has been looked up; run holds that result, so the
    // shell commands further down still reach the real one.
    FakeTmuxClient client(dir);
    TerminalEnv env;
    env.term = "xterm-256color";
    env.inTmux = true;
    env.tmuxSocket = socket;
    env.tmuxPane = pane.substr(0, pane.size() - 1);
    TmuxQuery query;
    ASSERT_TRUE(tmuxPaneAsk(env, query));
    TmuxPane got;
    ASSERT_TRUE(tmuxPaneAnswer(query, got));
    // "hello there" has 11 characters and starts at column 0, so the cursor stands at column 11.
    EXPECT_EQ(got.cursorCol, 11);
    EXPECT_EQ(got.cursorRow, 0);
    EXPECT_EQ(got.cols, 80);
    EXPECT_EQ(got.rows, 25);
    EXPECT_EQ(got.capture.substr(0, 12), "hello there\n");

    // A pane the server does not have: its answer, with no client run after it.
    env.tmuxPane = "%999";
    // Asking succeeds, since the server can be reached; the failure shows only in the answer. It
    // is the server's own word, so no client is tried.
    ASSERT_TRUE(tmuxPaneAsk(env, query));
    EXPECT_FALSE(tmuxPaneAnswer(query, got));
    EXPECT_EQ(client.runs(), 0);
    EXPECT_EQ(shell(run + "display-message -p '#{pane_id}'"), pane) << "the server goes on";
}

// A server on a socket of its own that reads the client's messages up to its
// command, then answers with reply (nullopt: never), then closes.
class FakeServer {
public:
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor is done. The thread gets its own copy of reply, because the parameter
    // ends with the constructor.
    FakeServer(const std::string& path, std::optional<std::string> reply) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        thread_ = std::thread([this, reply] { serve(reply); });
    }
    ~FakeServer() {
        // Waits for serve to end. If nobody connects, that takes up to the 5 seconds of its poll.
        thread_.join();
        ::close(listener_);
    }

private:
    void serve(const std::optional<std::string>& reply) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        std::string got;
        char buf[4096];
        // Goes through everything received so far each time, as the command may arrive in pieces.
        // Type 200 is the command, the client's last message.
        const auto hasCommand = [&] {
            for (const Message& m : messagesIn(got))
                if (m.type == 200) return true;
            return false;
        };
        // The command is looked for before each read: once it has come the client only waits, and
        // another read would block.
        for (ssize_t n; !hasCommand() && (n = ::read(fd, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
        if (reply) {
            // MSG_NOSIGNAL makes a send to a client already gone fail with an error, where SIGPIPE
            // would end the whole test program.
            EXPECT_EQ(::send(fd, reply->data(), reply->size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(reply->size()));
        } else {
            while (::read(fd, buf, sizeof buf) > 0) {  // until the client gives up
            }
        }
        ::close(fd);
    }

    int listener_ = -1;
    std::thread thread_;
};

TEST(TmuxPane, AServerNotUnderstoodLeavesItToATmuxClient) {
    struct Case {
        const char* name;
        std::optional<std::string> reply;  // nullopt: nothing listens at the socket
    };
    const Case cases[] = {
        {"another protocol", message(12, int32(0), 7)},
        {"a message of another kind", writeOpen(1, 1) + message(999, "")},
        {"gone before the command's status", writeOpen(1, 1) + write(1, "1 1 80 25\n")},
        {"no server at the socket", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FakeTmuxClient client(dir);
        // Left empty in the last case, so nothing listens at the path. Being declared last, it is
        // joined before the directory is removed.
        std::optional<FakeServer> server;
        if (c.reply) server.emplace(dir.file("server"), c.reply);
        TerminalEnv env;
        env.inTmux = true;
        env.tmuxSocket = dir.file("server");
        TmuxQuery query;
        // True even with no server there: the query can still be answered by a client.
        ASSERT_TRUE(tmuxPaneAsk(env, query));
        TmuxPane got;
        ASSERT_TRUE(tmuxPaneAnswer(query, got));
        // Column 3 and the text are what the fake client prints, not anything from the server's
        // reply.
        EXPECT_EQ(got.cursorCol, 3);
        EXPECT_EQ(got.capture, "from the client\n");
        EXPECT_EQ(client.runs(), 1);
    }
}

TEST(TmuxPane, AServerThatNeverAnswersIsGivenUpAtTheDeadline) {
    TempDir dir;
    FakeTmuxClient client(dir);
    FakeServer server(dir.file("server"), std::nullopt);
    TerminalEnv env;
    env.inTmux = true;
    env.tmuxSocket = dir.file("server");
    TmuxQuery query;
    // A short limit of 200 ms keeps the test quick. Asking still succeeds, since the server does
    // accept the connection.
    ASSERT_TRUE(tmuxPaneAsk(env, query, std::chrono::milliseconds(200)));
    TmuxPane got;
    EXPECT_FALSE(tmuxPaneAnswer(query, got));
    EXPECT_EQ(client.runs(), 0) << "the time is spent: no client after it";
    // The connection must be closed as well as given up: the fake server reads until then, and its
    // destructor waits for it.
    EXPECT_EQ(query.server, -1);
}

}  // namespace
}  // namespace lv
