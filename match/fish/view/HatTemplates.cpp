// Hats, trails and the small effects of the fish view (declared in FishTemplates.h).
#include <cmath>
#include <functional>

#include "engine/core/Debug.h"
#include "engine/render/Renderers.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishName.h"
#include "match/fish/view/FishRemains.h"
#include "match/player/FeatherFloating.h"
#include "match/fish/view/FishTemplateArt.h"
#include "match/fish/view/FishTemplates.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::Transform;
using engine::Vector2;
using namespace fishart;

namespace {

// ---- hats: drawn sitting on (0, 0), growing upwards; `rich` 0 to 2 ------------------------------

Color Gold() { return Color(1, 0.82f, 0.2f); }

// The emitter sits at a fixed 0.25 above the hat's origin whatever the hat's height; only colour
// and spread vary by caller.
void Sparkles(GameObject* hat, Color c, float radius) {
    auto* ps = AddParticles(hat, "Sparkle", {0, 0.25f}, c, 15);
    ps->main.startSpeed = 0.2f;
    ps->main.startSize = 0.04f;
    ps->main.startSizeMax = 0.08f;
    ps->emission.rateOverTime = 5;
    ps->shape.radius = radius;
}

// Level 1 adds the gem and level 2 the plume as well; the wrap and fold stay the same size.
void Turban(GameObject* h, Color c, int rich) {
    AddSprite(h, "Wrap", Sprite::Ellipse(0.58f, 0.34f), c, 15, {0, 0.15f});
    AddSprite(h, "Fold", Sprite::Ellipse(0.5f, 0.1f), Color::Lerp(c, Color::black(), 0.2f), 15, {0.02f, 0.1f});
    if (rich >= 1) AddSprite(h, "Gem", Sprite::Circle(0.11f), Color(0.85f, 0.1f, 0.25f), 15, {0.12f, 0.17f});
    if (rich >= 2)
        AddSprite(h, "Plume", Sprite::Polygon({{0, 0}, {-0.06f, 0.32f}, {0.05f, 0.28f}}), Color::white(), 15,
                  {0.1f, 0.24f});
}

// Concentric ellipses, each 0.1 narrower than the one before: widths 0.62, 0.52, 0.42 at level 0,
// then 0.32 and 0.22 as the level rises. The asset's colour is used only for the outermost band.
void Rainbow(GameObject* h, Color c, int rich) {
    Color bands[] = {c, Color(1, 0.6f, 0.2f), Color(1, 0.9f, 0.25f), Color(0.3f, 0.8f, 0.4f), Color(0.3f, 0.55f, 1)};
    // At most 5 bands for levels 0 to 2, which matches the colour array; the modulo below would
    // repeat colours beyond that.
    int n = 3 + rich;
    for (int i = 0; i < n; ++i) {
        float w = 0.62f - 0.1f * i;
        AddSprite(h, "Band" + std::to_string(i), Sprite::Ellipse(w, w * 0.8f), bands[i % 5], 15, {0, 0.05f});
    }
    AddSprite(h, "Cloud", Sprite::Ellipse(0.64f, 0.16f), Color::white(), 15, {0, 0.02f});
}

// All the spikes scale with t, which is 0.28, 0.34 or 0.40. At level 2 the outer points reach
// 0.40, the middle one 0.44 and the dips 0.22.
void Crown(GameObject* h, Color c, int rich) {
    float t = 0.28f + 0.06f * rich;
    AddSprite(
        h, "Crown",
        Sprite::Polygon(
            {{-0.26f, 0}, {-0.26f, t}, {-0.13f, t * 0.55f}, {0, t * 1.1f}, {0.13f, t * 0.55f}, {0.26f, t}, {0.26f, 0}}),
        c, 15, {0, 0.02f});
    AddSprite(h, "Band", Sprite::RoundedRect(0.54f, 0.08f, 0.03f), Color::Lerp(c, Color::black(), 0.25f), 15,
              {0, 0.05f});
    // The index runs -1 to 1 so it can place the gems symmetrically, while the names become Gem0
    // to Gem2. The middle gem, where i is 0, is the red one.
    if (rich >= 1)
        for (int i = -1; i <= 1; ++i)
            AddSprite(h, "Gem" + std::to_string(i + 1), Sprite::Circle(0.07f),
                      i ? Color(0.2f, 0.5f, 1) : Color(0.9f, 0.1f, 0.2f), 15, {0.15f * i, 0.06f});
    if (rich >= 2) Sparkles(h, Color(1, 1, 0.7f), 0.3f);
}

void Pirate(GameObject* h, Color c, int rich) {
    AddSprite(h, "Tricorn",
              Sprite::Polygon({{-0.36f, 0.02f}, {-0.18f, 0.3f}, {0, 0.24f}, {0.18f, 0.3f}, {0.36f, 0.02f}}), c, 15,
              {0, 0.02f});
    AddSprite(h, "Skull", Sprite::Circle(0.12f), Color(0.95f, 0.95f, 0.9f), 15, {0, 0.15f});
    if (rich >= 1)
        AddSprite(h, "Feather", Sprite::Polygon({{0, 0}, {-0.2f, 0.34f}, {-0.06f, 0.3f}}), Color(0.85f, 0.15f, 0.15f),
                  15, {-0.12f, 0.2f});
    if (rich >= 2) AddSprite(h, "Trim", Sprite::RoundedRect(0.66f, 0.05f, 0.02f), Gold(), 15, {0, 0.04f});
}

// Level 1 only makes the cone taller and the pompom bigger; sparkles wait for level 2.
void Santa(GameObject* h, Color c, int rich) {
    float tall = 0.42f + 0.06f * rich;
    AddSprite(h, "Cone", Sprite::Polygon({{-0.25f, 0}, {-0.18f, tall}, {0.25f, 0}}), c, 15, {0, 0.06f});
    AddSprite(h, "Brim", Sprite::RoundedRect(0.6f, 0.12f, 0.06f), Color::white(), 15, {0, 0.05f});
    // Follows the cone's tip: the tip is at (-0.18, tall) and the cone itself is raised by 0.06.
    // At level 2 that puts the pompom at y 0.60, so a change to either cone value must be repeated
    // here.
    AddSprite(h, "Pompom", Sprite::Circle(0.13f + 0.02f * rich), Color::white(), 15, {-0.18f, 0.06f + tall});
    if (rich >= 2) Sparkles(h, Color::white(), 0.3f);
}

// The tip leans to +x and rises with the level, from 0.62 to 0.72 above the cone's base.
void Witch(GameObject* h, Color c, int rich) {
    AddSprite(h, "Brim", Sprite::Ellipse(0.78f, 0.12f), c, 15, {0, 0.04f});
    AddSprite(h, "Cone", Sprite::Polygon({{-0.2f, 0}, {0.12f, 0.62f + 0.05f * rich}, {0.2f, 0}}), c, 15, {0, 0.06f});
    if (rich >= 1)
        AddSprite(h, "Band", Sprite::RoundedRect(0.4f, 0.07f, 0.02f), Color(0.95f, 0.6f, 0.1f), 15, {0, 0.1f});
    if (rich >= 2)
        AddSprite(h, "Star",
                  Sprite::Polygon({{0, 0.09f},
                                   {0.025f, 0.025f},
                                   {0.09f, 0.02f},
                                   {0.035f, -0.02f},
                                   {0.055f, -0.09f},
                                   {0, -0.045f},
                                   {-0.055f, -0.09f},
                                   {-0.035f, -0.02f},
                                   {-0.09f, 0.02f},
                                   {-0.025f, 0.025f}}),
                  Gold(), 15, {0.02f, 0.32f});
}

// Also the look for ids StyleOf does not recognise, so it has to work in any colour.
void Cap(GameObject* h, Color c, int rich) {
    AddSprite(h, "Dome", Sprite::Ellipse(0.5f, 0.4f), c, 15, {0, 0.1f});
    AddSprite(h, "Visor", Sprite::Polygon({{0, 0}, {0.38f, -0.02f}, {0.34f, 0.07f}, {0, 0.08f}}),
              Color::Lerp(c, Color::black(), 0.25f), 15, {0.1f, 0.02f});
    if (rich >= 1) AddSprite(h, "Logo", Sprite::Circle(0.1f), Color::white(), 15, {0.05f, 0.16f});
    if (rich >= 2) {
        AddSprite(h, "Stick", Sprite::RoundedRect(0.03f, 0.12f, 0.01f), Color(0.3f, 0.3f, 0.3f), 15, {0, 0.34f});
        AddSprite(h, "Propeller", Sprite::Ellipse(0.4f, 0.06f), Color(1, 0.3f, 0.3f), 15, {0, 0.41f});
    }
}

// The asset's colour reaches only the band; helmet and horns have fixed colours. Horns grow from
// 0.26 to 0.38 and turn gold at level 2. The two polygons mirror each other in x, so edit them
// together.
void Viking(GameObject* h, Color c, int rich) {
    float horn = 0.26f + 0.06f * rich;
    Color hornColor = rich >= 2 ? Gold() : Color(0.96f, 0.92f, 0.8f);
    AddSprite(h, "HornL", Sprite::Polygon({{0, 0}, {-horn, horn}, {-0.08f, 0.06f}}), hornColor, 15, {-0.16f, 0.1f});
    AddSprite(h, "HornR", Sprite::Polygon({{0, 0}, {horn, horn}, {0.08f, 0.06f}}), hornColor, 15, {0.16f, 0.1f});
    AddSprite(h, "Helmet", Sprite::Ellipse(0.52f, 0.42f), Color(0.62f, 0.64f, 0.68f), 15, {0, 0.1f});
    AddSprite(h, "Band", Sprite::RoundedRect(0.54f, 0.08f, 0.02f), c, 15, {0, 0.03f});
    if (rich >= 1)
        for (int i = -1; i <= 1; ++i)
            AddSprite(h, "Stud" + std::to_string(i + 1), Sprite::Circle(0.05f), Gold(), 15, {0.14f * i, 0.04f});
}

void Halo(GameObject* h, Color c, int rich) {
    // Takes only red, green and blue from the asset's colour; the glow's alpha is fixed at 0.35.
    // Its width grows by 0.1 a level.
    AddSprite(h, "Glow", Sprite::Ellipse(0.7f + 0.1f * rich, 0.26f), Color(c.r, c.g, c.b, 0.35f), 15, {0, 0.38f});
    AddSprite(h, "Ring", Sprite::Ellipse(0.56f, 0.13f), c, 15, {0, 0.38f});
    // Not a cut-out but a nearly opaque white ellipse laid in the ring, so the background does not
    // show clearly through it.
    AddSprite(h, "Hole", Sprite::Ellipse(0.38f, 0.05f), Color(1, 1, 1, 0.85f), 15, {0, 0.385f});
    if (rich >= 1) Sparkles(h, Color(1, 1, 0.8f), 0.28f);
}

using HatStyle = std::function<void(GameObject*, Color, int)>;

// Compares the whole id, case included, unlike trails, which look for a word inside the id.
HatStyle StyleOf(const std::string& id) {
    if (id == "turban") return Turban;
    if (id == "rainbow") return Rainbow;
    if (id == "crown") return Crown;
    if (id == "pirate") return Pirate;
    if (id == "santa") return Santa;
    if (id == "witch") return Witch;
    if (id == "cap") return Cap;
    if (id == "viking") return Viking;
    if (id == "halo") return Halo;
    return Cap; // a new hat id reads as a cap in its colour until it gets its own look
}

// ---- trails: emitters that stream behind the tail while the fish rushes ----------------------

void TrailLook(GameObject* root, const std::string& id, Color c, int rich) {
    // Builds one emitter and scales it by level. For size 0.2 and rate 30 at level 2, particles
    // start between 0.14 and 0.28, live 0.75 seconds and come at 54 a second, so about 40 are
    // alive at once, well below the cap of 200.
    auto stream = [&](const std::string& name, Color col, float size, float rate, float speed, float gravity) {
        auto* ps = AddParticles(root, name, {0, 0}, col, 8);
        ps->main.startSize = size * 0.7f;
        ps->main.startSizeMax = size * (1.1f + 0.15f * rich);
        ps->main.startLifetime = 0.55f + 0.1f * rich;
        ps->main.startSpeed = speed;
        ps->main.gravityModifier = gravity;
        ps->main.endSizeFactor = 0.3f;
        ps->emission.rateOverTime = rate * (1 + 0.4f * rich);
        ps->shape.radius = 0.12f;
        ps->main.maxParticles = 200;
        return ps;
    };
    // The first matching word wins, so an id containing both "rainbow" and "star" streams rainbow
    // bands. The test order is therefore part of the behaviour.
    if (id.find("rainbow") != std::string::npos) {
        Color bands[] = {Color(1, 0.3f, 0.3f), Color(1, 0.75f, 0.2f), Color(0.3f, 0.85f, 0.4f), Color(0.35f, 0.55f, 1)};
        // Reads bands[0] to bands[1 + rich], so the four colours suffice only while rich is at
        // most 2, the limit RegisterLevels applies. The asset's colour is not used here.
        for (int i = 0; i < 2 + rich; ++i) stream("Band" + std::to_string(i), bands[i], 0.16f, 18, 0.2f, 0);
    } else if (id.find("fire") != std::string::npos) {
        // Negative gravity makes the flames drift upwards, as with the bubbles below; snow uses a
        // positive value to sink.
        stream("Flame", c, 0.2f, 30, 0.5f, -0.05f);
        stream("Core", Color(1, 0.9f, 0.4f), 0.1f, 20, 0.3f, -0.03f);
    } else if (id.find("bubble") != std::string::npos) {
        auto* b = stream("Bubbles", Color(c.r, c.g, c.b, 0.8f), 0.16f, 14, 0.2f, -0.08f);
        // Overrides the shrink factor that stream has just set, so bubbles swell as they age.
        b->main.endSizeFactor = 1.3f;
    } else if (id.find("star") != std::string::npos) {
        stream("Stars", c, 0.12f, 16, 0.6f, 0);
        if (rich >= 1) stream("Glitter", Color::white(), 0.06f, 12, 0.9f, 0);
    } else if (id.find("snow") != std::string::npos) {
        stream("Flakes", c, 0.1f, 22, 0.3f, 0.03f);
    } else {
        stream("Shards", c, 0.12f, 24, 0.35f, 0);
        if (rich >= 1) stream("Frost", Color::white(), 0.07f, 10, 0.5f, 0);
    }
}

// Registers the asset's base name with look 0 and each level name with its own richness. The
// lambdas copy build, since the reference parameter is gone by the time a template is built.
void RegisterLevels(const HatAsset& asset, const std::function<GameObject*(Transform*, int)>& build) {
    if (!asset.Hat.empty())
        engine::RegisterTemplate(asset.Hat, [build](Transform* parent) { return build(parent, 0); });
    for (size_t i = 0; i < asset.hatLevels.size(); ++i) {
        // Levels from the third on share the richest look: five levels get 0, 1, 2, 2, 2.
        int rich = static_cast<int>(std::min<size_t>(i, 2));
        engine::RegisterTemplate(asset.hatLevels[i], [build, rich](Transform* parent) { return build(parent, rich); });
    }
}

} // namespace

