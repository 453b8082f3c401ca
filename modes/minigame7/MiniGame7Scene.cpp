/*
 * Builds the whole scene in code from a small table of level plans. BuildMiniGame7Level picks a
 * plan, makes the camera and the controller, then stacks one step per AreaPlan downwards, and
 * after that adds the fish, the line drawer, the tutorial finger and the UI. The Make helpers
 * return what they built, and the builder stores those pointers in the controller as it goes, so
 * the controller has to exist before the first step is laid out. Plan coordinates are local to a
 * step; the step's y0 is added when an object is placed.
 */
#include "modes/minigame7/MiniGame7Scene.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/render/Camera.h"
#include "modes/minigame/MiniGameKit.h"

using namespace engine;

namespace MiniGame7 {

namespace {

// One step of a level, in coordinates about its camera centre (0, -kAreaHeight × step).
struct LinePlan {
    // The two ends of one intended ramp; each becomes a hinge point of its own.
    Vector2 a, b;
};
struct AreaPlan {
    float gateX;                 // centre of the gate closing the pocket at the top
    std::vector<LinePlan> lines; // the ramps that carry the fish from under the gate over the hole
    std::vector<Vector2> decoys; // more hinge points, for lines that lead nowhere good
    // holeX0 must be the left edge, since the exit trigger's width is holeX1 - holeX0. The plans
    // put each hole against a side wall by using ±kBorder as one edge.
    float holeX0, holeX1;        // the way out through the spike floor
    std::vector<Vector2> bombs;
};
using LevelPlan = std::vector<AreaPlan>;

// Twice the camera's orthographicSize of 10. Changing it moves the steps apart and also breaks the
// match with kPocketTop.
constexpr float kAreaHeight = 20;
constexpr float kBorder = 7;       // side walls' inner faces at ±6.75
constexpr float kGateY = 7;        // the gate above the area's centre
constexpr float kFloorY = -6;      // spike floor
// Equal to kAreaHeight + kFloorY, 20 - 6: the floor of the step above, seen from this step's
// centre. Change the three together, or a gap or an overlap appears between the steps.
constexpr float kPocketTop = 14;   // the pocket's walls reach the floor of the area above
constexpr float kLeafWidth = 3.1f; // a gate's outer ends at its centre ± 3.15: keep them 0.3 off the borders

// A plan must hold at least one area, and its first area at least one line: the builder takes
// front() of both without a test for the start position and the tutorial.
LevelPlan PlanFor(const std::string& level) {
    if (level == "level2")
        return {
            {3.f, {{{5.5f, 3}, {-4.5f, -0.5f}}}, {{-1.5f, 4.5f}, {1.f, -3.f}}, -kBorder, -3.2f, {{-0.5f, -3.8f}}},
            {-3.3f,
             {{{-5.9f, 3}, {1.f, 1.2f}}, {{5.8f, -0.8f}, {-4.5f, -3.5f}}},
             {{5.5f, 4.f}},
             -kBorder,
             -3.2f,
             {{1.5f, -4.8f}}},
            {-3.3f, {{{-5.9f, 3}, {4.5f, -1.f}}}, {{-2.f, -2.5f}, {2.f, 4.f}}, 3.2f, kBorder, {{-3.5f, -3.f}}},
        };
    // In the first step the fish drops from the gate at x = -3 onto a ramp falling from (-5.5, 3)
    // to (4, -0.5). It leaves the ramp at x = 4, which lies over the hole from 3.2 to the right
    // wall.
    return {
        {-3.f, {{{-5.5f, 3}, {4.f, -0.5f}}}, {{1.5f, 4.5f}, {-1.f, -2.5f}}, 3.2f, kBorder, {}},
        {3.3f, {{{5.9f, 3}, {-4.5f, -1.f}}}, {{-2.f, 4.f}, {2.f, -3.f}}, -kBorder, -3.2f, {}},
    };
}

const Color kRock(0.3f, 0.27f, 0.25f), kRockEdge(0.44f, 0.38f, 0.32f), kWood(0.72f, 0.47f, 0.22f),
    kSteel(0.86f, 0.88f, 0.93f), kRamp(1.f, 0.88f, 0.5f);

// Returns the renderer so that a caller can go on to place the object through its transform.
// Shapes with several colours use a child object for each extra layer, with a higher order than
// the layer beneath.
SpriteRenderer* Paint(GameObject* go, std::shared_ptr<Sprite> sprite, Color color, int order) {
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->SetColor(color);
    r->sortingOrder = order;
    return r;
}

// A solid rock block between two corners.
GameObject* Rock(Transform* parent, const std::string& name, Vector2 from, Vector2 to, bool border) {
    // The absolute differences let the corners come in either order; a negative size would be no
    // use to the collider or the sprite.
    const Vector2 size{std::fabs(to.x - from.x), std::fabs(to.y - from.y)};
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(Vector3((from + to) * 0.5f));
    go->AddComponent<BoxCollider2D>()->SetSize(size);
    if (border) go->tag = "BorderLine";
    Paint(go, Sprite::RoundedRect(size.x, size.y, 0.15f), kRockEdge, 2);
    GameObject* core = GameObject::Create("Core", go->transform());
    // The core is 0.1 smaller than the block on each side, which leaves the edge colour showing as
    // a rim. A wall 0.5 wide gets a core of 0.3; the clamp at 0 covers blocks thinner than the
    // rim.
    Paint(core, Sprite::RoundedRect(std::max(0.f, size.x - 0.2f), std::max(0.f, size.y - 0.2f), 0.1f), kRock, 3);
    return go;
}

// A row of spikes from x0 to x1 with their tips at y: solid, and losing the level at a touch.
void Spikes(Transform* parent, float x0, float x1, float y) {
    // Also catches a reversed range. With a hole from -7 to -3.2 the left-hand row would run from
    // -6.75 to -7, a width of -0.25, so no object is made.
    if (x1 - x0 < 0.2f) return;
    GameObject* go = GameObject::Create("Spikes", parent);
    go->tag = "BorderLine";
    // The box is 0.9 high and centred 0.45 below y, so its upper face lies at y, level with the
    // tips of the teeth.
    go->transform()->SetPosition({(x0 + x1) * 0.5f, y - 0.45f, 0});
    go->AddComponent<BoxCollider2D>()->SetSize({x1 - x0, 0.9f});
    go->AddComponent<Spike>();
    GameObject* base = GameObject::Create("Base", go->transform());
    base->transform()->SetLocalPosition({0, -0.22f, 0});
    Paint(base, Sprite::RoundedRect(x1 - x0, 0.45f, 0.08f), kRock, 3);
    // About one tooth per 0.5 units, then w stretches them to fill the row exactly. From -6.75 to
    // 3.2 the width 9.95 gives 19 teeth about 0.524 wide. A row narrower than 0.5 would give 0, so
    // the minimum of 1 also keeps the division below valid.
    const int n = std::max(1, static_cast<int>((x1 - x0) / 0.5f));
    const float w = (x1 - x0) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        GameObject* tooth = GameObject::Create("Tooth", go->transform());
        // x0 less the row's centre is the left end in local coordinates; the half step then puts
        // each tooth in the middle of its own slot.
        tooth->transform()->SetLocalPosition({x0 - (x0 + x1) * 0.5f + w * (static_cast<float>(i) + 0.5f), 0, 0});
        Paint(tooth, Sprite::Polygon({{-w * 0.5f, 0}, {w * 0.5f, 0}, {0, 0.45f}}), kSteel, 4);
    }
}

// A hinge point is a kinematic body, so gravity does not move it, with a trigger circle, so the
// fish passes through it instead of bouncing off.
HingePoint* MakeHingePoint(Transform* parent, const std::string& name, Vector2 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(Vector3(at));
    auto* point = go->AddComponent<HingePoint>();
    point->pointRigidbody = go->AddComponent<Rigidbody2D>();
    point->pointRigidbody->SetBodyType(RigidbodyType2D::Kinematic);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.35f);
    c->SetIsTrigger(true);
    point->pointCollider = c;
    Paint(go, Sprite::Circle(0.8f), Color(1, 1, 1, 0.95f), 8);
    Paint(GameObject::Create("Hole", go->transform()), Sprite::Circle(0.5f), Color(0.25f, 0.6f, 0.85f), 9);
    return point;
}

