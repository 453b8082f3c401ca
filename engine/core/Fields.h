#pragma once
// The field lists records declare (RB_FIELDS and friends), without the JSON library behind them:
// a record header needs only these; the code that reads or writes the text includes Json.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/ForEach.h"
#include "engine/core/Math.h"

// Records list their stored fields once, in declaration order (private ones included):
//   struct Hat { std::string Id; int Level = 1; RB_FIELDS(Id, Level) };
//   struct Fish : AssetData { float Speed = 3; RB_FIELDS_BASE(AssetData, Speed) };
// Member names in JSON are the field names. Reading starts from the existing (or constructor) values
// and overwrites the members present; nested records and lists are built fresh from their text.
#define RB_FIELD_VISIT_(f) rbV(#f, rbSelf.f);
#define RB_FIELDS(...)                              \
    template <class RbSelf, class RbV>              \
    static void RbVisit(RbSelf& rbSelf, RbV& rbV) { \
        RB_FOR_EACH(RB_FIELD_VISIT_, __VA_ARGS__)   \
    }                                               \
    template <class RbV>                            \
    void VisitFields(RbV& v) {                      \
        RbVisit(*this, v);                          \
    }                                               \
    template <class RbV>                            \
    void VisitFields(RbV& v) const {                \
        RbVisit(*this, v);                          \
    }
#define RB_FIELDS_BASE(Base, ...)                                                      \
    template <class RbSelf, class RbV>                                                 \
    static void RbVisit(RbSelf& rbSelf, RbV& rbV) {                                    \
        using RbBaseT = std::conditional_t<std::is_const_v<RbSelf>, const Base, Base>; \
        Base::RbVisit(static_cast<RbBaseT&>(rbSelf), rbV);                             \
        RB_FOR_EACH(RB_FIELD_VISIT_, __VA_ARGS__)                                      \
    }                                                                                  \
    template <class RbV>                                                               \
    void VisitFields(RbV& v) {                                                         \
        RbVisit(*this, v);                                                             \
    }                                                                                  \
    template <class RbV>                                                               \
    void VisitFields(RbV& v) const {                                                   \
        RbVisit(*this, v);                                                             \
    }
// A record with no stored fields of its own (its base may have some).
#define RB_NO_FIELDS()                    \
    template <class RbSelf, class RbV>    \
    static void RbVisit(RbSelf&, RbV&) {} \
    template <class RbV>                  \
    void VisitFields(RbV&) {}             \
    template <class RbV>                  \
    void VisitFields(RbV&) const {}