// Style and colour are worked out once here and captured by value, so building a hat later does
// not touch the asset.
void FishTemplates::RegisterHat(const HatAsset& asset) {
    HatStyle style = StyleOf(asset.Id);
    Color c = ParseColor(asset.color, Color::white());
    std::string id = asset.Id;
    RegisterLevels(asset, [style, c, id](Transform* parent, int rich) {
        GameObject* hat = GameObject::Create("hat_" + id, parent);
        style(hat, c, rich);
        return hat;
    });
}

// Uses the same level scheme as hats, but the look is chosen from the id each time a trail is
// built.
void FishTemplates::RegisterTrail(const HatAsset& asset) {
    Color c = ParseColor(asset.color, Color::white());
    std::string id = asset.Id;
    RegisterLevels(asset, [c, id](Transform* parent, int rich) {
        GameObject* trail = GameObject::Create(id, parent);
        TrailLook(trail, id, c, rich);
        return trail;
    });
}

// Runs at every showing, so a pooled copy starts its particles afresh instead of carrying on from
// the last bite.
void BittenEffect::OnEnable() {
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->Stop(false, true);
        ps->Play(false);
    }
    // The delayed call holds a Ref and tests it, because the object may have been destroyed before
    // `life` runs out.
    engine::Ref<GameObject> self(gameObject());
    Invoke(
        [self] {
            if (self) self->SetActive(false);
        },
        life);
}

