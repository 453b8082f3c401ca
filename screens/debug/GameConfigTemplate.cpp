// The developer panel's template: five pages, the menu a scrolled list of rows.
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "screens/common/ScreenKit.h"
#include "screens/debug/GameConfig.h"
#include "screens/debug/ProgressionConfigUI.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {

// Anchored at the parent's top centre, pivot on its own top edge: rows count down from 0.
void TopAnchored(RectTransform* rt) {
    // With both anchors on one point, sizeDelta is the plain size. The top-edge pivot makes a
    // taller size grow downwards, so ScrollArea's content can be enlarged after its rows are
    // placed without moving them.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
}

// Anchored at the parent's top centre, pivot in the middle: `pos` counts down from the top edge.
template <class C>
C* PinTop(C* c, Vector2 pos) {
    RectTransform* rt = RectOf(c);
    // Anchors go first because the anchored position is measured from them. Whatever position the
    // widget was built with is replaced, which is why callers build it at {0, 0}. A 96 tall widget
    // pinned at y = -68 covers -20 to -116.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition(pos);
    return c;
}

// Builds the box, its text and the InputField as one unit, with the field on the box itself. The
// text is inset by 10 at each side and 4 at top and bottom: a 320 x 96 box holds a 300 x 88 label.
InputField* MakeInput(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize) {
    Image* box = ScreenKit::Panel(parent, name, pos, size, Palette::Card(), 18);
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->targetGraphic.Reset(box);
    field->textComponent.Reset(
        ScreenKit::Label(box->transform(), "Text", {0, 0}, {size.x - 20, size.y - 8}, fontSize, Palette::Text()));
    // The label takes no hits, so a tap on the text lands on the box that carries the field.
    field->textComponent->raycastTarget = false;
    return field;
}

Toggle* MakeToggle(Transform* parent, const std::string& name, Vector2 pos, float width, const std::string& key) {
    // The children are placed from the row's centre and follow its width. At width 470 the box
    // covers -211 to -147 and the label -125 to 205, so the gap of 22 between them and the 30 left
    // at the right edge are the same at any width.
    Image* row = ScreenKit::Panel(parent, name, pos, {width, 96}, Palette::Card(), 24);
    Image* box = ScreenKit::Panel(row->transform(), "Box", {-width / 2 + 56, 0}, {64, 64}, Palette::Deep(), 14);
    // Box, check and label all ignore hits, which leaves the whole row as the one tap area of the
    // switch.
    box->raycastTarget = false;
    Image* check = ScreenKit::Panel(box->transform(), "Check", {0, 0}, {44, 44}, Palette::Green(), 10);
    check->raycastTarget = false;
    Text* label = ScreenKit::Label(row->transform(), "Label", {40, 0}, {width - 140, 80}, 32, Palette::Text(), key);
    label->alignment = engine::ui::TextAnchor::MiddleLeft;
    label->raycastTarget = false;
    auto* toggle = row->gameObject()->AddComponent<Toggle>();
    // The check is the graphic shown or hidden with the value; the row is the one that reacts to
    // being pressed.
    toggle->graphic.Reset(check);
    toggle->targetGraphic.Reset(row);
    return toggle;
}

// A scrolled, masked area; returns the content rectangle rows go into (top anchored).
RectTransform* ScrollArea(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    Image* view = ScreenKit::Panel(parent, name, pos, size, Color(0, 0, 0, 0.25f), 24);
    // Clips the rows to the view's rectangle; without it, rows scrolled past the edge would still
    // be drawn over the page.
    view->gameObject()->AddComponent<Mask>();
    GameObject* content = CreateUIObject("Content", view->transform());
    RectTransform* rt = RectOf(content);
    TopAnchored(rt);
    // Starts as large as the view, so there is nothing to scroll until a taller size is set, as
    // LayOutMenu does once its rows are placed.
    rt->SetSizeDelta({size.x, size.y});
    rt->SetAnchoredPosition({0, 0});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->content.Reset(rt);
    // The content is returned, not the view. Code that needs the ScrollRect goes up to the parent,
    // as the progression page does below.
    return rt;
}

