/*
 * Finds localization keys in C++ sources without compiling them. AddSources lexes each file into
 * tokens, Parse sorts names followed by a bracket into definitions and calls, and Discover grows
 * the table of sinks, the argument positions that carry a key, from the string-table lookups out
 * to the functions that wrap them. Keys then reads the literals at those positions. Definitions
 * and calls refer to tokens by index into files_, and calls_ stays ordered by file and position,
 * which CallsIn needs for its binary search. AddSources must run before Keys or Localizers.
 */
#include "tests/data/content/SourceKeyScanner.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace keyscan {
namespace {

bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments and preprocessor lines go; adjacent string literals join, as the compiler joins them.
std::vector<Token> Lex(const std::string& s) {
    std::vector<Token> out;
    size_t i = 0, n = s.size();
    bool lineStart = true;
    // Comments and line breaks never reach push, so literals separated only by them still become
    // one token: "UNLOCK_" and "NEW" on two lines give UNLOCK_NEW. Any other token between them
    // keeps them apart.
    auto push = [&](Token::Kind k, std::string t) {
        if (k == Token::Str && !out.empty() && out.back().kind == Token::Str) out.back().text += t;
        else out.push_back({k, std::move(t)});
    };
    while (i < n) {
        char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        // Leaves lineStart as it is, so an indented # still begins a preprocessor line.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A backslash skips the character after it as well, so a macro continued over several
        // lines is dropped whole.
        if (c == '#' && lineStart) {
            while (i < n && s[i] != '\n') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            // A block comment that is never closed swallows the rest of the file.
            i = end == std::string::npos ? n : end + 2;
            continue;
        }
        // Has to come before the identifier branch, which would take the R as a name. The closing
        // mark is rebuilt from the delimiter: R"x(a)b)x" ends at )x" and yields a)b. If either end
        // is missing, lexing stops with the tokens found so far.
        if (c == 'R' && i + 1 < n && s[i + 1] == '"') { // raw string R"delim(...)delim"
            size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            size_t end = s.find(close, open + 1);
            if (end == std::string::npos) break;
            push(Token::Str, s.substr(open + 1, end - open - 1));
            i = end + close.size();
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            while (i < n && s[i] != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal.
                if (s[i] == '\\' && i + 1 < n) {
                    text += s[i + 1];
                    i += 2;
                } else text += s[i++];
            }
            ++i;
            push(Token::Str, std::move(text));
            continue;
        }
        // Character literals leave no token. They must still be recognized, or a quoted '"' would
        // open a string and a quoted '{' would upset the bracket counting.
        if (c == '\'') {
            ++i;
            while (i < n && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        // Numbers leave no token, but the commas around them do, so later arguments keep their
        // place: in f(1, 2, "K") the key is still at position 2. The quote is accepted here so
        // that 1'000 does not open a character literal.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < n && (IdentChar(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
            continue;
        }
        if (IdentStart(c)) {
            size_t b = i;
            while (i < n && IdentChar(s[i])) ++i;
            push(Token::Ident, s.substr(b, i - b));
            continue;
        }
        // These are kept whole so that later tests on single characters hold: == is not taken for
        // an assignment or a default value, and ++ is not taken for the + that marks a joined
        // string.
        static const char* twos[] = {"==", "!=", "<=", ">=", "+=", "-=", "->", "::", "&&", "||", "++"};
        std::string two = s.substr(i, 2);
        if (std::find(std::begin(twos), std::end(twos), two) != std::end(twos)) {
            push(Token::Punct, two);
            i += 2;
            continue;
        }
        push(Token::Punct, std::string(1, c));
        ++i;
    }
    return out;
}

// An index past the end is simply no match, so callers can look ahead without checking bounds.
bool Is(const std::vector<Token>& t, size_t i, const char* text) { return i < t.size() && t[i].text == text; }

// Index of the bracket closing the one at `open`, or t.size().
size_t Closing(const std::vector<Token>& t, size_t open) {
    // All three bracket kinds share one depth, which suffices for balanced code. Angle brackets
    // are not counted, since they may be comparisons.
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != Token::Punct) continue;
        const std::string& p = t[i].text;
        if (p == "(" || p == "{" || p == "[") ++depth;
        else if (p == ")" || p == "}" || p == "]") {
            if (--depth == 0) return i;
        }
    }
    return t.size();
}

