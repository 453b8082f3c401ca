/*
 * Builds fish bodies from code and registers them as engine templates under their body names.
 * RegisterAll reads the two authored data files, and each template then calls BuildBody whenever a
 * copy is wanted. BuildBody picks proportions and palette, then makes either three looks with an
 * Animator each or, for two bosses, one skeleton, and adds the collider, aura, crown anchor and
 * mouth that both kinds share. Clips find their targets by object name, so renaming a child such
 * as "Art" or "bone_jaw" means changing the curve paths too.
 */
#include "match/fish/view/FishTemplates.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "data/config/FishAssetsConfig.h"
#include "data/config/FishDataConfig.h"
#include "data/config/GameConfigManager.h"
#include "engine/anim/Animation.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/fish/view/DontOverrideSortOrder.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishHatParent.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishName.h"
#include "match/fish/view/FishTemplateArt.h"
#include "match/fish/view/Mouth.h"

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace fishart;

namespace {

// ---- proportions ------------------------------------------------------------------------------

struct Shape {
    float L, H; // length and height of the body sprite
};

// A name that matches nothing gets the round proportions. Markings tests for "round" itself, so
// such a fish has that shape without bands.
Shape ShapeOf(const std::string& silhouette) {
    if (silhouette == "long") return {2.1f, 0.62f};
    if (silhouette == "shark") return {2.1f, 0.85f};
    if (silhouette == "flat") return {1.35f, 1.45f};
    if (silhouette == "eel") return {2.5f, 0.5f};
    if (silhouette == "puffer") return {1.45f, 1.35f};
    return {1.5f, 1.15f}; // round
}

// Half height of the body ellipse at x, so markings stay inside the outline.
float HalfHeightAt(const Shape& s, float x) {
    // The ellipse is centred 0.1 L ahead of the middle, with half axes of 0.4 L and 0.4 H. For a
    // round fish (1.5 by 1.15) at x = 0.45, d is 0.5 and the half height is 0.46 * 0.866 = 0.40.
    // Keep x ahead of -0.3 L, the rear end of the ellipse; the rearmost band sits at -0.25 L.
    float cx = 0.1f * s.L, rx = 0.4f * s.L, ry = 0.4f * s.H;
    float d = (x - cx) / rx;
    return d >= 1 ? 0 : ry * std::sqrt(1 - d * d);
}

// ---- markings by silhouette -------------------------------------------------------------------

void VerticalBand(GameObject* art, const std::string& name, const Shape& s, float x, float width, Color c, int order) {
    // The band stops 6% short of the outline. Near the nose or tail the height shrinks to nothing,
    // and a band of 0.05 or less is left out.
    float h = 2 * HalfHeightAt(s, x) * 0.94f;
    if (h <= 0.05f) return;
    AddSprite(art, name, Sprite::Ellipse(width, h), c, order, {x, 0}, true);
}

// Positions and sizes are fractions of L and H, so one pattern fits each size of its silhouette.
// Order 9 puts a part behind the body, with its root hidden, and orders 12 and 13 put it on top.
// Parts drawn on the body pass `true` to keep that order when the body is re-sorted. A higher
// `look` adds bands, spots or spikes.
void Markings(GameObject* art, const std::string& silhouette, const Shape& s, const Palette& p, int look) {
    float L = s.L, H = s.H;
    if (silhouette == "round") {
        VerticalBand(art, "Band1", s, 0.3f * L, 0.1f * L, p.accent, 12);
        VerticalBand(art, "Band2", s, -0.02f * L, 0.1f * L, p.accent, 12);
        if (look >= 1) VerticalBand(art, "Band3", s, -0.25f * L, 0.07f * L, p.accent, 12);
    } else if (silhouette == "long") {
        // The base starts at 0.46 L, under the body's front edge, so no gap shows where the bill
        // leaves the head.
        AddSprite(art, "Bill", Sprite::Polygon({{0, 0.05f * H}, {0.42f * L, 0}, {0, -0.05f * H}}), p.accent, 9,
                  {0.46f * L, 0.02f * H});
        AddSprite(art, "Stripe", Sprite::Ellipse(0.62f * L, 0.09f * H), p.accent, 12, {0.06f * L, 0.02f * H}, true);
        if (look >= 1)
            AddSprite(art, "Stripe2", Sprite::Ellipse(0.5f * L, 0.06f * H), p.light, 12, {0.04f * L, -0.14f * H}, true);
    } else if (silhouette == "shark") {
        AddSprite(art, "DorsalBig", Sprite::Polygon({{-0.14f * L, 0}, {0.02f * L, 0.58f * H}, {0.12f * L, 0}}), p.dark,
                  9, {0, 0.3f * H});
        // Three slits stepping back from the head, at 0.24, 0.205 and 0.17 L.
        for (int i = 0; i < 3; ++i)
            AddSprite(art, "Gill" + std::to_string(i), Sprite::RoundedRect(0.018f * L, 0.26f * H, 0.008f * L), p.dark,
                      13, {(0.24f - 0.035f * i) * L, -0.02f * H}, true);
    } else if (silhouette == "flat") {
        AddSprite(art, "FinTop", Sprite::Polygon({{-0.22f * L, 0}, {-0.05f * L, 0.55f * H}, {0.16f * L, 0}}), p.accent,
                  9, {0, 0.3f * H});
        AddSprite(art, "FinBottom", Sprite::Polygon({{-0.2f * L, 0}, {-0.06f * L, -0.45f * H}, {0.1f * L, 0}}),
                  p.accent, 9, {0, -0.28f * H});
        // The bands sit at 0.28, 0.08 and, from the second look on, -0.12 L.
        int bands = look >= 1 ? 3 : 2;
        for (int i = 0; i < bands; ++i)
            VerticalBand(art, "Band" + std::to_string(i), s, (0.28f - 0.2f * i) * L, 0.05f * L, p.accent, 12);
    } else if (silhouette == "eel") {
        AddSprite(art, "Ribbon",
                  Sprite::Polygon({{-0.5f * L, 0}, {-0.3f * L, 0.16f * H}, {0.3f * L, 0.1f * H}, {0.35f * L, 0}}),
                  p.accent, 9, {0, 0.32f * H});
        // Spots step back by 0.11 L and alternate above and below the middle line. With six of
        // them the last is at -0.33 L.
        int spots = look >= 1 ? 6 : 4;
        for (int i = 0; i < spots; ++i)
            AddSprite(art, "Spot" + std::to_string(i), Sprite::Circle(0.22f * H), p.accent, 12,
                      {(0.22f - 0.11f * i) * L, (i % 2 ? -0.08f : 0.1f) * H}, true);
    } else if (silhouette == "puffer") {
        int spikes = look >= 1 ? 12 : 9;
        float cx = 0.1f * L, rx = 0.4f * L, ry = 0.4f * H;
        // Dividing by spikes - 1 puts the first and last spike exactly on the ends of the arc.
        // Nine spikes run from 54 to 306 degrees in steps of 31.5.
        for (int i = 0; i < spikes; ++i) {
            // round the outline from above the nose to below it, leaving the face clear
            float a = engine::Mathf::PI * (0.3f + 1.4f * i / (spikes - 1));
            Vector2 dir(std::cos(a), std::sin(a));
            Vector2 at(cx + dir.x * rx * 0.96f, dir.y * ry * 0.96f);
            // The direction turned by a quarter, so the spike's base lies across the way it
            // points. The 0.96 above sinks that base slightly into the body.
            Vector2 side(-dir.y, dir.x);
            float len = 0.14f * H, half = 0.05f * H;
            AddSprite(art, "Spike" + std::to_string(i), Sprite::Polygon({side * half, dir * len, side * -half}),
                      p.accent, 9, at);
        }
        for (int i = 0; i < 5; ++i)
            AddSprite(art, "Spot" + std::to_string(i), Sprite::Circle(0.09f * H), p.dark, 12,
                      {(0.28f - 0.12f * i) * L, (0.12f + 0.05f * (i % 2)) * H}, true);
    }
}

// The eye, the pectoral fin, the tail tip and the mouth of every body.
struct Parts {
    GameObject* tailTip = nullptr;
    GameObject* fin = nullptr;
};

// The tail spread grows with the look: 0.34, 0.40 and 0.46 H on each side. The names given here
// matter, as the controller clips move "TailTip" and "Fin" and switch "openmouth".
Parts Features(GameObject* art, const Shape& s, const Palette& p, int look) {
    float L = s.L, H = s.H;
    Parts parts;
    float tailSpread = (0.34f + 0.06f * look) * H;
    // The outline runs back from x = 0, so a z turn of this object swings the tail about its root.
    // The fin is drawn the same way.
    parts.tailTip =
        AddSprite(
            art, "TailTip",
            Sprite::Polygon(
                {{0, 0.06f * H}, {-0.2f * L, tailSpread}, {-0.14f * L, 0}, {-0.2f * L, -tailSpread}, {0, -0.06f * H}}),
            look >= 1 ? p.accent : p.dark, 9, {-0.36f * L, 0})
            ->gameObject();
    // The length counts as at most 1.6, or an eel of 2.5 would get a fin of 0.5 instead of 0.32.
    float finLen = (0.2f + 0.04f * look) * std::min(L, 1.6f);
    parts.fin =
        AddSprite(art, "Fin", Sprite::Polygon({{0, 0.03f * H}, {-finLen, -0.05f * H}, {-finLen * 0.7f, -0.2f * H}}),
                  Color::Lerp(look >= 1 ? p.accent : p.body, Color::white(), 0.25f), 13, {0.18f * L, -0.08f * H}, true)
            ->gameObject();
    // Eyes stay readable on thin fish and modest on tall ones: an eel's 0.085 is raised to 0.11,
    // and a flat fish's 0.25 is cut to 0.2.
    float e = std::clamp(0.17f * H, 0.11f, 0.2f);
    Vector2 eye(0.32f * L, 0.09f * H);
    AddSprite(art, "EyeWhite", Sprite::Circle(e), Color::white(), 13, eye, true);
    AddSprite(art, "Pupil", Sprite::Circle(e * 0.55f), Color(0.08f, 0.08f, 0.1f), 14, eye + Vector2(0.018f, 0), true);
    AddSprite(art, "Glint", Sprite::Circle(e * 0.2f), Color::white(), 14, eye + Vector2(0.035f, 0.025f), true);
    // a notch in the nose: wide at the front, closing toward the eye
    auto* mouth = AddSprite(art, "openmouth", Sprite::Polygon({{0, 0.11f * H}, {-0.11f * L, 0}, {0, -0.11f * H}}),
                            Color(0.35f, 0.05f, 0.09f), 11, {0.46f * L, -0.05f * H});
    // Closed by default; on bodies with an Animator the clips open it through "Art/openmouth".
    mouth->gameObject()->SetActive(false);
    return parts;
}

// Additions for the third look. The crest goes behind the body at order 9, and the rim, a little
// larger than the body, goes behind that at order 8.
void RichLook(GameObject* art, const Shape& s, const Palette& p) {
    float L = s.L, H = s.H;
    // a crest over the head and a bright rim round the body
    AddSprite(art, "Crest",
              Sprite::Polygon({{-0.08f * L, 0},
                               {-0.03f * L, 0.2f * H},
                               {0.01f * L, 0.05f * H},
                               {0.05f * L, 0.24f * H},
                               {0.09f * L, 0.05f * H},
                               {0.14f * L, 0.18f * H},
                               {0.16f * L, 0}}),
              p.light, 9, {0.18f * L, 0.33f * H});
    AddSprite(art, "Rim", Sprite::Fish(L * 1.08f, H * 1.12f), Color(p.light.r, p.light.g, p.light.b, 0.55f), 8,
              {-0.01f * L, 0}, true);
    auto* sparkle = AddParticles(art, "Sparkle", {0.05f * L, 0}, p.light, 9);
    sparkle->main.startLifetime = 0.9f;
    sparkle->main.startSpeed = 0.25f;
    sparkle->main.startSize = 0.05f;
    // With startSize this gives a range, so the sparkles differ in size.
    sparkle->main.startSizeMax = 0.1f;
    sparkle->emission.rateOverTime = 6;
    // The radius follows the longer side: a round fish of length 1.5 sparkles within 0.36 of the
    // emitter.
    sparkle->shape.radius = 0.4f * std::max(L, H) * 0.6f;
}

// ---- controller looks -------------------------------------------------------------------------

std::shared_ptr<engine::AnimatorController> BuildBodyController(const std::string& name) {
    // Each loop writes the same set of properties, even those it leaves at rest. That way a state
    // entered halfway through another one resets its bubbles, slash and mouth instead of
    // inheriting them.
    auto loop = [](const std::string& n, float T, float bob, float tail, float fin, float sx, float sy, bool wave) {
        auto c = std::make_shared<AnimationClip>();
        c->name = n;
        c->wrapMode = engine::WrapMode::Loop;
        c->SetCurve("Art", "localPosition.y", Wave(T, 0, bob));
        c->SetCurve("Art", "localScale.x", AnimationCurve::Constant(0, T, sx));
        c->SetCurve("Art", "localScale.y", AnimationCurve::Constant(0, T, sy));
        c->SetCurve("Art/TailTip", "localEulerZ", Wave(T, -tail, tail));
        // The fin starts at the opposite sign to the tail, so the two swing against each other.
        c->SetCurve("Art/Fin", "localEulerZ", Wave(T, fin, -fin));
        c->SetCurve("Effect_wave_slow", "active", AnimationCurve::Constant(0, T, wave ? 1.f : 0.f));
        c->SetCurve("Effect_Slash", "active", AnimationCurve::Constant(0, T, 0));
        c->SetCurve("Art/openmouth", "active", AnimationCurve::Constant(0, T, 0));
        return c;
    };
    // Faster states have shorter periods and wider swings, but less bobbing. Move alone shows the
    // bubbles, and Rush also stretches the body to 1.07 by 0.95.
    auto idle = loop("Idle", 1.6f, 0.035f, 7, 10, 1, 1, false);
    auto move = loop("Move", 0.6f, 0.02f, 16, 20, 1, 1, true);
    auto rush = loop("Rush", 0.28f, 0.01f, 24, 28, 1.07f, 0.95f, false);
    // Within 0.4 seconds the body flattens to 0.55 of its height and lengthens to 1.1. The clip is
    // not a loop, so the fish stays flattened.
    auto dead = std::make_shared<AnimationClip>();
    dead->name = "Dead";
    dead->SetCurve("Art", "localScale.y", AnimationCurve::EaseInOut(0, 1, 0.4f, 0.55f));
    dead->SetCurve("Art", "localScale.x", AnimationCurve::EaseInOut(0, 1, 0.4f, 1.1f));
    dead->SetCurve("Art/TailTip", "localEulerZ", AnimationCurve::Constant(0, 0.6f, 0));
    // The two keys 0.01 seconds apart make the switch nearly a step: the slash shows for 0.45
    // seconds and is then off to the end.
    dead->SetCurve("Effect_Slash", "active", AnimationCurve({{0, 1}, {0.45f, 1}, {0.46f, 0}, {0.6f, 0}}));
    dead->SetCurve("Effect_wave_slow", "active", AnimationCurve::Constant(0, 0.6f, 0));
    dead->SetCurve("Art/openmouth", "active", AnimationCurve::Constant(0, 0.6f, 0));
    auto bite = std::make_shared<AnimationClip>();
    bite->name = "fish_open_mouth";
    // This clip touches the mouth alone, so a bite can play over whichever swimming state is
    // running.
    bite->SetCurve("Art/openmouth", "active", AnimationCurve({{0, 1}, {0.3f, 1}, {0.31f, 0}, {0.35f, 0}}));
    auto rushMouth = std::make_shared<AnimationClip>();
    rushMouth->name = "fish_01_open_mouth_loop";
    rushMouth->wrapMode = engine::WrapMode::Loop;
    rushMouth->SetCurve("Art/openmouth", "active", AnimationCurve::Constant(0, 0.4f, 1));

    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->name = name;
    using PT = engine::AnimatorControllerParameterType;
    for (const char* t : {"IsIdle", "IsMove", "IsRush", "IsDead"}) ctrl->parameters.push_back({t, PT::Trigger, 0});
    ctrl->parameters.push_back({"isRushing", PT::Bool, 0});

    engine::AnimatorControllerLayer base;
    base.name = "Base Layer";
    base.states = {{"Idle", idle, 1, true}, {"Move", move, 1, true}, {"Rush", rush, 1, true}, {"Dead", dead, 1, false}};
    // No source state is set, so the trigger works from whatever state is current.
    auto fire = [](const std::string& trigger, const std::string& to) {
        engine::AnimatorTransition t;
        t.to = to;
        t.conditions = {{engine::AnimatorConditionMode::If, trigger, 0}};
        t.canTransitionToSelf = true; // a forced repeat restarts the state
        return t;
    };
    base.transitions = {fire("IsIdle", "Idle"), fire("IsMove", "Move"), fire("IsRush", "Rush"), fire("IsDead", "Dead")};

    // "Closed" has no clip and so leaves the mouth to the base layer. No transition leads into the
    // bite, which has to be started by its state name; after one full pass, 0.35 seconds, it
    // returns to "Closed" by itself.
    engine::AnimatorControllerLayer mouthLayer;
    mouthLayer.name = "Mouth";
    mouthLayer.states = {{"Closed", nullptr, 1, false}, {"fish_open_mouth", bite, 1, false}};
    engine::AnimatorTransition back;
    back.from = "fish_open_mouth";
    back.to = "Closed";
    back.hasExitTime = true;
    back.exitTime = 1;
    mouthLayer.transitions = {back};

    engine::AnimatorControllerLayer swimFast;
    swimFast.name = "SwimFast";
    // At weight 0 the layer has no say. The open mouth of a rush shows once the weight is raised
    // and the loop state is started by name.
    swimFast.defaultWeight = 0;
    swimFast.states = {{"Empty", nullptr, 1, false}, {"fish_01_open_mouth_loop", rushMouth, 1, true}};

    ctrl->layers = {base, mouthLayer, swimFast};
    return ctrl;
}

// A controller is plain data that depends on its name alone: every body of one look shares it, so a
// bot spawned mid-match does not build its clips and curves again.
std::shared_ptr<engine::AnimatorController> BodyController(const std::string& name) {
    static std::unordered_map<std::string, std::shared_ptr<engine::AnimatorController>> built;
    // A new name inserts an empty pointer, which is filled through this reference, so the build
    // runs once per name. The result is shared: changing a returned controller changes it for each
    // body using that name.
    auto& c = built[name];
    if (!c) c = BuildBodyController(name);
    return c;
}

// Builds one of the three looks as a child "lv1" to "lv3", of which just the first starts active.
// From back to front the orders are glow 6 and 7, rim and bubbles 8, rear parts 9, body 10, mouth
// 11, markings 12, eye and fin 13 and 14, and slash 16. The returned Animator sits on the "lv"
// object.
engine::Animator* BuildLook(GameObject* body, const FishAsset& asset, const Shape& s, const Palette& p, int look) {
    float L = s.L, H = s.H;
    GameObject* lv = GameObject::Create("lv" + std::to_string(look + 1), body->transform(), look == 0);
    GameObject* art = GameObject::Create("Art", lv->transform());
    // the body first: it takes the sorting order, the parts drawn behind it one less
    Color bodyColor = look == 2 ? Color::Lerp(p.body, p.light, 0.12f) : p.body;
    AddSprite(art, "Body", Sprite::Fish(L, H), bodyColor, 10, {0, 0});
    AddSprite(art, "Belly", Sprite::Ellipse(0.5f * L, 0.3f * H), p.belly, 12, {0.14f * L, -0.17f * H}, true);
    Markings(art, asset.silhouette, s, p, look);
    Features(art, s, p, look);
    if (look >= 1)
        for (int i = 0; i < 3; ++i)
            AddSprite(art, "Dot" + std::to_string(i), Sprite::Circle(0.07f * H), p.light, 13,
                      {(0.12f - 0.1f * i) * L, 0.2f * H}, true);
    if (look == 2) RichLook(art, s, p);

    // the rarity glow: a golden rim round the whole fish
    GameObject* glow = GameObject::Create("Fish_GLow", lv->transform(), false);
    // The halo is drawn by the glow object itself, so one switch controls the halo, the outer rim
    // and the particles. AddSprite is not used for it, which is why the order marker is added by
    // hand below.
    auto* halo = glow->AddComponent<engine::SpriteRenderer>();
    halo->sprite = Sprite::Fish(L * 1.22f, H * 1.32f);
    halo->SetColor(Color(1, 0.86f, 0.3f, 0.75f));
    halo->sortingOrder = 7;
    glow->AddComponent<DontOverrideSortOrder>();
    AddSprite(glow, "Outer", Sprite::Fish(L * 1.4f, H * 1.6f), Color(1, 0.92f, 0.5f, 0.3f), 6, {-0.02f * L, 0}, true);
    auto* glowParticles = AddParticlesOn(glow, Color(1, 0.95f, 0.6f, 0.9f), 7);
    glowParticles->main.startSpeed = 0.3f;
    glowParticles->main.startSize = 0.06f;
    glowParticles->main.startSizeMax = 0.12f;
    glowParticles->emission.rateOverTime = 8;
    glowParticles->shape.radius = 0.45f * L;

    // Sits at the tail end of the body and starts off, because the Move clip turns it on by this
    // name.
    auto* bubbles = AddParticles(lv, "Effect_wave_slow", {-0.5f * L, 0}, Color(0.85f, 0.95f, 1, 0.7f), 8);
    bubbles->gameObject()->SetActive(false);
    // Slightly negative gravity lets the bubbles drift upward.
    bubbles->main.gravityModifier = -0.02f;
    bubbles->main.startSpeed = 0.4f;
    bubbles->main.startLifetime = 1.1f;
    bubbles->main.startSize = 0.06f;
    bubbles->main.startSizeMax = 0.13f;
    bubbles->emission.rateOverTime = 7;
    bubbles->shape.angle = 80;
    GameObject::Create("Effect_wave_fast", lv->transform())->transform()->SetLocalPosition({-0.5f * L - 0.6f, 0, 0});
    // Three slanted slivers, each shifted forward and up from the one before. They stay hidden
    // until the Dead clip switches the parent on.
    GameObject* slash = GameObject::Create("Effect_Slash", lv->transform(), false);
    for (int i = 0; i < 3; ++i)
        AddSprite(slash, "Cut" + std::to_string(i),
                  Sprite::Polygon({{-0.3f * H, -0.25f * H}, {0.32f * H, 0.3f * H}, {0.28f * H, 0.34f * H}}),
                  Color(1, 1, 1, 0.9f), 16, {(0.08f * i - 0.05f) * L, (0.1f * i - 0.1f) * H}, true);

    GameObject* hatAnchor = GameObject::Create("HatAnchor", lv->transform());
    // The third look lifts the hat from 0.36 to 0.46 H to make room for its crest. On a round fish
    // that is 0.41 against 0.53.
    hatAnchor->transform()->SetLocalPosition({0.2f * L, (0.36f + (look == 2 ? 0.1f : 0.f)) * H, 0});
    lv->AddComponent<FishHatParent>()->parentHat.Reset(hatAnchor);

    auto* animator = lv->AddComponent<engine::Animator>();
    // The name joins body and look, such as "_lv2" for the second, so bodies made from one
    // template share their controllers.
    animator->SetController(BodyController(asset.Body + "_lv" + std::to_string(look + 1)));
    return animator;
}

// ---- skeletal bodies --------------------------------------------------------------------------

std::shared_ptr<engine::SkeletonData> SkeletonFor(const FishAsset& asset, int limbs) {
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = asset.Body;
    // Stores the clip in `data` and returns the same shared object, so the curves set on `hit` and
    // `bite` further down change the stored clips.
    auto clip = [&](const std::string& n, float T, bool loop, float amp, float stretch) {
        auto c = std::make_shared<AnimationClip>();
        c->name = n;
        c->wrapMode = loop ? engine::WrapMode::Loop : engine::WrapMode::Once;
        c->SetCurve("bone_body", "localPosition.y", Wave(T, 0, 0.04f));
        c->SetCurve("bone_body", "localScale.x", AnimationCurve::Constant(0, T, stretch));
        c->SetCurve("bone_body", "localScale.y", AnimationCurve::Constant(0, T, 1));
        for (int i = 0; i < limbs; ++i) {
            // each limb a little later than the one before it, so the body ripples
            float phase = T * 0.18f * i;
            std::vector<engine::Keyframe> keys;
            // Five keys a quarter period apart cover one full sine wave, and the last equals the
            // first, so the loop closes. For Swim (0.8 seconds, swing 16) limb 1 lags by 0.144
            // seconds and starts at about -14.5 degrees.
            for (int k = 0; k <= 4; ++k) {
                float t = T * k / 4.f;
                float v = amp * std::sin(2 * engine::Mathf::PI * (t - phase) / T);
                keys.push_back({t, v, 0, 0});
            }
            c->SetCurve("bone_limb" + std::to_string(i), "localEulerZ", AnimationCurve(keys));
        }
        // The jaw is closed in each clip by default, so a swim that cuts a bite short also shuts
        // the mouth.
        c->SetCurve("bone_jaw", "active", AnimationCurve::Constant(0, T, 0));
        data->animations[n] = c;
        return c;
    };
    clip("Idle", 1.8f, true, 8, 1);
    clip("Swim", 0.8f, true, 16, 1);
    clip("Swim_fast", 0.35f, true, 22, 1.06f);
    auto hit = clip("Get_Hit", 0.5f, false, 4, 1);
    // A quick squash to 0.7 of the height at 0.15 seconds that springs back by the end.
    hit->SetCurve("bone_body", "localScale.y", AnimationCurve({{0, 1}, {0.15f, 0.7f}, {0.5f, 1}}));
    auto bite = clip("Bite", 0.4f, false, 10, 1.04f);
    bite->SetCurve("bone_jaw", "active", AnimationCurve({{0, 1}, {0.34f, 1}, {0.35f, 0}, {0.4f, 0}}));
    data->defaultAnimation = "Idle";
    return data;
}

// Builds a body whose parts hang on bones directly under the root, with no separate looks. The
// puffer silhouette gets five tentacles; another one gets a four-part tail chain. Bones are not
// nested, so turning one limb does not carry the next, and the ripple comes from the delays in
// SkeletonFor.
void BuildSkeletal(GameObject* root, FishBody* body, const FishAsset& asset, const Shape& s, const Palette& p) {
    float L = s.L, H = s.H;
    bool kraken = asset.silhouette == "puffer";
    int limbs = kraken ? 5 : 4;
    // limbs first, so the body (order 10) covers their roots
    for (int i = 0; i < limbs; ++i) {
        GameObject* bone = GameObject::Create("bone_limb" + std::to_string(i), root->transform());
        if (kraken) {
            // Tentacles are spread from -0.25 to 0.15 H, and their lengths cycle through 0.55,
            // 0.63 and 0.71 L so they do not look alike. They start at the bone's origin, which
            // makes them swing from the root.
            float y = (-0.25f + 0.1f * i) * H;
            bone->transform()->SetLocalPosition({-0.18f * L, y, 0});
            float len = (0.55f + 0.08f * (i % 3)) * L;
            AddSprite(bone, "Tentacle",
                      Sprite::Polygon(
                          {{0, 0.07f * H}, {-len, 0.015f * H}, {-len * 1.04f, 0}, {-len, -0.02f * H}, {0, -0.07f * H}}),
                      i % 2 ? p.body : p.dark, 9, {0, 0});
            for (int k = 1; k <= 3; ++k)
                AddSprite(bone, "Sucker" + std::to_string(k), Sprite::Circle(0.045f * H), p.accent, 9,
                          {-len * 0.22f * k, -0.035f * H});
        } else {
            // a chain of shrinking segments behind the head, the last one ending in a fin
            bone->transform()->SetLocalPosition({(-0.26f - 0.22f * i) * L, 0, 0});
            // Segments are 0.34 L long but just 0.22 L apart, so they overlap and hide the joints.
            // Their heights shrink from 0.82 to 0.43 H toward the tail.
            float seg = 0.34f * L, h = H * (0.82f - 0.13f * i);
            AddSprite(bone, "Segment", Sprite::Ellipse(seg, h), i % 2 ? p.body : p.dark, 9, {-0.1f * L, 0});
            AddSprite(bone, "Spot", Sprite::Circle(h * 0.3f), p.accent, 9, {-0.1f * L, h * 0.12f});
            if (i == limbs - 1)
                AddSprite(bone, "Fin",
                          Sprite::Polygon({{0, 0}, {-0.2f * L, 0.3f * H}, {-0.15f * L, 0}, {-0.2f * L, -0.3f * H}}),
                          p.accent, 9, {-0.24f * L, 0});
        }
    }
    GameObject* bodyBone = GameObject::Create("bone_body", root->transform());
    AddSprite(bodyBone, "Body", Sprite::Fish(L, H), p.body, 10, {0, 0});
    AddSprite(bodyBone, "Belly", Sprite::Ellipse(0.5f * L, 0.3f * H), p.belly, 12, {0.14f * L, -0.17f * H}, true);
    // Look 2 gives the fullest set of markings, as this body has a single look.
    Markings(bodyBone, asset.silhouette, s, p, 2);
    Features(bodyBone, s, p, 2);
    if (kraken) AddSprite(bodyBone, "Lure", Sprite::Circle(0.16f * H), p.accent, 13, {0.42f * L, 0.5f * H}, true);
    // The skeleton clips open the mouth by switching this bone, so it starts hidden and carries a
    // mouth shape of its own.
    GameObject* jaw = GameObject::Create("bone_jaw", root->transform(), false);
    AddSprite(jaw, "openmouth", Sprite::Polygon({{0, 0.15f * H}, {-0.15f * L, 0}, {0, -0.15f * H}}),
              Color(0.3f, 0.03f, 0.06f), 11, {0.46f * L, -0.05f * H});

    auto* slow = AddParticles(root, "EffectWaveSlow", {-0.5f * L, 0}, Color(0.85f, 0.95f, 1, 0.7f), 8);
    slow->emission.rateOverTime = 8;
    slow->main.gravityModifier = -0.02f;
    slow->gameObject()->SetActive(false);
    auto* fast = AddParticles(root, "EffectWaveFast", {-0.55f * L, 0}, Color(1, 1, 1, 0.8f), 8);
    fast->emission.rateOverTime = 24;
    fast->main.startSpeed = 1.2f;
    fast->gameObject()->SetActive(false);
    GameObject* slash = GameObject::Create("EffectSlash", root->transform(), false);
    AddSprite(slash, "Cut", Sprite::Polygon({{-0.4f * H, -0.3f * H}, {0.42f * H, 0.36f * H}, {0.36f * H, 0.42f * H}}),
              Color(1, 1, 1, 0.9f), 16, {0, 0}, true);
    // None of the skeleton clips drives the waves or the slash, so FishBody gets direct references
    // to them.
    body->EffectWaveSlow.Reset(slow->gameObject());
    body->EffectWaveFast.Reset(fast->gameObject());
    body->EffectSlash.Reset(slash);

    auto* skeleton = root->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = SkeletonFor(asset, limbs);
    skeleton->AnimationName = "Idle";
    body->skeletonAnim.Reset(skeleton);
}

} // namespace

