/*
 * Builds the arena environments from code, one template for each entry in a table of looks.
 * Register hands the engine a builder for every entry, and Build assembles the same shape each
 * time: edge markers, water, rows, floor, drifting pieces, a current and two foreground layers,
 * coloured by the look. Names and ColorsOf read the same table, so a new entry reaches all three.
 * Sorting orders fix the depth: scenery behind the play is negative, the foreground near 900.
 */
#include "match/arena/EnvironmentTemplates.h"

#include <memory>

#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/arena/EnvirScenery.h"
#include "match/arena/EnvironmentManager.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::Transform;
using engine::Vector3;

namespace {

// How one ocean looks; the arena's shape is shared by every map.
struct OceanLook {
    // Serves as the template's registered name, the root object's name and the key for ColorsOf,
    // so it must be unique.
    std::string name;
    Color surface, deep;   // water at the top and at the floor
    Color farRow, nearRow; // silhouettes behind the play
    Color floor, plant;    // sand and seaweed
    Color drift;           // drifting pieces (jellies, leaves, snow, ...)
    Color foreground;      // the two parallax layers in front
    // A function rather than a finished sprite, so each drifting piece gets a sprite of its own.
    std::shared_ptr<Sprite> (*driftShape)();
};

// The markers stand at 30 and 22, and the padding makes the playable rectangle -29 to 29 by -21 to
// 21.
constexpr float HalfWidth = 30, HalfHeight = 22, Padding = 1;
// Row pieces are authored ElementLength apart by half, as the wrap re-places them.
constexpr float RowPiece = 8;
// Eight centres 4 apart span 28, and half a piece at each end adds 8. Fewer pieces would let a gap
// show at the side of a wide view before the wrap closes it.
constexpr int RowCount = 8; // 36 units: wider than the widest zoomed-out view

std::shared_ptr<Sprite> Jelly() { return Sprite::Ellipse(1.2f, 0.9f); }
std::shared_ptr<Sprite> Leaf() { return Sprite::Ellipse(1.0f, 0.4f); }
std::shared_ptr<Sprite> Flake() { return Sprite::Circle(0.35f); }
std::shared_ptr<Sprite> Bubble() { return Sprite::Circle(0.5f); }
std::shared_ptr<Sprite> Lantern() { return Sprite::RoundedRect(0.8f, 1.0f, 0.3f); }

// The table is created on first use and lives until the program ends. Register depends on that,
// since its builders keep references to the entries.
const std::vector<OceanLook>& Looks() {
    static const std::vector<OceanLook> looks = {
        {"env_default", Color::FromBytes(52, 150, 200), Color::FromBytes(14, 52, 104), Color::FromBytes(24, 80, 130),
         Color::FromBytes(30, 98, 120), Color::FromBytes(214, 190, 130), Color::FromBytes(40, 150, 90),
         Color(0.85f, 0.9f, 1.f, 0.55f), Color(0.1f, 0.35f, 0.3f, 0.55f), Bubble},
        {"env_lostship", Color::FromBytes(40, 120, 130), Color::FromBytes(10, 40, 50), Color::FromBytes(60, 50, 40),
         Color::FromBytes(86, 66, 46), Color::FromBytes(150, 140, 110), Color::FromBytes(60, 120, 80),
         Color(0.7f, 0.95f, 0.9f, 0.5f), Color(0.15f, 0.25f, 0.2f, 0.55f), Jelly},
        {"env_atlantic", Color::FromBytes(40, 110, 190), Color::FromBytes(8, 24, 70), Color::FromBytes(20, 50, 110),
         Color::FromBytes(190, 90, 120), Color::FromBytes(200, 180, 150), Color::FromBytes(230, 120, 100),
         Color(1.f, 0.8f, 0.9f, 0.5f), Color(0.35f, 0.15f, 0.3f, 0.5f), Jelly},
        // The iOS variant's stand-in for the atlantic: a dim green sector of wrecks and kelp.
        {"env_lostsector", Color::FromBytes(46, 140, 120), Color::FromBytes(6, 34, 36), Color::FromBytes(30, 70, 62),
         Color::FromBytes(70, 96, 70), Color::FromBytes(160, 160, 120), Color::FromBytes(90, 170, 70),
         Color(0.75f, 1.f, 0.8f, 0.5f), Color(0.05f, 0.25f, 0.2f, 0.55f), Bubble},
        {"env_maya", Color::FromBytes(60, 190, 180), Color::FromBytes(16, 80, 70), Color::FromBytes(90, 110, 80),
         Color::FromBytes(120, 140, 100), Color::FromBytes(190, 180, 120), Color::FromBytes(30, 140, 60),
         Color(0.9f, 1.f, 0.6f, 0.5f), Color(0.1f, 0.35f, 0.15f, 0.55f), Leaf},
        {"env_halloween", Color::FromBytes(90, 60, 130), Color::FromBytes(20, 10, 40), Color::FromBytes(50, 30, 70),
         Color::FromBytes(70, 40, 60), Color::FromBytes(90, 80, 90), Color::FromBytes(230, 120, 30),
         Color(1.f, 0.6f, 0.2f, 0.6f), Color(0.1f, 0.05f, 0.15f, 0.6f), Lantern},
        {"env_xmas", Color::FromBytes(150, 210, 240), Color::FromBytes(40, 90, 150), Color::FromBytes(110, 160, 200),
         Color::FromBytes(200, 225, 245), Color::FromBytes(240, 245, 255), Color::FromBytes(40, 130, 80),
         Color(1.f, 1.f, 1.f, 0.8f), Color(0.7f, 0.85f, 0.95f, 0.5f), Flake},
    };
    return looks;
}

// Returns the renderer because callers reach the new object through it, to attach a mover or to
// list its transform.
engine::SpriteRenderer* Piece(const std::string& name, Transform* parent, std::shared_ptr<Sprite> sprite, Vector3 local,
                              Vector3 scale, Color color, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalScale(scale);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->SetColor(color);
    sr->sortingOrder = order;
    return sr;
}

engine::Ref<Transform> Marker(const std::string& name, Transform* parent, Vector3 local) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go->transform();
}