// The strings are the keys under which these templates are looked up, so renaming one means
// changing its users too.
void FishTemplates::RegisterEffects() {
    RegisterRemainsTemplates();
    engine::RegisterTemplate(FeatherFloating::POOL, FeatherFloating::BuildTemplate);
    engine::RegisterTemplate("playerName", [](Transform* parent) { return FishName::BuildTemplate(parent); });
    engine::RegisterTemplate("playerLevel", [](Transform* parent) { return FishLevel::BuildTemplate(parent); });
    engine::RegisterTemplate("BittenEffect", [](Transform* parent) {
        GameObject* root = GameObject::Create("BittenEffect", parent);
        auto* bits = AddParticlesOn(root, Color(1, 0.85f, 0.8f, 0.95f), 17);
        bits->main.loop = false;
        bits->main.duration = 0.3f;
        bits->main.startLifetime = 0.5f;
        bits->main.startSpeed = 2.2f;
        bits->main.startSize = 0.08f;
        bits->main.startSizeMax = 0.18f;
        // With no steady rate and no loop, all 16 bits come from the single burst at time 0. They
        // live 0.5 seconds, so they are gone before the default `life` of 0.8 hides the object.
        bits->emission.rateOverTime = 0;
        bits->emission.bursts = {{0, 16}};
        bits->shape.radius = 0.2f;
        // A flat top edge over a zigzag lower one gives a row of teeth, 0.6 wide before the 1.4
        // scale and 0.84 after.
        auto* mark = AddSprite(root, "Bite",
                               Sprite::Polygon({{-0.3f, 0.2f},
                                                {-0.2f, -0.05f},
                                                {-0.1f, 0.2f},
                                                {0, -0.05f},
                                                {0.1f, 0.2f},
                                                {0.2f, -0.05f},
                                                {0.3f, 0.2f},
                                                {0.3f, 0.3f},
                                                {-0.3f, 0.3f}}),
                               Color(1, 1, 1, 0.9f), 17, {0, 0});
        mark->gameObject()->transform()->SetLocalScale({1.4f, 1.4f, 1});
        // Added last, so the emitter already exists whenever OnEnable first searches for it.
        root->AddComponent<BittenEffect>();
        return root;
    });
}