// Looks only outside nested brackets: "A" + f() has a top-level +, while f(a + b) has none.
// Checking the token kind keeps a literal whose text is "+" from matching.
bool HasTopLevel(const std::vector<Token>& t, size_t b, size_t e, const char* what) {
    int depth = 0;
    for (size_t i = b; i < e; ++i) {
        if (t[i].kind != Token::Punct) continue;
        const std::string& p = t[i].text;
        if (p == "(" || p == "{" || p == "[") ++depth;
        else if (p == ")" || p == "}" || p == "]") --depth;
        else if (depth == 0 && p == what) return true;
    }
    return false;
}

// Words that can stand before a bracket without being a function name. Parse skips them so that
// conditions and casts are not recorded as calls.
const std::set<std::string>& Keywords() {
    static const std::set<std::string> k{"if",         "for",         "while",    "switch",   "catch",
                                         "return",     "sizeof",      "alignof",  "decltype", "static_cast",
                                         "co_await",   "co_return",   "operator", "assert",   "reinterpret_cast",
                                         "const_cast", "dynamic_cast"};
    return k;
}

// A parameter looks like "type name" or "type name = default".
bool ParamLike(const std::vector<Token>& t, size_t b, size_t e, size_t& nameAt) {
    // For const std::string& key = "PLAY" the range is cut at the =, leaving key as the name with
    // & before it. A lone name or a literal fails, and that is what tells a call's arguments from
    // a parameter list.
    size_t stop = e;
    for (size_t i = b; i < e; ++i)
        if (t[i].text == "=") {
            stop = i;
            break;
        }
    if (stop < b + 2 || t[stop - 1].kind != Token::Ident) return false;
    const Token& before = t[stop - 2];
    if (!(before.kind == Token::Ident || before.text == "&" || before.text == "*" || before.text == ">" ||
          before.text == "&&"))
        return false;
    nameAt = stop - 1;
    return true;
}

} // namespace

void Scanner::AddSources(const std::vector<std::filesystem::path>& dirs) {
    for (const auto& dir : dirs) {
        std::vector<std::filesystem::path> paths;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) paths.push_back(e.path());
        }
        // Directory iteration has no set order. Sorting makes the scan repeatable, including which
        // file is named for a key used in several.
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            std::ifstream in(p);
            std::stringstream text;
            text << in.rdbuf();
            files_.push_back({p.filename().string(), Lex(text.str())});
            Parse(files_.size() - 1);
        }
    }
    // Runs once all the files are parsed, because a wrapper and the functions that call it may be
    // in different files.
    Discover();
}