// Bands of water from the surface colour down to the deep one.
void BuildWater(Transform* root, const OceanLook& look) {
    constexpr int bands = 24;
    // The water runs from 42 down to -42, 20 units past each marker, so a view beyond the arena
    // still shows water. The 24 bands are 3.5 high each.
    const float top = HalfHeight + 20, bottom = -HalfHeight - 20, h = (top - bottom) / bands;
    for (int i = 0; i < bands; ++i) {
        float y = top - h * (i + 0.5f);
        // Dividing by 23 instead of 24 makes the first band exactly the surface colour and the
        // last exactly the deep one.
        Color c = Color::Lerp(look.surface, look.deep, static_cast<float>(i) / (bands - 1));
        // The extra 0.05 of height lets neighbouring bands overlap, so no seam shows between them.
        Piece("Water" + std::to_string(i), root, Sprite::Square(1), {0, y, 0}, {HalfWidth * 2 + 60, h + 0.05f, 1}, c,
              -1000);
    }
    // Light shafts from the surface.
    for (int i = 0; i < 6; ++i) {
        float x = -HalfWidth + 8 + i * 13.f;
        Piece("Ray" + std::to_string(i), root, Sprite::Polygon({{-1.2f, 10}, {1.2f, 10}, {3.f, -10}, {-3.f, -10}}),
              {x, HalfHeight - 8, 0}, {1, 1, 1}, Color(1, 1, 1, 0.06f), -990);
    }
}

