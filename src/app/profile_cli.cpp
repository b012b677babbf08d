/*
 * Carries out one profile command against the store and turns the outcome into an exit status. The
 * command line is checked in full, down to the number for set, before the store is opened, because
 * opening it for writing may already touch the file. Results go to out and complaints to err,
 * which the short overload binds to the standard streams. Escape is shared by the listing and the
 * error messages, so odd bytes in a key or text cannot break up a line.
 */
#include "app/profile_cli.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "platform/profile_store.h"

namespace {

constexpr const char* kUsage = "use: list | get KEY | set KEY INT | set-string KEY TEXT | delete-all";

// Keeps every entry on one line whatever the text holds.
std::string Escape(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the u < 0x20 test,
        // which would turn UTF-8 text into escapes.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            // Byte 0x1b becomes the four characters \x1b, which with the terminator fit in the
            // buffer.
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// The whole word must be a base-10 int32; returns the reason when it is not.
std::string ParseInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    // A leading minus is accepted, a plus or a blank is not. 2147483648 is one past the type and
    // comes back as result_out_of_range, while "12x" stops early and leaves p short of the end.
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc::result_out_of_range) return "out of range for a 32-bit integer: " + text;
    if (ec != std::errc() || p != end || text.empty()) return "not a whole number: \"" + Escape(text) + "\"";
    return std::string();
}

}  // namespace

int RunProfileCommand(const std::vector<std::string>& args, const std::string& profilePath, std::ostream& out,
                      std::ostream& err) {
    const std::string verb = args.empty() ? std::string() : args[0];
    // Counts the verb itself, so "get KEY" is 2, and the messages below subtract one again. 0
    // marks an unknown or missing verb.
    const size_t arity = verb == "list" || verb == "delete-all" ? 1
                         : verb == "get"                        ? 2
                         : verb == "set" || verb == "set-string" ? 3
                                                                 : 0;
    if (arity == 0) {
        err << "profile: " << (verb.empty() ? "missing command" : "unknown command \"" + Escape(verb) + "\"")
            << "; " << kUsage << '\n';
        return 2;
    }
    if (args.size() != arity) {
        err << "profile " << verb << ": expected " << (arity - 1) << " argument" << (arity == 2 ? "" : "s")
            << ", got " << (args.size() - 1) << "; " << kUsage << '\n';
        return 2;
    }
    int32_t number = 0;
    if (verb == "set") {
        const std::string problem = ParseInt(args[2], number);
        if (!problem.empty()) {
            err << "profile set: " << problem << '\n';
            return 2;
        }
    }

    // Reading never creates, moves or changes a file.
    const bool reading = verb == "list" || verb == "get";
    eng::ProfileStore store(profilePath, reading ? eng::ProfileStore::Access::ReadOnly
                                                 : eng::ProfileStore::Access::ReadWrite);
    if (store.unusable()) {
        err << "profile " << verb << ": " << profilePath << " cannot be used: it is not a regular file\n";
        return 2;
    }
    // For a writing command a notice is only passed on and the change still goes ahead; for a
    // reading one it ends the command on the next line.
    if (!store.notice().empty()) err << store.notice() << '\n';
    if (reading && !store.notice().empty()) return 1;  // the file is there but could not be read

    if (verb == "list") {
        for (const auto& e : store.List()) {
            out << Escape(e.key) << '=';
            if (e.isInt) {
                out << e.i << '\n';
            } else {
                out << '"' << Escape(e.s) << "\"\n";
            }
        }
        return 0;
    }
    if (verb == "get") {
        for (const auto& e : store.List()) {
            if (e.key != args[1]) continue;
            if (e.isInt) {
                out << e.i << '\n';
            } else {
                // Raw text, unlike in the listing, so a caller gets the exact value; a text with
                // line breaks therefore spans several lines.
                out << e.s << '\n';
            }
            return 0;
        }
        err << "no such key: " << Escape(args[1]) << '\n';
        return 2;
    }
    if (verb == "set") {
        store.SetInt(args[1], number);
    } else if (verb == "set-string") {
        store.SetString(args[1], args[2]);
    } else {
        store.DeleteAll();
    }
    if (!store.saved()) {
        err << "profile " << verb << ": the change could not be saved to " << profilePath << '\n';
        return 1;
    }
    return 0;
}

int RunProfileCommand(const std::vector<std::string>& args, const std::string& profilePath) {
    return RunProfileCommand(args, profilePath, std::cout, std::cerr);
}