void Scanner::Parse(size_t file) {
    const auto& t = files_[file].tokens;
    // Moves on one token at a time rather than jumping past the closing bracket, so calls nested
    // in another call's arguments are recorded too.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::Ident || !Is(t, i + 1, "(") || Keywords().count(t[i].text)) continue;
        size_t close = Closing(t, i + 1);
        if (close >= t.size()) continue;
        std::vector<std::pair<size_t, size_t>> args;
        // Empty brackets must give no arguments, not one empty range, because sinks are matched by
        // argument count.
        if (close > i + 2) {
            int depth = 0;
            size_t start = i + 2;
            for (size_t k = i + 2; k < close; ++k) {
                const std::string& p = t[k].text;
                if (t[k].kind != Token::Punct) continue;
                if (p == "(" || p == "{" || p == "[") ++depth;
                else if (p == ")" || p == "}" || p == "]") --depth;
                else if (p == "," && depth == 0) {
                    args.emplace_back(start, k);
                    start = k + 1;
                }
            }
            args.emplace_back(start, close);
        }
        size_t after = close + 1;
        while (after < t.size() && (t[after].text == "const" || t[after].text == "override" ||
                                    t[after].text == "noexcept" || t[after].text == "final"))
            ++after;
        bool params = !args.empty() || close == i + 2;
        // The last three values are the required count and the body's range. A bodyEnd of 0 marks
        // a declaration without a body, and later passes skip it on that.
        Def def{file, t[i].text, {}, {}, 0, 0, 0};
        for (auto [b, e] : args) {
            size_t nameAt = 0;
            if (!ParamLike(t, b, e, nameAt)) {
                params = false;
                break;
            }
            def.params.push_back(t[nameAt].text);
            def.paramRanges.emplace_back(b, e);
            // Ends as the position of the last parameter without a default: for (int a, int b, int
            // c = 1) it goes 1, 2 and stays 2.
            if (!HasTopLevel(t, b, e, "=")) def.required = def.params.size();
        }
        // A list of parameters followed by a body or a semicolon is a definition or declaration;
        // everything else is kept as a call.
        if (params && (Is(t, after, "{") || Is(t, after, ";"))) {
            if (Is(t, after, "{")) {
                def.bodyBegin = after;
                def.bodyEnd = Closing(t, after);
            }
            defs_.push_back(std::move(def));
        } else {
            calls_.push_back({file, i, t[i].text, std::move(args)});
        }
    }
}

// Returns a half-open range of indexes into calls_. Pairs compare by file first and then by
// position, matching the order in which Parse appends, and begin + 1 starts the search after the
// opening brace.
std::pair<size_t, size_t> Scanner::CallsIn(size_t file, size_t begin, size_t end) const {
    auto before = [](const Call& c, std::pair<size_t, size_t> at) { return std::pair(c.file, c.at) < at; };
    size_t lo = std::lower_bound(calls_.begin(), calls_.end(), std::pair(file, begin + 1), before) - calls_.begin();
    size_t hi = std::lower_bound(calls_.begin(), calls_.end(), std::pair(file, end), before) - calls_.begin();
    return {lo, hi};
}

// A sink applies only to calls whose argument count fits it, which keeps overloads apart:
// GetLocalizedString has its key at 0 with one argument and at 1 with two. A negative position
// stands for the last argument, and each position is returned once.
std::vector<size_t> Scanner::KeyArgsOf(const std::string& name, size_t argc) const {
    std::vector<size_t> out;
    auto it = sinks_.find(name);
    if (it == sinks_.end()) return out;
    for (const Sink& s : it->second) {
        if (argc < s.minArgs || argc > s.maxArgs || argc == 0) continue;
        size_t pos = s.pos < 0 ? argc - 1 : static_cast<size_t>(s.pos);
        if (pos < argc && std::find(out.begin(), out.end(), pos) == out.end()) out.push_back(pos);
    }
    return out;
}