// A row of pieces that wraps around the view: rocks far behind, seaweed near the floor.
EnvirElement* BuildRow(Transform* root, const std::string& name, float y, Color color, int order, bool weeds) {
    GameObject* row = GameObject::Create(name, root);
    auto* element = row->AddComponent<EnvirElement>();
    // Must match the spacing below, where centres are half this length apart; otherwise wrapped
    // pieces would leave gaps or bunch up.
    element->ElementLength = RowPiece;
    for (int i = 0; i < RowCount; ++i) {
        // Centres run from -16 to 12 in steps of 4.
        float x = -RowPiece * RowCount / 4 + i * RowPiece / 2;
        GameObject* piece = GameObject::Create(name + "Piece" + std::to_string(i), row->transform());
        piece->transform()->SetLocalPosition({x, y, 0});
        if (weeds) {
            // Varies the height by index instead of by chance, so each build looks the same: 2.5,
            // 3.7, 4.9, 3.1, 4.3, then again from 2.5.
            float h = 2.5f + static_cast<float>((i * 7) % 5) * 0.6f;
            // Half the height less 0.5 puts the foot of each weed at the same depth, however tall
            // it is.
            Piece("Weed", piece->transform(), Sprite::Ellipse(0.7f, h), {-1.5f, h / 2 - 0.5f, 0}, {1, 1, 1}, color,
                  order);
            Piece("Weed", piece->transform(), Sprite::Ellipse(0.5f, h * 0.7f), {1.2f, h * 0.35f - 0.5f, 0}, {1, 1, 1},
                  color * Color(0.8f, 0.9f, 0.8f, 1), order);
        } else {
            // Heights cycle through 6, 8, 10 and 12.
            float h = 6 + static_cast<float>((i * 5) % 4) * 2.f;
            Piece("Rock", piece->transform(), Sprite::Ellipse(RowPiece * 0.9f, h), {0, 0, 0}, {1, 1, 1}, color, order);
        }
        // The wrap moves this holder, and the sprites below it follow with their offsets
        // unchanged.
        element->Elements.emplace_back(piece->transform());
    }
    return element;
}

EnvirParallax* BuildForeground(Transform* root, const std::string& name, float y, float size, Color color, int order) {
    GameObject* layer = GameObject::Create(name, root);
    layer->transform()->SetLocalPosition({0, 0, 0});
    auto* parallax = layer->AddComponent<EnvirParallax>();
    // Longer pieces than in the rows: 12 units, with centres from -24 to 18 in steps of 6. The
    // speed is not set here; it comes from EnvironmentManager when it starts.
    parallax->ElementLength = RowPiece * 1.5f;
    for (int i = 0; i < RowCount; ++i) {
        float x = -parallax->ElementLength * RowCount / 4 + i * parallax->ElementLength / 2;
        auto* sr = Piece(name + "Piece" + std::to_string(i), layer->transform(), Sprite::Ellipse(size, size * 1.6f),
                         {x, y + static_cast<float>(i % 3) * 0.8f, 0}, {1, 1, 1}, color, order);
        parallax->Elements.emplace_back(sr->transform());
    }
    return parallax;
}

void BuildDrifters(Transform* root, const OceanLook& look) {
    struct Drift {
        Vector3 at;
        engine::Vector2 dir;
        float speed, scale;
    };
    // Each entry holds start, direction, speed and scale. The last one moves straight up at x =
    // -35, beyond the left marker, and stays in that column because only its vertical axis wraps.
    const Drift drifts[] = {
        {{-30, 12, 0}, {1, 0.15f}, 0.6f, 1.4f}, {{10, -8, 0}, {-1, 0.1f}, 0.4f, 1.0f},
        {{25, 20, 0}, {0.2f, 1}, 0.5f, 0.8f},   {{-12, -20, 0}, {0.1f, 1}, 0.7f, 0.6f},
        {{0, 5, 0}, {1, -0.1f}, 0.3f, 1.8f},    {{-35, -5, 0}, {0, 1}, 0.6f, 0.7f},
    };
    int i = 0;
    for (const auto& d : drifts) {
        auto* sr = Piece("Drift" + std::to_string(i++), root, look.driftShape(), d.at, {d.scale, d.scale, 1},
                         look.drift, -600);
        auto* moving = sr->gameObject()->AddComponent<EnvirMoving>();
        moving->Direction = d.dir;
        moving->Speed = d.speed;
        // Comes after the piece has its sprite and scale, as the size is read from the sprite's
        // bounds; with a zero size a drifter would wrap while half of it is still in the arena.
        moving->UpdateBoundCollider();
    }
}