// ---- bodies -------------------------------------------------------------------------------------

bool FishTemplates::IsSkeletal(const FishAsset& asset) { return asset.Id == "krakenBoss" || asset.Id == "serpentBoss"; }

// Creates one complete body under `parent`, which is what the registered templates call for each
// copy. FishBody is added first because the later steps store their parts in its fields.
GameObject* FishTemplates::BuildBody(const FishAsset& asset, Transform* parent) {
    Shape s = ShapeOf(asset.silhouette);
    Palette p = PaletteOf(asset.bodyColor, asset.accentColor);
    GameObject* root = GameObject::Create(asset.Body, parent);
    auto* body = root->AddComponent<FishBody>();
    auto* trigger = root->AddComponent<engine::CircleCollider2D>();
    trigger->SetIsTrigger(true);
    // A circle has to stand in for a long outline, so length counts at 0.62. A round fish compares
    // 0.93 with 1.15 and gets 0.48; an eel compares 1.55 with 0.5 and gets 0.65.
    trigger->SetRadius(0.42f * std::max(0.62f * s.L, s.H));
    trigger->SetOffset({0.08f * s.L, 0});
    root->tag = "FishBody";

    if (IsSkeletal(asset)) {
        BuildSkeletal(root, body, asset, s, p);
    } else {
        for (int look = 0; look < 3; ++look) body->animatorByLevels.emplace_back(BuildLook(root, asset, s, p, look));
        // The first look is the active one, so its Animator is the current one at the start.
        // Skeletal bodies add no entry to animatorByLevels.
        body->animator = body->animatorByLevels.front();
    }

    // Hangs on the root rather than on a look, so it does not depend on which look is active. It
    // starts hidden, and order 6 keeps it behind the fish.
    GameObject* aura = GameObject::Create("Aura", root->transform(), false);
    auto* ring = aura->AddComponent<engine::SpriteRenderer>();
    ring->sprite = Sprite::Ellipse(s.L * 1.6f, s.H * 2.1f);
    ring->SetColor(Color(p.accent.r, p.accent.g, p.accent.b, 0.22f));
    ring->sortingOrder = 6;
    auto* auraParticles = AddParticlesOn(aura, Color(p.light.r, p.light.g, p.light.b, 0.85f), 6);
    auraParticles->emission.rateOverTime = 14;
    auraParticles->main.startSpeed = 0.7f;
    auraParticles->main.startSize = 0.08f;
    auraParticles->main.startSizeMax = 0.16f;
    auraParticles->shape.radius = 0.5f * s.L;
    body->auraEffect.Reset(aura);

    GameObject* crown = GameObject::Create("CrownParent", root->transform());
    crown->transform()->SetLocalPosition({0.2f * s.L, 0.38f * s.H, 0});
    body->CrownParent.Reset(crown);

    GameObject* mouthGo = GameObject::Create("Mouth", root->transform());
    mouthGo->transform()->SetLocalPosition({0.46f * s.L, -0.02f * s.H, 0});
    auto* mouthCollider = mouthGo->AddComponent<engine::CircleCollider2D>();
    mouthCollider->SetIsTrigger(true);
    // A thin eel's 0.11 is raised to 0.12 so that it can still reach food, and a flat fish's 0.32
    // is cut to 0.3.
    mouthCollider->SetRadius(std::clamp(0.22f * s.H, 0.12f, 0.3f));
    body->mouth.Reset(mouthGo->AddComponent<Mouth>());
    // An optional hook. It runs last, so it receives a body with its parts already in place.
    if (DecorateBody) DecorateBody(asset, root);
    return root;
}