void Scanner::Discover() {
    // The string-table lookups the wrappers end in.
    sinks_["GetLocalizedString"] = {{1, 1, 0}, {2, 2, 1}};
    // The three values are the fewest arguments, the most arguments and the key's position from
    // zero, so SetEntry counts only with two arguments, the second being the key.
    sinks_["SetEntry"] = {{2, 2, 1}};
    sinks_["LocalizeOrKeep"] = {{2, 2, 0}};
    // Calls are recorded in file and token order, so a body's calls are one range.
    enclosing_.assign(calls_.size(), -1);
    // Definitions are recorded in token order, so one nested inside another's body comes later and
    // takes over the calls within it.
    for (size_t i = 0; i < defs_.size(); ++i) {
        const Def& d = defs_[i];
        if (d.bodyEnd == 0) continue;
        auto [lo, hi] = CallsIn(d.file, d.bodyBegin, d.bodyEnd);
        for (size_t c = lo; c < hi; ++c) enclosing_[c] = static_cast<int>(i);
    }
    // Repeats until a round adds nothing. If A calls B, B calls a lookup and A is parsed first,
    // round one finds B and only round two finds A. It ends because known positions are not added
    // again and minArgs only goes down.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Def& d : defs_) {
            if (d.bodyEnd == 0) continue;
            const auto& t = files_[d.file].tokens;
            auto [lo, hi] = CallsIn(d.file, d.bodyBegin, d.bodyEnd);
            for (size_t ci = lo; ci < hi; ++ci) {
                const Call& c = calls_[ci];
                for (size_t pos : KeyArgsOf(c.name, c.args.size())) {
                    auto [b, e] = c.args[pos];
                    // Only a parameter handed on unchanged makes its function a wrapper. A literal
                    // or a longer expression in that place is left for Keys to read.
                    if (e != b + 1 || t[b].kind != Token::Ident) continue;
                    auto p = std::find(d.params.begin(), d.params.end(), t[b].text);
                    if (p == d.params.end()) continue;
                    int k = static_cast<int>(p - d.params.begin());
                    auto& list = sinks_[d.name];
                    // Without this test a function that passes the same parameter on twice, or
                    // calls itself, would be added again each round and the outer loop would not
                    // end.
                    bool known = std::any_of(list.begin(), list.end(), [&](const Sink& s) {
                        return s.minArgs <= d.params.size() && s.maxArgs >= d.params.size() &&
                               (s.pos == k || (s.pos < 0 && k + 1 == static_cast<int>(d.params.size())));
                    });
                    if (known) continue;
                    list.push_back({std::min(d.required, d.params.size()), d.params.size(), k});
                    grew = true;
                }
            }
        }
        // Declarations carry the default arguments: widen a sink found at its definition.
        for (const Def& d : defs_) {
            // Matching on the full parameter count ties a declaration to its definition. If the
            // definition lists three parameters and the header gives the last a default, minArgs
            // drops from 3 to 2 and calls with two arguments now match. That may reveal further
            // wrappers, so another round follows.
            auto it = sinks_.find(d.name);
            if (it == sinks_.end()) continue;
            for (Sink& s : it->second)
                if (s.maxArgs == d.params.size() && d.required < s.minArgs) {
                    s.minArgs = d.required;
                    grew = true;
                }
        }
    }
}

// Works on the half-open token range b to e and may follow named keys through a few assignments;
// the depth limit stops names that are assigned from each other. An expression such as "DAY_" + n
// yields nothing, since its literal is only part of a key.
void Scanner::Collect(size_t file, size_t b, size_t e, const std::string& where, std::map<std::string, Found>& out,
                      int depth) const {
    const auto& t = files_[file].tokens;
    if (b >= e || depth > 3 || HasTopLevel(t, b, e, "+")) return; // built at run time
    if (HasTopLevel(t, b, e, "?")) {                              // a choice of keys: the condition names none
        // Moves b just past the first top-level question mark. For kind == "Hat" ? "A" : "B" the
        // text Hat is left out, while both branches remain in the range and are picked up at the
        // end.
        int level = 0;
        for (size_t i = b; i < e; ++i) {
            const std::string& p = t[i].text;
            if (p == "(" || p == "{" || p == "[") ++level;
            else if (p == ")" || p == "}" || p == "]") --level;
            else if (level == 0 && p == "?") {
                b = i + 1;
                break;
            }
        }
    }
    if (e == b + 1 && t[b].kind == Token::Ident) {
        // A named key: what the nearest assignment before this use gives it.
        for (size_t i = b; i-- > 0;) {
            // Walks backwards from the use and follows only the first assignment it meets, so an
            // earlier value of the same name is not collected.
            if (t[i].text != t[b].text || !Is(t, i + 1, "=")) continue;
            size_t end = i + 2;
            int level = 0;
            // The assigned expression ends at a semicolon, comma or closing bracket outside its
            // own brackets, so the commas inside a helper's call do not cut it short.
            while (end < t.size() &&
                   !(level == 0 && (t[end].text == ";" || t[end].text == "," || t[end].text == ")"))) {
                if (t[end].text == "(" || t[end].text == "{" || t[end].text == "[") ++level;
                if (t[end].text == ")" || t[end].text == "}" || t[end].text == "]") --level;
                ++end;
            }
            Collect(file, i + 2, end, where, out, depth + 1);
            return;
        }
        return;
    }
    // Holds only if the call fills the whole range. After the helper's returns are read, control
    // falls through to the last loop, so literals passed to the helper are collected as well.
    if (t[b].kind == Token::Ident && Is(t, b + 1, "(") && Closing(t, b + 1) + 1 == e) {
        // A key helper's call: the literals its definition returns.
        for (const Def& d : defs_) {
            if (d.name != t[b].text || d.bodyEnd == 0) continue;
            const auto& dt = files_[d.file].tokens;
            for (size_t i = d.bodyBegin; i < d.bodyEnd; ++i) {
                if (dt[i].text != "return") continue;
                size_t end = i + 1;
                while (end < d.bodyEnd && dt[end].text != ";") ++end;
                // A return that joins strings with + is skipped for the same reason as a joined
                // argument: its literals are not whole keys.
                bool plain = !HasTopLevel(dt, i + 1, end, "+");
                for (size_t k = i + 1; plain && k < end; ++k)
                    if (dt[k].kind == Token::Str && !dt[k].text.empty())
                        out.emplace(dt[k].text, Found{dt[k].text, where});
            }
        }
    }
    for (size_t i = b; i < e; ++i)
        if (t[i].kind == Token::Str && !t[i].text.empty()) out.emplace(t[i].text, Found{t[i].text, where});
}

