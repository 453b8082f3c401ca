/*
 * Builds the mini-game world objects and screen panels in code. `RegisterMiniGameTemplates` files
 * a builder under each template name; the node builders start from `NodeBase` and add what sets a
 * token, boss or player apart. `BuildMiniGameUI` makes the canvas, whose buttons call the
 * controller and whose drag area passes pointer events to the player node. Sorting orders are
 * shared by all the shapes: tokens at 5, aim line and tip at 15 and 16, labels at 20 and 21,
 * effects at 25, so a new shape has to fit into that scale.
 */
#include "modes/minigame/MiniGameKit.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/ScreenKit.h"
#include "services/localization/LocalizedEvents.h"

using namespace engine;
using namespace ScreenKit;

namespace MiniGame {

void PlayerDragArea::OnBeginDrag(ui::PointerEventData&) {
    // The reference may be empty, for example after the player node is destroyed; the gesture is
    // then ignored.
    if (auto* p = player.get()) p->OnBeginDrag();
}
void PlayerDragArea::OnDrag(ui::PointerEventData& e) {
    // The position is passed on in screen space; turning it into a world point is left to the
    // player node.
    if (auto* p = player.get()) p->OnDrag(e.position);
}
void PlayerDragArea::OnEndDrag(ui::PointerEventData&) {
    if (auto* p = player.get()) p->OnEndDrag();
}

namespace {
TextMesh* WorldLabel(Transform* parent, Vector3 at, int size) {
    GameObject* go = GameObject::Create("Label", parent);
    go->transform()->SetLocalPosition(at);
    auto* text = go->AddComponent<TextMesh>();
    text->fontSize = size;
    // Scales with the font size: 12 gives 1.08, 14 gives 1.26 and 10 gives 0.9.
    text->characterSize = 0.09f * size; // about one world unit per em at size 12
    text->sortingOrder = 20;
    go->AddComponent<Korvalkit::Services::LocalizedTMPFontEvent>()->text.Reset(text); // the language's face
    return text;
}

SpriteRenderer* Shape(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Color color,
                      int order) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->SetColor(color);
    r->sortingOrder = order;
    return r;
}

// The parts every node template shares: a "Fish" trigger, the body holder, the mouth and the label.
template <class Node>
Node* NodeBase(Transform* parent, const std::string& name, float radius) {
    GameObject* root = GameObject::Create(name, parent);
    // `mg_player` overwrites this tag with "Player" after the shared parts are built.
    root->tag = "Fish";
    root->AddComponent<CircleCollider2D>()->SetRadius(radius);
    // A trigger reports contacts without pushing the other object away.
    root->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    auto* node = root->AddComponent<Node>();
    node->fishBodyParent = GameObject::Create("Body", root->transform())->transform();
    node->front = GameObject::Create("Front", root->transform())->transform();
    // Body, mouth and label are separate children of the root, so mirroring the body holder moves
    // neither of the others. With radius 1 the mouth sits at x -0.6 and the label at y 1.6.
    node->front->SetLocalPosition({-radius * 0.6f, 0, 0});
    node->pointText = WorldLabel(root->transform(), {0, radius + 0.6f, 0}, 12);
    return node;
}

void Token(Transform* parent, FishNode* node, Color color) {
    // Hung on the body holder rather than the root, so the disc follows the holder's scale and
    // visibility.
    Shape(node->fishBodyParent, "Token", Sprite::Circle(1.6f), color, 5);
    (void)parent;
}
} // namespace