// `at` and floorY are world coordinates, while the leaves are placed locally about the gate. The
// gate keeps pointers to both leaf bodies, and the exit trigger below the floor reports back to
// the same gate.
Gate* MakeGate(Transform* parent, const std::string& name, Vector2 at, int step, float holeX0, float holeX1,
               float floorY) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(Vector3(at));
    auto* gate = go->AddComponent<Gate>();
    gate->step = step;
    for (int side = 0; side < 2; ++side) {
        // Mirrors one set of numbers for the two leaves: -1 builds the left one, +1 the right one.
        const float sign = side == 0 ? -1.f : 1.f;
        GameObject* leafGo = GameObject::Create(side == 0 ? "LeftLeaf" : "RightLeaf", go->transform());
        // With a width of 3.1 a leaf centred at 1.6 reaches from 0.05 to 3.15, so the two leaves
        // leave a gap of 0.1 in the middle and do not jam against each other.
        leafGo->transform()->SetLocalPosition({1.6f * sign, 0, 0});
        auto* leaf = leafGo->AddComponent<Rigidbody2D>();
        // While a leaf is kinematic it holds its place under the fish's weight; gravity can swing
        // it on its hinge once its body type is dynamic.
        leaf->SetBodyType(RigidbodyType2D::Kinematic);
        leaf->SetAngularDrag(2);
        leafGo->AddComponent<BoxCollider2D>()->SetSize({kLeafWidth, 0.35f});
        // Each leaf swings down on its outer end, like a trap door.
        auto* hinge = leafGo->AddComponent<HingeJoint2D>();
        // The anchor is in the leaf's own space: 1.55 from its centre, which is its outer end.
        hinge->SetAnchor({kLeafWidth * 0.5f * sign, 0});
        hinge->useLimits = true;
        // The joint measures the world against the leaf: the left leaf turning clockwise reads positive.
        hinge->lowerAngle = side == 0 ? 0.f : -90.f;
        hinge->upperAngle = side == 0 ? 90.f : 0.f;
        Paint(leafGo, Sprite::RoundedRect(kLeafWidth, 0.35f, 0.08f), kWood, 6);
        Paint(GameObject::Create("Bolt", leafGo->transform()), Sprite::Circle(0.2f), Color(0.35f, 0.22f, 0.1f), 7)
            ->transform()
            ->SetLocalPosition({kLeafWidth * 0.5f * sign - 0.2f * sign, 0, 0});
        (side == 0 ? gate->left : gate->right) = leaf;
    }
    // The way out of the step: the fish passing the hole under the ramps.
    GameObject* area = GameObject::Create("GateExit", go->transform());
    // SetPosition takes world coordinates, although the area is a child of the gate. The box
    // covers floorY - 1.8 to floorY - 0.6, so the fish has to be down in the hole to touch it and
    // not just rolling above it.
    area->transform()->SetPosition({(holeX0 + holeX1) * 0.5f, floorY - 1.2f, 0});
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetSize({holeX1 - holeX0, 1.2f});
    box->SetIsTrigger(true);
    // The callback holds a Ref and tests it on each enter, so an empty reference makes the call a
    // no-op. It passes on whatever collider came in; telling the fish from other objects is left
    // to Gate::OnTrigger.
    Ref<Gate> owner(gate);
    area->AddComponent<MiniGame::TriggerRelay>()->onEnter = [owner](Collider2D* c) {
        if (owner) owner->OnTrigger(c);
    };
    return gate;
}