GameObject* Page(Transform* parent, const std::string& name, const std::string& titleKey) {
    GameObject* page = CreateUIObject(name, parent);
    RectOf(page)->SetSizeDelta({1080, 1920});
    ScreenKit::Label(page->transform(), "Title", {0, 860}, {760, 100}, 56, Palette::Gold(), titleKey);
    // Built switched off, so a page stays hidden until something activates it.
    page->SetActive(false);
    return page;
}

// One row of the menu: a button, an input with the button that applies it, or a switch.
struct MenuRow {
    enum class Kind { Button, Input, Switch } kind;
    std::string name; // the button's action, or the switch's field
    std::string key;  // caption
    // Null for a switch, which has no action of its own here.
    std::function<void()> run;
    // Address of the panel's own Ref. LayOutMenu fills it when it builds the widget, so it points
    // to an empty Ref until then; null for the other kinds.
    Ref<InputField>* input = nullptr;
    // Object name of the input itself; `name` goes to the button beside it.
    std::string inputName;
    // Filled by LayOutMenu in the same way as `input`; set for switches and null otherwise.
    Ref<Toggle>* toggle = nullptr;
    Color color = Palette::Button();
};
MenuRow Btn(std::string action, std::string key, std::function<void()> run, Color color = Palette::Button()) {
    // The values follow the declaration order of MenuRow, so a field added or moved there must be
    // matched in all three helpers.
    return {MenuRow::Kind::Button, std::move(action), std::move(key), std::move(run), nullptr, "", nullptr, color};
}
MenuRow Field(Ref<InputField>& input, std::string inputName, std::string action, std::string key,
              std::function<void()> run) {
    // Toggle and colour are left out and keep their defaults, so an input's button has the normal
    // button colour.
    return {MenuRow::Kind::Input, std::move(action), std::move(key), std::move(run), &input, std::move(inputName)};
}
MenuRow Switch(Ref<Toggle>& toggle, std::string name, std::string key) {
    return {MenuRow::Kind::Switch, std::move(name), std::move(key), nullptr, nullptr, "", &toggle};
}

// Lays the rows out two to a line (an input row takes a whole line).
void LayOutMenu(RectTransform* content, const std::vector<MenuRow>& rows) {
    // A line is 96 of widget plus a gap of 20. Two half columns centred at -245 and 245 cover -480
    // to -10 and 10 to 480, together the full 960.
    const float lineHeight = 116, half = 470, full = 960;
    // Centre of the first line: -58 - 10 = -68, which leaves 20 above a 96 tall widget.
    float y = -lineHeight / 2 - 10;
    int column = 0;
    // Closes a half-filled line and does nothing at column 0, so calling it after a complete pair
    // leaves no blank line.
    auto newLine = [&] {
        if (column == 0) return;
        column = 0;
        y -= lineHeight;
    };
    for (const MenuRow& row : rows) {
        if (row.kind == MenuRow::Kind::Input) {
            // A single button or switch waiting for a partner keeps its line to itself, and the
            // input starts on the next one.
            newLine();
            // The input is centred at -310 and covers -470 to -150; its button covers -140 to 480.
            // The panel's Ref is set here, so the field can be used once the layout is done.
            row.input->Reset(PinTop(MakeInput(content, row.inputName, {0, 0}, {320, 96}, 40), {-full / 2 + 170, y}));
            PinTop(ScreenKit::MakeButton(content, row.name, {0, 0}, {620, 96}, row.color, row.key, row.run, 30),
                   {170, y});
            // Stepped by hand, because newLine does nothing while the column is 0.
            y -= lineHeight;
            continue;
        }
        const float x = column == 0 ? -half / 2 - 10 : half / 2 + 10;
        if (row.kind == MenuRow::Kind::Button)
            PinTop(ScreenKit::MakeButton(content, row.name, {0, 0}, {half, 96}, row.color, row.key, row.run, 30),
                   {x, y});
        else row.toggle->Reset(PinTop(MakeToggle(content, row.name, {0, 0}, half, row.key), {x, y}));
        // The second widget of a pair ends the line and sets the column back to 0.
        if (++column == 2) newLine();
    }
    newLine();
    // Here y is the centre of the line after the last one. Going back up half a line and adding 10
    // leaves 20 below the last widget: with 21 lines y is -2504 and the height is 2504 - 58 + 10 =
    // 2456.
    content->SetSizeDelta({content->sizeDelta().x, -y - lineHeight / 2 + 10});
}

} // namespace