void BuildCurrent(Transform* root) {
    GameObject* current = GameObject::Create("Current", root);
    current->transform()->SetLocalPosition({0, 8, 0});
    auto* box = current->AddComponent<engine::BoxCollider2D>();
    // Centred at y = 8, the box covers the arena's full width from y = 3 to 13. As a trigger it
    // does not block bodies.
    box->SetSize({HalfWidth * 2, 10});
    box->SetIsTrigger(true);
    auto* effector = current->AddComponent<engine::BuoyancyEffector2D>();
    effector->density = 0;
    // Half the box height, which places the surface at the top of the box.
    effector->surfaceLevel = 5;
    auto* buoyancy = current->AddComponent<EnvirBuoyancy>();
    buoyancy->buoyancyEffector2D = effector;
    buoyancy->ease = "InOutSine";
    // The two ranges do not overlap, so each swing really changes direction. At 4 seconds a swing,
    // weak to strong and back takes 8.
    buoyancy->minMagnitude = {0.2f, 0.6f};
    buoyancy->maxMagnitude = {1.5f, 2.5f};
    buoyancy->durtion = 4;
}

GameObject* Build(const OceanLook& look, Transform* parent) {
    GameObject* root = GameObject::Create(look.name, parent);
    auto* env = root->AddComponent<EnvironmentManager>();
    Transform* t = root->transform();
    env->Left = Marker("Left", t, {-HalfWidth, 0, 0});
    env->Right = Marker("Right", t, {HalfWidth, 0, 0});
    env->Top = Marker("Top", t, {0, HalfHeight, 0});
    env->Bottom = Marker("Bottom", t, {0, -HalfHeight, 0});
    env->PaddingLeft = env->PaddingRight = env->PaddingTop = env->PaddingBottom = Padding;

    BuildWater(t, look);
    BuildRow(t, "FarRow", -HalfHeight + 3, look.farRow, -900, false);
    BuildRow(t, "NearRow", -HalfHeight + 1, look.nearRow, -850, false);
    // Centred at -26 and 10 high, its top lies at -21, which is the lower bound of the playable
    // rectangle. Its order hides the feet of both rock rows, while the weeds are drawn over it.
    Piece("Floor", t, Sprite::Square(1), {0, -HalfHeight - 4, 0}, {HalfWidth * 2 + 60, 10, 1}, look.floor, -800);
    BuildRow(t, "Weeds", -HalfHeight + 0.5f, look.plant, -790, true);
    BuildDrifters(t, look);
    BuildCurrent(t);
    // Both layers are stored on the environment so that its Start can set their speeds. This one
    // lies along the floor; the second hangs at the top, fainter and drawn just behind it.
    env->Foreground1 = BuildForeground(t, "Foreground1", -HalfHeight - 1, 3.f, look.foreground, 900);
    env->Foreground2 =
        BuildForeground(t, "Foreground2", HalfHeight + 1, 2.f, look.foreground * Color(1, 1, 1, 0.7f), 890);
    return root;
}

} // namespace

namespace EnvironmentTemplates {
// Each builder holds a reference to its table entry, not a copy, and runs only when the engine
// asks for that template.
void Register() {
    for (const auto& look : Looks())
        engine::RegisterTemplate(look.name, [&look](Transform* parent) { return Build(look, parent); });
}

const std::vector<std::string>& Names() {
    // Filled once, in table order; callers share this one list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& look : Looks()) out.push_back(look.name);
        return out;
    }();
    return names;
}

// Compares the full name. An unknown name returns false and leaves out as it was, so callers can
// preset a default.
bool ColorsOf(const std::string& templateName, OceanColors& out) {
    for (const auto& look : Looks())
        if (look.name == templateName) {
            out = {look.surface, look.deep, look.floor, look.plant, look.drift};
            return true;
        }
    return false;
}

} // namespace EnvironmentTemplates