// The look and the explosion are separate children of the bomb, so the look can be switched off
// while the particles still play. The trigger circle sits on the root and depends on neither.
Bomb* MakeBomb(Transform* parent, Vector2 at) {
    GameObject* go = GameObject::Create("Bomb", parent);
    go->tag = "Collectable";
    go->transform()->SetPosition(Vector3(at));
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.55f);
    c->SetIsTrigger(true);
    auto* bomb = go->AddComponent<Bomb>();
    bomb->bombRenderer = GameObject::Create("Renderer", go->transform());
    Paint(bomb->bombRenderer, Sprite::Circle(1.1f), Color(0.12f, 0.12f, 0.15f), 8);
    Paint(GameObject::Create("Shine", bomb->bombRenderer->transform()), Sprite::Circle(0.3f), Color(1, 1, 1, 0.35f), 9)
        ->transform()
        ->SetLocalPosition({-0.2f, 0.2f, 0});
    Paint(GameObject::Create("Fuse", bomb->bombRenderer->transform()), Sprite::RoundedRect(0.12f, 0.4f, 0.05f),
          Color(0.95f, 0.55f, 0.15f), 9)
        ->transform()
        ->SetLocalPosition({0.25f, 0.6f, 0});
    bomb->explosion = GameObject::Create("Explosion", go->transform());
    auto* ps = bomb->explosion->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    // Nothing is emitted until something plays the system: it does not start by itself and its
    // steady rate is 0. A play then gives one burst of 40 particles at time 0, without a loop.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 0.7f;
    ps->main.startSpeed = 5;
    ps->main.startSize = 0.35f;
    ps->main.startColor = Color(1.f, 0.6f, 0.15f);
    ps->main.endColor = Color(0.4f, 0.1f, 0.05f, 0);
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 40}};
    ps->shape.radius = 0.4f;
    if (auto* r = ps->renderer()) r->sortingOrder = 25;
    return bomb;
}