void RegisterMiniGameTemplates() {
    RegisterTemplate("mg_fish_node",
                     [](Transform* parent) { return NodeBase<FishNode>(parent, "FishNode", 1.f)->gameObject(); });
    RegisterTemplate("mg_multiplier", [](Transform* parent) {
        auto* node = NodeBase<FishNode>(parent, "Multiplier", 0.9f);
        Token(parent, node, Color(0.98f, 0.78f, 0.2f));
        auto* m = node->gameObject()->AddComponent<MultiplierRenderer>();
        // The "x2" text is a second label on the disc, besides the node's own `pointText`; order
        // 21 keeps it above the ordinary labels.
        m->Text = WorldLabel(node->fishBodyParent, {0, 0, 0}, 14);
        m->Text->sortingOrder = 21;
        return node->gameObject();
    });
    RegisterTemplate("mg_x2", [](Transform* parent) {
        // Carries no FishNode and no collider: it is only a look, to be hung on a node that brings
        // both.
        GameObject* go = GameObject::Create("X2", parent);
        Shape(go->transform(), "Token", Sprite::Circle(1.6f), Color(0.98f, 0.78f, 0.2f), 5);
        auto* m = go->AddComponent<MultiplierRenderer>();
        m->Text = WorldLabel(go->transform(), {0, 0, 0}, 10);
        m->Text->sortingOrder = 21;
        m->Text->SetColor(Color(0.35f, 0.2f, 0.05f));
        return go;
    });
    RegisterTemplate("mg_coin", [](Transform* parent) {
        auto* node = NodeBase<FishNode>(parent, "Coin", 0.8f);
        Token(parent, node, Color(1.f, 0.86f, 0.1f));
        return node->gameObject();
    });
    RegisterTemplate("mg_boss", [](Transform* parent) {
        auto* boss = NodeBase<BossNode>(parent, "Boss", 2.4f);
        boss->isBoss = true;
        // The renderer object and the body holder are the same object, so hiding or scaling one
        // does it to the other.
        boss->bossRenderer = boss->fishBodyParent->gameObject();
        boss->holdFishParent = GameObject::Create("Hold", boss->transform())->transform();
        boss->fishBodyParent->SetLocalScale({-1.6f, 1.6f, 1}); // faces the player
        // Lowers the label from the 3.0 that `NodeBase` gives for radius 2.4.
        boss->pointText->transform()->SetLocalPosition({0, 2.4f, 0});
        return boss->gameObject();
    });
    RegisterTemplate("mg_player", [](Transform* parent) {
        auto* player = NodeBase<PlayerNode>(parent, "Player", 1.f);
        player->gameObject()->tag = "Player";
        player->isPlayer = true;
        auto* body = player->gameObject()->AddComponent<Rigidbody2D>();
        // Kinematic, so code moves the player and gravity or collisions don't.
        body->SetBodyType(RigidbodyType2D::Kinematic);
        GameObject* lineGo = GameObject::Create("ConnectLine", player->transform());
        auto* line = lineGo->AddComponent<ConnectLine>();
        line->lineRenderer = lineGo->AddComponent<LineRenderer>();
        line->lineRenderer->startWidth = line->lineRenderer->endWidth = 0.15f;
        line->lineRenderer->startColor = line->lineRenderer->endColor = Color(1, 1, 1, 0.85f);
        line->lineRenderer->sortingOrder = 15;
        line->startPoint = GameObject::Create("Start", lineGo->transform())->transform();
        GameObject* end = GameObject::Create("End", lineGo->transform());
        line->endPoint = end->transform();
        // The tip has its own body and trigger, so its contacts arrive at this object and not at
        // the player's root. That is why a relay has to hand them to the line component on the
        // parent.
        end->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        auto* hit = end->AddComponent<CircleCollider2D>();
        hit->SetRadius(0.3f);
        hit->SetIsTrigger(true);
        Shape(end->transform(), "Tip", Sprite::Circle(0.6f), Color(1, 1, 1, 0.9f), 16);
        // A `Ref` rather than the raw pointer, so a contact reported after the line is gone does
        // nothing.
        Ref<ConnectLine> owner(line);
        end->AddComponent<TriggerRelay>()->onEnter = [owner](Collider2D* c) {
            if (owner) owner->OnTriggerEnterEvent(c);
        };
        player->connectLine = line;
        return player->gameObject();
    });
    RegisterTemplate("mg_fight_effect", [](Transform* parent) {
        GameObject* go = GameObject::Create("FightEffect", parent);
        Shape(go->transform(), "Flash", Sprite::Circle(2.2f), Color(1, 1, 1, 0.6f), 25);
        return go;
    });
    RegisterTemplate("mg_bone_effect", [](Transform* parent) {
        GameObject* go = GameObject::Create("BoneEffect", parent);
        Shape(go->transform(), "Bone", Sprite::RoundedRect(1.8f, 0.35f, 0.15f), Color(0.95f, 0.95f, 0.9f), 25);
        return go;
    });
}

MiniGameUI BuildMiniGameUI(GameControllerBase* controller, PlayerNode* player, const std::string& loseKey) {
    MiniGameUI ui;
    ui.canvas = ScreenRoot("MiniGameUI", nullptr, 5);
    Transform* root = ui.canvas->transform();
    // Made before the panels, so that these lie over it when shown. Without a player there is no
    // drag area and `ui.dragArea` stays null.
    if (player) {
        auto* area = Backdrop(root, "DragArea", Color(0, 0, 0, 0));
        ui.dragArea = area->gameObject()->AddComponent<PlayerDragArea>();
        ui.dragArea->player.Reset(player);
    }
    // The canvas is not a child of the controller and may outlast it; the buttons then do nothing.
    Ref<GameControllerBase> owner(controller);

    auto* win = Backdrop(root, "WinPanel", Color(0, 0, 0, 0.35f));
    ui.winUI = win->gameObject();
    Label(win->transform(), "WinTitle", {0, 300}, {900, 160}, 90, Color(1.f, 0.9f, 0.3f), "MINIGAME_WIN");

    auto* lose = Backdrop(root, "LosePanel", Color(0, 0, 0, 0.6f));
    ui.gameOverUI = lose->gameObject();
    // `PlayLoseSequence` fades this group's alpha; without it the panel would appear at once.
    ui.gameOverUI->AddComponent<ui::CanvasGroup>();
    Label(lose->transform(), "LoseTitle", {0, 300}, {900, 160}, 80, Color(1.f, 0.45f, 0.4f), loseKey);
    Label(lose->transform(), "ReplayHint", {0, 120}, {900, 80}, 40, Color::white(), "MINIGAME_REPLAY_HINT");
    MakeButton(lose->transform(), "OnReplayClicked", {0, -60}, {520, 150}, Color(0.2f, 0.75f, 0.35f), "RETRY", [owner] {
        if (owner) owner->OnReplayClicked();
    });
    MakeButton(lose->transform(), "OnSkipClicked", {0, -260}, {420, 120}, Color(0.35f, 0.45f, 0.6f), "MINIGAME_HOME",
               [owner] {
                   if (owner) owner->OnSkipClicked();
               });
    // Both panels are built active and hidden last; the win and loss sequences show them through
    // the controller's own pointers.
    ui.winUI->SetActive(false);
    ui.gameOverUI->SetActive(false);
    return ui;
}

} // namespace MiniGame