// `y` is the row's centre, counted down from the parent's top edge. The label covers -460 to 0 and
// the input 40 to 460. The input's object carries the plain field name, the label's has "_Label"
// added.
InputField* GameConfig::MakeTuningRow(RectTransform* parent, const std::string& fieldName, float y) {
    Text* label =
        PinTop(ScreenKit::Label(parent, fieldName + "_Label", {0, 0}, {460, 80}, 34, Palette::Sand()), {-230, y});
    label->alignment = engine::ui::TextAnchor::MiddleLeft;
    label->SetText(fieldName); // the tuning field's own name
    return PinTop(MakeInput(parent, fieldName, {0, 0}, {420, 84}, 36), {250, y});
}

// Registers two builders: the fish row and the panel. The calls inside need the engine:: prefix,
// since the plain name would find this member function, which takes no arguments.
void GameConfig::RegisterTemplate() {
    // One fish-data row: the id shown, then the editable fields.
    engine::RegisterTemplate("FishDataChild", [](Transform* parent) {
        // The template's name is the same string as the default of fishChildPrefab; rename them
        // together.
        GameObject* row = CreateUIObject("FishDataChild", parent, false);
        RectTransform* rt = RectOf(row);
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetSizeDelta({980, 100});
        auto* child = row->AddComponent<FishDataChild>();
        Transform* r = row->transform();
        // The five inputs sit side by side with gaps of 10, from -480 to 490 inside the 980 wide
        // row. Their centres are repeated in the `heads` table of the fish-data page, so a moved
        // column must be moved there too.
        child->idInput.Reset(MakeInput(r, "idInput", {-370, 0}, {220, 84}, 30));
        child->idInput->SetInteractable(false);
        child->assetIdInput.Reset(MakeInput(r, "assetIdInput", {-130, 0}, {240, 84}, 30));
        child->speedInput.Reset(MakeInput(r, "speedInput", {80, 0}, {160, 84}, 30));
        child->rushInput.Reset(MakeInput(r, "rushInput", {250, 0}, {160, 84}, 30));
        child->energyInput.Reset(MakeInput(r, "energyInput", {415, 0}, {150, 84}, 30));
        return row;
    });
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 90);
        // Added before any widget because the Refs and button actions below need it. The actions
        // hold this plain pointer, which is sound while the buttons are children of the object
        // that owns the component.
        auto* s = root->AddComponent<GameConfig>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Backdrop", Palette::Deep());

        // Pass code.
        GameObject* pass = CreateUIObject("PassGo", r);
        RectOf(pass)->SetSizeDelta({1080, 1920});
        ScreenKit::Label(pass->transform(), "Title", {0, 300}, {900, 110}, 64, Palette::Gold(), "DEV_PASS_TITLE");
        InputField* input = MakeInput(pass->transform(), "passwordInput", {0, 120}, {600, 130}, 60);
        input->contentType = InputField::ContentType::Password;
        // Longer than the six digits ConfiguredPassCode accepts, so the field itself does not hold
        // an entry to the right length.
        input->characterLimit = 12;
        s->passwordInput.Reset(input);
        ScreenKit::MakeButton(
            pass->transform(), "OnPassConfirmClicked", {0, -60}, {420, 130}, Palette::Green(), "OK",
            [s] { s->OnPassConfirmClicked(); }, 65);
        s->PassGo.Reset(pass);

        // Menu: pages, shortcuts, inputs and switches; a new row is one more entry below.
        GameObject* menu = Page(r, "MenuGo", "DEV_MENU_TITLE");
        RectTransform* list = ScrollArea(menu->transform(), "MenuList", {0, -60}, {1000, 1680});
        const Color danger = Palette::Red();
        // The order here is the order on screen, filled left to right. The 18 buttons before the
        // inputs make 9 lines, the 5 inputs take one each, and the 14 switches and buttons after
        // them make 7.
        std::vector<MenuRow> rows = {
            Btn(
                "OnShowGamePlayGoClicked", "DEV_PAGE_TUNING", [s] { s->OnShowGamePlayGoClicked(); }, Palette::Green()),
            Btn(
                "OnShowFishDataGoClicked", "DEV_PAGE_FISH_DATA", [s] { s->OnShowFishDataGoClicked(); },
                Palette::Green()),
            Btn(
                "OnShowProgressionGoClicked", "DEV_PAGE_PROGRESSION", [s] { s->OnShowProgressionGoClicked(); },
                Palette::Green()),
            Btn("UnlockAllClicked", "DEV_UNLOCK_ALL", [s] { s->UnlockAllClicked(); }),
            Btn("ClickAddCoin_1000", "DEV_ADD_COIN_1000", [s] { s->ClickAddCoin(1000); }),
            Btn("ClickAddCoin_10000", "DEV_ADD_COIN_10000", [s] { s->ClickAddCoin(10000); }),
            Btn("AddXmasFish_10", "DEV_ADD_XMAS_FISH_10", [s] { s->AddXmasFish(10); }),
            Btn("AddXmasFish_100", "DEV_ADD_XMAS_FISH_100", [s] { s->AddXmasFish(100); }),
            Btn("OnSkipTutorialClick", "DEV_SKIP_TUTORIAL", [s] { s->OnSkipTutorialClick(); }),
            Btn("DayPlay2", "DEV_DAY_2", [s] { s->DayPlay2(); }),
            Btn("OnClickPlayMiniGame5", "DEV_MINIGAME_5", [s] { s->OnClickPlayMiniGame5(); }),
            Btn("OnClickPlayMiniGame6", "DEV_MINIGAME_6", [s] { s->OnClickPlayMiniGame6(); }),
            Btn("OnClickPlayMinigame6Lv2", "DEV_MINIGAME_6_LV2", [s] { s->OnClickPlayMinigame6Lv2(); }),
            Btn("OnClickPlayMinigame7", "DEV_MINIGAME_7", [s] { s->OnClickPlayMinigame7(); }),
            Btn("OnClickShowLuckyDraw", "DEV_SHOW_LUCKY_DRAW", [s] { s->OnClickShowLuckyDraw(); }),
            Btn("OnClickShowMediationDebugger", "DEV_MEDIATION_DEBUGGER", [s] { s->OnClickShowMediationDebugger(); }),
            Btn("OnShowConsentForm", "DEV_CONSENT_FORM", [s] { s->OnShowConsentForm(); }),
            Btn("OnResetConsentForm", "DEV_CONSENT_RESET", [s] { s->OnResetConsentForm(); }),
            Field(s->loginDay, "loginDay", "SetLoginDay", "DEV_SET_LOGIN_DAY", [s] { s->SetLoginDay(); }),
            Field(s->CurrentProgressionLevel, "CurrentProgressionLevel", "OnClickSetProgressionLevel",
                  "DEV_SET_PROGRESSION_LEVEL", [s] { s->OnClickSetProgressionLevel(); }),
            Field(s->CurrentDifficultyLevel, "CurrentDifficultyLevel", "OnClickSetDifficultyLevel",
                  "DEV_SET_DIFFICULTY", [s] { s->OnClickSetDifficultyLevel(); }),
            Field(s->battlePassLevel, "battlePassLevel", "OnClickSetBattlePassLevel", "DEV_SET_BATTLE_PASS_LEVEL",
                  [s] { s->OnClickSetBattlePassLevel(); }),
            Field(s->algaeDistanceInput, "algaeDistanceInput", "OnClickSetAlgaeDistance", "DEV_SET_ALGAE_DISTANCE",
                  [s] { s->OnClickSetAlgaeDistance(); }),
            Switch(s->EnableAdsToggle, "EnableAdsToggle", "DEV_ENABLE_ADS"),
            Switch(s->ToggleInput, "ToggleInput", "DEV_MATCH_INPUT"),
            Switch(s->HeadBonus100, "HeadBonus100", "DEV_HEAD_100"),
            Switch(s->UseGreenAlgaeToggle, "UseGreenAlgaeToggle", "DEV_GREEN_ALGAE"),
            Switch(s->FishBonusToggle, "FishBonusToggle", "DEV_FISH_BONUS"),
            Switch(s->HideGameplayUIToggle, "HideGameplayUIToggle", "DEV_HIDE_MATCH_UI"),
            Switch(s->ChestChestToggle, "ChestChestToggle", "DEV_CHEAT_CHEST"),
            Switch(s->ConsentDebugSettingsToggle, "ConsentDebugSettingsToggle", "DEV_CONSENT_DEBUG"),
            Switch(s->showReporterToggle, "showReporterToggle", "DEV_SHOW_REPORTER"),
            Btn("showReporterBtn", "DEV_OPEN_LOG_VIEWER", [s] { s->OnClickShowReporter(); }),
            Btn("OnClickShowLegacyShop", "DEV_SHOW_LEGACY_SHOP", [s] { s->OnClickShowLegacyShop(); }),
            Btn("OnClickOpenReviewScene", "DEV_OPEN_REVIEW_SCENE", [s] { s->OnClickOpenReviewScene(); }),
            Btn("OnClickToggleSnake", "DEV_SNAKE_MODE", [] { GameConfig::ToggleSnakeMatches(); }),
            Btn(
                "ClearCacheClicked", "DEV_CLEAR_ALL", [s] { s->ClearCacheClicked(); }, danger),
        };
        // Fills the Refs named in the rows and sets the list's height. Both are used just below,
        // so the listener and the extra row must come after this call.
        LayOutMenu(list, rows);
        s->ToggleInput->onValueChanged.AddListener([s](bool on) { s->OnChangeToggleUIGame(on); });
        // The next mini fish is stored as it is typed.
        {
            // Continues below the laid-out rows: with a height of 2456 the centre is -2514, using
            // the same two columns as the other input rows.
            const float y = -(list->sizeDelta().y + 58);
            s->NextMiniFishID.Reset(PinTop(MakeInput(list, "NextMiniFishID", {0, 0}, {320, 96}, 36), {-310, y}));
            Text* hint = PinTop(ScreenKit::Label(list, "NextMiniFishIDLabel", {0, 0}, {620, 96}, 30, Palette::Sand(),
                                                 "DEV_NEXT_MINI_FISH"),
                                {170, y});
            hint->alignment = engine::ui::TextAnchor::MiddleLeft;
            s->NextMiniFishID->onValueChanged.AddListener(
                [s](const std::string& t) { s->OnChangeTextNextMiniFishID(t); });
            // Adds the line to the scrolled height: 2456 + 126 = 2582, which leaves 20 below the
            // input. Without it the list could not scroll down to this row.
            list->SetSizeDelta({list->sizeDelta().x, list->sizeDelta().y + 126});
        }
        s->MenuGo.Reset(menu);

        // Match tuning.
        GameObject* tuning = Page(r, "GamePlayGo", "DEV_PAGE_TUNING");
        Transform* t = tuning->transform();
        ScreenKit::MakeButton(
            t, "OnShowMenuGoClicked", {-360, 740}, {260, 100}, Palette::Button(), "DEV_BACK",
            [s] { s->OnShowMenuGoClicked(); }, 30);
        ScreenKit::MakeButton(
            t, "OnApplyClicked", {360, 740}, {260, 100}, Palette::Green(), "DEV_APPLY", [s] { s->OnApplyClicked(); },
            30);
        // Fits between the two buttons: it covers -180 to 180, while they end at -230 and begin at
        // 230.
        s->debugToggle.Reset(MakeToggle(t, "debugToggle", {0, 740}, 360, "DEV_DEBUG"));
        // Left empty here; MakeTuningRow supplies the rows at each show.
        s->tuningContent.Reset(ScrollArea(t, "TuningList", {0, -120}, {1000, 1580}));
        s->GamePlayGo.Reset(tuning);

        // Fish data.
        GameObject* fish = Page(r, "FishDataGo", "DEV_PAGE_FISH_DATA");
        Transform* f = fish->transform();
        ScreenKit::MakeButton(
            f, "OnShowMenuGoClicked", {-360, 740}, {260, 100}, Palette::Button(), "DEV_BACK",
            [s] { s->OnShowMenuGoClicked(); }, 30);
        ScreenKit::MakeButton(
            f, "OnApplyFishDataClicked", {360, 740}, {260, 100}, Palette::Green(), "DEV_APPLY",
            [s] { s->OnApplyFishDataClicked(); }, 30);
        // Column heads, set as literal text without a caption key. They stand outside the scroll
        // area, so they stay in place while the rows move, and each x repeats the centre of its
        // input in the fish row.
        const struct {
            const char* text;
            float x;
        } heads[] = {{"Id", -370}, {"AssetId", -130}, {"MoveSpeed", 80}, {"RushSpeed", 250}, {"MaxEnergy", 415}};
        for (const auto& h : heads)
            ScreenKit::Label(f, std::string("Head_") + h.text, {h.x, 640}, {230, 60}, 26, Palette::Sand())
                ->SetText(h.text);
        s->fishChildContent.Reset(ScrollArea(f, "FishList", {0, -170}, {1000, 1520}));
        s->FishDataGo.Reset(fish);

        // Progression table tool.
        GameObject* prog = Page(r, "ProgressionGo", "DEV_PAGE_PROGRESSION");
        Transform* p = prog->transform();
        ScreenKit::MakeButton(
            p, "OnShowMenuGoClicked", {-360, 740}, {260, 100}, Palette::Button(), "DEV_BACK",
            [s] { s->OnShowMenuGoClicked(); }, 30);
        // Sits on the page object, so it is switched on and off together with the page.
        auto* tool = prog->AddComponent<ProgressionConfigUI>();
        tool->configUrl.Reset(MakeInput(p, "configUrl", {0, 620}, {960, 96}, 30));
        struct ToolButton {
            const char* action;
            const char* key;
            std::function<void()> run;
        };
        const ToolButton tools[] = {{"DownloadData", "DEV_DOWNLOAD", [tool] { tool->DownloadData(); }},
                                    {"LoadFormClipboard", "DEV_FROM_CLIPBOARD", [tool] { tool->LoadFormClipboard(); }},
                                    {"Copy", "DEV_COPY", [tool] { tool->Copy(); }},
                                    {"Apply", "DEV_APPLY", [tool] { tool->Apply(); }}};
        // Centres at -360, -120, 120 and 360 leave 15 between the 225 wide buttons. The bound must
        // match the number of entries in `tools`.
        for (int i = 0; i < 4; ++i)
            ScreenKit::MakeButton(p, tools[i].action, {-360.f + 240.f * i, 500}, {225, 96}, Palette::Button(),
                                  tools[i].key, tools[i].run, 28);
        RectTransform* out = ScrollArea(p, "Output", {0, -270}, {980, 1320});
        Text* text = ScreenKit::Label(out, "content", {0, 0}, {940, 200}, 26, Palette::Text());
        // Hangs the text from the top of the content, so a long table runs downwards from its
        // first line. The position is set afterwards because it is measured from the new anchors.
        TopAnchored(text->rectTransform());
        text->rectTransform()->SetAnchoredPosition({0, -10});
        text->alignment = engine::ui::TextAnchor::UpperLeft;
        text->horizontalOverflow = HorizontalWrapMode::Wrap;
        text->resizeTextForBestFit = false; // long tables scroll instead of shrinking
        tool->content.Reset(text);
        // `out` is the content rectangle; the ScrollRect is on the view, its parent.
        tool->output.Reset(out->parent()->gameObject()->GetComponent<ScrollRect>());
        s->progressionTool.Reset(tool);
        s->ProgressionGo.Reset(prog);

        // The notice and the close button belong to the root, so they stay when pages change.
        // Being added last, they are drawn over the pages.
        s->noticeText.Reset(ScreenKit::Label(r, "noticeText", {0, -905}, {900, 60}, 30, Palette::Sand()));
        ScreenKit::MakeButton(
            r, "OnCloseClicked", {460, 870}, {100, 100}, Palette::Red(), "CLOSE_X", [s] { s->OnCloseClicked(); }, 50);
        return root;
    });
}