// The trigger circle is on the root and the chest on a child, which lets the chest bob without
// moving the spot where the reward can be touched.
GameObject* MakeReward(Transform* parent, Vector2 at) {
    GameObject* go = GameObject::Create("Reward", parent);
    go->tag = "Collectable";
    go->transform()->SetPosition(Vector3(at));
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.9f);
    c->SetIsTrigger(true);
    go->AddComponent<Reward>();
    GameObject* look = GameObject::Create("Chest", go->transform());
    Paint(look, Sprite::RoundedRect(1.9f, 1.4f, 0.2f), Color(0.98f, 0.75f, 0.18f), 8);
    Paint(GameObject::Create("Ribbon", look->transform()), Sprite::RoundedRect(0.35f, 1.4f, 0.05f),
          Color(0.85f, 0.2f, 0.3f), 9);
    Paint(GameObject::Create("Band", look->transform()), Sprite::RoundedRect(1.9f, 0.3f, 0.05f),
          Color(0.85f, 0.2f, 0.3f), 9);
    // Yoyo runs the move back and forth without end, so the chest floats between 0 and 0.25 above
    // the root, 0.8 seconds each way.
    Tween::LocalMoveY(look->transform(), 0.25f, 0.8f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    return go;
}

// Silent until played, like the bomb's explosion, and then a single burst of 80 sparks. The
// positive gravityModifier bends their paths back down.
GameObject* MakeWinEffect(Transform* parent, Vector2 at) {
    GameObject* go = GameObject::Create("WinEffect", parent);
    go->transform()->SetPosition(Vector3(at));
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1.4f;
    ps->main.startSpeed = 6;
    ps->main.startSize = 0.25f;
    ps->main.startSizeMax = 0.5f;
    ps->main.gravityModifier = 0.6f;
    ps->main.startColor = Color(1.f, 0.92f, 0.4f);
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 80}};
    ps->shape.radius = 0.5f;
    if (auto* r = ps->renderer()) r->sortingOrder = 25;
    return go;
}

