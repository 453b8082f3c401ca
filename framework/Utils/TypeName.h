#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace Korvalkit::Utils {

// The type's full C++ name with namespaces ("std::vector<int>"), for messages.
template <class T>
std::string FullTypeName() {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && raw) ? raw : typeid(T).name();
    std::free(raw);
    return full;
}

// The class's own name without namespaces or template arguments ("GameService").
template <class T>
std::string ShortTypeName() {
    std::string full = FullTypeName<T>();
    if (auto lt = full.find('<'); lt != std::string::npos) full = full.substr(0, lt);
    if (auto colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return full;
}

} // namespace Korvalkit::Utils
