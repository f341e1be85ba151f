/*
 * Finds the default printer and prints a text by drawing it as a PDF page in memory and feeding
 * that to the lp command. PrintTextPage has RenderPage make the bytes on the UI thread, then
 * RunProgram sends them to the child's standard input. DefaultPrinter looks at two environment
 * variables before it asks lpstat through the same RunProgram. Failures come back as an empty
 * name, or as false with a reason.
 */
#include "host/print.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/clock.h"
#include "host/ui.h"
#include "host/ui_private.h"

extern char** environ;

namespace host {

namespace {

// One limit for the whole exchange of data, not for each wait within it.
constexpr uint32_t kCommandTimeoutMs = 30000;

// Runs a program found on PATH with input on its standard input and its standard
// output collected; returns its exit status, or -1 when it could not be run or did not
// end in time (it is then killed). Sockets stand in for pipes so that a program that
// stops reading never raises SIGPIPE in the caller.
int RunProgram(const std::vector<std::string>& args, const std::string& input,
               std::string& output) {
    int in[2], out[2];
    // Close-on-exec keeps these descriptors out of the child; the copies that adddup2 makes as 0
    // and 1 do not carry the flag and stay open there.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return -1;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which must not change until the spawn has returned.
    // args needs at least the program's name.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[1]);
    // The caller must give up its copy of the child's output end, or the read below would never
    // see the end of the output.
    close(out[1]);
    if (rc != 0) {
        close(in[0]);
        close(out[0]);
        return -1;
    }
    size_t written = 0;
    // With no input the loop never reaches its own shutdown, so the child is told here that its
    // input has ended.
    if (input.empty()) shutdown(in[0], SHUT_WR);
    const uint32_t start = NowMs();
    bool reading = true, timedOut = false;
    while (reading) {
        // The unsigned difference holds across a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        const uint32_t elapsed = NowMs() - start;
        if (elapsed >= kCommandTimeoutMs) {
            timedOut = true;
            break;
        }
        pollfd fds[2] = {{out[0], POLLIN, 0}, {in[0], POLLOUT, 0}};
        const bool writing = written < input.size();
        // The input socket is polled only while bytes remain; an idle one would be writable at
        // once and make the loop spin.
        int n = poll(fds, writing ? 2 : 1, static_cast<int>(kCommandTimeoutMs - elapsed));
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        // Any event leads to a read, a hang-up included. A read of 0 or an error ends the loop,
        // even with input left unsent.
        if (fds[0].revents) {
            char buf[4096];
            ssize_t got = read(out[0], buf, sizeof buf);
            if (got <= 0)
                reading = false;
            else
                output.append(buf, static_cast<size_t>(got));
        }
        if (writing && fds[1].revents) {
            ssize_t put = send(in[0], input.data() + written, input.size() - written, MSG_NOSIGNAL);
            if (put <= 0)
                written = input.size();  // the program stopped reading: it gets no more
            else
                written += static_cast<size_t>(put);
            if (written >= input.size()) shutdown(in[0], SHUT_WR);
        }
    }
    close(in[0]);
    close(out[0]);
    // Killed before the wait below, which then collects the child. Until that wait the pid cannot
    // pass to another process.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// One page of a PDF document, drawn by the UI thread (fonts live there).
bool RenderPage(const std::string& text, std::string& pdf) {
    bool ok = false;
    // The lambda writes to locals by reference, so it must have finished when ui::Call returns.
    bool ran = ui::Call([&]() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
            writer.setResolution(300);
            QPainter painter(&writer);
            if (!painter.isActive()) return;
            QFont font("DejaVu Sans");
            font.setPointSize(10);
            painter.setFont(font);
            // The size leaves out the margins, so page size, margins and resolution are set first.
            // Letter less 12.7 mm a side is 7.5 x 10 inches, at 300 dots an inch 2250 x 3000.
            const QRect page(0, 0, writer.width(), writer.height());
            painter.drawText(page, Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft,
                             ui::ToQt(text));
            ok = painter.end();
        }
        // Read after the inner block, where the painter and then the writer are destroyed, so the
        // document is complete.
        pdf.assign(buffer.data().constData(), static_cast<size_t>(buffer.data().size()));
    });
    return ran && ok && !pdf.empty();
}

}  // namespace

// LPDEST wins over PRINTER, and a variable set to nothing counts as unset.
std::string DefaultPrinter() {
    for (const char* var : {"LPDEST", "PRINTER"}) {
        std::string v = Env(var);
        if (!v.empty()) return v;
    }
    std::string out;
    if (RunProgram({"lpstat", "-d"}, "", out) != 0) return std::string();
    // "system default destination: NAME", or "no system default destination".
    const std::string marker = "destination: ";
    size_t at = out.find(marker);
    if (at == std::string::npos) return std::string();
    // In "system default destination: Office" the marker is at 15 and is 13 long, so the name
    // starts at 28. The other reply has no colon and is not matched.
    std::string name = out.substr(at + marker.size());
    size_t end = name.find_first_of("\r\n \t");
    if (end != std::string::npos) name.resize(end);
    return name;
}

bool PrintTextPage(const std::string& printer, const std::string& title, const std::string& text,
                   std::string& error) {
    if (printer.empty()) {
        error = "no printer";
        return false;
    }
    std::string pdf;
    if (!RenderPage(text, pdf)) {
        error = "the page could not be drawn";
        return false;
    }
    std::string out;
    // "-dNAME" in one argument: a name cannot be taken for another option.
    int rc = RunProgram({"lp", "-d" + printer, "-t", title}, pdf, out);
    if (rc != 0) {
        // Negative means no exit status was obtained; a positive value is the command's own.
        error = rc < 0 ? "the print spooler could not be run" : "the print spooler refused the job";
        return false;
    }
    return true;
}

}  // namespace host