// ---- registration -------------------------------------------------------------------------------

void FishTemplates::Register(const FishAssetsConfig& assets) {
    auto addBody = [](const FishAsset& asset) {
        // The body name is the template's key, so an asset without one cannot be registered.
        if (asset.Body.empty()) return;
        // The asset is captured by copy because the builder runs later, when the configuration it
        // came from may be gone.
        engine::RegisterTemplate(asset.Body, [asset](Transform* parent) { return BuildBody(asset, parent); });
    };
    for (const auto& a : assets.FishAssets) addBody(a);
    for (const auto& a : assets.BossAssets) addBody(a);
    for (const auto& h : assets.HatAssets) RegisterHat(h);
    for (const auto& t : assets.TrailAssets) RegisterTrail(t);
    RegisterEffects();
}

// Describes a legendary fish as an ordinary asset, so BuildBody can draw it unchanged. The prefab
// name becomes the template name, and a form without a case of its own gets a round golden body.
FishAsset FishTemplates::LegendaryLook(const LegendaryFishData& l) {
    // each form has its own proportions and colours
    FishAsset a;
    a.Id = l.Id;
    a.Body = l.Prefab;
    switch (l.form) {
    case LegendaryFormType::Demon: a.silhouette = "shark", a.bodyColor = "#5A0F1E", a.accentColor = "#FF7B00"; break;
    case LegendaryFormType::Angel: a.silhouette = "flat", a.bodyColor = "#F4F1FF", a.accentColor = "#FFD166"; break;
    case LegendaryFormType::LunarShark:
        a.silhouette = "shark", a.bodyColor = "#2B3A67", a.accentColor = "#C9D6FF";
        break;
    case LegendaryFormType::Orce: a.silhouette = "long", a.bodyColor = "#111318", a.accentColor = "#F5F5F5"; break;
    default: a.silhouette = "round", a.bodyColor = "#FFD166", a.accentColor = "#FFFFFF"; break;
    }
    return a;
}