std::map<std::string, Found> Scanner::Keys() {
    std::map<std::string, Found> out;
    // Goes through the calls in scan order, and since emplace keeps the first entry, a key is
    // credited to the first file found naming it.
    for (size_t ci = 0; ci < calls_.size(); ++ci) {
        const Call& c = calls_[ci];
        for (size_t pos : KeyArgsOf(c.name, c.args.size())) {
            // A wrapper's own body hands its parameter on; its callers name the keys.
            if (enclosing_[ci] >= 0) {
                // Bare parameters are passed over here, because searching back for an assignment
                // to them could credit the wrapper with an unrelated value. Other arguments in the
                // same body are still read.
                const Def& d = defs_[enclosing_[ci]];
                const auto& t = files_[c.file].tokens;
                auto [b, e] = c.args[pos];
                if (e == b + 1 && std::find(d.params.begin(), d.params.end(), t[b].text) != d.params.end()) continue;
            }
            Collect(c.file, c.args[pos].first, c.args[pos].second, files_[c.file].name, out, 0);
        }
    }
    // A localized parameter's default is a key its short calls name.
    for (const Def& d : defs_) {
        auto it = sinks_.find(d.name);
        if (it == sinks_.end()) continue;
        const auto& t = files_[d.file].tokens;
        for (const Sink& s : it->second) {
            // Definitions sharing a name share its sinks, so the position may lie beyond a shorter
            // overload's parameters and has to be checked before it is used.
            if (s.pos < 0 || static_cast<size_t>(s.pos) >= d.paramRanges.size()) continue;
            auto [b, e] = d.paramRanges[s.pos];
            // Only literals after the = are part of the default value, so nothing is collected
            // until it has been passed.
            bool defaulted = false;
            for (size_t i = b; i < e; ++i) {
                if (t[i].text == "=") defaulted = true;
                if (defaulted && t[i].kind == Token::Str && !t[i].text.empty())
                    out.emplace(t[i].text, Found{t[i].text, files_[d.file].name});
            }
        }
    }
    return out;
}

// Argument counts are left out of the text, so sinks that differ only in them merge.
// GetLocalizedString gives two entries, @0 and @1.
std::set<std::string> Scanner::Localizers() const {
    std::set<std::string> out;
    for (const auto& [name, list] : sinks_)
        for (const Sink& s : list) out.insert(name + "@" + std::to_string(s.pos));
    return out;
}

} // namespace keyscan
