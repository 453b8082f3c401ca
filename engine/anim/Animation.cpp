/*
 * Evaluates keyframe curves, writes clips onto a tree of game objects, and drives three players on
 * top of that: a plain clip player, a layered state machine and a skeletal player. On an update a
 * player advances its unwrapped time, fires the events passed on the way, checks that its object
 * survived the handlers, and then samples the pose at the wrapped time. Sampling goes through a
 * cache of resolved targets that is rebuilt when the clip or the object tree changes. The state
 * machine also counts edits to its parameters and states, so that layers with nothing new to
 * decide skip their transition search.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"

namespace engine {

// ---- curves ---------------------------------------------------------------------------------

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Evaluate and ComputeLength both rely on keys in time order. The sort is stable, so keys
    // given with the same time keep their order and can form a jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // The slope faces inward on both keys, which makes the cubic a straight line: from (0, 10) to
    // (2, 20) it is 10 / 2 = 5. Equal times give slope 0 instead of a division by zero.
    float d = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, d}, {t1, v1, d, 0}});
}
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Zero slopes at both ends make the value start and stop gently.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}
AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return AnimationCurve({{t0, v}, {t1, v}}); }

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
// Returns the index the key landed on, or -1 if its exact time is taken. With keys at 0, 1 and 3,
// a key at 2 gets index 2, and the key at 3 moves up to index 3.
int AnimationCurve::AddKey(const Keyframe& k) {
    for (auto& e : keys_)
        if (e.time == k.time) return -1; // one key per time
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), k.time, [](float t, const Keyframe& e) { return t < e.time; });
    it = keys_.insert(it, k);
    return static_cast<int>(it - keys_.begin());
}
void AnimationCurve::RemoveKey(int i) {
    // An index out of range is ignored.
    if (i >= 0 && i < length()) keys_.erase(keys_.begin() + i);
}

// Maps a running time into 0..length. For a length of 2, time 2.5 becomes 0.5 when looping, 1.5 in
// ping-pong and 2 in the clamping modes.
float WrapTime(float t, float length, WrapMode mode) {
    // An empty clip has a single pose at 0, and the modes below must not divide by a zero length.
    if (length <= 0) return 0;
    switch (mode) {
    case WrapMode::Loop: return Mathf::Repeat(t, length);
    case WrapMode::PingPong: return Mathf::PingPong(t, length);
    default: return std::clamp(t, 0.f, length);
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_[0].value;
    float t0 = keys_.front().time, t1 = keys_.back().time;
    // Wrapping is done relative to the first key, as a curve need not start at 0. With keys from 1
    // to 3 and a looping end, time 4 becomes 1 + Repeat(3, 2) = 2. The two excluded modes fall
    // through to the end values below.
    if (t < t0 && preWrapMode != WrapMode::ClampForever && preWrapMode != WrapMode::Once)
        t = t0 + WrapTime(t - t0, t1 - t0, preWrapMode);
    if (t > t1 && postWrapMode != WrapMode::ClampForever && postWrapMode != WrapMode::Once)
        t = t0 + WrapTime(t - t0, t1 - t0, postWrapMode);
    // These two returns also bound the search: past them the last key is later than t, so the
    // linear scan needs no index check. A NaN passes both, and its first comparison ends the scan.
    if (t <= t0) return keys_.front().value;
    if (t >= t1) return keys_.back().value;
    // The first key after t (t0 < t < t1 here): most curves have a handful of keys, read in turn.
    size_t next = 1;
    if (keys_.size() <= 8) {
        while (keys_[next].time <= t) ++next;
    } else {
        next = static_cast<size_t>(
            std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; }) -
            keys_.begin());
        next = std::min(next, keys_.size() - 1); // a NaN time finds no key after it
    }
    const Keyframe& b = keys_[next];
    const Keyframe& a = keys_[next - 1];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Tangents are slopes per unit of time, while the blend runs over s from 0 to 1, so they are
    // scaled by the gap between the keys.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value; // stepped key
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Cubic Hermite blend. With flat tangents, values 0 and 10 and s = 0.25, the weight of b is
    // -2/64 + 3/16 = 0.15625, which gives 1.5625.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

// ---- clips ----------------------------------------------------------------------------------

float AnimationClip::ComputeLength() const {
    // minLength is a floor: with minLength 1, a last key at 2.5 and an event at 3 the clip lasts
    // 3. Keys are sorted, so the last one of a curve is its latest.
    float L = minLength;
    for (auto& b : bindings)
        if (b.curve.length() > 0) L = std::max(L, b.curve.keys().back().time);
    for (auto& e : events) L = std::max(L, e.time);
    return L;
}
float AnimationClip::Relength() const {
    // The length is stored beside the revision, counts and minLength it was computed from, so it
    // can be matched against the clip's present contents.
    length_ = {revision_, bindings.size(), events.size(), minLength, ComputeLength()};
    return length_.length;
}
AnimationClip& AnimationClip::SetCurve(const std::string& path, const std::string& prop, AnimationCurve curve) {
    // Replacing a curve leaves the number of bindings as it was, so the revision is what tells
    // AnimationBindings to resolve and classify the clip again.
    ++revision_;
    for (auto& b : bindings)
        if (b.path == path && b.property == prop) {
            // A path and property pair keeps one binding; setting it again swaps the curve in
            // place, and the order of application stays.
            b.curve = std::move(curve);
            return *this;
        }
    bindings.push_back({path, prop, std::move(curve)});
    return *this;
}
AnimationClip& AnimationClip::AddEvent(AnimationEvent e) {
    ++revision_;
    // Inserting after events of equal time keeps them firing in the order they were added. The
    // search needs the list to be sorted already.
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(it, std::move(e));
    return *this;
}

namespace {
// The animated properties, read once from a binding's text.
enum class Prop : uint8_t { None, PosX, PosY, Scale, ScaleX, ScaleY, EulerZ, Active, ColorR, ColorG, ColorB, ColorA };

Prop ParseProp(const std::string& p) {
    if (p == "localPosition.x") return Prop::PosX;
    if (p == "localPosition.y") return Prop::PosY;
    if (p == "localScale") return Prop::Scale;
    if (p == "localScale.x") return Prop::ScaleX;
    if (p == "localScale.y") return Prop::ScaleY;
    if (p == "localEulerZ") return Prop::EulerZ;
    if (p == "active") return Prop::Active;
    // A colour property is the prefix and one letter. A letter other than r, g or b selects alpha.
    if (p.rfind("color.", 0) == 0 && p.size() == 7) {
        char ch = p[6];
        return ch == 'r' ? Prop::ColorR : ch == 'g' ? Prop::ColorG : ch == 'b' ? Prop::ColorB : Prop::ColorA;
    }
    return Prop::None;
}
// Relies on the colour channels being the last values of Prop; a new property that is not a colour
// belongs before ColorR. The default branches of GetProp and SetProp likewise treat what they
// receive as a colour.
bool IsColour(Prop p) { return p >= Prop::ColorR; }

// One binding's target: the object, and for a colour the sprite renderer (else text mesh) on it.
struct Resolved {
    GameObject* go = nullptr;
    SpriteRenderer* sprite = nullptr;
    TextMesh* text = nullptr;
    Prop prop = Prop::None;
};

Resolved Resolve(GameObject* root, const AnimationBinding& b) {
    Resolved r;
    r.prop = ParseProp(b.property);
    // An empty path means the sampled root itself.
    r.go = root;
    if (!b.path.empty()) {
        Transform* t = root->transform()->Find(b.path);
        r.go = t ? t->gameObject() : nullptr; // missing bones are skipped, as a partial rig should still play
    }
    if (r.go && IsColour(r.prop)) {
        r.sprite = r.go->GetComponent<SpriteRenderer>();
        if (!r.sprite) r.text = r.go->GetComponent<TextMesh>();
    }
    return r;
}

// Returns a reference into the caller's own Color, so the same helper serves reading and writing.
float& Channel(Color& c, Prop p) { return p == Prop::ColorR ? c.r : p == Prop::ColorG ? c.g : p == Prop::ColorB ? c.b : c.a; }

// Reads the current value as the starting point of a weighted blend. False means the target has no
// such property, and Apply then writes nothing. The object must not be null.
bool GetProp(const Resolved& r, float& out) {
    Transform* t = r.go->transform();
    switch (r.prop) {
    case Prop::PosX: out = t->localPosition().x; return true;
    case Prop::PosY: out = t->localPosition().y; return true;
    // A uniform scale is represented by its x, so a blend moves both axes from that one number.
    case Prop::Scale:
    case Prop::ScaleX: out = t->localScale().x; return true;
    case Prop::ScaleY: out = t->localScale().y; return true;
    case Prop::EulerZ: out = t->localEulerZ(); return true;
    case Prop::Active: out = r.go->activeSelf() ? 1.f : 0.f; return true;
    case Prop::None: return false;
    default: {
        Color c;
        if (r.sprite) c = r.sprite->color();
        else if (r.text) c = r.text->color();
        else return false;
        out = Channel(c, r.prop);
        return true;
    }
    }
}

// Writes one channel by reading the whole vector or colour, changing a part and setting it back,
// so the channels that are not animated keep their values.
void SetProp(const Resolved& r, float v) {
    Transform* t = r.go->transform();
    switch (r.prop) {
    case Prop::PosX: {
        auto q = t->localPosition();
        q.x = v;
        t->SetLocalPosition(q);
        break;
    }
    case Prop::PosY: {
        auto q = t->localPosition();
        q.y = v;
        t->SetLocalPosition(q);
        break;
    }
    case Prop::Scale: {
        auto q = t->localScale();
        q.x = v;
        q.y = v;
        t->SetLocalScale(q);
        break;
    }
    case Prop::ScaleX: {
        auto q = t->localScale();
        q.x = v;
        t->SetLocalScale(q);
        break;
    }
    case Prop::ScaleY: {
        auto q = t->localScale();
        q.y = v;
        t->SetLocalScale(q);
        break;
    }
    case Prop::EulerZ: t->SetLocalEulerZ(v); break;
    case Prop::Active:
        // SetActive is called only when the state really changes, because it runs callbacks and
        // this line is reached on each sample.
        if (r.go->activeSelf() != (v > 0.5f)) r.go->SetActive(v > 0.5f);
        break;
    case Prop::None: break;
    default: {
        if (r.sprite) {
            Color c = r.sprite->color();
            Channel(c, r.prop) = v;
            r.sprite->SetColor(c);
        } else if (r.text) {
            Color c = r.text->color();
            Channel(c, r.prop) = v;
            r.text->SetColor(c);
        }
    }
    }
}

// A show/hide binding on a flat curve (every key one value, no slopes) shows or hides as that value
// does at any time but NaN, so the curve is not evaluated. Only for values well away from the 0.5
// cut-off, where an evaluation's rounding (a few units in the last place) could not decide otherwise.
// 1: shows, 0: hides, -1: the curve is evaluated.
int8_t FlatShows(const AnimationCurve& c) {
    const std::vector<Keyframe>& keys = c.keys();
    if (keys.empty()) return -1;
    const float v = keys[0].value;
    for (const Keyframe& k : keys)
        if (k.value != v || k.inTangent != 0 || k.outTangent != 0) return -1;
    // The margin grows with the value: 1 passes, since 0.5 > 0.02, while 0.51 does not, since 0.01
    // < 0.0151. The negated form also sends an infinite value to normal evaluation.
    if (!(std::fabs(v - 0.5f) > 0.01f * (1 + std::fabs(v)))) return -1;
    return v > 0.5f ? 1 : 0;
}

// Applies one binding's value at `time`; a target without the property is left alone. `flat` is what
// FlatShows says of a show/hide binding's curve. Inlined: it runs for every binding of every sampled
// clip each frame, and a call costs about what a flat binding's whole work does.
[[gnu::always_inline]] inline void Apply(const Resolved& r, const AnimationBinding& b, float time, float weight,
                                         int8_t flat) {
    // The shortcut needs full weight, because a partial one mixes in the object's present state,
    // and a real time, because a NaN may evaluate to NaN and hide the object.
    if (flat >= 0 && weight >= 1 && !std::isnan(time)) {
        const bool shows = flat == 1;
        if (r.go->activeSelf() != shows) r.go->SetActive(shows);
        return;
    }
    float v = b.curve.Evaluate(time);
    if (weight < 1) {
        float cur;
        if (!GetProp(r, cur)) return;
        // From a current value of 2 towards 10 at weight 0.25 this gives 4. For show/hide the mix
        // is cut at 0.5 afterwards, so a hidden object needs a weight above 0.5 to be shown by a
        // curve value of 1.
        v = cur + (v - cur) * weight;
    }
    SetProp(r, v);
}
} // namespace

// Samples without a cache: each binding is looked up again just before it is applied, so a tree
// changed by an earlier show or hide is already taken into account. AnimationBindings does the
// same work for repeated sampling.
void AnimationClip::SampleAnimation(GameObject* root, float time, float weight) const {
    if (!root || weight <= 0) return;
    for (auto& b : bindings) {
        Resolved r = Resolve(root, b);
        if (r.go) Apply(r, b, time, weight, r.prop == Prop::Active ? FlatShows(b.curve) : int8_t{-1});
    }
}

// Resolves the clip's bindings once for this root and records the tree stamp, revision and binding
// count that Sample compares later. The clip must already be set and the root must not be null.
void AnimationBindings::Bind(Bound& b, GameObject* root) const {
    b.root = root;
    b.stamp = root->transform()->subtreeShapeStamp();
    b.revision = b.clip->revision();
    b.bindings = b.clip->bindings.size();
    b.targets.clear();
    for (auto& binding : b.clip->bindings) {
        Resolved r = Resolve(root, binding);
        const int8_t flat = r.prop == Prop::Active ? FlatShows(binding.curve) : int8_t{-1};
        // A missing object is stored too, with a null pointer, so that target i still belongs to
        // binding i of the clip.
        b.targets.push_back({r.go, r.sprite, r.text, static_cast<uint8_t>(r.prop), flat});
    }
}

void AnimationBindings::Sample(const std::shared_ptr<AnimationClip>& clip, GameObject* root, float time, float weight) {
    if (!clip || !root || weight <= 0) return;
    Bound* b = nullptr;
    // A player mostly samples the same clip again, so the last entry is tried before the list is
    // searched. The entry shares ownership of its clip, so a matching pointer cannot be a new clip
    // at a freed address.
    if (last_ < clips_.size() && clips_[last_].clip == clip) {
        b = &clips_[last_];
    } else {
        for (size_t i = 0; i < clips_.size() && !b; ++i)
            if (clips_[i].clip == clip) {
                b = &clips_[i];
                last_ = i;
            }
        if (!b) {
            last_ = clips_.size();
            b = &clips_.emplace_back();
            b->clip = clip;
        }
    }
    Transform* rootTransform = root->transform();
    // Another root, a changed tree, or a clip with new curves or bindings makes the stored
    // pointers or the flat flags unusable, so they are resolved before anything is written.
    if (b->root != root || b->stamp != rootTransform->subtreeShapeStamp() || b->bindings != clip->bindings.size() ||
        b->revision != clip->revision())
        Bind(*b, root);
    // The size is read on each pass because Bind may refill the list midway. The order follows the
    // clip's bindings, so the loop can go on at the next index without repeating or skipping one.
    for (size_t i = 0; i < b->targets.size(); ++i) {
        const Target& t = b->targets[i];
        if (!t.go) continue;
        const Resolved r{t.go, t.sprite, t.text, static_cast<Prop>(t.property)};
        Apply(r, clip->bindings[i], time, weight, t.flat);
        // Showing or hiding a bone runs callbacks that may change the tree: the rest is bound again.
        if (r.prop == Prop::Active && b->stamp != rootTransform->subtreeShapeStamp()) Bind(*b, root);
    }
}

// Delivers the events in the window from < time <= to. Consecutive updates share a boundary, so an
// event at 1.0 fires in the window 0.98..1.0 and not again in 1.0..1.02. Time that stands still or
// runs backwards fires nothing.
void FireClipEvents(const AnimationClip& clip, GameObject* go, float from, float to, bool looping,
                    const Event<const AnimationEvent&>* also) {
    if (clip.events.empty() || to <= from || !go) return;
    float L = clip.length();
    auto deliver = [&](const AnimationEvent& e) {
        // An earlier event in the same window may have destroyed the object; the remaining ones
        // are then dropped.
        if (!go->alive()) return;
        // Receivers are collected before the first is called, since a handler may add or remove
        // components and so disturb the list being walked.
        std::vector<AnimationEventReceiver*> receivers;
        for (auto& c : go->components())
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(r);
        for (auto* r : receivers) r->OnAnimationEvent(e);
        if (also) also->Invoke(e);
    };
    if (!looping || L <= 0) {
        for (auto& e : clip.events)
            if (from < e.time && e.time <= to) deliver(e);
        return;
    }
    // Time is not wrapped here, so k counts the passes touched. With length 2 and a window from
    // 1.5 to 4.5, k runs from 0 to 2, and an event at 1 is due at 1, 3 and 5, of which only 3
    // fires.
    long k0 = static_cast<long>(std::floor(from / L)), k1 = static_cast<long>(std::floor(to / L));
    // A very short clip or a long stall could span a huge number of passes; at most 64 are
    // delivered.
    for (long k = k0; k <= k1 && k - k0 < 64; ++k)
        for (auto& e : clip.events) {
            float at = k * L + e.time;
            if (from < at && at <= to) deliver(e);
        }
}

// ---- Animation ------------------------------------------------------------------------------

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& clipName) {
    if (!c) return;
    // A clip added under a name already in use replaces the whole state, its time and enabled flag
    // included. The wrap mode is copied, so changing it on the clip later does not reach this
    // state.
    AnimationState s;
    s.name = clipName;
    s.clip = c;
    s.wrapMode = c->wrapMode;
    states_[clipName] = s;
}
void Animation::RemoveClip(const std::string& clipName) { states_.erase(clipName); }
std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& clipName) const {
    auto it = states_.find(clipName);
    return it == states_.end() ? nullptr : it->second.clip;
}
bool Animation::Play() {
    if (clip) {
        // The default clip is registered under its own name on first use; a state already there is
        // kept with its settings.
        if (!states_.count(clip->name)) AddClip(clip, clip->name);
        return Play(clip->name);
    }
    return false;
}
bool Animation::Play(const std::string& clipName) {
    auto it = states_.find(clipName);
    if (it == states_.end()) {
        Debug::LogWarning("[Animation] no clip named " + clipName + " on " + gameObject()->name);
        return false;
    }
    // Starting a clip stops the others, so playing is exclusive unless states are enabled by hand.
    for (auto& [n, s] : states_) s.enabled = false;
    it->second.enabled = true;
    it->second.time = 0;
    // The first pose is applied at once, so the object does not show its old pose until the next
    // update.
    bindings_.Sample(it->second.clip, gameObject(), 0);
    // The window excludes its start, so it begins just below zero to catch events placed at time
    // 0.
    FireClipEvents(*it->second.clip, gameObject(), -1e-6f, 0, false, &onEvent);
    return true;
}
void Animation::Stop() {
    for (auto& [n, s] : states_) s.enabled = false;
}
void Animation::Stop(const std::string& clipName) {
    if (auto it = states_.find(clipName); it != states_.end()) it->second.enabled = false;
}
bool Animation::IsPlaying(const std::string& clipName) const {
    auto it = states_.find(clipName);
    return it != states_.end() && it->second.enabled;
}
bool Animation::isPlaying() const {
    for (auto& [n, s] : states_)
        if (s.enabled) return true;
    return false;
}
// Gives null for an unknown name and, unlike a map's own operator, creates no entry.
AnimationState* Animation::operator[](const std::string& clipName) {
    auto it = states_.find(clipName);
    return it == states_.end() ? nullptr : &it->second;
}
// Applies the enabled states at their present times, without advancing them or firing events.
void Animation::Sample() {
    for (auto& [n, s] : states_)
        if (s.enabled) bindings_.Sample(s.clip, gameObject(), WrapTime(s.time, s.length(), s.wrapMode));
}
void Animation::Start() {
    // A clip already started by other code before this point is not restarted.
    if (playAutomatically && clip && !isPlaying()) Play();
}
void Animation::Update() {
    float dt = Time::deltaTime();
    for (auto& [n, s] : states_) {
        if (!s.enabled) continue;
        float prev = s.time;
        // The time is left unwrapped, so that FireClipEvents can see which passes were crossed; it
        // is wrapped only for the pose.
        s.time += dt * s.speed;
        bool looping = s.wrapMode == WrapMode::Loop || s.wrapMode == WrapMode::PingPong;
        FireClipEvents(*s.clip, gameObject(), prev, s.time, looping, &onEvent);
        if (!gameObject() || !alive()) return; // an event destroyed us
        bindings_.Sample(s.clip, gameObject(), WrapTime(s.time, s.length(), s.wrapMode));
        // Checked after sampling, so the final pose is applied first: with length 1 and time 1.02
        // the clip is sampled at 1 and then switched off. ClampForever stays enabled and keeps
        // applying its last pose.
        if (!looping && s.wrapMode != WrapMode::ClampForever && s.time >= s.length()) s.enabled = false;
    }
}

// ---- Animator -------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    runtimeAnimatorController = std::move(c);
    bound_ = false;
    Rebind();
}
void Animator::Awake() {
    // Parameters set before the first activation (a trigger on a hidden guide) are kept.
    if (runtimeAnimatorController && !bound_) Rebind();
}
void Animator::OnEnable() {
    if (!keepStateOnDisable && bound_) Rebind();
}

// Compares names by position, since paramSlots_ is also read by position. The controller must be
// set.
bool Animator::SameParameterNames() const {
    auto& params = runtimeAnimatorController->parameters;
    if (params.size() != paramNames_.size()) return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name != paramNames_[i]) return false;
    return true;
}

// A new parameter index: whatever was compiled against the old one is stale.
void Animator::ClearParameters() {
    ++paramIndexes_;
    paramIndex_.clear();
    paramNames_.clear();
    paramSlots_.clear();
    paramValues_.clear();
    paramTypes_.clear();
}

void Animator::Rebind() {
    // Layers restart below and values return to their defaults, so searches already settled no
    // longer count.
    ++edits_;
    layers_.clear();
    bound_ = runtimeAnimatorController != nullptr;
    if (!bound_) {
        ClearParameters();
        return;
    }
    // The index follows the names alone: segments rebind at every point change, with the same names.
    auto& params = runtimeAnimatorController->parameters;
    if (!SameParameterNames()) {
        ClearParameters();
        for (auto& p : params) {
            paramNames_.push_back(p.name);
            // A repeated name shares the slot of its first use: a, b, a gives slots 0, 1, 0 and
            // two values. The default of the last one then wins in the loop below.
            auto [it, added] = paramIndex_.emplace(p.name, static_cast<int>(paramValues_.size()));
            paramSlots_.push_back(it->second);
            if (added) {
                paramValues_.push_back(0);
                paramTypes_.push_back(p.type);
            }
        }
    }
    for (size_t i = 0; i < params.size(); ++i) {
        auto& p = params[i];
        const int at = paramSlots_[i];
        // A trigger starts unset whatever its default says.
        paramValues_[at] = p.type == AnimatorControllerParameterType::Trigger ? 0 : p.defaultValue;
        paramTypes_[at] = p.type;
    }
    for (size_t i = 0; i < runtimeAnimatorController->layers.size(); ++i) {
        auto& L = runtimeAnimatorController->layers[i];
        LayerRuntime r;
        // The base layer has full weight. The starting state is the named default, else the first
        // state; -1 marks a layer without states.
        r.weight = i == 0 ? 1 : L.defaultWeight;
        r.state = L.states.empty() ? -1 : 0;
        if (!L.defaultState.empty()) {
            int s = FindState(static_cast<int>(i), L.defaultState);
            if (s >= 0) r.state = s;
        }
        layers_.push_back(r);
    }
}

namespace {
void WarnParam(const std::string& name, const std::string& owner) {
    Debug::LogWarning("[Animator] parameter '" + name + "' does not exist on " + owner);
}
} // namespace

int Animator::ParameterIndex(const std::string& n) const {
    auto it = paramIndex_.find(n);
    return it == paramIndex_.end() ? -1 : it->second;
}
bool Animator::HasParameter(const std::string& n) const { return ParameterIndex(n) >= 0; }
void Animator::SetTrigger(const std::string& n) {
    // Binding first lets a parameter be set before the component has woken; without it the name
    // would not be found.
    if (!bound_) Rebind();
    int i = ParameterIndex(n);
    if (i < 0) return WarnParam(n, gameObject()->name);
    // The trigger stays set until a transition uses it up or it is reset; it does not expire by
    // itself.
    paramValues_[i] = 1;
    // Wakes the settled layers, which would otherwise skip the search that could use this trigger.
    ++edits_;
}
void Animator::ResetTrigger(const std::string& n) {
    if (int i = ParameterIndex(n); i >= 0) {
        paramValues_[i] = 0;
        ++edits_;
    }
}
void Animator::SetBool(const std::string& n, bool v) {
    if (!bound_) Rebind();
    int i = ParameterIndex(n);
    if (i < 0) return WarnParam(n, gameObject()->name);
    // Parameters of each type share one list of floats; a bool is stored as 1 or 0.
    paramValues_[i] = v ? 1.f : 0.f;
    ++edits_;
}
bool Animator::GetBool(const std::string& n) const {
    int i = ParameterIndex(n);
    return i >= 0 && paramValues_[i] != 0;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (!bound_) Rebind();
    int i = ParameterIndex(n);
    if (i < 0) return WarnParam(n, gameObject()->name);
    paramValues_[i] = v;
    ++edits_;
}
float Animator::GetFloat(const std::string& n) const {
    int i = ParameterIndex(n);
    return i < 0 ? 0 : paramValues_[i];
}
// A float holds whole numbers exactly up to 2^24. Reading rounds to the nearest, so 2.9999 comes
// back as 3.
void Animator::SetInteger(const std::string& n, int v) { SetFloat(n, static_cast<float>(v)); }
int Animator::GetInteger(const std::string& n) const { return static_cast<int>(std::lround(GetFloat(n))); }

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }
int Animator::GetLayerIndex(const std::string& layerName) const {
    if (!runtimeAnimatorController) return -1;
    auto& L = runtimeAnimatorController->layers;
    for (size_t i = 0; i < L.size(); ++i)
        if (L[i].name == layerName) return static_cast<int>(i);
    return -1;
}
std::string Animator::GetLayerName(int i) const {
    if (!runtimeAnimatorController || i < 0 || i >= static_cast<int>(runtimeAnimatorController->layers.size()))
        return "";
    return runtimeAnimatorController->layers[i].name;
}
float Animator::GetLayerWeight(int i) const { return i >= 0 && i < layerCount() ? layers_[i].weight : 0; }
void Animator::SetLayerWeight(int i, float w) {
    if (i < 0 || i >= layerCount()) {
        Debug::LogWarning("[Animator] layer index out of range: " + std::to_string(i));
        return;
    }
    // No edit is counted, because weights take no part in transitions. Update samples layer 0 at
    // full weight whatever is stored here.
    layers_[i].weight = Mathf::Clamp01(w);
}

// Searches the controller's list rather than the running layers, so Rebind can call it while those
// are still being built. The first of several equal names wins.
int Animator::FindState(int layer, const std::string& stateName) const {
    if (!runtimeAnimatorController || layer < 0 || layer >= static_cast<int>(runtimeAnimatorController->layers.size()))
        return -1;
    auto& S = runtimeAnimatorController->layers[layer].states;
    for (size_t i = 0; i < S.size(); ++i)
        if (S[i].name == stateName) return static_cast<int>(i);
    return -1;
}
bool Animator::HasState(int layer, const std::string& state) const { return FindState(layer, state) >= 0; }
const AnimatorState* Animator::StateOf(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return nullptr;
    return StateIn(layer);
}

void Animator::EnterState(int layer, int state, float nt) {
    // Ends the settled condition of this layer and the others, so their transitions are searched
    // again.
    ++edits_;
    auto& L = layers_[layer];
    L.state = state;
    const AnimatorState* s = StateOf(layer);
    float len = s && s->motion ? s->motion->length() : 0;
    // Converts a fraction of the clip into seconds: 0.5 of a 2 second motion is 1. A state without
    // motion starts at 0.
    L.time = nt * len;
    // events at the very start of the state fire as it is entered
    if (s && s->motion && L.time == 0) FireClipEvents(*s->motion, gameObject(), -1e-6f, 0, false, &onEvent);
}

void Animator::Play(const std::string& state, int layer, float nt) {
    if (!bound_) Rebind();
    if (!bound_) {
        Debug::LogWarning("[Animator] Play without a controller on " + gameObject()->name);
        return;
    }
    // A negative layer means the first one that has the state. If none has it, the index stays
    // negative and FindState reports it as missing.
    if (layer < 0) {
        for (int i = 0; i < layerCount() && layer < 0; ++i)
            if (HasState(i, state)) layer = i;
    }
    int s = FindState(layer, state);
    if (s < 0) {
        Debug::LogWarning("[Animator] state '" + state + "' not found on " + gameObject()->name);
        return;
    }
    // A negative start time leaves a state that is already current running; zero or more restarts
    // it.
    if (nt < 0 && layers_[layer].state == s) return;
    EnterState(layer, s, std::max(0.f, nt));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layer);
    if (!s) return info;
    info.name = s->name;
    info.length = s->motion ? s->motion->length() : 0;
    // Not wrapped: 5 seconds into a 2 second loop reads 2.5. A state without length reads 1, as if
    // it had finished.
    info.normalizedTime = info.length > 0 ? layers_[layer].time / info.length : 1;
    info.speed = s->speed;
    info.loop = s->loop;
    return info;
}

// Stale once the controller is replaced, gains states or transitions, or its parameter names change (a
// rebind under the same names keeps the index the conditions were compiled against). Update asks it
// only when a layer is about to search, so a controller edited in place while every layer of an
// animator is settled is picked up at that animator's next parameter or state change.
bool Animator::CompiledIsCurrent() const {
    auto& layers = runtimeAnimatorController->layers;
    if (!CompiledForThis() || compiled_.size() != layers.size()) return false;
    for (size_t i = 0; i < layers.size(); ++i)
        if (compiled_[i].states != layers[i].states.size() || compiled_[i].transitions != layers[i].transitions.size())
            return false;
    return true;
}

// Rebuilt in the lists of the last compile.
void Animator::Compile() {
    // The transitions may differ from those the settled layers last searched, so they must search
    // again.
    ++edits_;
    compiledFor_ = runtimeAnimatorController.get();
    compiledIndex_ = paramIndexes_;
    auto& layers = runtimeAnimatorController->layers;
    compiled_.resize(layers.size());
    for (size_t li = 0; li < layers.size(); ++li) {
        const int layer = static_cast<int>(li);
        auto& def = layers[li];
        CompiledLayer& c = compiled_[li];
        c.states = def.states.size();
        c.transitions = def.transitions.size();
        c.emptyName = FindState(layer, "");
        c.nameOf.clear();
        // Maps each state to the first one of its name, so states that share a name also share
        // transitions: Idle, Run, Idle gives 0, 1, 0.
        for (auto& s : def.states) c.nameOf.push_back(FindState(layer, s.name));
        c.exitTimed.assign(def.states.size(), 0);
        c.list.resize(def.transitions.size());
        for (size_t ti = 0; ti < def.transitions.size(); ++ti) {
            auto& t = def.transitions[ti];
            CompiledTransition& ct = c.list[ti];
            ct.fromAny = t.from.empty();
            // A marker that matches no current state; -1 would not do, because that is what a
            // layer without a state may compare with.
            ct.from = -2;
            // Stays -1 for an unknown target, which Update skips.
            ct.to = FindState(layer, t.to);
            ct.hasExitTime = t.hasExitTime;
            ct.canTransitionToSelf = t.canTransitionToSelf;
            ct.exitTime = t.exitTime;
            if (!ct.fromAny) {
                int from = FindState(layer, t.from);
                ct.from = from >= 0 ? from : -2;
            }
            ct.conditions.clear();
            for (auto& cond : t.conditions)
                ct.conditions.push_back({cond.mode, ParameterIndex(cond.parameter), cond.threshold});
            // Marks the states that a timed transition can leave. For them the passing of time
            // alone may change the answer, so Update must not settle there.
            if (ct.hasExitTime)
                for (size_t si = 0; si < def.states.size(); ++si)
                    if (ct.fromAny || ct.from == c.nameOf[si]) c.exitTimed[si] = 1;
        }
    }
}

// True when all conditions hold, which includes an empty list. Success has a side effect, as it
// clears the triggers involved, so the caller must take the transition.
bool Animator::Conditions(const CompiledTransition& t) {
    for (auto& c : t.conditions) {
        // A parameter that does not exist reads as 0, so IfNot holds for it and If does not.
        float v = c.parameter >= 0 ? paramValues_[c.parameter] : 0;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v != 0; break;
        case AnimatorConditionMode::IfNot: ok = v == 0; break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        // Compared as whole numbers: 1.6 equals a threshold of 2.
        case AnimatorConditionMode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
        case AnimatorConditionMode::NotEqual: ok = std::lround(v) != std::lround(c.threshold); break;
        }
        // Leaving before the second loop keeps a trigger set when another condition of the same
        // transition fails.
        if (!ok) return false;
    }
    // triggers are used up by the transition they fire
    for (auto& c : t.conditions)
        if (c.parameter >= 0 && paramTypes_[c.parameter] == AnimatorControllerParameterType::Trigger)
            paramValues_[c.parameter] = 0;
    return true;
}

void Animator::Update(float dt) {
    if (!runtimeAnimatorController) return;
    if (!bound_) Rebind();
    if (!CompiledForThis()) Compile();
    // Only a layer's search reads the compiled transitions: the walk over the controller's lists that
    // tells whether they still fit waits for the first layer that searches.
    bool fits = false;
    for (int li = 0; li < layerCount(); ++li) {
        auto& L = layers_[li];
        // A search that fired nothing gives the same answer until a parameter or the state changes, unless a
        // transition out of the state waits for an exit time: till then the search is skipped.
        bool settled = L.state >= 0 && L.settledState == L.state && L.settledEdits == edits_;
        if (!settled && !fits) {
            fits = true;
            if (!CompiledIsCurrent()) Compile();
        }
        // Null for a settled layer; the code that reads it runs only when a search takes place.
        const CompiledLayer* defs = settled ? nullptr : &compiled_[static_cast<size_t>(li)];
        bool fired = false;
        // at most a few hops per update so cyclic graphs cannot spin
        for (int hop = 0; hop < 4 && !settled; ++hop) {
            const CompiledLayer& def = *defs;
            const AnimatorState* cur = L.state >= 0 ? StateIn(li) : nullptr;
            const int curName = cur ? def.nameOf[L.state] : def.emptyName;
            float nt = 0;
            if (cur) {
                float len = cur->motion ? cur->motion->length() : 0;
                // A state without length counts as fully played, so exit times up to 1 are met at
                // once.
                nt = len > 0 ? L.time / len : 1;
            }
            bool moved = false;
            for (auto& t : def.list) {
                if (t.to < 0) continue;
                if (!t.fromAny && t.from != curName) continue;
                // Without this check a condition that stays true would restart the current state
                // on each search.
                if (t.fromAny && t.to == curName && !t.canTransitionToSelf) continue;
                if (t.hasExitTime && nt < t.exitTime) continue;
                // With neither a condition nor an exit time there is nothing to wait for, and the
                // transition would fire at once; it is ignored instead.
                if (t.conditions.empty() && !t.hasExitTime) continue;
                // Tested last because it uses up triggers: a transition ruled out by its source,
                // target or exit time must not spend them.
                if (!Conditions(t)) continue;
                EnterState(li, t.to, 0);
                // List order is priority: the first transition that passes is taken, and the new
                // state is then searched in the next hop.
                moved = true;
                break;
            }
            if (!moved) break;
            fired = true;
        }
        if (!settled && !fired && L.state >= 0 && !defs->exitTimed[static_cast<size_t>(L.state)]) {
            // Remembers both the state and the edit count, so a change to either starts the search
            // again.
            L.settledState = L.state;
            L.settledEdits = edits_;
        }
        const AnimatorState* s = L.state >= 0 ? StateIn(li) : nullptr;
        if (!s || !s->motion) continue;
        float prev = L.time;
        // Advances by the animator's and the state's own speed; a negative product runs backwards,
        // which fires no events.
        L.time += dt * speed * s->speed;
        float len = s->motion->length();
        bool looping = s->loop || s->motion->isLooping();
        if (dt > 0 && !s->motion->events.empty())
            FireClipEvents(*s->motion, gameObject(), prev, L.time, looping, &onEvent);
        // An event handler may have destroyed this object, so nothing more may be sampled.
        if (!alive()) return;
        // Off screen only the pose is skipped; time, events and transitions go on. Layers are
        // written in order, each later one blending over what is already there: a weight of 0.25
        // moves a value a quarter of the way to its own.
        if (!offScreen && (L.weight > 0 || li == 0))
            bindings_.Sample(s->motion, gameObject(), WrapTime(L.time, len, looping ? WrapMode::Loop : WrapMode::Once),
                             li == 0 ? 1.f : L.weight);
    }
}

void Animator::Update() {
    if (runtimeAnimatorController) Update(Time::deltaTime());
}

// ---- skeletal -------------------------------------------------------------------------------

bool SkeletonAnimation::SetAnimation(int, const std::string& animName, bool lp) {
    // A failed lookup returns before anything is changed, so the running animation and its queue
    // go on.
    if (!skeletonDataAsset || !skeletonDataAsset->HasAnimation(animName)) {
        Debug::LogWarning("[Skeleton] animation not found: " + animName + " on " +
                          (gameObject() ? gameObject()->name : ""));
        return false;
    }
    current_ = skeletonDataAsset->animations.at(animName);
    AnimationName = animName;
    loop = lp;
    time_ = 0;
    done_ = false;
    // An explicit start discards what was queued; Update puts the rest back when it starts a
    // queued entry itself.
    queue_.clear();
    bindings_.Sample(current_, gameObject(), 0);
    return true;
}
void SkeletonAnimation::AddAnimation(int track, const std::string& animName, bool lp, float delay) {
    // With nothing running, or the last run finished, there is no end to wait for, so it starts
    // now.
    if (!current_ || done_) {
        SetAnimation(track, animName, lp);
        return;
    }
    queue_.push_back({animName, lp, delay});
}
void SkeletonAnimation::Initialize(bool overwrite) {
    if (!overwrite && current_) return;
    current_.reset();
    if (!skeletonDataAsset) return;
    // A name set on the component takes precedence over the asset's default. With neither, nothing
    // plays and Update returns at once.
    std::string n = !AnimationName.empty() ? AnimationName : skeletonDataAsset->defaultAnimation;
    if (!n.empty()) SetAnimation(0, n, loop);
}
bool SkeletonAnimation::isComplete() const { return done_; }
void SkeletonAnimation::Start() {
    if (!current_) Initialize(false);
}
void SkeletonAnimation::Update() {
    if (!current_) return;
    float L = current_->length();
    float prev = time_;
    time_ += Time::deltaTime() * timeScale;
    FireClipEvents(*current_, gameObject(), prev, time_, loop, &onEvent);
    if (!alive()) return;
    if (loop) {
        bindings_.Sample(current_, gameObject(), WrapTime(time_, L, WrapMode::Loop));
        // Reports a finished pass when the pass number rises: with length 2, going from 1.9 to 2.1
        // changes it from 0 to 1. Several passes within one update give a single call.
        if (L > 0 && std::floor(time_ / L) > std::floor(prev / L)) complete.Invoke(AnimationName);
        return;
    }
    // Past the end the last pose is held.
    bindings_.Sample(current_, gameObject(), std::min(time_, L));
    // The flag makes completion fire once, although the time keeps growing beyond the end.
    if (!done_ && time_ >= L) {
        done_ = true;
        // A copy, since a handler may start another animation and overwrite AnimationName during
        // the call.
        std::string finished = AnimationName;
        complete.Invoke(finished);
        // Checked after the callback: a handler that started its own animation has cleared the
        // queue, so no older entry replaces it.
        if (!queue_.empty() && alive()) {
            auto next = queue_.front();
            queue_.erase(queue_.begin());
            // SetAnimation empties the queue when it succeeds, so the remaining entries are saved
            // and restored. When it fails it leaves the queue alone, and they are still there.
            auto rest = queue_;
            if (SetAnimation(0, next.name, next.loop)) queue_ = rest;
        }
    }
}

} // namespace engine
