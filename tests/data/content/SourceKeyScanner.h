#pragma once
// Finds the localization keys that the game's sources name: string literals passed where a
// localizing function takes its key. The localizing functions are found from a few primitives
// (the string-table lookups) by following the sources' own wrappers: a function that hands one
// of its parameters on as the key of a localizing call localizes that parameter too.
//
// The scan is lexical, not a compiler: keys built at run time ("DAY_" + n) are skipped here and
// listed by the content check from the data they are built from.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace keyscan {

struct Token {
    enum Kind { Ident, Str, Punct } kind;
    std::string text;
};

// Where a found key was named, for the failure message.
struct Found {
    std::string key;
    std::string where; // file name
};

class Scanner {
public:
    // Reads every .cpp and .h below `dirs`.
    void AddSources(const std::vector<std::filesystem::path>& dirs);
    // The keys named in the sources, each with one place that names it.
    std::map<std::string, Found> Keys();
    // The localizing functions found, as "name@argument".
    std::set<std::string> Localizers() const;
    size_t FileCount() const { return files_.size(); }

private:
    struct Sink {
        size_t minArgs, maxArgs;
        int pos; // -1: the last argument
    };
    struct Call {
        size_t file, at; // token index of the name
        std::string name;
        std::vector<std::pair<size_t, size_t>> args; // [begin, end) token ranges
    };
    struct Def {
        size_t file;
        std::string name;
        std::vector<std::string> params;
        std::vector<std::pair<size_t, size_t>> paramRanges;
        size_t required = 0;
        size_t bodyBegin = 0, bodyEnd = 0; // 0, 0: a declaration
    };
    struct File {
        std::string name;
        std::vector<Token> tokens;
    };

    void Parse(size_t file);
    // The calls inside tokens [begin, end) of a file, as an index range of calls_.
    std::pair<size_t, size_t> CallsIn(size_t file, size_t begin, size_t end) const;
    void Discover();
    // The arguments a call of `name` with `argc` arguments localizes.
    std::vector<size_t> KeyArgsOf(const std::string& name, size_t argc) const;
    void Collect(size_t file, size_t begin, size_t end, const std::string& where, std::map<std::string, Found>& out,
                 int depth) const;

    std::vector<File> files_;
    std::vector<Call> calls_;
    std::vector<Def> defs_;
    std::vector<int> enclosing_; // per call: the def whose body holds it, or -1
    std::map<std::string, std::vector<Sink>> sinks_;
};

} // namespace keyscan