// Bubbles rising slowly through a step, behind everything.
void Bubbles(Transform* parent, float y) {
    GameObject* go = GameObject::Create("Bubbles", parent);
    go->transform()->SetPosition({0, y, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 7;
    ps->main.startSpeed = 0.6f;
    ps->main.startSize = 0.12f;
    ps->main.startSizeMax = 0.3f;
    // A negative modifier turns gravity round, so the bubbles gain a little speed upwards.
    ps->main.gravityModifier = -0.02f;
    ps->main.startColor = Color(0.8f, 0.95f, 1.f, 0.35f);
    ps->main.endColor = Color(0.8f, 0.95f, 1.f, 0);
    // Three bubbles a second that live 7 seconds each come to about 21 in view per step.
    ps->emission.rateOverTime = 3;
    ps->shape.radius = 6.5f;
    ps->shape.angle = 30;
    // Order 1 is below the 2 and 3 of the rocks, so the walls cover bubbles that drift into them.
    if (auto* r = ps->renderer()) r->sortingOrder = 1;
}

// The finger showing the first ramp: it slides from one point to the other again and again.
GameObject* MakeTutorial(Transform* parent, Vector2 from, Vector2 to) {
    GameObject* go = GameObject::Create("Tutorial", parent);
    go->AddComponent<Tutorial>();
    auto* path = go->AddComponent<LineRenderer>();
    path->SetPositions({Vector3(from), Vector3(to)});
    path->startWidth = path->endWidth = 0.12f;
    path->startColor = path->endColor = Color(1, 1, 1, 0.35f);
    path->sortingOrder = 10;
    GameObject* finger = GameObject::Create("Finger", go->transform());
    finger->transform()->SetPosition(Vector3(from));
    Paint(finger, Sprite::Circle(0.9f), Color(1, 1, 1, 0.8f), 30);
    Paint(GameObject::Create("Tip", finger->transform()), Sprite::Circle(0.45f), Color(0.95f, 0.5f, 0.45f), 31);
    // One round is a slide of 1.4 seconds and a pause of 0.4; Restart then puts the finger back at
    // `from` with no slide backwards. The link ties this endless sequence to the finger's
    // lifetime.
    Sequence seq;
    seq.Append(Tween::Move(finger->transform(), Vector3(to), 1.4f).SetEase(Ease::InOutSine));
    seq.AppendInterval(0.4f);
    seq.SetLoops(-1, LoopType::Restart);
    seq.SetLink(finger);
    return go;
}

// Makes one line object for the drawer, with its references filled in before Init is called at the
// end. Both of its bodies start kinematic, so a fresh line does not fall while it is being drawn.
Line* MakeLine(Transform* parent, Vector2 at) {
    GameObject* go = GameObject::Create("Line", parent);
    go->transform()->SetPosition(Vector3(at));
    auto* line = go->AddComponent<Line>();
    line->lineRenderer = go->AddComponent<LineRenderer>();
    line->lineRenderer->startWidth = line->lineRenderer->endWidth = 0.24f;
    line->lineRenderer->startColor = line->lineRenderer->endColor = kRamp;
    line->lineRenderer->sortingOrder = 7;
    line->lineRigidbody = go->AddComponent<Rigidbody2D>();
    line->lineRigidbody->SetBodyType(RigidbodyType2D::Kinematic);
    line->hingeJoint2D = go->AddComponent<HingeJoint2D>();
    // The hinge starts disabled and must be enabled before it can hold or swing the line.
    line->hingeJoint2D->SetEnabled(false);
    // The edge collider sits on a child that has no rigidbody of its own, so it moves with the
    // line's body.
    line->lineCollider = GameObject::Create("Edge", go->transform())->AddComponent<EdgeCollider2D>();
    GameObject* fixed = GameObject::Create("FixedJoint", go->transform());
    fixed->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    line->fixedJoint2D = fixed->AddComponent<FixedJoint2D>();
    // Ties the line's body to the second kinematic body on the child object.
    line->fixedJoint2D->SetConnectedBody(line->lineRigidbody);
    go->SetActive(true);
    line->Init(at);
    return line;
}

// Falls back to "level1" when there is no user service, no user data or no selection yet. The
// instance is asked for only after IsInstanceValid has said yes.
std::string StoredLevel() {
    auto* uds = UserDataService::IsInstanceValid() ? UserDataService::Instance() : nullptr;
    if (uds && uds->UserData() && !uds->UserData()->MiniGame7LevelSelected.empty())
        return uds->UserData()->MiniGame7LevelSelected;
    return "level1";
}

} // namespace

// The stored selection is read at this moment; a later change shows when the scene is next built.
GameController* BuildMiniGame7Scene() { return BuildMiniGame7Level(StoredLevel()); }

GameController* BuildMiniGame7Level(const std::string& level) {
    // Gravity is a setting of the whole physics world, not of this scene's objects.
    Physics2D::SetGravity({0, -9.81f});
    const LevelPlan plan = PlanFor(level);

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 10;
    cam->backgroundColor = Color(0.06f, 0.24f, 0.34f, 1);
    // The same z of -10 is used for each step's camera anchor, so going from one anchor to the
    // next changes only the height.
    camGo->transform()->SetPosition({0, 0, -10});

    GameObject* root = GameObject::Create("MiniGame7");
    auto* controller = root->AddComponent<GameController>();
    auto* config = GameConfigManager::Instance();
    // The controller gets pointers into the config manager's own data, not copies, and null for
    // both when there is no manager.
    controller->miniGameLeveConfig = config ? &config->MiniGameLeveConfig : nullptr;
    controller->fishAssetsConfig = config ? &config->FishAssetsConfig : nullptr;
    controller->mainCamera = cam;
    controller->cameraTransform = camGo->transform();
    controller->cameras = {cam};

    Transform* world = GameObject::Create("Level", root->transform())->transform();
    const float top = kPocketTop + 2;
    // The side walls end half a unit below the basin. Level 1 has two steps, so this is -20 - 12 =
    // -32, and its basin reaches down to -31.5. With an empty plan the unsigned size() - 1 would
    // wrap round to a huge number.
    const float bottom = -kAreaHeight * static_cast<float>(plan.size() - 1) - 12;
    Rock(world, "LeftBorder", {-kBorder - 1, bottom}, {-kBorder + 0.25f, top}, true);
    Rock(world, "RightBorder", {kBorder - 0.25f, bottom}, {kBorder + 1, top}, true);

    for (size_t k = 0; k < plan.size(); ++k) {
        const AreaPlan& area = plan[k];
        // Step numbers in names and gates count from 1, while the plan and the controller's
        // vectors count from 0.
        const int step = static_cast<int>(k) + 1;
        const float y0 = -kAreaHeight * static_cast<float>(k);
        Transform* t = GameObject::Create("Step_" + std::to_string(step), world)->transform();
        GameController::StepInfo info;
        info.cameraPostion = GameObject::Create("CameraAnchor", t)->transform();
        info.cameraPostion->SetPosition({0, y0, -10});
        // The number of intended ramps; decoy points are not counted.
        info.numberOfLines = static_cast<int>(area.lines.size());

        // The pocket the fish waits in, closed by the gate.
        const float half = kLeafWidth + 0.05f;
        // The walls begin 0.3 above the gate's centre. A leaf is 0.35 thick and its top lies at
        // 0.175, which leaves 0.125 of play so that a wall does not touch the leaves.
        Rock(t, "PocketLeft", {area.gateX - half - 0.5f, y0 + kGateY + 0.3f}, {area.gateX - half, y0 + kPocketTop},
             true);
        Rock(t, "PocketRight", {area.gateX + half, y0 + kGateY + 0.3f}, {area.gateX + half + 0.5f, y0 + kPocketTop},
             true);
        info.gate = MakeGate(t, "Gate_" + std::to_string(step), {area.gateX, y0 + kGateY}, step, area.holeX0,
                             area.holeX1, y0 + kFloorY);
        // Gates are added in step order, so gates[k] belongs to step k + 1, as stepInfo[k] does.
        controller->gates.push_back(info.gate);

        for (size_t l = 0; l < area.lines.size(); ++l) {
            const std::string name = "HingePoint_" + std::to_string(step) + "_" + std::to_string(l + 1);
            // In level 2 the end b of step 2's first line is named "HingePoint_2_1b" and lands at
            // (1, 1.2 - 20) = (1, -18.8).
            for (auto [suffix, at] : {std::pair{"a", area.lines[l].a}, std::pair{"b", area.lines[l].b}})
                info.points.push_back(MakeHingePoint(t, name + suffix, at + Vector2{0, y0}));
        }
        // The "x" in the name keeps decoys apart from the ends of the intended lines, which have a
        // plain number there.
        for (size_t d = 0; d < area.decoys.size(); ++d)
            info.points.push_back(MakeHingePoint(t, "HingePoint_" + std::to_string(step) + "_x" + std::to_string(d + 1),
                                                 area.decoys[d] + Vector2{0, y0}));
        // The same hinge points are kept twice: per step in info.points and here in one flat list
        // for the level.
        controller->points.insert(controller->points.end(), info.points.begin(), info.points.end());

        // The spike floor with its hole.
        Spikes(t, -kBorder + 0.25f, area.holeX0, y0 + kFloorY);
        Spikes(t, area.holeX1, kBorder - 0.25f, y0 + kFloorY);
        for (Vector2 b : area.bombs) MakeBomb(t, b + Vector2{0, y0});
        Bubbles(t, y0 + kFloorY);
        // push_back copies info, so this has to follow the gate and the points; anything set on
        // info afterwards would not reach the controller.
        controller->stepInfo.push_back(info);

        if (k + 1 == plan.size()) {
            // Under the last hole: the reward in its basin.
            const float cx = (area.holeX0 + area.holeX1) * 0.5f;
            // In level 1 the last hole runs from -7 to -3.2 at y0 = -20, which puts the reward at
            // (-5.1, -29.5).
            const Vector2 at{cx, y0 + kFloorY - 3.5f};
            MakeReward(t, at);
            // The basin's top is 1.3 below the reward's centre. The trigger has a radius of 0.9,
            // so it ends 0.4 above the rock.
            Rock(t, "Basin", {area.holeX0 - 0.5f, y0 + kFloorY - 5.5f}, {area.holeX1 + 0.5f, y0 + kFloorY - 4.8f},
                 true);
            Rock(t, "BasinWall", {area.holeX0 - 0.5f, y0 + kFloorY - 5.5f}, {area.holeX0, y0 + kFloorY - 0.4f}, true);
            controller->winPoint = GameObject::Create("WinPoint", t)->transform();
            controller->winPoint->SetPosition(Vector3(at + Vector2{0, 0.4f}));
            controller->winEffect = MakeWinEffect(t, at);
        }
    }

    // The fish, resting on the first gate.
    GameObject* fishGo = GameObject::Create("Player", root->transform());
    fishGo->tag = "Player";
    auto* player = fishGo->AddComponent<Player>();
    player->playerRigidbody = fishGo->AddComponent<Rigidbody2D>();
    // Kinematic, so the fish hangs where it is put until its body type is changed.
    player->playerRigidbody->SetBodyType(RigidbodyType2D::Kinematic);
    player->playerRigidbody->SetAngularDrag(0.5f);
    fishGo->AddComponent<CircleCollider2D>()->SetRadius(0.55f);
    Paint(fishGo, Sprite::Circle(1.2f), Color(0.6f, 0.9f, 1.f, 0.25f), 9);
    player->fishBodyParent = GameObject::Create("Body", fishGo->transform())->transform();
    // The scale is set on this child and not on the fish, so the fish's collider keeps its radius
    // of 0.55.
    player->fishBodyParent->SetLocalScale({0.9f, 0.9f, 1});
    controller->player = player;
    controller->startPosition = GameObject::Create("StartPosition", root->transform())->transform();
    // 8.2 with the gate at 7: the underside of the fish is at 7.65, clear of the leaves' top at
    // 7.175, so the colliders do not overlap at the start.
    controller->startPosition->SetPosition({plan.front().gateX, kGateY + 1.2f, 0});
    fishGo->transform()->SetPosition(controller->startPosition->position());

    auto* drawerGo = GameObject::Create("LineDrawer", root->transform());
    auto* drawer = drawerGo->AddComponent<LineDrawer>();
    drawer->cam = cam;
    Transform* lines = drawerGo->transform();
    // The lambda keeps a plain pointer to the drawer's own transform, which lasts as long as the
    // drawer's object does. New lines become children of the drawer and go away with it.
    drawer->linePrefab = [lines](Vector2 at) { return MakeLine(lines, at); };
    controller->lineDrawer = drawer;

    // The first step has y0 = 0, so its plan coordinates are already world coordinates and need no
    // offset.
    const LinePlan& first = plan.front().lines.front();
    controller->tutorial = MakeTutorial(root->transform(), first.a, first.b);

    MiniGame::MiniGameUI ui = MiniGame::BuildMiniGameUI(controller, nullptr, "MINIGAME7_LOSE");
    controller->winUI = ui.winUI;
    controller->gameOverUI = ui.gameOverUI;
    return controller;
}

} // namespace MiniGame7