void FishTemplates::RegisterLegendaryBodies(const std::vector<LegendaryFishData>& legends) {
    for (const auto& l : legends) {
        if (l.Prefab.empty()) continue;
        FishAsset a = LegendaryLook(l);
        // Captures the local asset by copy, as it ends with this pass of the loop.
        engine::RegisterTemplate(a.Body, [a](Transform* parent) { return BuildBody(a, parent); });
    }
}

// Reads the legendary fish first and the regular assets second, and the two do not depend on each
// other. If the first file cannot be parsed, its bodies are skipped and the rest still goes ahead.
void FishTemplates::RegisterAll() {
    {
        std::ifstream in(GameConfigManager::AuthoredDir() / "fish_data.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        bool ok = false;
        auto data = engine::json::FromJsonString<FishDataConfig>(text.str(), &ok, "FishTemplates");
        if (ok) RegisterLegendaryBodies(data.LegendaryFishDatas);
    }
    auto file = GameConfigManager::AuthoredDir() / "fish_assets.json";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bool ok = false;
    auto assets = engine::json::FromJsonString<FishAssetsConfig>(text.str(), &ok, "FishTemplates");
    if (!ok) {
        engine::Debug::LogError("[FishTemplates] cannot read " + file.string() + "; only the effects are registered");
        // Effects need no asset data, so they are registered even without the file. The normal
        // path gets them from Register, hence the return right after this call.
        RegisterEffects();
        return;
    }
    Register(assets);
}
